/*
 * Manages operators and roles on two tab pages built from the same Page structure, each over
 * DicOperator filtered by OperatorType. The rights tree is built from catalogue_, which is read
 * once from DicAuthority. The pages share workingCopy_, which holds rights by authority ID as 1
 * (none), 2 (whole) or 3 (partial). showRecord fills it from the record's grants and loadTree
 * copies it into the tree, and after a save the tree is written back into it. setState switches a
 * page between browse and edit, and saves and deletes go through OperatorStore.
 */
#include "OperatorMngFrm.h"

#include "shell/EditSession.h"

#include "core/References.h"
#include "core/Cipher.h"
#include "core/Database.h"
#include "core/KernelUnit.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "core/Schema.h"
#include "gridsreports/GridStyle.h"
#include "shell/EditWindows.h"
#include "shell/Styles.h"
#include "widgets/Bindings.h"
#include "widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// These are the OperatorType values stored in DicOperator; validate also uses them as the words in
// its messages.
const QString kOperator = QStringLiteral("操作员");
const QString kRole = QStringLiteral("角色");

// True when CheckAuthority refuses the given right code; the handlers then stop at once.
bool refused(const QString &code) { return CheckAuthority(code, true); }

QString typeOf(const TfrmOperatorMng::Page &p) { return p.role ? kRole : kOperator; }

// A refilled list still shows the record's value, even one no longer offered.
void showStored(QComboBox *c, const QString &value)
{
    // A value that is not in the list is added with itself as data. For example, a department that
    // is no longer listed still shows on the records that hold it.
    int i = c->findText(value);
    if (i < 0) {
        c->addItem(value, value);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}
}  // namespace

// Maps a node's check state to a stored right state: checked gives 2, partial gives 3, and
// unchecked gives 1.
int stateOf(QTreeWidgetItem *item)
{
    switch (item->checkState(0)) {
    case Qt::Checked: return 2;
    case Qt::PartiallyChecked: return 3;
    default: return 1;
    }
}

// This is the inverse of stateOf. Any value other than 2 or 3, including 1 for a missing grant,
// shows as unchecked.
static Qt::CheckState checkOf(int state)
{
    return state == 2 ? Qt::Checked : state == 3 ? Qt::PartiallyChecked : Qt::Unchecked;
}

// Pads with ideographic spaces (U+3000) so that remarks line up. For ID "0101" and a six-character
// name, 20-4-6 gives 10 spaces before the remark marker. When the ID and name already reach 20
// characters, no padding is added.
QString TfrmOperatorMng::nodeText(const QString &id, const QString &name, const QString &remark)
{
    QString text = id + QLatin1Char('-') + name;
    if (!remark.isEmpty()) {
        const int pad = 20 - int(id.size()) - int(name.size());
        if (pad > 0)
            text += QString(pad, QChar(0x3000));
        text += QStringLiteral("|注释：") + remark;
    }
    return text;
}

TfrmOperatorMng::TfrmOperatorMng(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOperatorMng"));
    pgc_ = new QTabWidget(this);
    pgc_->setObjectName(QStringLiteral("pgcOperator"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(pgc_);
    // Index 1 becomes the role page, and the loop below builds both pages from this flag.
    pages_[1].role = true;
    // The catalogue is read before any page is built, because buildTree and showRecord both walk
    // it.
    readCatalogue();
    for (Page &p : pages_) {
        auto *host = new QWidget(pgc_);
        host->setObjectName(p.role ? QStringLiteral("tsRole") : QStringLiteral("tsOperator"));
        pgc_->addTab(host, p.role ? QStringLiteral("角色管理") : QStringLiteral("操作员管理"));
        buildPage(p, host);
        buildTree(p);
        // Each page lists only the rows of its own OperatorType, ordered by code.
        const QString sql = QStringLiteral("select * from DicOperator  where OperatorType=") + Sql::quoted(typeOf(p))
                            + QStringLiteral(" order by OperatorCode");
        if (!p.cds->open(sql))
            Msg::dbError(p.cds->lastError());
        // Each page starts in browse state, showing the grants of its current record.
        setState(p, false);
        showRecord(p);
        // The lambda keeps a reference into pages_, so the pages must not move while the window
        // lives. The grants are redrawn only outside edit, so a scroll during an edit does not
        // overwrite the tree being edited.
        connect(p.cds, &RecordSet::afterScroll, this, [this, &p] {
            if (!p.edit)
                showRecord(p);
        });
    }
}

TfrmOperatorMng::~TfrmOperatorMng() = default;

void TfrmOperatorMng::buildPage(Page &p, QWidget *host)
{
    // The Role suffix keeps the role page's object names apart from the operator page's, for
    // example btnNewRole against btnNew.
    const QString suffix = p.role ? QStringLiteral("Role") : QString();
    p.cds = new RecordSet(host, p.role ? QStringLiteral("cdsRole") : QStringLiteral("cdsOperator"));
    p.cds->setTable(QStringLiteral("DicOperator"));
    p.bar = new CommandBar(host);
    p.bar->setObjectName(p.role ? QStringLiteral("tlbRole") : QStringLiteral("tlbOperator"));
    auto add = [&](const char *name, const char *caption) { return p.bar->add(QLatin1String(name) + suffix, QString::fromUtf8(caption)); };
    using C = CommandBar::Command;
    auto cmd = [&](const char *name, const char *caption, std::function<void()> fn, bool browse, bool edit) {
        return C{QLatin1String(name) + suffix, QString::fromUtf8(caption), std::move(fn), browse, edit};
    };
    // The last two flags are the browse and edit states in which each command is offered.
    // btnSelect, btnSave and btnCancel appear only while editing, and btnClose appears in both
    // states. btnSelect also runs btnEditClick.
    p.bar->declare({cmd("btnNew", "新建 &N", [this, &p] { btnNewClick(p); }, true, false),
                    cmd("btnEdit", "编辑 &E", [this, &p] { btnEditClick(p); }, true, false),
                    cmd("btnDel", "删除 &D", [this, &p] { btnDelClick(p); }, true, false),
                    cmd("btnSelect", "选择 &K", [this, &p] { btnEditClick(p); }, false, true),
                    cmd("btnSave", "保存 &S", [this, &p] { btnSaveClick(p); }, false, true),
                    cmd("btnCancel", "取消 &U", [this, &p] { btnCancelClick(p); }, false, true),
                    cmd("btnClose", "关闭 &C", [this] { btnCloseClick(); }, true, true)});
    // The button is fetched by its suffixed name so that the select-all and select-none menu can
    // be attached to it.
    QToolButton *bSelect = p.bar->button(QStringLiteral("btnSelect") + suffix);
    // While an operator or role is edited it stays the current one; leaving asks first.
    p.session = new EditSession(host, p.cds, p.role ? QStringLiteral("当前角色尚未保存，是否保存修改？")
                                                    : QStringLiteral("当前操作员尚未保存，是否保存修改？"),
                                {[this, &p] { btnSaveClick(p); },
                                 [this, &p] { btnCancelClick(p); }});
    // The menu's two entries are wired below to setAll, with 2 for all granted and 1 for none.
    auto *selectMenu = new QMenu(bSelect);
    QAction *all = selectMenu->addAction(QStringLiteral("全选"));
    all->setObjectName(QStringLiteral("mniSelectAll") + suffix);
    QAction *none = selectMenu->addAction(QStringLiteral("全否"));
    none->setObjectName(QStringLiteral("mniSelectNone") + suffix);
    bSelect->setMenu(selectMenu);
    bSelect->setPopupMode(QToolButton::MenuButtonPopup);
    if (!p.role) {
        // Present but hidden, as on the operator page of old.
        add("btnCopy", "复制 &C");
        QToolButton *bRefresh = add("btnRefresh", "刷新 &R");
        QToolButton *bRead = add("btnRead", "读取");
        for (const char *name : {"btnCopy", "btnRefresh", "btnRead"})
            p.bar->setButtonVisible(QLatin1String(name) + suffix, false);
        // On the operator page, the hidden refresh button stores the tree into workingCopy_, and
        // the read button loads workingCopy_ back into the tree.
        connect(bRefresh, &QToolButton::clicked, this, [this, &p] { writeTreeToWorkingCopy(p); });
        connect(bRead, &QToolButton::clicked, this, [this, &p] { loadTree(p); });
    }
    connect(all, &QAction::triggered, this, [this, &p] { setAll(p, 2); });
    connect(none, &QAction::triggered, this, [this, &p] { setAll(p, 1); });

    auto *detail = new QWidget(host);
    detail->setObjectName(p.role ? QStringLiteral("pnlRole") : QStringLiteral("pnlOperator"));
    auto *g = new QGridLayout(detail);
    p.binder = new DataBinder(p.cds, host);
    // Adds a label and a bound line edit in a pair of grid columns on the given row: col 1 lands
    // in columns 2 and 3.
    auto line = [&](const char *name, const QString &caption, const char *field, int row, int col) {
        auto *e = new QLineEdit(detail);
        e->setObjectName(QLatin1String(name));
        g->addWidget(new QLabel(caption, detail), row, col * 2);
        g->addWidget(e, row, col * 2 + 1);
        p.binder->bindText(e, QLatin1String(field));
        return e;
    };
    auto *remark = new QPlainTextEdit(detail);
    remark->setMaximumHeight(48);
    auto *enabled = new QCheckBox(p.role ? QStringLiteral("启用当前角色") : QStringLiteral("启用当前用户"), detail);
    if (!p.role) {
        p.code = line("edtOperatorCode", QStringLiteral("操作员编号："), "OperatorCode", 0, 0);
        // The password box is not bound to the record, which holds only a hash; btnSaveClick
        // supplies a new hash when a password is typed.
        edtOperatorPassWord_ = new QLineEdit(detail);
        edtOperatorPassWord_->setObjectName(QStringLiteral("edtOperatorPassWord"));
        edtOperatorPassWord_->setEchoMode(QLineEdit::Password);
        edtOperatorPassWord_->setPlaceholderText(QStringLiteral("留空则不修改密码"));
        g->addWidget(new QLabel(QStringLiteral("操作员密码："), detail), 0, 2);
        g->addWidget(edtOperatorPassWord_, 0, 3);
        // Role and department are chosen from their lists only; both lists
        // are read again whenever the box gets the focus.
        cbbOperatorDept_ = new QComboBox(detail);
        cbbOperatorDept_->setObjectName(QStringLiteral("cbbOperatorDept"));
        // The department list is filled once here and again through fillDeptList on focus. The
        // role list is filled only on focus.
        FillOtherList(QStringLiteral("部门资料"), true, cbbOperatorDept_);
        RefillOnFocus(cbbOperatorDept_, [this](QComboBox *c) { fillDeptList(c); });
        g->addWidget(new QLabel(QStringLiteral("操作员部门："), detail), 0, 4);
        g->addWidget(cbbOperatorDept_, 0, 5);
        p.binder->bindCombo(cbbOperatorDept_, QStringLiteral("OperatorDept"));
        p.name = line("edtOperatorName", QStringLiteral("操作员名称："), "OperatorName", 1, 0);
        cbbOperatorRole_ = new QComboBox(detail);
        cbbOperatorRole_->setObjectName(QStringLiteral("cbbOperatorRole"));
        RefillOnFocus(cbbOperatorRole_, [this](QComboBox *c) { fillRoleList(c); });
        g->addWidget(new QLabel(QStringLiteral("操作员角色："), detail), 1, 2);
        g->addWidget(cbbOperatorRole_, 1, 3);
        p.binder->bindCombo(cbbOperatorRole_, QStringLiteral("OperatorRole"));
        enabled->setObjectName(QStringLiteral("chkOperatorEnabled"));
        g->addWidget(enabled, 1, 4, 1, 2);
        line("edtOperatorTel", QStringLiteral("操作员电话："), "OperatorTel", 2, 0);
        line("edtOperatorMail", QStringLiteral("操作员邮箱："), "OperatorMail", 2, 1);
        line("edtOperatorIM", QStringLiteral("操作员ＩＭ："), "OperatorIM", 2, 2);
        remark->setObjectName(QStringLiteral("mmoOperatorRemark"));
        g->addWidget(new QLabel(QStringLiteral("注释："), detail), 3, 0);
        g->addWidget(remark, 3, 1, 1, 5);
    } else {
        p.code = line("edtRoleCode", QStringLiteral("角色编号："), "OperatorCode", 0, 0);
        p.name = line("edtRoleName", QStringLiteral("角色名称："), "OperatorName", 0, 1);
        enabled->setObjectName(QStringLiteral("chkRoleEnabled"));
        g->addWidget(enabled, 0, 4, 1, 2);
        remark->setObjectName(QStringLiteral("mmoRoleRemark"));
        g->addWidget(new QLabel(QStringLiteral("注释："), detail), 1, 0);
        g->addWidget(remark, 1, 1, 1, 5);
    }
    p.binder->bindMemo(remark, QStringLiteral("OperatorRemark"));
    p.binder->bindCheck(enabled, QStringLiteral("OperatorEnabled"));

    p.grid = new DataGrid(host, p.role ? QStringLiteral("dbgrdhRole") : QStringLiteral("dbgrdhOperator"));
    p.grid->setRecordSet(p.cds);
    p.grid->setReadOnly(true);
    ApplyGridStyle(p.grid, p.role ? 8 : 7);

    p.tree = new QTreeWidget(host);
    p.tree->setObjectName(p.role ? QStringLiteral("ctvRole") : QStringLiteral("ctvUser"));
    p.tree->setHeaderHidden(true);
    // The tree's context menu shows its own actions. These are copies that trigger the select-all
    // and select-none actions, and setState hides them outside edit.
    p.tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QAction *a : {all, none}) {
        auto *copy = new QAction(a->text(), p.tree);
        connect(copy, &QAction::triggered, a, &QAction::trigger);
        p.tree->addAction(copy);
    }
    // Every check change, including one made in code, reaches nodeChanged. nodeChanged ignores any
    // change made while p.loading is set.
    connect(p.tree, &QTreeWidget::itemChanged, this, [this, &p](QTreeWidgetItem *item) { nodeChanged(p, item); });

    auto *split = new QSplitter(host);
    split->addWidget(p.grid);
    split->addWidget(p.tree);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    auto *v = new QVBoxLayout(host);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(p.bar);
    v->addWidget(detail);
    v->addWidget(split, 1);
}

bool TfrmOperatorMng::readCatalogue()
{
    // If the read fails, catalogue_ stays empty, so both trees and all grants stay empty too.
    catalogue_.clear();
    auto q = db().select(QStringLiteral("Select * From DicAuthority  order by AuthorityID"));
    if (!q) {
        Msg::dbError(db().lastError());
        return false;
    }
    while (q->next()) {
        const QSqlRecord r = q->record();
        catalogue_.append({r.value(QStringLiteral("AuthorityID")).toString(), r.value(QStringLiteral("AuthorityCode")).toString(),
                           r.value(QStringLiteral("AuthorityName")).toString(), r.value(QStringLiteral("AuthorityRemark")).toString()});
    }
    return true;
}

void TfrmOperatorMng::buildTree(Page &p)
{
    p.loading = true;
    p.tree->clear();
    p.nodes.clear();
    QVector<QTreeWidgetItem *> last;  // the most recent node of each level
    for (const AuthorityRow &a : std::as_const(catalogue_)) {
        // Depth comes from the ID's length at two characters per level. IDs "01", "0101" and
        // "010101" give levels 1, 2 and 3, and a one- or two-character ID is level 1.
        const int level = qMax(1, int((a.id.size() + 1) / 2));
        // A node hangs under the latest node seen one level up, so the ID order must list each
        // parent before its children. If no node of that level has been seen yet, the node is
        // placed at the top level.
        QTreeWidgetItem *parent = level > 1 && last.size() >= level - 1 ? last[level - 2] : nullptr;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(p.tree);
        item->setText(0, nodeText(a.id, a.name, a.remark));
        item->setData(0, Qt::UserRole, a.id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        p.nodes.insert(a.id, item);
        // Dropping the deeper entries stops a later, shallower node's children from attaching to
        // an older branch.
        last.resize(level);
        last[level - 1] = item;
    }
    // Icons are set after the whole tree exists, when child counts are final.
    for (QTreeWidgetItem *item : std::as_const(p.nodes))
        item->setIcon(0, Styles::icon(item->childCount() > 0 ? QStringLiteral("tree-folder") : QStringLiteral("tree-leaf")));
    p.loading = false;
}

void TfrmOperatorMng::setState(Page &p, bool edit)
{
    p.edit = edit;
    // The session records the current row when editing starts, and btnCancelClick later returns to
    // that row.
    if (p.session) {
        if (edit)
            p.session->begin(p.cds->recNo());
        else
            p.session->end();
    }
    p.bar->setEditState(edit);
    p.binder->setReadOnly(!edit);
    // The grid is disabled during an edit, so the current row cannot be changed from it.
    p.grid->view()->setEnabled(!edit);
    // The tree is changed only while editing; its menu likewise.
    p.tree->setProperty("editing", edit);
    for (QAction *a : p.tree->actions())
        a->setVisible(edit);
    // A change of flags is reported as a change of the item: it must not be
    // taken for a click, which would grant every partly granted module whole.
    p.loading = true;
    for (QTreeWidgetItem *item : std::as_const(p.nodes)) {
        Qt::ItemFlags f = item->flags();
        item->setFlags(edit ? f | Qt::ItemIsUserCheckable : f & ~Qt::ItemIsUserCheckable);
    }
    p.loading = false;
    // Only the operator page has a password box, and it is writable only while editing.
    if (!p.role && edtOperatorPassWord_)
        edtOperatorPassWord_->setReadOnly(!edit);
}

void TfrmOperatorMng::showRecord(Page &p)
{
    if (!p.role && edtOperatorPassWord_) {
        edtOperatorPassWord_->clear();  // stored passwords are hashes and never shown
        edtOperatorPassWord_->setPlaceholderText(QStringLiteral("留空则不修改密码"));
    }
    // A record shows its own grants; a right without a grant row is not granted.
    QHash<QString, int> grants;
    // An empty record set reads no grants, so every right then shows as not granted.
    if (!p.cds->isEmpty()) {
        QString error;
        // Grants come back keyed by authority code, while workingCopy_ is keyed by authority ID;
        // the loop below converts between them through catalogue_.
        if (!OperatorStore::readGrants(db(), p.cds->text(QStringLiteral("OperatorCode")), grants, &error)) {
            Msg::dbError(error);
            // After a read error, both the tree and workingCopy_ keep the previous record's
            // states.
            return;
        }
    }
    workingCopy_.clear();
    for (const AuthorityRow &a : std::as_const(catalogue_))
        workingCopy_.insert(a.id, grants.value(a.code, 1));
    loadTree(p);
}

void TfrmOperatorMng::loadTree(Page &p)
{
    // loading is set so these check changes do not reach nodeChanged, which would push a parent's
    // state down over its children.
    p.loading = true;
    // A node that is missing from workingCopy_ shows as unchecked.
    for (auto it = p.nodes.cbegin(); it != p.nodes.cend(); ++it)
        it.value()->setCheckState(0, checkOf(workingCopy_.value(it.key(), 1)));
    p.loading = false;
}

void TfrmOperatorMng::writeTreeToWorkingCopy(Page &p)
{
    // Only nodes present in the tree are written, and entries for any other ID stay as they were.
    for (auto it = p.nodes.cbegin(); it != p.nodes.cend(); ++it)
        workingCopy_.insert(it.key(), stateOf(it.value()));
}

void TfrmOperatorMng::setAll(Page &p, int state)
{
    // Select all and select none work only while editing.
    if (!p.edit)
        return;
    // With loading set, each node is set directly, with no cascade and no recomputation of
    // parents; every state is the same anyway.
    p.loading = true;
    for (QTreeWidgetItem *item : std::as_const(p.nodes))
        item->setCheckState(0, checkOf(state));
    p.loading = false;
}

static void setSubtree(QTreeWidgetItem *item, Qt::CheckState s)
{
    for (int i = 0; i < item->childCount(); ++i) {
        item->child(i)->setCheckState(0, s);
        setSubtree(item->child(i), s);
    }
}

void TfrmOperatorMng::nodeChanged(Page &p, QTreeWidgetItem *item)
{
    // Changes made in code, including this handler's own cascade, are ignored.
    if (p.loading)
        return;
    p.loading = true;
    Qt::CheckState s = item->checkState(0);
    if (s == Qt::PartiallyChecked)
        s = Qt::Checked;  // a click on a mixed node grants the whole subtree
    // The clicked node itself is set again, so a partial state becomes fully checked.
    item->setCheckState(0, s);
    setSubtree(item, s);
    // Ancestors show whether their subtree is whole, empty or mixed.
    for (QTreeWidgetItem *up = item->parent(); up; up = up->parent()) {
        // Each ancestor up to the root is recomputed from its children. A mix of checked and
        // unchecked children gives partial, all checked gives checked, and none checked gives
        // unchecked. A partial child counts as both on and off.
        bool anyOn = false, anyOff = false;
        for (int i = 0; i < up->childCount(); ++i) {
            const Qt::CheckState c = up->child(i)->checkState(0);
            anyOn = anyOn || c != Qt::Unchecked;
            anyOff = anyOff || c != Qt::Checked;
        }
        up->setCheckState(0, anyOn && anyOff ? Qt::PartiallyChecked : anyOn ? Qt::Checked : Qt::Unchecked);
    }
    p.loading = false;
}

void TfrmOperatorMng::btnNewClick(Page &p)
{
    // The S01M03A rights guard operators and the S01M03B rights guard roles; endings 01, 02 and 03
    // cover new, edit and delete.
    if (refused(p.role ? QStringLiteral("S01M03B01") : QStringLiteral("S01M03A01")))
        return;
    // Edit state is entered before append, so the session records the row being left and
    // cancelling returns to it.
    setState(p, true);
    p.cds->append();
    // A new record starts enabled and typed as this page's type.
    p.cds->setValue(QStringLiteral("OperatorEnabled"), 1);
    p.cds->setValue(QStringLiteral("OperatorType"), typeOf(p));
    // Code and name are open only for a new record; btnEditClick keeps them closed for existing
    // ones.
    p.code->setReadOnly(false);
    p.name->setReadOnly(false);
    p.code->setFocus();
    if (!p.role && edtOperatorPassWord_) {
        edtOperatorPassWord_->clear();
        // The placeholder is removed for a new operator, because validate requires a password.
        edtOperatorPassWord_->setPlaceholderText(QString());
    }
    // A new record holds no rights of its own (an operator's role grants its
    // own); the tree shows what will be stored.
    for (const AuthorityRow &a : std::as_const(catalogue_))
        workingCopy_.insert(a.id, 1);
    loadTree(p);
}

void TfrmOperatorMng::btnEditClick(Page &p)
{
    if (refused(p.role ? QStringLiteral("S01M03B02") : QStringLiteral("S01M03A02")))
        return;
    // There is nothing to edit when the list is empty.
    if (p.cds->isEmpty())
        return;
    // 选择 pressed while a new record is typed keeps it new: its code and
    // name stay open and are checked like any new record's.
    const bool fresh = p.edit && isNewRow(p);
    setState(p, true);
    p.code->setReadOnly(!fresh);
    p.name->setReadOnly(!fresh);
}

bool TfrmOperatorMng::isNewRow(Page &p) const
{
    // A row counts as new while the record set marks it Inserted.
    return !p.cds->isEmpty() && p.cds->rowState(p.cds->recNo()) == RecordSet::Inserted;
}

bool TfrmOperatorMng::validate(Page &p)
{
    // what is the page's type word. It is used both in the messages and to compare with the answer
    // from nameTakenBy.
    const QString what = typeOf(p);
    const QString code = p.cds->text(QStringLiteral("OperatorCode"));
    const QString name = p.cds->text(QStringLiteral("OperatorName"));
    if (code.isEmpty() || name.isEmpty()) {
        Msg::info(what + QStringLiteral("编号和") + what + QStringLiteral("名称不能为空！"));
        return false;
    }
    const bool fresh = isNewRow(p);
    // Codes name the grant rows of operators and roles alike, so they are unique across both.
    if (fresh && RecordExists(QStringLiteral("DicOperator"), QStringLiteral("OperatorCode"), code)) {
        Msg::info(what + QStringLiteral("编号“") + code + QStringLiteral("”已经存在，请重新输入！"));
        return false;
    }
    // Names too: the login finds an operator, and an operator his role, by name.
    bool ok = false;
    // nameTakenBy returns the type of another record that already uses this name, leaving out the
    // code being saved; empty means the name is free. A clash within the same type and a clash
    // with the other type get different messages.
    const QString takenBy = OperatorStore::nameTakenBy(db(), name, code, &ok);
    // When ok is false the lookup itself failed, and the save stops with the database error.
    if (!ok) {
        Msg::dbError(db().lastError());
        return false;
    }
    if (takenBy == what) {
        Msg::info(what + QStringLiteral("名称“") + name + QStringLiteral("”已经存在，请重新输入！"));
        return false;
    }
    if (!takenBy.isEmpty()) {
        Msg::info(what + QStringLiteral("名称“") + name + QStringLiteral("”与已有的") + takenBy + QStringLiteral("重名，请重新输入！"));
        return false;
    }
    // A password is required only for a new operator. An edited operator with an empty box keeps
    // the stored hash.
    if (!p.role && fresh && edtOperatorPassWord_->text().isEmpty()) {
        Msg::info(QStringLiteral("新建操作员必须设置登录密码，请输入操作员密码！"));
        edtOperatorPassWord_->setFocus();
        return false;
    }
    return true;
}

void TfrmOperatorMng::btnSaveClick(Page &p)
{
    // Save does nothing outside edit or when the set is empty.
    if (!p.edit || p.cds->isEmpty())
        return;
    // post moves the widgets' text into the record first, and code and name are then trimmed.
    // Validation and storage both see the trimmed text, so " 007 " is saved as "007".
    p.binder->post();
    p.cds->setValue(QStringLiteral("OperatorCode"), p.cds->text(QStringLiteral("OperatorCode")).trimmed());
    p.cds->setValue(QStringLiteral("OperatorName"), p.cds->text(QStringLiteral("OperatorName")).trimmed());
    if (!validate(p))
        return;

    OperatorWrite w;
    w.role = p.role;
    // isNew is taken here, while the row is still marked Inserted.
    w.isNew = isNewRow(p);
    w.code = p.cds->text(QStringLiteral("OperatorCode"));
    w.name = p.cds->text(QStringLiteral("OperatorName"));
    // A role stores only the remark among the text fields. An operator stores role, department,
    // telephone, mail, IM and remark.
    const QStringList texts = p.role ? QStringList{QStringLiteral("OperatorRemark")}
                                     : QStringList{QStringLiteral("OperatorRole"), QStringLiteral("OperatorDept"), QStringLiteral("OperatorTel"),
                                                   QStringLiteral("OperatorMail"), QStringLiteral("OperatorIM"), QStringLiteral("OperatorRemark")};
    for (const QString &f : texts)
        w.texts.append({f, p.cds->text(f)});
    w.enabled = p.cds->value(QStringLiteral("OperatorEnabled")).toBool();
    // An empty password box leaves passwordHash unset, so the stored password does not change.
    if (!p.role && !edtOperatorPassWord_->text().isEmpty()) {
        const QString hashed = PasswordHash::hash(edtOperatorPassWord_->text());
        if (hashed.isEmpty()) {
            // An empty stored value would open the account without a password.
            Msg::info(QStringLiteral("密码加密失败，操作员未保存，请重试！"));
            return;
        }
        w.passwordHash = hashed;
    }
    // Grants are collected in catalogue_ order, each with the current state of its tree node.
    // Rights that have no node in the tree are left out.
    for (const AuthorityRow &a : std::as_const(catalogue_))
        if (QTreeWidgetItem *item = p.nodes.value(a.id))
            w.grants.append({a, stateOf(item)});

    QString error;
    // LockedOut means the change would leave no enabled operator with the right to manage
    // operators. The message names the disabling case when an operator is being saved disabled.
    switch (OperatorStore::save(db(), w, &error)) {
    case OperatorStore::Result::Done: break;
    case OperatorStore::Result::LockedOut:
        Msg::info(!p.role && !w.enabled ? QStringLiteral("不能停用最后一位拥有管理操作员权限的启用操作员！")
                                        : QStringLiteral("保存后将没有启用的操作员拥有管理操作员的权限，请重新设置！"));
        return;
    case OperatorStore::Result::Gone:
        Msg::info(typeOf(p) + QStringLiteral("“") + w.name + QStringLiteral("”已经被其他用户删除，无法保存！"));
        return;
    case OperatorStore::Result::Failed: Msg::dbError(error); return;
    }
    // The new hash is also put into the record set, so the row matches what was stored.
    if (w.passwordHash)
        p.cds->setValue(QStringLiteral("OperatorPassWord"), *w.passwordHash);
    p.cds->settleRow();
    // The saved tree becomes workingCopy_, so a later loadTree shows what was stored.
    writeTreeToWorkingCopy(p);
    setState(p, false);
    if (!p.role)
        edtOperatorPassWord_->clear();
    Msg::info(p.role ? QStringLiteral("恭喜您，系统成功保存角色及其权限！") : QStringLiteral("恭喜您，系统成功保存操作员及其权限！"));
}

void TfrmOperatorMng::btnCancelClick(Page &p)
{
    // The return row is read before the session ends.
    const int back = p.session ? p.session->returnRow() : -1;
    if (p.session)
        p.session->end();
    // All pending changes are dropped, including an appended row, so the row count may shrink. The
    // bounds check keeps the stored row valid before moving back to it.
    p.cds->cancelAll();
    if (back >= 0 && back < p.cds->rowCount())
        p.cds->setRecNo(back);
    p.binder->refresh();
    setState(p, false);
    // showRecord reads the grants from the database again, so any tree changes are discarded.
    showRecord(p);
}

void TfrmOperatorMng::fillRoleList(QComboBox *c)
{
    // The role and department lists belong only to the operator page.
    Page &p = operatorPage();
    // The lists are refilled only during an edit with a record present; in browse the box keeps
    // its bound value.
    if (!p.edit || p.cds->isEmpty())
        return;
    auto q = db().select(QStringLiteral("select OperatorName from DicOperator where OperatorType=") + Sql::quoted(kRole)
                         + QStringLiteral(" and OperatorEnabled =") + db().litBool(true) + QStringLiteral(" order by OperatorCode"));
    if (!q) {
        Msg::dbError(db().lastError());
        return;
    }
    // Signals are blocked so that clearing and refilling the box, and restoring the stored value,
    // emit no change signals.
    QSignalBlocker block(c);
    c->clear();
    c->addItem(QString());
    while (q->next())
        c->addItem(q->value(0).toString());
    showStored(c, p.cds->text(QStringLiteral("OperatorRole")));
}

void TfrmOperatorMng::fillDeptList(QComboBox *c)
{
    Page &p = operatorPage();
    if (!p.edit || p.cds->isEmpty())
        return;
    // FillOtherList refills the box before the blocker exists; only restoring the stored value is
    // silent.
    FillOtherList(QStringLiteral("部门资料"), true, c);
    QSignalBlocker block(c);
    showStored(c, p.cds->text(QStringLiteral("OperatorDept")));
}

void TfrmOperatorMng::btnDelClick(Page &p)
{
    if (refused(p.role ? QStringLiteral("S01M03B03") : QStringLiteral("S01M03A03")))
        return;
    if (p.cds->isEmpty())
        return;
    if (!Msg::ask(p.role ? QStringLiteral("删除操作不可恢复，您确定要删除当前角色吗？") : QStringLiteral("删除操作不可恢复，您确定要删除当前操作员吗？")))
        return;
    const QString code = p.cds->text(QStringLiteral("OperatorCode"));
    const QString name = p.cds->text(QStringLiteral("OperatorName"));
    Database &d = db();
    if (p.role) {
        // Deletion stops when References::refuse finds the role's name in DicOperator's
        // OperatorRole column.
        if (References::refuse({{QStringLiteral("DicOperator"), QStringLiteral("OperatorRole")}}, name,
                               QStringLiteral("该角色已经被使用，不能删除！")))
            return;
    } else {
        // Each DicCOperator row names a table, a column that holds operator names, and a message.
        // All rows are read before the queries below run.
        auto refs = d.select(QStringLiteral("select * from DicCOperator"));
        if (!refs) {
            Msg::dbError(d.lastError());
            return;
        }
        QVector<QStringList> rows;
        while (refs->next())
            rows.append({refs->record().value(QStringLiteral("CTableName")).toString(),
                         refs->record().value(QStringLiteral("COperatorField")).toString(),
                         refs->record().value(QStringLiteral("CShowText")).toString()});
        // The catalogue query is released before the per-table queries run.
        refs.reset();
        for (const QStringList &r : std::as_const(rows)) {
            // The catalogue names the operator-name columns of every window; tables this
            // database does not have yet cannot hold the name.
            const TableDef *t = Schema::builtin().table(r[0]);
            // A table or column that the built-in schema does not know is skipped.
            if (!t || !t->column(r[1]))
                continue;
            auto q = d.select(QStringLiteral("select ") + r[1] + QStringLiteral(" from ") + r[0] + QStringLiteral(" where ") + r[1]
                              + QLatin1Char('=') + Sql::quoted(name));
            if (!q) {
                Msg::dbError(d.lastError());
                return;
            }
            int n = 0;
            // Rows are counted by stepping through them, and the first table with any match stops
            // the delete.
            while (q->next())
                ++n;
            if (n > 0) {
                QString text = r[2];
                // #RecordCount in the message is replaced by the count, so three matching rows
                // show "3".
                Msg::info(text.replace(QStringLiteral("#RecordCount"), QString::number(n)));
                return;
            }
        }
    }
    QString error;
    // LockedOut refuses to delete the last enabled operator who can manage operators. Gone and
    // Failed both show the error text.
    switch (OperatorStore::remove(d, p.role, code, &error)) {
    case OperatorStore::Result::Done: break;
    case OperatorStore::Result::LockedOut:
        Msg::info(QStringLiteral("不能删除最后一位拥有管理操作员权限的启用操作员！"));
        return;
    case OperatorStore::Result::Gone:
    case OperatorStore::Result::Failed: Msg::dbError(error); return;
    }
    // The row is dropped from the record set, and the grants of the record that is now current are
    // shown.
    p.cds->discardRow();
    showRecord(p);
}

void TfrmOperatorMng::btnCloseClick() { closeTabWindow(this); }
