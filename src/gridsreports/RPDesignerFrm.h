#pragma once
// 报表设计器: a visual editor of report templates with two pages, 报表设计
// (bands and objects on the page, object inspector, data tree) and 报表预览
// (the engine lays out and shows the template being designed). Templates are
// opened from and saved to ".fr3" files; every change can be undone.
#include "reports/Report.h"

#include <QDialog>
#include <functional>
#include <memory>

class QGraphicsScene;
class QKeyEvent;
class QGraphicsView;
class QLabel;
class QMenu;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QUndoStack;
class QWidget;

namespace Reports {
class ReportPreview;
}

namespace RPDesigner {
class DesignView;
class BandItem;
class ObjItem;
}  // namespace RPDesigner

class TfrmRPDesigner : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRPDesigner(QWidget *parent = nullptr);
    ~TfrmRPDesigner() override;

    // File dialogs (tests replace them); an empty answer cancels.
    static std::function<QString(QWidget *parent)> &openFileName();
    static std::function<QString(QWidget *parent, const QString &suggested)> &saveFileName();

    // Data sets offered in the data tree and used by the preview, besides the
    // global ones.
    void addDataSet(const Reports::DataSet &ds);
    void addDataSet(const QString &name, RecordSet *rs) { addDataSet(Reports::DataSet{name, rs, {}, {}, {}}); }

    // The template being designed.
    const Reports::ReportTemplate &templ() const { return tmpl_; }
    bool loadData(const QByteArray &fr3, const QString &fileName = QString());
    bool loadFile(const QString &fileName);
    bool saveFile(const QString &fileName);
    QString fileName() const { return fileName_; }
    bool isModified() const;
    QUndoStack *undoStack() const { return undo_; }
    QGraphicsScene *scene() const { return scene_; }
    QGraphicsView *view() const;
    Reports::ReportPreview *preview() const { return preview_; }
    Reports::Report *previewReport() const { return report_.get(); }
    int currentPage() const { return page_; }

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
    // Inserts a data field as a text object into a band at a point of the
    // scene (drop) or at a default spot (double-click in the data tree).
    QString insertField(const QString &expression, const QString &bandName, const QPointF &scenePos);
    QString insertField(const QString &expression);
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

    // Internal: the view's mouse and key edits, and the inspector.
    void commitGeometry();
    void nudge(int dx, int dy, bool resize);
    void setTemplate(const Reports::ReportTemplate &t, const QStringList &selection);
    void pushChange(const Reports::ReportTemplate &after, const QString &text, const QStringList &selection = {});
    void dropField(const QString &expression, const QPointF &scenePos);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void maybeSave();
    void buildMenus();
    QWidget *buildDesignPage();
    void rebuildScene(const QStringList &selection);
    void rebuildReportTree();
    void fillDataTree();
    void fillInspector();
    void inspectorChanged(int row);
    void selectionChanged();
    void pageTabChanged(int index);
    void tabChanged(int index);
    void showPreview();
    void dataTreeDoubleClicked(QTreeWidgetItem *item);
    void updateTitle();
    bool locate(const QString &name, int &band, int &obj) const;
    QString uniqueName(const QString &prefix) const;
    QString askText(const QString &caption, const QString &label, const QString &value, bool *ok);
    void normalize(Reports::ReportTemplate &t) const;
    Reports::ReportPage *curPage();

    Reports::ReportTemplate tmpl_;
    QString fileName_;
    int page_ = 0;
    bool building_ = false;
    bool inInspector_ = false;
    QVector<Reports::DataSet> dataSets_;
    QVector<Reports::ReportObject> clip_;

    QTabWidget *pgc_;
    QTabBar *pages_;
    QGraphicsScene *scene_;
    RPDesigner::DesignView *view_;
    QTableWidget *inspector_;
    QTreeWidget *dataTree_;
    QTreeWidget *reportTree_;
    QWidget *toolbar_;
    QWidget *leftPanel_;
    QLabel *status_;
    QUndoStack *undo_;
    QWidget *previewHost_;
    Reports::ReportPreview *preview_ = nullptr;
    std::unique_ptr<Reports::Report> report_;
    QStringList inspectorKeys_;
    friend class RPDesigner::DesignView;
};
