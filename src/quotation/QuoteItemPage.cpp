/*
 * Builds the detail page for the item list's current row. One FieldForm lays out the TQuos columns
 * in three groups plus a memo, and a second FieldForm lays out the two pictures on a separate page
 * widget. The attachment fields gain choose and open buttons. Both forms share one DataBinder on
 * the same RecordSet, so they always show the same row. setEditState switches the binder, both
 * forms and the choose buttons together, and the page starts read-only.
 */
#include "QuoteItemPage.h"

#include "core/Messages.h"
#include "core/RecordSet.h"
#include "shell/FieldForm.h"
#include "widgets/Bindings.h"
#include "widgets/FileChooser.h"
#include "widgets/OpenFile.h"
#include "widgets/PictureBox.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Placeholder texts for picture 1 and picture 2, indexed by n - 1.
const char *const kPictureCaption[2] = {"数据库图片1，单击添加，右键菜单进入清空", "数据库图片2，单击添加，右键菜单进入清空"};
// For example, n = 1 gives QuosImage01. Only one-digit n fit this pattern, as the 1 and 2 used
// here do.
QString pictureColumn(int n) { return QStringLiteral("QuosImage0%1").arg(n); }
}  // namespace

TQuoteItemPage::TQuoteItemPage(RecordSet *items, QWidget *parent) : QWidget(parent), items_(items)
{
    setObjectName(QStringLiteral("tsQuoItemDetail"));
    // This single binder serves both forms, and the owner is given it through binder().
    binder_ = new DataBinder(items, this);
    form_ = new FieldForm(binder_, items, QStringLiteral("TQuos"), this);
    // Short builders that turn a column, a control name and a UTF-8 caption into a text, numeric
    // (with display format) or computed declaration.
    auto T = [](const char *c, const char *n, const char *cap) {
        return FieldDecl::text(QLatin1String(c), QLatin1String(n), QString::fromUtf8(cap));
    };
    auto N = [](const char *c, const char *n, const char *cap, const char *fmt) {
        return FieldDecl::number(QLatin1String(c), QLatin1String(n), QString::fromUtf8(cap), QLatin1String(fmt));
    };
    auto R = [](const char *c, const char *n, const char *cap) {
        return FieldDecl::computed(QLatin1String(c), QLatin1String(n), QString::fromUtf8(cap));
    };
    const QString goods = QStringLiteral("项目资料"), figures = QStringLiteral("项目金额"), make = QStringLiteral("编制复核");
    // The two attachment names are declared computed, not typed in; they get values only through
    // pickAttachment.
    const FieldDecls fields = {
        R("BillGoodsCode", "edtBillGoodsCode", "项目编号").inGroup(goods),
        R("GoodsName", "edtGoodsName", "项目名称").inGroup(goods),
        T("QuosGoodsName", "edtQuosGoodsName", "项目别名").inGroup(goods),
        R("GoodsSpec", "edtGoodsSpec", "项目规格").inGroup(goods),
        R("GoodsModel", "edtGoodsModel", "项目型号").inGroup(goods),
        R("GoodsUnits", "edtGoodsUnits", "项目单位").inGroup(goods),
        T("ProjPicNo", "edtProjPicNo", "项目图号").inGroup(goods),
        T("ProjPinNo", "edtProjPinNo", "项目屏号").inGroup(goods),
        N("QuosNumber", "edtQuosNumber", "项目数量", "0.##").inGroup(figures),
        N("QuosPrice", "edtQuosPrice", "项目单价", "0.00").inGroup(figures),
        N("QuosExchange", "edtQuosExchange", "项目汇率", "0.000").inGroup(figures),
        N("QuosDiscount", "edtQuosDiscount", "项目折扣", "0.000").inGroup(figures),
        N("QuosMoney", "edtQuosMoney", "项目金额", "0.00").inGroup(figures),
        N("QuosCost", "edtQuosCost", "项目成本", "0.00").inGroup(figures),
        N("QuosTax", "edtQuosTax", "项目税金", "0.00").inGroup(figures),
        N("QuosGain", "edtQuosGain", "项目利润", "0.00").inGroup(figures),
        FieldDecl::otherList(QStringLiteral("ProjMaker"), QStringLiteral("cbbProjMaker"), QStringLiteral("雇员资料"),
                             QStringLiteral("编  制  人")).inGroup(make),
        FieldDecl::date(QStringLiteral("ProjMakerDate"), QStringLiteral("dtpProjMakerDate"), QStringLiteral("编制日期")).inGroup(make),
        FieldDecl::otherList(QStringLiteral("ProjAuditer"), QStringLiteral("cbbProjAuditer"), QStringLiteral("雇员资料"),
                             QStringLiteral("复  核  人")).inGroup(make),
        FieldDecl::date(QStringLiteral("ProjAuditerDate"), QStringLiteral("dtpProjAuditerDate"), QStringLiteral("复核日期")).inGroup(make),
        R("QuosFileName01", "edtQuosFileName01", "项目附件1").inGroup(make),
        R("QuosFileName02", "edtQuosFileName02", "项目附件2").inGroup(make),
        FieldDecl::memo(QStringLiteral("QuosMemo"), QStringLiteral("memQuosMemo"), QStringLiteral("项目备注")),
    };
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    // The controls must exist before the loop below looks them up by column and reaches their form
    // layout.
    form_->build(this, fields);
    // The attachment fields get … (choose a file) and 查看 (open it).
    for (int n = 0; n < 2; ++n) {
        const QString column = QStringLiteral("QuosFileName0%1").arg(n + 1);
        QWidget *edit = form_->control(column);
        // An attachment is rewrapped only if its control was built and sits in a QFormLayout.
        // Otherwise it gets no buttons, and its pick_ and open_ entries stay null, which
        // setEditState checks for.
        auto *form = edit ? qobject_cast<QFormLayout *>(edit->parentWidget()->layout()) : nullptr;
        if (!form)
            continue;
        int row = -1;
        QFormLayout::ItemRole role;
        // The row is read first so the wrapped control returns to the same row and keeps its
        // label.
        form->getWidgetPosition(edit, &row, &role);
        auto *box = new QWidget(edit->parentWidget());
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        // setWidget only fills an empty cell, so the edit has to leave the row before the box can
        // take its field role.
        form->removeWidget(edit);
        edit->setParent(box);
        // Stretch 1 lets the edit take the spare width, leaving the buttons at their natural size.
        h->addWidget(edit, 1);
        pick_[n] = new QToolButton(box);
        pick_[n]->setObjectName(QStringLiteral("btnPickQuosFile0%1").arg(n + 1));
        pick_[n]->setText(QStringLiteral("…"));
        open_[n] = new QToolButton(box);
        open_[n]->setObjectName(QStringLiteral("btnOpenQuosFile0%1").arg(n + 1));
        open_[n]->setText(QStringLiteral("查看"));
        h->addWidget(pick_[n]);
        h->addWidget(open_[n]);
        form->setWidget(row, QFormLayout::FieldRole, box);
        // The captured n is 0-based, while the handlers take the 1-based number that matches the
        // column names.
        connect(pick_[n], &QToolButton::clicked, this, [this, n] { pickAttachment(n + 1); });
        connect(open_[n], &QToolButton::clicked, this, [this, n] { openAttachment(n + 1); });
    }
    // The two pictures, shown on their own tab.
    pictures_ = new QWidget;
    pictures_->setObjectName(QStringLiteral("tsQuoItemPictures"));
    pictureForm_ = new FieldForm(binder_, items, QStringLiteral("TQuos"), this);
    FieldDecls pictures;
    for (int n = 1; n <= 2; ++n)
        pictures << FieldDecl::picture(pictureColumn(n), QStringLiteral("imgQuosImage0%1").arg(n)).filling().inColumn(n - 1);
    pictureForm_->build(pictures_, pictures);
    for (int n = 1; n <= 2; ++n) {
        // A click picks an image, as the placeholder text tells the user. Each clear action gets a
        // numbered object name and caption.
        PictureBox *box = picture(n);
        box->setPlaceholder(QString::fromUtf8(kPictureCaption[n - 1]));
        box->setPickOnClick(true);
        box->clearAction()->setObjectName(QStringLiteral("mniClearPicture%1").arg(n));
        box->clearAction()->setText(QStringLiteral("清除图片%1").arg(n));
    }
    // Starts in browse state: the binder is read-only and the choose buttons are disabled until
    // the owner switches the page.
    setEditState(false);
}

// Returns null if the control built for the column is not a PictureBox.
PictureBox *TQuoteItemPage::picture(int n) const { return qobject_cast<PictureBox *>(pictureForm_->control(pictureColumn(n))); }

// edit_ is kept so pickAttachment can refuse outside edit state. The open buttons are left
// enabled, so attachments can be viewed in both states.
void TQuoteItemPage::setEditState(bool edit)
{
    edit_ = edit;
    binder_->setReadOnly(!edit);
    form_->setEditState(edit);
    pictureForm_->setEditState(edit);
    for (int n = 0; n < 2; ++n)
        if (pick_[n])
            pick_[n]->setEnabled(edit);
}

void TQuoteItemPage::pickAttachment(int n)
{
    // recNo() below zero means the item list has no current row to write into.
    if (!edit_ || items_->recNo() < 0)
        return;
    const QString path = FileChooser::open(this, QStringLiteral("选择项目附件%1").arg(n), QStringLiteral("所有文件 (*)"));
    // An empty path means the dialog was cancelled, and nothing changes.
    if (path.isEmpty())
        return;
    items_->setValue(QStringLiteral("QuosFileName0%1").arg(n), path);
    // The value goes into the record set directly, so the binder is refreshed to show it in the
    // edit.
    binder_->refresh();
}

void TQuoteItemPage::openAttachment(int n)
{
    // Trimmed, so a name made only of spaces counts as no attachment.
    const QString path = items_->text(QStringLiteral("QuosFileName0%1").arg(n)).trimmed();
    if (path.isEmpty()) {
        Msg::info(QStringLiteral("当前项目没有附件%1。").arg(n));
        return;
    }
    // Checked before the desktop open, so a missing file gets its own message instead of the
    // no-program one.
    if (!QFileInfo::exists(path)) {
        Msg::info(QStringLiteral("附件文件“%1”不存在。").arg(path));
        return;
    }
    if (!OpenFile::withDesktop(path))
        Msg::info(QStringLiteral("没有可以打开“%1”的程序。").arg(path));
}

void TQuoteItemPage::pickPicture(int n)
{
    // Ignored without a current item, so nothing is picked without a row to hold it.
    if (items_->recNo() >= 0)
        picture(n)->pick();
}

void TQuoteItemPage::clearPicture(int n)
{
    // Same guard as picking: clearing needs a current item.
    if (items_->recNo() >= 0)
        picture(n)->clearPicture();
}
