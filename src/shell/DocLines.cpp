/*
 * Builds each level of detail lines as a record set and grid inside a panel with an empty-list
 * hint, then keeps that level in step with its master. A scroll of the header re-reads the lines
 * only when the document key changes, while a second level reads every sub-line of the document
 * once and filters them by the identity of the current line of the level above. New lines get
 * links, fixed values, a negative provisional identity and the next show order, and deleting a
 * line cascades through the child levels. store applies the lines inside the window's shared
 * DocumentSave, readBack runs after the save's statements, and showStored runs after the commit.
 * children_ and masterLines_ point at each other so that either side may be destroyed first.
 */
#include "DocLines.h"

#include "core/DocumentSave.h"
#include "core/Schema.h"
#include "core/SqlLit.h"
#include "core/Messages.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"

#include <QEvent>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

// Shared by every TDocLines and decremented for each new line, so provisional identities run -1,
// -2, … and never repeat within the process.
qlonglong TDocLines::nextProvisional_ = -1;

TDocLines::TDocLines(const Config &c, RecordSet *header, QWidget *gridParent, QObject *parent)
    : QObject(parent), cfg_(c), header_(header)
{
    build(gridParent);
}

// Joining the master's children_ lets deletes in the master cascade here, and currentChanged
// drives followMaster.
TDocLines::TDocLines(const Config &c, TDocLines *masterLines, QWidget *gridParent, QObject *parent)
    : QObject(parent), cfg_(c), header_(masterLines->header()), masterLines_(masterLines)
{
    masterLines->children_.append(this);
    build(gridParent);
    connect(masterLines, &TDocLines::currentChanged, this, &TDocLines::followMaster);
}

TDocLines::~TDocLines()
{
    // Whichever of a master and its sub-lines goes first, the other forgets it.
    if (masterLines_)
        masterLines_->children_.removeAll(this);
    for (TDocLines *c : std::as_const(children_))
        c->masterLines_ = nullptr;
}

void TDocLines::build(QWidget *gridParent)
{
    cds_ = new RecordSet(this, cfg_.name);
    cds_->setTable(cfg_.table);
    if (!cfg_.idField.isEmpty())
        cds_->setKeyFields({cfg_.idField});
    // Sub-lines of other lines stay hidden, new ones included.
    cds_->setFilterNewRows(true);
    view_ = new QWidget(gridParent);
    view_->setObjectName(QStringLiteral("pnl") + cfg_.gridName);
    auto *v = new QVBoxLayout(view_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    grid_ = new DataGrid(view_, cfg_.gridName);
    ApplyGridStyle(grid_, cfg_.gridId);
    if (cfg_.gridId < 0) {
        // Without a layout every field shows, typed in place in edit state.
        GridOptions o = grid_->options();
        o.editing = true;
        o.rowSelect = false;
        grid_->setOptions(o);
    }
    grid_->setRecordSet(cds_);
    // Stays read-only until setEditable(true).
    grid_->setReadOnly(true);
    hint_ = new QLabel(cfg_.emptyHint, view_);
    hint_->setObjectName(QStringLiteral("lblHint") + cfg_.gridName);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    v->addWidget(hint_);
    v->addWidget(grid_, 1);
    // Lets eventFilter turn Down on the last row into a new line.
    grid_->view()->installEventFilter(this);
    // Re-emitting afterScroll as currentChanged is what moves the second levels connected to this
    // one.
    connect(cds_, &RecordSet::afterScroll, this, &TDocLines::currentChanged);
    connect(cds_, &RecordSet::afterReset, this, &TDocLines::updateHint);
    connect(cds_, &RecordSet::rowAppended, this, &TDocLines::updateHint);
    connect(cds_, &RecordSet::rowRemoved, this, &TDocLines::updateHint);
    // A different document: its lines (a second level: every sub-line of it).
    connect(header_, &RecordSet::afterScroll, this, [this] {
        if (cds_->hasPending())
            return;  // input not stored yet stays (a failed save restores the header)
        if (!loadedOnce_ || masterKey() != loadedFor_)
            reload();
    });
    updateHint();
}

RecordSet *TDocLines::master() const { return masterLines_ ? masterLines_->cds() : header_; }

QVariant TDocLines::masterKey() const
{
    // The document the lines belong to: the header field the number links to.
    if (masterLines_)
        return masterLines_->masterKey();
    // The loop starts with the first link's masterField, and any link whose field is numberField
    // (the last such) overrides it; with no links, or no current header row, the key is an empty
    // string.
    QString field;
    for (const Link &l : cfg_.links)
        if (field.isEmpty() || l.field.compare(cfg_.numberField, Qt::CaseInsensitive) == 0)
            field = l.masterField;
    if (field.isEmpty() || header_->recNo() < 0)
        return QVariant(QString());
    return QVariant(header_->text(field));
}

void TDocLines::setEditable(bool on)
{
    editable_ = on;
    grid_->setReadOnly(!on);
}

bool TDocLines::reload()
{
    // The show order is restored only when the same document is re-read, so moving to another
    // document does not jump to a matching position.
    const int keep = currentShowOrder();
    const QVariant key = masterKey();
    const bool same = loadedOnce_ && key == loadedFor_;
    const QString sql = cfg_.sql ? cfg_.sql(*header_) : QString();
    cds_->setSql(sql);
    if (!cds_->open()) {
        Msg::dbError(cds_->lastError());
        return false;
    }
    loadedOnce_ = true;
    loadedFor_ = key;
    if (!cfg_.showOrderField.isEmpty())
        cds_->sort(cfg_.showOrderField);
    // A second level holds every sub-line of the document, so it must be narrowed again to the
    // current master line.
    if (masterLines_)
        applyFollowFilter();
    // keep > 0 skips the case with no current line, where currentShowOrder gives 0.
    if (same && keep > 0)
        locateShowOrder(keep);
    updateHint();
    emit reloaded();
    emit currentChanged();
    return true;
}

// The link of a second level that holds the master line's identity.
static const TDocLines::Link *identityLink(const TDocLines::Config &child, const TDocLines::Config &master)
{
    for (const TDocLines::Link &l : child.links)
        if (l.masterField.compare(master.idField, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

void TDocLines::applyFollowFilter()
{
    const Link *link = identityLink(cfg_, masterLines_->cfg_);
    const int f = link ? cds_->fieldIndex(link->field) : -1;
    RecordSet *m = masterLines_->cds();
    // followed_ is recorded even when the link field is missing, so followMaster still sees the
    // line as followed; it stays null while the master has no current row.
    followed_ = m->recNo() >= 0 && !masterLines_->cfg_.idField.isEmpty() ? m->value(masterLines_->cfg_.idField) : QVariant();
    if (f < 0)
        return;
    cds_->setKeyFilter(f, followed_);
    updateHint();
}

void TDocLines::followMaster()
{
    if (!masterLines_ || !loadedOnce_)
        return;
    RecordSet *m = masterLines_->cds();
    const QVariant id = m->recNo() >= 0 ? m->value(masterLines_->cfg_.idField) : QVariant();
    // The extra null test treats a change between no current line and a line as a change, even
    // where the two QVariants compare equal.
    if (id == followed_ && id.isNull() == followed_.isNull())
        return;
    applyFollowFilter();
    emit currentChanged();
}

// Takes the larger of the highest show order and the row count, plus one. For example, orders 1,
// 2, 7 over three rows give 8, and orders 0, 0 over two rows give 3.
int TDocLines::nextShowOrder() const
{
    const int f = cds_->fieldIndex(cfg_.showOrderField);
    int top = 0;
    for (int r = 0; r < cds_->rowCount(); ++r)
        top = std::max(top, cds_->value(r, f).toInt());
    return std::max(top, cds_->rowCount()) + 1;
}

bool TDocLines::addRow()
{
    if (!editable_ || !cds_->isOpen())
        return false;
    RecordSet *m = master();
    if (m->recNo() < 0)
        return false;
    // The order is computed before append so that the new empty row is not counted.
    const int order = cfg_.showOrderField.isEmpty() ? 0 : nextShowOrder();
    // Later inserts overwrite earlier ones: links beat fixedValues, and the identity and show
    // order beat both.
    QVariantMap values = cfg_.fixedValues;
    for (const Link &l : cfg_.links)
        values.insert(l.field, m->value(l.masterField));
    // A second level's links name fields of the master line, so the document number comes from the
    // header through masterKey unless a link already supplies it.
    if (masterLines_ && !cfg_.numberField.isEmpty() && !values.contains(cfg_.numberField)) {
        const QVariant k = masterKey();
        values.insert(cfg_.numberField, k);
    }
    if (!cfg_.idField.isEmpty())
        values.insert(cfg_.idField, nextProvisional_--);
    if (!cfg_.showOrderField.isEmpty())
        values.insert(cfg_.showOrderField, order);
    cds_->append();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        cds_->setValue(it.key(), it.value());
    updateHint();
    // Sub-lines follow the new line now that it has its identity.
    emit currentChanged();
    return true;
}

QVariant TDocLines::idOf(int row) const { return cfg_.idField.isEmpty() ? QVariant() : cds_->value(row, cfg_.idField); }

bool TDocLines::isStored(int row) const
{
    if (row < 0 || row >= cds_->rowCount())
        return false;
    // Without an identity field, only the row state tells; with one, a positive id means stored
    // and a null or provisional negative id does not.
    if (cfg_.idField.isEmpty())
        return cds_->rowState(row) != RecordSet::Inserted;
    const QVariant id = idOf(row);
    return !id.isNull() && id.toLongLong() > 0;
}

// For each child level with an identity link, the filter is cleared so that every sub-line is
// reachable. Rows are walked backwards so removals do not shift rows not yet visited,
// grandchildren go before their parent, and the follow filter is reapplied at the end.
void TDocLines::removeChildrenOf(const QVariant &id, bool logDelete)
{
    for (TDocLines *c : children_) {
        const Link *link = identityLink(c->cfg_, cfg_);
        if (!link || id.isNull())
            continue;
        RecordSet *rs = c->cds();
        const int f = rs->fieldIndex(link->field);
        if (f < 0)
            continue;
        rs->clearFilter();
        for (int r = rs->rowCount() - 1; r >= 0; --r) {
            if (rs->value(r, f).isNull() || rs->value(r, f).toLongLong() != id.toLongLong())
                continue;
            rs->setRecNo(r);
            const QVariant childId = c->idOf(r);
            c->removeChildrenOf(childId, logDelete);
            if (logDelete)
                rs->remove();
            else
                rs->discardRow();
        }
        c->applyFollowFilter();
    }
}

bool TDocLines::deleteRow()
{
    if (cds_->recNo() < 0)
        return false;
    // Children are removed first, while the current row still gives the identity they refer to.
    removeChildrenOf(idOf(cds_->recNo()), true);
    cds_->remove();
    updateHint();
    return true;
}

bool TDocLines::discardRow()
{
    if (cds_->recNo() < 0)
        return false;
    removeChildrenOf(idOf(cds_->recNo()), false);
    cds_->discardRow();
    updateHint();
    return true;
}

void TDocLines::renumber()
{
    const int f = cds_->fieldIndex(cfg_.showOrderField);
    if (f < 0)
        return;
    const int keep = cds_->recNo();
    const QVariant keepId = keep >= 0 ? idOf(keep) : QVariant();
    // A first level numbers rows by position, writing only the values that differ.
    if (!masterLines_) {
        for (int r = 0; r < cds_->rowCount(); ++r)
            if (cds_->value(r, f).toInt() != r + 1)
                cds_->setValue(r, f, r + 1);
        return;
    }
    // Per master line, in the order shown.
    const Link *link = identityLink(cfg_, masterLines_->cfg_);
    const int lf = link ? cds_->fieldIndex(link->field) : -1;
    if (numberedInOrder(f, lf))
        return;  // showing every sub-line for a moment would cost more than the save
    cds_->clearFilter();
    // Counters are kept per owning master line. For example, owners A, A, B, A get 1, 2, 1, 3.
    QHash<qlonglong, int> next;
    for (int r = 0; r < cds_->rowCount(); ++r) {
        const qlonglong owner = lf >= 0 ? cds_->value(r, lf).toLongLong() : 0;
        const int p = ++next[owner];
        if (cds_->value(r, f).toInt() != p)
            cds_->setValue(r, f, p);
    }
    // Clearing and reapplying the filter changes row positions, so the current line is found again
    // by identity; without an identity field it is not restored.
    applyFollowFilter();
    if (!keepId.isNull())
        cds_->locate(cfg_.idField, keepId);
}

// The set is in show order and the sub-lines of each master line hold 1..n
// once each: renumbering would change nothing.
bool TDocLines::numberedInOrder(int orderField, int ownerField) const
{
    // The scan below runs over raw rows, filtered-out ones included, and is only meaningful when
    // the set is sorted on exactly the order field, ascending.
    const QVector<RecordSet::SortKey> &keys = cds_->sortKeys();
    if (keys.size() != 1 || keys.first().field != orderField || keys.first().order != Qt::AscendingOrder)
        return false;
    QHash<qlonglong, int> count, top;
    QSet<QPair<qlonglong, int>> seen;
    for (int raw = 0; raw < cds_->rawCount(); ++raw) {
        if (!cds_->rawAlive(raw))
            continue;
        const qlonglong owner = ownerField >= 0 ? cds_->rawValue(raw, ownerField).toLongLong() : 0;
        const int order = cds_->rawValue(raw, orderField).toInt();
        if (order < 1 || seen.contains({owner, order}))
            return false;
        seen.insert({owner, order});
        ++count[owner];
        top[owner] = std::max(top.value(owner), order);
    }
    // With distinct positive orders, a highest value equal to the count means exactly 1..n. For
    // example, orders 1, 2, 4 give count 3 and top 4, so the check fails.
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (top.value(it.key()) != it.value())
            return false;
    return true;
}

bool TDocLines::swapWith(int offset)
{
    const int p = cds_->recNo();
    const int q = p + offset;
    if (p < 0 || q < 0 || q >= cds_->rowCount())
        return false;
    const int f = cds_->fieldIndex(cfg_.showOrderField);
    if (f < 0)
        return false;
    // After renumber, row p holds show order p+1. For example, moveUp on row 2 writes 2 to it and
    // 3 to row 1, and the sort puts it at row 1.
    renumber();
    const QVariant id = idOf(p);
    // The raw index survives the sort, unlike the row position, so it is used to find the moved
    // line again.
    const int rowKey = cds_->rawIndex(p);
    cds_->setValue(p, f, q + 1);
    cds_->setValue(q, f, p + 1);
    cds_->sort(cfg_.showOrderField);
    // The moved line stays current.
    for (int r = 0; r < cds_->rowCount(); ++r)
        if (cds_->rawIndex(r) == rowKey) {
            cds_->setRecNo(r);
            break;
        }
    Q_UNUSED(id);
    return true;
}

bool TDocLines::moveUp() { return swapWith(-1); }
bool TDocLines::moveDown() { return swapWith(1); }

bool TDocLines::carryNumber(DocumentSave &save, const QVariant &to)
{
    // Without a number field there is nothing to carry, and the call succeeds.
    const int f = cfg_.numberField.isEmpty() ? -1 : cds_->fieldIndex(cfg_.numberField);
    if (f < 0)
        return true;
    QVector<QVariant> others;
    // Every distinct number other than the target, filtered-out rows included, is carried, and the
    // first failure stops the carry.
    for (int r = 0; r < cds_->rawCount(); ++r) {
        const QVariant v = cds_->rawValue(r, f);
        if (v.toString() != to.toString() && !others.contains(v))
            others << v;
    }
    for (const QVariant &from : others)
        if (!save.carryValue(*cds_, cfg_.numberField, from, to))
            return false;
    return true;
}

bool TDocLines::store(DocumentSave &save)
{
    if (!save.include(*cds_))
        return false;
    // Renumbering runs after include and before apply, so the new orders go out with the other
    // pending changes.
    renumber();
    // A new master line's provisional identity is replaced in this level's link field before the
    // lines are written.
    if (masterLines_)
        if (const Link *link = identityLink(cfg_, masterLines_->cfg_))
            if (!save.carryIdentity(*masterLines_->cds(), *cds_, link->field))
                return false;
    return save.apply(*cds_);
}

// Fields from the first on that are columns of the lines' table; the rest
// are joined from others.
int TDocLines::ownFieldCount() const
{
    // Counts the leading fields whose column lies inside this table's column array in the built-in
    // schema and stops at the first that does not; a table unknown to the schema gives 0.
    const TableDef *t = Schema::builtin().table(cfg_.table);
    int n = 0;
    for (; t && n < cds_->fieldCount(); ++n) {
        const ColumnDef *c = cds_->field(n).column;
        if (!c || c < t->columns.constData() || c >= t->columns.constData() + t->columns.size())
            break;
    }
    return n;
}

bool TDocLines::readBack(DocumentSave &save)
{
    readBack_ = false;
    if (!cds_->isOpen() || cfg_.idField.isEmpty() || cfg_.numberField.isEmpty()
        || !(cfg_.computedColumns || cfg_.joinedSql))
        return true;
    const int own = ownFieldCount();
    const bool joined = own < cds_->fieldCount();
    if (joined && !cfg_.joinedSql)
        return true;  // read again whole after the commit
    const QStringList computed = cfg_.computedColumns ? cfg_.computedColumns() : QStringList();
    if (!computed.isEmpty()) {
        // Reads the identity and the computed columns of the document's lines, narrowed by each
        // fixed value, which is written as a number when it parses as an integer.
        QString sql = QStringLiteral("select ") + cfg_.idField + QLatin1Char(',') + computed.join(QLatin1Char(','))
            + QStringLiteral(" from ") + cfg_.table + QStringLiteral(" where ") + cfg_.numberField + QLatin1Char('=')
            + Sql::quoted(masterKey().toString());
        for (auto it = cfg_.fixedValues.cbegin(); it != cfg_.fixedValues.cend(); ++it) {
            bool isNumber = false;
            const qlonglong n = it.value().toLongLong(&isNumber);
            sql += QStringLiteral(" and ") + it.key() + QLatin1Char('=')
                + (isNumber ? Sql::number(n) : Sql::quoted(it.value().toString()));
        }
        if (!save.readBack(*cds_, sql, cfg_.idField))
            return false;
    }
    if (joined) {
        const int idf = cds_->fieldIndex(cfg_.idField), keyf = cfg_.joinKey.isEmpty() ? -1 : cds_->fieldIndex(cfg_.joinKey);
        QStringList written, asked;
        for (int raw : save.writtenRows(*cds_)) {
            bool isNumber = false;
            const qlonglong id = cds_->rawValue(raw, idf).toLongLong(&isNumber);
            if (!isNumber)
                continue;
            written << Sql::number(id);
            if (keyf < 0 || !cds_->rawValue(raw, keyf).toString().isEmpty())
                asked << written.last();
        }
        // Every written line not answered gets nulls; "in (null)" answers none.
        if (!written.isEmpty()
            && !save.readBack(*cds_, cfg_.joinedSql(asked.isEmpty() ? QStringLiteral("null") : asked.join(QLatin1Char(','))),
                              cfg_.idField, own, written))
            return false;
    }
    // Tells showStored that the set already holds what the database gave it, so no re-read is
    // needed.
    readBack_ = true;
    return true;
}

bool TDocLines::showStored(int position)
{
    if (!readBack_)
        return reloadAt(position);
    readBack_ = false;
    loadedOnce_ = true;
    loadedFor_ = masterKey();
    if (!cfg_.showOrderField.isEmpty())
        cds_->sort(cfg_.showOrderField);
    if (masterLines_)
        applyFollowFilter();
    // The position is clamped to the last row. For example, position 5 over three rows selects row
    // 2.
    if (position >= 0 && cds_->rowCount() > 0)
        cds_->setRecNo(std::min(position, cds_->rowCount() - 1));
    updateHint();
    emit reloaded();
    emit currentChanged();
    return true;
}

int TDocLines::currentShowOrder() const
{
    if (cds_->recNo() < 0 || cfg_.showOrderField.isEmpty())
        return 0;
    return cds_->value(cfg_.showOrderField).toInt();
}

void TDocLines::locateShowOrder(int showOrder)
{
    if (showOrder <= 0 || cfg_.showOrderField.isEmpty())
        return;
    // When no line has that show order, the last row becomes current.
    if (!cds_->locate(cfg_.showOrderField, showOrder) && cds_->rowCount() > 0)
        cds_->last();
}

void TDocLines::updateHint()
{
    // rowCount counts only the rows that pass the filter, so on a second level the hint follows
    // the current master line.
    hint_->setVisible(!cfg_.emptyHint.isEmpty() && cds_->rowCount() == 0);
}

bool TDocLines::eventFilter(QObject *o, QEvent *e)
{
    // The key is consumed even when addRow fails, so the view does not move, and the new row keeps
    // the column the cursor was in.
    if (o == grid_->view() && e->type() == QEvent::KeyPress && editable_) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Down on the last line (or in an empty list) starts a new line.
        if (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier
            && (cds_->rowCount() == 0 || cds_->recNo() == cds_->rowCount() - 1)) {
            if (addRow()) {
                const QModelIndex cur = grid_->view()->currentIndex();
                const int col = cur.isValid() ? cur.column() : 0;
                grid_->view()->setCurrentIndex(grid_->view()->model()->index(cds_->recNo(), col));
            }
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

bool TDocLines::reloadAt(int position)
{
    if (!reload())
        return false;
    // The position overrides any show order that reload restored, and it is clamped to the last
    // row.
    if (position >= 0 && cds_->rowCount() > 0)
        cds_->setRecNo(std::min(position, cds_->rowCount() - 1));
    return true;
}
