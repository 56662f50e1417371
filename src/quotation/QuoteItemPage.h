#pragma once
// The item-detail page of a quotation's 项目参数 tab: the current item's
// fields, its two pictures and its two attachments, bound to the item list.
#include <QWidget>

class DataBinder;
class FieldForm;
class PictureBox;
class QToolButton;
class RecordSet;

class TQuoteItemPage : public QWidget {
    Q_OBJECT
public:
    TQuoteItemPage(RecordSet *items, QWidget *parent = nullptr);

    DataBinder *binder() const { return binder_; }
    FieldForm *form() const { return form_; }
    // The 项目图片 tab (two picture panels).
    QWidget *picturePage() const { return pictures_; }
    void setEditState(bool edit);

    void pickAttachment(int n);   // … beside 项目附件n
    void openAttachment(int n);   // 查看 beside 项目附件n
    void pickPicture(int n);      // click on picture n
    void clearPicture(int n);     // 清除图片n
    PictureBox *picture(int n) const;

private:
    RecordSet *items_;
    DataBinder *binder_;
    FieldForm *form_;
    QWidget *pictures_;
    FieldForm *pictureForm_;
    QToolButton *pick_[2] = {}, *open_[2] = {};
    bool edit_ = false;
};
