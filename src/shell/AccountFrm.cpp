/*
 * Shows and edits the database options (SysConfig), each kept under a code such as "S01QP001". The
 * constructor builds four tabs through addCheck and addMemo, which record each control in checks_
 * or memos_ under its code. FormShow fills every recorded control from GetConfigValue or
 * GetConfigText, and btnOKClick writes them back through SetConfigValue or SetConfigText before
 * accepting. The dialog deletes itself on close, so every opening starts from fresh controls.
 */
#include "AccountFrm.h"

#include "core/KernelUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmAccount::TfrmAccount(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAccount"));
    setWindowTitle(QStringLiteral("帐套属性"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 460);

    pgcAccount = new QTabWidget(this);
    pgcAccount->setObjectName(QStringLiteral("pgcAccount"));
    // Each tab gets its vertical layout at once, because addCheck and addMemo add into
    // page->layout() and need it to exist.
    auto page = [this](const char *name, const QString &caption) {
        auto *w = new QWidget;
        w->setObjectName(QLatin1String(name));
        new QVBoxLayout(w);
        pgcAccount->addTab(w, caption);
        return w;
    };

    QWidget *global = page("tsGlobal", QStringLiteral("全局设置"));
    // Hidden options (this one and F02QP001) are still loaded and saved, so their stored values
    // survive an OK.
    addCheck(global, QStringLiteral("S01QP001"), QStringLiteral("以“成套设备模式”运作"), true);
    addCheck(global, QStringLiteral("S01QP002"), QStringLiteral("默认关闭导航栏"));
    addCheck(global, QStringLiteral("S01QP003"), QStringLiteral("不显示工作台"));
    addCheck(global, QStringLiteral("F02QP001"), QStringLiteral("收支登记启用签名模式"), true);
    addCheck(global, QStringLiteral("C01QP001"), QStringLiteral("允许随时修改往来名称"));
    addCheck(global, QStringLiteral("C01QP002"), QStringLiteral("强制为往来分配专管操作员"));
    // Kept for the layout of older databases; nothing reads it.
    auto *digits = new QWidget(global);
    digits->setObjectName(QStringLiteral("pnlDigital"));
    auto *dl = new QHBoxLayout(digits);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(new QLabel(QStringLiteral("小数位数："), digits));
    // edtDigital is in neither checks_ nor memos_, so it is never loaded or saved.
    edtDigital = new QSpinBox(digits);
    edtDigital->setObjectName(QStringLiteral("edtDigital"));
    dl->addWidget(edtDigital);
    dl->addStretch();
    global->layout()->addWidget(digits);
    digits->setVisible(false);
    // The stretch comes after all controls so that they stay packed at the top of the tab.
    static_cast<QVBoxLayout *>(global->layout())->addStretch();

    QWidget *quote = page("tsQuote", QStringLiteral("报价设置"));
    addCheck(quote, QStringLiteral("Y01QP001"), QStringLiteral("开启项目参数功能"));
    addCheck(quote, QStringLiteral("Y01QP002"), QStringLiteral("开启项目构件功能"));
    addMemo(quote, QStringLiteral("Y01QP003"), QStringLiteral("汇算项目单价公式："));
    addMemo(quote, QStringLiteral("Y01QP005"), QStringLiteral("汇算元件合计金额公式："));

    QWidget *pact = page("tsPact", QStringLiteral("合同设置"));
    addCheck(pact, QStringLiteral("Y02QP001"), QStringLiteral("开启项目参数功能"));
    addCheck(pact, QStringLiteral("Y02QP002"), QStringLiteral("开启项目构件功能"));
    addMemo(pact, QStringLiteral("Y02QP003"), QStringLiteral("汇算项目单价公式："));
    addMemo(pact, QStringLiteral("Y02QP005"), QStringLiteral("汇算元件合计金额公式："));

    QWidget *goods = page("tsGoods", QStringLiteral("商品设置"));
    addCheck(goods, QStringLiteral("G01QP002"), QStringLiteral("设置显示商品图片的模式(0-显示路径图片；1-显示数据库图片)"));
    addCheck(goods, QStringLiteral("G01QP003"), QStringLiteral("设置路径商品图片模式下是否使用相对路径(0-采取；1-不采取)"));
    addCheck(goods, QStringLiteral("G01QP001"), QStringLiteral("允许随时修改商品名称"));
    static_cast<QVBoxLayout *>(goods->layout())->addStretch();

    btnOK = new QPushButton(QStringLiteral("确定 &O"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("取消 &C"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *v = new QVBoxLayout(this);
    v->addWidget(pgcAccount);
    v->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmAccount::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QCheckBox *TfrmAccount::addCheck(QWidget *page, const QString &code, const QString &caption, bool hidden)
{
    auto *c = new QCheckBox(caption, page);
    // The object name is "chk" plus the code, for example "chkS01QP001", while the hash keys on
    // the bare code; a repeated code would replace the earlier entry.
    c->setObjectName(QStringLiteral("chk") + code);
    page->layout()->addWidget(c);
    c->setVisible(!hidden);
    checks_.insert(code, c);
    return c;
}

QPlainTextEdit *TfrmAccount::addMemo(QWidget *page, const QString &code, const QString &caption)
{
    auto *l = new QLabel(caption, page);
    l->setObjectName(QStringLiteral("lbl") + code);
    auto *m = new QPlainTextEdit(page);
    m->setObjectName(QStringLiteral("mmo") + code);
    // Tab moves to the next control instead of typing a tab into the formula.
    m->setTabChangesFocus(true);
    l->setBuddy(m);
    page->layout()->addWidget(l);
    page->layout()->addWidget(m);
    memos_.insert(code, m);
    return m;
}

void TfrmAccount::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show requested by the program reloads the options; a show from the window system,
    // such as a restore from minimised, keeps what the user typed.
    if (!event->spontaneous())
        FormShow();
}

void TfrmAccount::FormShow()
{
    // Every recorded control is filled, hidden ones included.
    for (auto it = checks_.cbegin(); it != checks_.cend(); ++it)
        it.value()->setChecked(GetConfigValue(it.key()));
    for (auto it = memos_.cbegin(); it != memos_.cend(); ++it)
        it.value()->setPlainText(GetConfigText(it.key()));
}

// Each code listed below must have a control in checks_ or memos_, because value() returns a null
// pointer for an unknown code. The lists together cover all 13 check boxes and all 4 memos.
void TfrmAccount::btnOKClick()
{
    // The order of the writes is the one the options have always been stored in;
    // a failed write is not reported (the option simply keeps its old value).
    for (const char *code : {"S01QP001", "S01QP002", "F02QP001", "Y01QP001", "Y01QP002", "Y02QP001", "Y02QP002",
                             "C01QP001", "C01QP002"})
        SetConfigValue(QLatin1String(code), checks_.value(QLatin1String(code))->isChecked());
    for (const char *code : {"Y01QP003", "Y02QP003", "Y01QP005", "Y02QP005"})
        SetConfigText(QLatin1String(code), memos_.value(QLatin1String(code))->toPlainText());
    for (const char *code : {"G01QP001", "G01QP002", "G01QP003", "S01QP003"})
        SetConfigValue(QLatin1String(code), checks_.value(QLatin1String(code))->isChecked());
    // accept() closes the dialog, which then deletes itself.
    accept();
}
