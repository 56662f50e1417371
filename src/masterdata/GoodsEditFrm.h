#pragma once
// The goods record dialog: five pages, two pictures kept either as file
// paths or in the database (G01QP002), and the quotation-line reference test.
#include "MasterWindows.h"

#include <QByteArray>

class QCheckBox;
class QLabel;
class RecordSet;
class TfrmGoods;

class TfrmGoodsEdit : public TMasterEdit {
    Q_OBJECT
public:
    explicit TfrmGoodsEdit(TfrmGoods *list);

    void SetDefault() override;
    void SetEdit() override;
    void btnNewClick() override;
    void btnSaveClick() override;
    void btnCancelClick() override;
    void btnCopyClick() override;
    // The two buttons of a path field and the picture box's click and menu (n = 1 or 2).
    void btnPathClick(int n);
    void btnClearPathClick(int n);
    void imgClick(int n);
    void mniClearPictureClick(int n);
    // The attachment page: 打开 adds a file to the first free slot, 删除
    // empties the chosen slot, 查看附件 opens the chosen slot's file.
    void btnOpenAttachmentClick();
    void btnDelAttachmentClick();
    void btnViewAttachmentClick();
    // Shows the pictures of the current record (or of the changes not yet saved).
    void refreshPictures();
    bool picturesInDatabase() const { return dbMode_; }
    QByteArray picture(int n) const { return pics_[n - 1]; }

    // The next code after the largest stored one, for 自动.
    static QString nextCode(const QString &largest);
    // The code 自动 proposes: after the highest numbered code, and not taken.
    static QString freeCode(const QStringList &codes);

protected:
    bool checkDuplicates() override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void loadStoredPictures();
    bool writePictures();
    QString chooseFile(const QString &filter, const QString &suffix);
    void applyProtect();
    // The attachment slot (1 or 2) whose field was last in focus, else the first filled.
    int attachmentSlot() const;

    QLabel *lblPicture_[2] = {};
    QLabel *img_[2] = {};
    QToolButton *btnClearPath_[2] = {};
    QAction *mniClear_[2] = {};
    QCheckBox *chkAuto_;
    QCheckBox *chkProtect_;
    RecordSet *current_;
    QByteArray pics_[2];
    bool dbMode_ = false;
    int focusedSlot_ = 0;
};
