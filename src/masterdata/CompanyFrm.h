#pragma once
// The company profile (DicComp, one row) that every report may print.
#include <QDialog>
#include <functional>

class DataBinder;
class QLabel;
class QPushButton;
class QTabWidget;
class RecordSet;

class TfrmCompany : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCompany(QWidget *parent = nullptr);

    RecordSet *cdsComp() const { return cdsComp_; }
    QLabel *logo(bool english) const { return english ? imgEnLogo_ : imgCnLogo_; }

    // 确定: stores every text field, re-reads the profile and closes.
    void btnOKClick();
    // Stores the picture file as the Chinese or English logo at once; false
    // (message shown) when the file is no picture.
    bool loadLogo(bool english, const QString &file);
    // 删除中文Logo / 删除英文Logo, after the question.
    void deleteLogo(bool english);

    // Where the logo file comes from (a file dialog; tests replace it).
    static void setFileChooser(std::function<QString(QWidget *parent)> chooser);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool readProfile();
    void showLogos();
    void rereadDataModule();

    RecordSet *cdsComp_;
    DataBinder *binder_;
    QTabWidget *pgcCompany_;
    QLabel *imgCnLogo_;
    QLabel *imgEnLogo_;
    QPushButton *btnOK_;
    bool shown_ = false;
};
