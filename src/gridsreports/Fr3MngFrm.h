#pragma once
// 报表配置: the print kinds at the left, the templates of the current kind at
// the right; imports templates from .fr3 files, names them and gives them a
// hot key; 测试 prints them as the windows' 打印 menus do.
#include "core/RecordSet.h"
#include "reports/PrintMenu.h"
#include "widgets/Bindings.h"
#include "widgets/DataGrid.h"

#include <QWidget>
#include <functional>

class CommandBar;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolButton;

class TfrmFr3Mng : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFr3Mng(QWidget *parent = nullptr);


    RecordSet *cdsPrint() const { return cdsPrint_; }
    RecordSet *cdsPrints() const { return cdsPrints_; }
    bool isEditState() const { return edit_; }
    QMenu *testMenu() const { return testMenu_; }

    void SetDefault();
    void SetEdit();
    void cdsPrintAfterScroll();
    void btnNewClick();
    void btnEditClick();
    void btnDelClick();
    void btnSaveClick();
    void btnDesignClick();
    void btnReloadClick();
    void btnFr3FileClick();
    void btnCloseClick();

private:
    int currentKind() const;
    bool applyPrints();

    RecordSet *cdsPrint_;
    RecordSet *cdsPrints_;
    DataGrid *dbgrdhPrint_;
    DataGrid *dbgrdhPrints_;
    DataBinder *binder_;
    CommandBar *bar_;
    QLineEdit *edtCaption_;
    QLineEdit *edtFr3Name_;
    QComboBox *cbbHotKey_;
    QPlainTextEdit *mmoMemo_;
    QToolButton *btnTest_;
    QMenu *testMenu_;
    TMPonChick *mp_;
    bool edit_ = false;
    class EditSession *session_ = nullptr;
};
