#pragma once
// The bank-account picker of the receipts and payments register: a drop-down
// list of the firm's bank accounts with a search panel; hands back the
// chosen account's bank name, holder and number.
#include "widgets/DropDownForm.h"

class DataGrid;
class DropDownButton;
class QLineEdit;
class QPushButton;
class RecordSet;

class TfrmChooseBankForPayAndRec : public TDropDownForm {
    Q_OBJECT
public:
    explicit TfrmChooseBankForPayAndRec(QWidget *parent = nullptr);
    // The single instance, made on first need and kept until the program ends.
    static TfrmChooseBankForPayAndRec *instance();

    RecordSet *cds() const { return cdsTBankAccount_; }
    DataGrid *grid() const { return dbgrdhTBankAccount_; }

protected:
    void CustomDropDownFormEhInitForm(const DropDownValues &passed) override;
    void CustomDropDownFormEhShow() override;
    DropDownValues CustomDropDownFormEhReturnParams() override;
    bool canCloseOk() override;

private:
    RecordSet *cdsTBankAccount_;
    DataGrid *dbgrdhTBankAccount_;
    QPushButton *btnOK_;
    QPushButton *btnCancel_;
};

// Attaches the picker to a bank-name box; assign receives BaBankName,
// BaBankAccount and BaBankNo of the chosen account.
DropDownButton *AttachBankPicker(QLineEdit *edit, const QString &name, std::function<void(const DropDownValues &)> assign);
