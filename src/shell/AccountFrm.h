#pragma once
// 帐套属性: the options of the current database (SysConfig), one check box
// per yes/no option and one memo per formula.
#include <QDialog>
#include <QHash>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TfrmAccount : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAccount(QWidget *parent = nullptr);

    // Reads every option into its control.
    void FormShow();
    // Writes every option back and closes.
    void btnOKClick();

    QCheckBox *check(const QString &code) const { return checks_.value(code); }
    QPlainTextEdit *memo(const QString &code) const { return memos_.value(code); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCheckBox *addCheck(QWidget *page, const QString &code, const QString &caption, bool hidden = false);
    QPlainTextEdit *addMemo(QWidget *page, const QString &code, const QString &caption);

    QTabWidget *pgcAccount = nullptr;
    QSpinBox *edtDigital = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QHash<QString, QCheckBox *> checks_;
    QHash<QString, QPlainTextEdit *> memos_;
};
