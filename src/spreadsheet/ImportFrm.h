#pragma once
// Excel import: ImportFromExcel asks for a workbook and shows TfrmImport
// ("设置字段映射"), which maps the sheet's headings to the fields of an import
// number's layout (DicGrid/DicGrids), remembers the mapping in
// DicGrids.XLSField and inserts the data rows in one transaction, with a
// progress bar that can cancel.
#include "TableImport.h"
#include "Workbook.h"

#include <QDialog>
#include <QStringList>

class DataGrid;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class RecordSet;

class TfrmImport : public QDialog {
    Q_OBJECT
public:
    // The workbook stays the caller's; it must outlive the dialog.
    TfrmImport(int importNumber, const QString &tableName, Workbook *workbook, QWidget *parent = nullptr);

    RecordSet *cds() const { return cdsDicGrids_; }
    DataGrid *grid() const { return dbgrdhImport_; }
    const WorkbookSheet &sheet() const { return sheet_; }
    // The headings offered, an empty entry first.
    QStringList headingChoices() const { return choices_; }
    int storedRows() const { return stored_; }
    bool isImporting() const { return importing_; }

    void btnImportClick();
    void btnQuitClick() { reject(); }
    void btnHelpClick();
    void btnCancelImportClick() { cancelRequested_ = true; }
    void cbbSheetChange();

    // Fixed column values an import number gives every row (the partner's kind).
    static QVector<QPair<QString, QVariant>> fixedValuesOf(int importNumber);

protected:
    void reject() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void loadMapping();
    void loadSheet(int index);
    void setImporting(bool on);
    bool storeMapping();
    ImportRequest buildRequest() const;

    int number_;
    QString table_;
    Workbook *workbook_;
    WorkbookSheet sheet_;
    QStringList choices_;
    QHash<QString, int> headingColumns_;  // heading -> its first column
    int stored_ = 0;
    bool importing_ = false;
    bool cancelRequested_ = false;

    RecordSet *cdsDicGrids_;
    DataGrid *dbgrdhImport_;
    QLabel *lblCount_;
    QLabel *lblHint_;
    QLabel *lblDuplicate_;
    QComboBox *cbbSheet_;
    QProgressBar *pbImport_;
    QPushButton *btnCancelImport_;
    QPushButton *btnImport_;
    QPushButton *btnQuit_;
    QPushButton *btnHelp_;
};

// Runs the import of an import number (4 goods, 9 clients, 10 suppliers,
// 36 categories, 25 labels, 26 work cards). Returns the rows stored in all.
int ImportFromExcel(int importNumber, QWidget *parent = nullptr);

// The failure text of an import, with the reason after it.
QString ImportFailureText(const QString &reason);
