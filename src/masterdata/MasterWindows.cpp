#include "MasterWindows.h"

#include "widgets/TreeUnit.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The list's constants handed to its kind: layout, print kind, tree and side bar.
TListWindow::Config withKind(TListWindow::Config c, const MasterListSetup &m)
{
    c.gridId = m.gridId;
    c.printId = m.printId;
    c.reportDataSet = m.printDataSet;
    c.categoryGroup = m.group;
    c.side.moduleTitle = m.moduleTitle;
    c.side.entries = {SideEntry::group(QStringLiteral("基础资料"))};
    for (const SideLink &l : m.side) {
        if (!l.caption)
            c.side.entries << SideEntry::separator();
        else if (l.tree)
            c.side.entries << SideEntry::categoryTree(QString::fromUtf8(l.caption), QLatin1String(l.code), QString::fromUtf8(l.list));
        else
            c.side.entries << SideEntry::otherList(QString::fromUtf8(l.caption), QLatin1String(l.code), QString::fromUtf8(l.list));
    }
    return c;
}

TRecordDialog::Config withPrint(TRecordDialog::Config c, const TMasterList *list)
{
    c.printId = list->setup().printId;
    c.reportDataSet = list->setup().printDataSet;
    return c;
}
}  // namespace

// ---------------------------------------------------------------------------
TMasterList::TMasterList(const TListWindow::Config &c, const MasterListSetup &m, QWidget *parent)
    : TListWindow(withKind(c, m), parent), m_(m)
{
    auto *title = new QLabel(m.titleLabel, treePanel());
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setAlignment(Qt::AlignCenter);
    if (auto *tl = qobject_cast<QVBoxLayout *>(treePanel()->layout()))
        tl->insertWidget(0, title);
    treePanel()->setMinimumWidth(160);
}

// ---------------------------------------------------------------------------
TMasterEdit::TMasterEdit(const TRecordDialog::Config &c, TMasterList *list) : TRecordDialog(withPrint(c, list), list), master_(list)
{
    setAttribute(Qt::WA_DeleteOnClose);
    tv_ = new TgsTV(this);
    tvType_ = new QTreeWidget(this);
    tvType_->setObjectName(QStringLiteral("tvType"));
    tvType_->hide();
    tvType_->installEventFilter(this);
    connect(tvType_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *n) { tvTypeDblClick(n); });
}

QWidget *TMasterEdit::categoryControl(QWidget *page)
{
    edtTypeName_ = new QLineEdit(page);
    edtTypeName_->setObjectName(QStringLiteral("edtTypeName"));
    edtTypeName_->installEventFilter(this);
    auto *btn = new QToolButton(page);
    btn->setObjectName(QStringLiteral("btnType"));
    btn->setText(QStringLiteral("..."));
    connect(btn, &QToolButton::clicked, this, &TMasterEdit::showCategoryTree);
    auto *box = new QWidget(page);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    h->addWidget(edtTypeName_, 1);
    h->addWidget(btn);
    binder()->bindText(edtTypeName_, QStringLiteral("TypeName"));
    // The category is chosen from the tree, never typed.
    binder()->setAlwaysReadOnly(edtTypeName_);
    auto *code = new QLineEdit(page);
    code->setObjectName(QStringLiteral("edt") + cfg_.categoryField);
    code->hide();
    binder()->bindText(code, cfg_.categoryField);
    return box;
}

QVector<QWidget *> TMasterEdit::addFields(QWidget *page, const QVector<MasterField> &fields, int columns)
{
    auto *g = qobject_cast<QGridLayout *>(page->layout());
    if (!g) {
        g = new QGridLayout(page);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(4);
    }
    QVector<QWidget *> out;
    int slot = 0;
    const int firstRow = g->rowCount() == 1 && g->count() == 0 ? 0 : g->rowCount();
    for (const MasterField &f : fields) {
        const QString field = QLatin1String(f.field);
        QWidget *w = nullptr;
        switch (f.kind) {
        case MasterField::Category: w = categoryControl(page); break;
        case MasterField::Hidden: {
            auto *e = new QLineEdit(page);
            e->setObjectName(QStringLiteral("edt") + field);
            e->hide();
            binder()->bindText(e, field);
            out << e;
            continue;
        }
        case MasterField::Text:
        case MasterField::Number: {
            auto *e = new QLineEdit(page);
            e->setObjectName(QStringLiteral("edt") + field);
            if (f.kind == MasterField::Number) {
                e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                binder()->bindNumber(e, field, QStringLiteral("0.##"));
            } else {
                if (const ColumnDef *c = Schema::builtin().column(cfg_.table, field); c && c->size > 0)
                    e->setMaxLength(c->size);
                binder()->bindText(e, field);
            }
            w = e;
            break;
        }
        case MasterField::Memo: {
            auto *m = new QPlainTextEdit(page);
            m->setObjectName(QStringLiteral("mmo") + field);
            m->setMinimumHeight(60);
            binder()->bindMemo(m, field);
            w = m;
            break;
        }
        case MasterField::List:
        case MasterField::Operators: {
            auto *cb = new QComboBox(page);
            cb->setObjectName(QStringLiteral("cbb") + field);
            cb->setEditable(false);
            if (f.kind == MasterField::List) {
                const QString list = QString::fromUtf8(f.list);
                RefillOnFocus(cb, [list](QComboBox *c) { FillOtherList(list, false, c); });
            } else {
                RefillOnFocus(cb, [](QComboBox *c) { FillOperatorList(false, c); });
            }
            binder()->bindCombo(cb, field);
            w = cb;
            break;
        }
        }
        auto *lbl = new QLabel(f.caption + (f.required ? QStringLiteral("⊕：") : QStringLiteral("：")), page);
        lbl->setObjectName(QStringLiteral("lbl") + field);
        lbl->setBuddy(f.kind == MasterField::Category ? edtTypeName_ : w);
        if (f.kind == MasterField::Memo) {
            // A memo takes a whole row of its own.
            if (slot % columns)
                slot += columns - slot % columns;
            const int row = firstRow + slot / columns;
            g->addWidget(lbl, row, 0, Qt::AlignRight | Qt::AlignTop);
            g->addWidget(w, row, 1, 1, columns * 2 - 1);
            slot += columns;
        } else {
            const int row = firstRow + slot / columns, col = slot % columns;
            g->addWidget(lbl, row, col * 2, Qt::AlignRight);
            g->addWidget(w, row, col * 2 + 1);
            ++slot;
        }
        out << w;
    }
    return out;
}

void TMasterEdit::showCategoryTree()
{
    if (OpenMode != 1 && OpenMode != 2)
        return;
    if (!treeLoaded_) {
        tv_->LoadTree(tvType_, master_->setup().group);
        treeLoaded_ = true;
    }
    const QPoint at = edtTypeName_->mapTo(this, QPoint(0, 0)) + treeOffset_;
    tvType_->setGeometry(QRect(at, treeSize_));
    tvType_->raise();
    tvType_->show();
    tvType_->setFocus();
}

void TMasterEdit::tvTypeDblClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    edtTypeName_->setText(TgsTV::nameOf(node));
    if (QWidget *w = binder()->control(cfg_.categoryField))
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(TgsTV::codeOf(node));
    cds()->setValue(QStringLiteral("TypeName"), TgsTV::nameOf(node));
    cds()->setValue(cfg_.categoryField, TgsTV::codeOf(node));
    tvType_->hide();
    // Back to the field after the category, not into it (that would open the tree again).
    if (QWidget *next = binder()->control(cfg_.keyField))
        next->setFocus();
}

bool TMasterEdit::eventFilter(QObject *o, QEvent *e)
{
    if (o == tvType_ && e->type() == QEvent::FocusOut)
        tvType_->hide();
    else if (o == edtTypeName_ && e->type() == QEvent::FocusIn)
        showCategoryTree();
    return TRecordDialog::eventFilter(o, e);
}

void TMasterEdit::SetDefault()
{
    TRecordDialog::SetDefault();
    if (tvType_)
        tvType_->hide();
}

void TMasterEdit::showEvent(QShowEvent *e)
{
    // A category added since the last opening is offered.
    treeLoaded_ = false;
    TRecordDialog::showEvent(e);
}
