#pragma once
// The company profile (DicComp, one row) that every report may print.
#include <QDialog>

class DataBinder;
class FieldForm;
class PictureBox;
class QPushButton;
class RecordSet;

class TfrmCompany : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCompany(QWidget *parent = nullptr);

    RecordSet *cdsComp() const { return cdsComp_; }
    PictureBox *logo(bool english) const;

    // 确定: stores every text field, re-reads the profile and closes.
    void btnOKClick();
    // Stores the picture file as the Chinese or English logo at once (as a
    // double click on the logo does after the file chooser); false (message
    // shown) when the file is no picture.
    bool loadLogo(bool english, const QString &file);
    // 删除中文Logo / 删除英文Logo, after the question.
    void deleteLogo(bool english);

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool readProfile();
    void storeLogo(bool english, const QByteArray &bytes);
    void rereadDataModule();

    RecordSet *cdsComp_;
    DataBinder *binder_;
    FieldForm *form_;
    QPushButton *btnOK_;
    bool shown_ = false;
    bool logoStored_ = false;
};
