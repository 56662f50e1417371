/*
 * Declares the numbering-rules dialog. The inline accessors give other code its record set, its
 * grid and whether it is editing, while setEditing and postEditor stay private to it.
 */
#pragma once
// 单据设置: the numbering rules (DicBill) edited in a grid.
#include <QDialog>

class DataGrid;
class QLabel;
class QPushButton;
class QTabWidget;
class RecordSet;

class TfrmBillSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBillSet(QWidget *parent = nullptr);

    void FormShow();
    void btnEditClick();
    void btnSaveClick();
    void btnPrintClick();
    void btnExportClick();

    RecordSet *cdsDicBill() const { return cdsDicBill_; }
    DataGrid *dbgrdhDicBill() const { return dbgrdhDicBill_; }
    bool isEditing() const { return editing_; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void setEditing(bool on);
    void postEditor();

    QTabWidget *pgcBill = nullptr;
    RecordSet *cdsDicBill_ = nullptr;
    DataGrid *dbgrdhDicBill_ = nullptr;
    QPushButton *btnEdit = nullptr, *btnSave = nullptr, *btnPrint = nullptr, *btnExport = nullptr, *btnClose = nullptr,
                *btnHelp = nullptr;
    QLabel *lblWarning = nullptr;
    // True from Edit until a save with no refused rows. It enables Save and the Down-key append.
    bool editing_ = false;
};
