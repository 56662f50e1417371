/*
 * Edits the category tree of one DicType group. The tree takes the place of the dialog's grid, and
 * two boxes beside it show the current node's code and name. The base dialog's record set holds
 * the group's rows, and groupCodes reopens it before each code proposal, save and delete, so
 * appends and locates always run on fresh rows. The new, lower and edit buttons enter edit mode
 * through SetEdit with newNode or editNode set. Save writes through the record set, reloads the
 * tree and reselects the node, and SetDefault returns the dialog to browsing. Codes have two
 * digits per level, so a parent's code is the child's code without its last two digits.
 */
#include "TypeFrm.h"

#include "core/Database.h"
#include "core/Messages.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Builds the base dialog's settings for one group. The statement reads only that group's rows in
// TypeCode order, and that order is the tree order btnDelClick relies on. listField and listValue
// name the same group.
TDictDialog::Config typeConfig(const QString &group)
{
    TDictDialog::Config c;
    c.table = QStringLiteral("DicType");
    c.sql = QStringLiteral("Select * From DicType where TypeGroup = ") + Sql::quoted(group) + QStringLiteral(" order by TypeCode");
    c.listField = QStringLiteral("TypeGroup");
    c.listValue = group;
    c.tipsKey = QStringLiteral("Type");
    // The interval is in milliseconds, so this is ten seconds.
    c.tipsIntervalMs = 10000;
    c.pinRows = false;  // the edited node is the tree's, shut while the edit lasts
    return c;
}

// Shown by both code proposers when a level already holds a code ending in 99, which nextCode
// reports as full.
const char *const kFull = "每级类别不能超过99个。";
}  // namespace

TfrmType::TfrmType(const QString &group, bool showSelect, QWidget *parent) : TDictDialog(typeConfig(group), parent)
{
    setObjectName(QStringLiteral("frmType"));
    dicType_.group = group;
    dicType_.showSelect = showSelect;
    tv_ = new TgsTV(this);
    resize(460, 380);

    // The tree takes the grid's place; the code and name stand beside it.
    grid()->hide();
    // Hands the freed space to the fields panel, which now holds the tree and the boxes.
    if (auto *v = qobject_cast<QVBoxLayout *>(layout()))
        v->setStretchFactor(fields(), 1);
    tvType_ = new QTreeWidget(fields());
    tvType_->setObjectName(QStringLiteral("tvType"));
    edtTypeCode_ = new QLineEdit(fields());
    edtTypeCode_->setObjectName(QStringLiteral("edtTypeCode"));
    edtTypeName_ = new QLineEdit(fields());
    edtTypeName_->setObjectName(QStringLiteral("edtTypeName"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("类别编号："), edtTypeCode_);
    form->addRow(QStringLiteral("类别名称："), edtTypeName_);
    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addStretch(1);
    auto *h = new QHBoxLayout(fields());
    h->setContentsMargins(4, 4, 4, 4);
    h->addWidget(tvType_, 1);
    h->addLayout(right, 1);

    // 新建 drops down the two kinds of new node; its own click adds a sibling.
    QToolButton *btnNew = bar()->button(QStringLiteral("btnNew"));
    auto *menu = new QMenu(btnNew);
    menu->setObjectName(QStringLiteral("pmNew"));
    QAction *same = menu->addAction(QStringLiteral("新增同级节点"));
    same->setObjectName(QStringLiteral("mniNewSame"));
    QAction *lower = menu->addAction(QStringLiteral("新增下级节点"));
    lower->setObjectName(QStringLiteral("mniNewLower"));
    btnNew->setMenu(menu);
    // With MenuButtonPopup a plain click still emits the button's own clicked signal, and the
    // arrow opens this menu of sibling and child actions.
    btnNew->setPopupMode(QToolButton::MenuButtonPopup);
    connect(same, &QAction::triggered, this, [this] { btnNewClick(); });
    connect(lower, &QAction::triggered, this, [this] { btnNewLowerClick(); });

    btnSelect_ = bar()->add(QStringLiteral("btnSelect"), QStringLiteral("选择"));
    // The select button exists in every dialog but is shown only when the caller asks for it.
    bar()->setButtonVisible(QStringLiteral("btnSelect"), showSelect);
    connect(btnSelect_, &QToolButton::clicked, this, [this] { btnSelectClick(); });

    // A chosen node shows its code and name; while a new node is being made
    // the proposed code is kept.
    connect(tvType_, &QTreeWidget::currentItemChanged, this, [this] {
        // A new node's proposed code is already in the box; refreshing from the tree here would
        // overwrite it.
        if (!dicType_.newNode)
            showNode();
    });
    // Sets the boxes read-only and the tree enabled before the dialog is first shown.
    SetDefault();
}

void TfrmType::showEvent(QShowEvent *e)
{
    TDictDialog::showEvent(e);
    // The tree is loaded only on the first show; later shows, for example after the dialog is
    // hidden and shown again, keep the current tree and selection.
    if (loaded_)
        return;
    loaded_ = true;
    setWindowTitle(dicType_.group + QStringLiteral("类别管理"));
    tv_->LoadTree(tvType_, dicType_.group);
    // Runs again after the load so the buttons and boxes match the newly filled tree.
    SetDefault();
}

void TfrmType::SetDefault()
{
    TDictDialog::SetDefault();
    // The boxes may not exist yet, for example during construction, so they are touched only once
    // they do.
    if (edtTypeCode_) {
        edtTypeCode_->setReadOnly(true);
        edtTypeName_->setReadOnly(true);
        tvType_->setEnabled(true);
    }
}

void TfrmType::SetEdit()
{
    TDictDialog::SetEdit();
    edtTypeCode_->setReadOnly(false);
    edtTypeName_->setReadOnly(false);
    // The tree is locked while an edit lasts, so the current node, which save and editChanged
    // read, cannot change underneath the edit.
    tvType_->setEnabled(false);
}

bool TfrmType::editChanged()
{
    QTreeWidgetItem *n = tvType_->currentItem();
    // A new node always counts as changed. Otherwise the boxes are compared with the current
    // node's code and name, so an edit that restores the original text counts as unchanged.
    return dicType_.newNode || edtTypeName_->text() != TgsTV::nameOf(n) || edtTypeCode_->text() != TgsTV::codeOf(n);
}

void TfrmType::discardEdit()
{
    // Clears both mode flags before showNode, so the boxes go back to the current node's stored
    // code and name.
    dicType_.newNode = false;
    dicType_.editNode = false;
    SetDefault();
    showNode();
}

void TfrmType::showNode()
{
    QTreeWidgetItem *n = tvType_->currentItem();
    edtTypeCode_->setText(TgsTV::codeOf(n));
    edtTypeName_->setText(TgsTV::nameOf(n));
}

QStringList TfrmType::groupCodes()
{
    QStringList codes;
    // Reopening moves the record set onto the group's rows, and callers rely on that side effect
    // before they append or locate. On failure the error is reported and an empty list comes back,
    // so every code then looks free.
    if (!cds()->open(cfg_.sql)) {
        Msg::dbError(cds()->lastError());
        return codes;
    }
    for (int r = 0; r < cds()->rowCount(); ++r)
        codes << cds()->value(r, QStringLiteral("TypeCode")).toString();
    return codes;
}

// Codes of one length compare as text the same way they compare as numbers, so the largest string
// is also the largest number. Example: codes 01, 0101 and 0102 with prefix 01 leave 0101 and 0102
// as candidates. 0102 is largest, reads as 102, gives 103, and gets one zero prepended, so the
// result is 0103.
QString TfrmType::nextCode(const QStringList &codes, const QString &prefix, bool *full)
{
    if (full)
        *full = false;
    QString largest;
    for (const QString &c : codes)
        if (c.size() == prefix.size() + 2 && c.startsWith(prefix) && (largest.isEmpty() || c > largest))
            largest = c;
    if (largest.isEmpty())
        return prefix + QStringLiteral("01");
    if (largest.endsWith(QStringLiteral("99"))) {
        if (full)
            *full = true;
        return QString();
    }
    bool ok = false;
    const qlonglong n = largest.toLongLong(&ok);
    // A qlonglong holds at most 18 decimal digits safely, so longer codes, or codes that do not
    // parse, take the text path. It changes only the last two digits, for example ...07 becomes
    // ...08.
    if (!ok || n < 0 || largest.size() > 18) {
        // Too long (or not digits) for a number: count up the last level as text.
        const int last = largest.right(2).toInt(&ok);
        return ok ? largest.left(largest.size() - 2) + QStringLiteral("%1").arg(last + 1, 2, 10, QLatin1Char('0')) : QString();
    }
    QString next = QString::number(n + 1);
    // The leading zero is lost when the code is read as a number. When every level is at least 01,
    // only the first level can start with 0, so one prepended zero restores the length.
    if (next.size() < largest.size())
        next.prepend(QLatin1Char('0'));
    return next;
}

QString TfrmType::getSameLevelCode()
{
    const QStringList codes = groupCodes();
    const QString selected = TgsTV::SelectedCode(tvType_);
    // Nothing selected: the next top-level node.
    const QString prefix = selected.size() >= 2 ? selected.left(selected.size() - 2) : QString();
    bool full = false;
    const QString code = nextCode(codes, prefix, &full);
    if (full)
        Msg::info(QString::fromUtf8(kFull));
    return code;
}

QString TfrmType::getLowerLevelCode()
{
    const QStringList codes = groupCodes();
    bool full = false;
    // The selected code itself is the prefix, so 01 gives the next code of length 4 under 01. With
    // nothing selected the prefix is empty and a top-level code comes back.
    const QString code = nextCode(codes, TgsTV::SelectedCode(tvType_), &full);
    if (full)
        Msg::info(QString::fromUtf8(kFull));
    return code;
}

void TfrmType::btnNewClick()
{
    if (edit_)
        return;
    // The code is computed before entering edit mode, while the tree still holds the selection. On
    // a full level the code is empty, and save then stops in checkNewCode.
    const QString code = getSameLevelCode();
    // Set before SetEdit and before the boxes are filled, so the currentItemChanged handler leaves
    // the proposed code alone.
    dicType_.newNode = true;
    dicType_.editNode = false;
    SetEdit();
    edtTypeCode_->setText(code);
    edtTypeName_->clear();
    edtTypeName_->setFocus();
    bar()->enable(QStringLiteral("btnDel"), false);
}

void TfrmType::btnNewLowerClick()
{
    if (edit_)
        return;
    // A child needs a parent node; with an empty tree there is none.
    if (tvType_->topLevelItemCount() == 0) {
        Msg::info(QStringLiteral("没有任何可以作为父节点的节点，不能创建下级节点。"));
        return;
    }
    const QString code = getLowerLevelCode();
    dicType_.newNode = true;
    dicType_.editNode = false;
    SetEdit();
    edtTypeCode_->setText(code);
    edtTypeName_->clear();
    edtTypeName_->setFocus();
    // Locks the code box after SetEdit has unlocked it, so a child keeps the code proposed under
    // its parent.
    edtTypeCode_->setReadOnly(true);
}

void TfrmType::btnEditClick()
{
    if (edit_)
        return;
    if (tvType_->topLevelItemCount() == 0) {
        Msg::info(QStringLiteral("没有任何节点可供编辑。"));
        return;
    }
    SetEdit();
    dicType_.editNode = true;
}

bool TfrmType::checkNewCode(const QString &code)
{
    // A name of only blanks counts as empty.
    if (code.isEmpty() || edtTypeName_->text().trimmed().isEmpty()) {
        Msg::info(QStringLiteral("类别编号和类别名称都不能为空！"));
        return false;
    }
    // Two digits per level, each level numbered from 01.
    static const QRegularExpression format(QStringLiteral("^(\\d\\d)+$"));
    bool zeroLevel = false;
    // Steps through the code in pairs. For example, 0100 has pairs 01 and 00 and is rejected
    // because a level is 00. An odd length such as 010 fails the pattern.
    for (int i = 0; i + 1 < code.size(); i += 2)
        zeroLevel = zeroLevel || code.mid(i, 2) == QLatin1String("00");
    if (!format.match(code).hasMatch() || zeroLevel) {
        Msg::info(QStringLiteral("类别编号每级两位数字（01～99），例如 01、0101。"));
        return false;
    }
    return true;
}

void TfrmType::btnSaveClick()
{
    if (!edit_)
        return;
    const QString code = edtTypeCode_->text().trimmed();
    const QString name = edtTypeName_->text();
    // Also reopens the record set, so the append and locate below work on the group's current
    // rows.
    const QStringList codes = groupCodes();
    if (dicType_.newNode) {
        // This check runs before the format check, so a duplicate gets the exists message even if
        // its format is also wrong.
        if (codes.contains(code)) {
            Msg::info(QStringLiteral("您期望新建的节点的编号或名称已经存在！"));
            return;
        }
        if (!checkNewCode(code))
            return;
        // A child needs its parent row. For example, 010203 is refused unless 0102 exists.
        // Top-level codes of two digits need no parent.
        if (code.size() > 2 && !codes.contains(code.left(code.size() - 2))) {
            Msg::info(QStringLiteral("上级类别“%1”不存在，请先建立上级类别！").arg(code.left(code.size() - 2)));
            return;
        }
        cds()->append();
        cds()->setValue(QStringLiteral("TypeCode"), code);
        cds()->setValue(QStringLiteral("TypeName"), name);
        cds()->setValue(QStringLiteral("TypeGroup"), dicType_.group);
        // When applying fails, the dialog stays in edit mode with the typed values, so the
        // operator can correct them and save again.
        if (!reportApply(cds()))
            return;
    } else if (dicType_.editNode) {
        // Only TypeName is written, on the row whose TypeCode equals the box. If no row matches,
        // nothing is written and the edit still ends below.
        if (cds()->locate(QStringLiteral("TypeCode"), code)) {
            cds()->setValue(QStringLiteral("TypeName"), name);
            if (!reportApply(cds()))
                return;
        }
    }
    dicType_.newNode = false;
    dicType_.editNode = false;
    // The tree shows nodes as code-name, so this text finds the saved node again after the reload.
    reload(code + QLatin1Char('-') + name);
    SetDefault();
    refreshCount();
}

void TfrmType::reload(const QString &selectText)
{
    // Called only to reopen the record set on the group's current rows; the returned codes are not
    // used.
    groupCodes();
    tv_->LoadTree(tvType_, dicType_.group);
    if (QTreeWidgetItem *n = TgsTV::findNode(tvType_, selectText))
        tvType_->setCurrentItem(n);
    showNode();
}

void TfrmType::btnDelClick()
{
    if (!edit_)
        return;
    QTreeWidgetItem *node = tvType_->currentItem();
    // A node that still has children is refused, so no child is ever left without its parent.
    if (node && node->childCount() > 0) {
        Msg::info(QStringLiteral("包含子类的节点不允许删除！"));
        return;
    }
    if (tvType_->topLevelItemCount() == 0) {
        Msg::info(QStringLiteral("没有任何节点可供删除。"));
        return;
    }
    if (!node)
        return;
    const QList<QTreeWidgetItem *> order = TgsTV::nodesInOrder(tvType_);
    const int pos = int(order.indexOf(node));
    // Remembers the text of the node before this one in tree order, so the selection can land
    // there after the reload. For the first node nothing is remembered, and the selection is
    // cleared.
    const QString before = pos > 0 ? order.at(pos - 1)->text(0) : QString();
    // Tree order is code order: the node's row is the one with its code.
    groupCodes();
    // The tree's code is located in the freshly reopened rows. If the locate or the remove fails,
    // nothing more happens and the dialog stays in edit mode.
    if (!cds()->locate(QStringLiteral("TypeCode"), TgsTV::codeOf(node)) || !cds()->remove())
        return;
    if (!reportApply(cds()))
        return;
    dicType_.newNode = false;
    dicType_.editNode = false;
    tv_->LoadTree(tvType_, dicType_.group);
    tvType_->setCurrentItem(before.isEmpty() ? nullptr : TgsTV::findNode(tvType_, before));
    SetDefault();
    showNode();
    refreshCount();
}

void TfrmType::btnSelectClick()
{
    const int pos = int(TgsTV::nodesInOrder(tvType_).indexOf(tvType_->currentItem()));
    Msg::info(QString::number(pos));
}

int ShowDicType(const QString &group, bool showSelect, QWidget *parent)
{
    // Without a parent the dialog is placed over the active window.
    auto *d = new TfrmType(group, showSelect, parent ? parent : QApplication::activeWindow());
    return Modal::exec(d);
}
