#pragma once
// 报表设计器: a visual editor of report templates with two pages, 报表设计
// (bands and objects on the page, object inspector, data tree) and 报表预览
// (the engine lays out and shows the template being designed). Templates are
// opened from and saved to ".fr3" files; every change can be undone.
#include "reports/Report.h"

#include <QDialog>
#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>

class QComboBox;
class QGraphicsScene;
class QGraphicsView;
class QKeyEvent;
class QLabel;
class QTabBar;
class QTabWidget;
class QTreeWidget;
class QUndoStack;
class QWidget;

namespace Reports {
class ReportPreview;
}

namespace RPDesigner {
class DataTree;
class DesignCanvas;
class DesignDoc;
class Inspector;
}  // namespace RPDesigner

class TfrmRPDesigner : public QDialog {
    Q_OBJECT
public:
    // The calling window's data sets by name: a record set, or only the
    // names of its fields when the window has no rows at hand.
    using DataSource = std::variant<RecordSet *, QStringList>;
    using DataSources = QMap<QString, DataSource>;

    explicit TfrmRPDesigner(QWidget *parent = nullptr);
    TfrmRPDesigner(const DataSources &sources, QWidget *parent = nullptr);
    ~TfrmRPDesigner() override;

    // Data sets offered in the data tree and used by the preview, besides the
    // global ones (the company profile, the operator).
    void addDataSources(const DataSources &sources);
    void addDataSet(const Reports::DataSet &ds);
    void addDataSet(const QString &name, RecordSet *rs) { addDataSet(Reports::DataSet{name, rs, {}, {}, {}}); }

    // The template being designed.
    const Reports::ReportTemplate &templ() const;
    bool loadData(const QByteArray &fr3, const QString &fileName = QString());
    bool loadFile(const QString &fileName);
    bool saveFile(const QString &fileName);
    QString fileName() const { return fileName_; }
    bool isModified() const;
    QUndoStack *undoStack() const;
    QGraphicsScene *scene() const;
    QGraphicsView *view() const;
    Reports::ReportPreview *preview() const { return preview_; }
    Reports::Report *previewReport() const { return report_.get(); }
    int currentPage() const;

    // Selection by name: objects and bands of the current page.
    QStringList selectedNames() const;
    void selectNames(const QStringList &names);

    // Commands of the menus.
    void mniNewReportClick();
    void mniNewPageClick();
    void mniNewDialogClick();
    void mniOpenClick();
    void mniSaveClick();
    void mniSaveAsClick();
    void mniPreviewClick();
    void mniPageSettingsClick();
    void mniExitClick();
    void mniUndoClick();
    void mniRedoClick();
    void mniCutClick();
    void mniCopyClick();
    void mniPasteClick();
    void mniDeleteClick();
    void mniSelectAllClick();
    void mniGroupClick();
    void mniUngroupClick();
    void mniBringToFrontClick();
    void mniSendToBackClick();
    void mniZoomInClick();
    void mniZoomOutClick();
    void mniFindClick();
    void mniReplaceClick();
    void mniDataClick();
    void mniVariablesClick();
    void mniStylesClick();
    void mniOptionsClick();
    void mniBandUpClick();
    void mniBandDownClick();
    void mniAboutClick();

    // Adds a band of the type to the current page (placed in print order);
    // returns its name.
    QString addBand(Reports::ReportBand::Type type);
    // Adds an object to the named band (or the selected / first band);
    // returns its name, empty when there is no band.
    QString addObject(Reports::ReportObject::Kind kind, const QString &bandName = QString(),
                      const QPointF &at = QPointF(-1, -1), const QString &text = QString());
    // Inserts a data field as a text object into a band, at a point of the
    // band or at a default spot.
    QString insertField(const QString &expression, const QString &bandName = QString(), const QPointF &at = QPointF(-1, -1));
    // Inserts text into the selected text object, or a new text object.
    void insertIntoText(const QString &text);
    // Edits the text of a text or bar code object in a dialog (double-click).
    void editText(const QString &name);
    // Finds objects whose text contains the text and selects them; their count.
    int findText(const QString &text);
    // Replaces text in every text object (one undo step); the count changed.
    int replaceText(const QString &from, const QString &to);
    // Aligns the selected objects to the first one: "left", "right", "top", "bottom".
    void alignSelected(const QString &how);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void maybeSave();
    void buildMenus();
    QWidget *buildDesignPage();
    void docChanged(const QStringList &selection);
    void rebuildReportTree();
    void fillDataTree();
    QStringList dataSetNames() const;
    void selectionChanged();
    void tabChanged(int index);
    void showPreview();
    void setZoom(int percent);
    void updateTitle();
    QString askText(const QString &caption, const QString &label, const QString &value, bool *ok);

    RPDesigner::DesignDoc *doc_;
    QString fileName_;
    QVector<Reports::DataSet> dataSets_;
    QMap<QString, QStringList> fieldLists_;  // data sets known by their fields only
    QVector<Reports::ReportObject> clip_;

    QTabWidget *pgc_;
    QTabBar *pages_;
    RPDesigner::DesignCanvas *view_;
    RPDesigner::Inspector *inspector_;
    RPDesigner::DataTree *dataTree_;
    QTreeWidget *reportTree_;
    QWidget *toolbar_;
    QLabel *status_;
    QComboBox *zoom_;
    QWidget *previewHost_;
    Reports::ReportPreview *preview_ = nullptr;
    std::unique_ptr<Reports::Report> report_;
};
