/*
 * DataBinder keeps a list of bindings over one RecordSet, each holding a widget, a field name, a
 * kind and a display format. Each bind call records its binding through add, which shows the
 * current value and applies the read-only state. The bind call then connects the widget's change
 * signal to a handler that writes into the current row. The record set's scroll and reset re-show
 * every binding, and its value changes re-show the bindings of the changed field; the showing_
 * flag, true while show runs, keeps handlers from writing shown values back. The free functions
 * fill combo lists from queries and can refill a box each time it gets the focus.
 */
#include "Bindings.h"

#include <QAbstractItemView>
#include <QFocusEvent>

#include "core/Database.h"
#include "core/Messages.h"
#include "PictureBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

// The minimum date of every nullable date edit; a date edit holding it shows blank and stores
// null.
static const QDate kNullDate(1900, 1, 1);

// Prefers the column attached to the record set's own field; when the field is absent or carries
// none, the name is looked up in the built-in schema under the record set's table, which may still
// give null.
const ColumnDef *boundColumn(const RecordSet *rs, const QString &field)
{
    const int i = rs->fieldIndex(field);
    if (i >= 0 && rs->field(i).column)
        return rs->field(i).column;
    return Schema::builtin().column(rs->table(), field);
}

// Returns 0 (no limit) unless the column is text with a positive size, otherwise the larger of
// size and stored length, so the limit never cuts a longer stored value: with size 20 and a stored
// text of 25 characters the limit is 25.
int typedLengthLimit(const RecordSet *rs, const QString &field, int storedLength)
{
    const ColumnDef *c = boundColumn(rs, field);
    if (!c || c->type != ColumnDef::Text || c->size <= 0)
        return 0;
    return qMax(c->size, storedLength);
}

void setupNullableDate(QDateTimeEdit *e)
{
    // A QDateTimeEdit shows its special value text while it holds its minimum date, so kNullDate
    // appears as a single blank space.
    e->setMinimumDate(kNullDate);
    e->setSpecialValueText(QStringLiteral(" "));
}

DataBinder::DataBinder(RecordSet *rs, QObject *parent) : QObject(parent), rs_(rs)
{
    // A move to another row or a reset of the rows re-shows every binding.
    connect(rs_, &RecordSet::afterScroll, this, &DataBinder::refresh);
    connect(rs_, &RecordSet::afterReset, this, &DataBinder::refresh);
    connect(rs_, &RecordSet::valueChanged, this, [this](int row, int field) {
        // Only changes to the current row matter, and changes echoed while show runs are ignored;
        // every binding of the changed field is re-shown, names compared case-insensitively.
        if (showing_ || row != rs_->recNo())
            return;
        const QString name = rs_->fieldName(field);
        for (const Binding &b : bindings_)
            if (b.field.compare(name, Qt::CaseInsensitive) == 0)
                show(b);
    });
}

// No bound box is narrower than four characters, and a closed list is as wide
// as its longest entry, so a chosen value can always be read.
static void keepReadable(QWidget *w)
{
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        c->setMinimumContentsLength(std::max(c->minimumContentsLength(), 4));
        if (!c->isEditable())
            c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return;
    }
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        const int four = e->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12;  // frame and text margins
        if (e->minimumWidth() < four)
            e->setMinimumWidth(four);
    }
}

// Appends the binding, then shows the current value and applies the read-only state; readOnly_
// starts true, so a new binding stays read-only until setReadOnly(false). The reference b is used
// only before any further append could move the vector's storage.
void DataBinder::add(QWidget *w, const QString &field, int kind, const QString &format)
{
    keepReadable(w);
    bindings_.append({w, field, kind, format});
    const Binding &b = bindings_.last();
    show(b);
    applyReadOnly(b);
}

void DataBinder::bindText(QLineEdit *e, const QString &field)
{
    add(e, field, Text);
    // textEdited fires only on typing, not on setText, so values put in by show are not written
    // back.
    connect(e, &QLineEdit::textEdited, this, [this, e, field](const QString &t) {
        if (!showing_ && !readOnly_)
            rs_->setValue(field, t);
        (void)e;
    });
}

// A field of an integer column.
static bool integral(const RecordSet *rs, const QString &field)
{
    // A null record set or a missing field counts as not integral.
    const int f = rs ? rs->fieldIndex(field) : -1;
    return f >= 0 && (rs->field(f).type == QMetaType::Int || rs->field(f).type == QMetaType::LongLong);
}

void DataBinder::bindNumber(QLineEdit *e, const QString &field, const QString &format)
{
    add(e, field, Number, format);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Checked only when editing ends, so half-typed text such as "-" is never stored.
    connect(e, &QLineEdit::editingFinished, this, [this, e, field, format] {
        if (showing_ || readOnly_ || e->isReadOnly())
            return;
        const auto n = Sql::number(e->text());
        // An integer column refuses a fraction as the grids do, instead of rounding it unseen.
        if (!n || (integral(rs_, field) && !e->text().trimmed().isEmpty() && !Sql::integer(e->text()))) {
            // Bad input is refused with a message and the edit is set back to the stored value
            // through its binding; for an integer column "2.5" passes Sql::number but fails
            // Sql::integer and gets the integer message.
            Msg::info(n ? Sql::badIntegerMessage(e->text()) : Sql::badNumberMessage(e->text()));
            const Binding *b = nullptr;
            for (const Binding &x : bindings_)
                if (x.w == e)
                    b = &x;
            if (b)
                show(*b);
            return;
        }
        // Blank text stores null; any other accepted number is stored as a double, even in an
        // integer column.
        rs_->setValue(field, e->text().trimmed().isEmpty() ? QVariant() : QVariant(n->toDouble()));
        (void)format;
    });
}

void DataBinder::bindCombo(QComboBox *c, const QString &field)
{
    add(c, field, Combo);
    // A non-editable box stores the chosen item's key when it has one; an editable box stores the
    // key only while its text still equals that item's text, else the typed text. For an item
    // "Red" keyed "R", choosing it stores "R", while typing "Redx" stores "Redx".
    auto push = [this, c, field] {
        if (showing_ || readOnly_)
            return;
        const int i = c->currentIndex();
        const QVariant key = i >= 0 ? c->itemData(i) : QVariant();
        if (!c->isEditable() && key.isValid())
            rs_->setValue(field, key);
        else if (c->isEditable() && i >= 0 && key.isValid() && c->itemText(i) == c->currentText())
            rs_->setValue(field, key);
        else
            rs_->setValue(field, c->currentText());
    };
    connect(c, &QComboBox::activated, this, push);
    // An editable box writes on every text change, not only when an item is activated.
    if (c->isEditable())
        connect(c, &QComboBox::editTextChanged, this, push);
}

void DataBinder::bindDate(QDateEdit *e, const QString &field)
{
    setupNullableDate(e);
    add(e, field, Date);
    connect(e, &QDateEdit::dateChanged, this, [this, field](const QDate &d) {
        // The null date stores null; any other date is stored as a date-time at midnight.
        if (!showing_ && !readOnly_)
            rs_->setValue(field, d == kNullDate ? QVariant() : QVariant(QDateTime(d, QTime(0, 0))));
    });
}

void DataBinder::bindDateTime(QDateTimeEdit *e, const QString &field)
{
    setupNullableDate(e);
    add(e, field, DateTime);
    connect(e, &QDateTimeEdit::dateTimeChanged, this, [this, field](const QDateTime &d) {
        // Only the date part is compared with kNullDate, so any time on that day stores null.
        if (!showing_ && !readOnly_)
            rs_->setValue(field, d.date() == kNullDate ? QVariant() : QVariant(d));
    });
}

void DataBinder::bindMemo(QPlainTextEdit *e, const QString &field)
{
    add(e, field, Memo);
    // Writes on every text change; show compares before setting, so the echo of this write leaves
    // the editor alone.
    connect(e, &QPlainTextEdit::textChanged, this, [this, e, field] {
        if (!showing_ && !readOnly_)
            rs_->setValue(field, e->toPlainText());
    });
}

void DataBinder::bindCheck(QCheckBox *c, const QString &field)
{
    add(c, field, Check);
    connect(c, &QCheckBox::toggled, this, [this, field](bool on) {
        if (!showing_ && !readOnly_)
            rs_->setValue(field, on);
    });
}

// The buttons are found once, at binding time: buttons added to the group later are shown by show
// but write nothing. A write also needs a current row.
void DataBinder::bindRadio(QWidget *group, const QString &field)
{
    add(group, field, Radio);
    for (QRadioButton *r : group->findChildren<QRadioButton *>())
        connect(r, &QRadioButton::clicked, this, [this, r, field] {
            if (!showing_ && !readOnly_ && rs_->recNo() >= 0)
                rs_->setValue(field, r->property("value").toString());
        });
}

void DataBinder::bindPicture(PictureBox *box, const QString &field)
{
    add(box, field, Picture);
    connect(box, &PictureBox::changed, this, [this, box, field](const QVariant &v) {
        // Refused in read-only state, for an always-read-only box and with no current row; after a
        // write the box shows the value it sent.
        if (readOnly_ || alwaysRO_.contains(box) || rs_->recNo() < 0)
            return;
        rs_->setValue(field, v);
        box->showValue(v);
    });
}

void DataBinder::show(const Binding &b)
{
    // A widget destroyed since binding leaves a null QPointer and is skipped.
    if (!b.w)
        return;
    // Held for the whole switch, so change signals raised by the setters below are ignored by the
    // write handlers and by the valueChanged re-show.
    showing_ = true;
    // With no current row every control shows an empty value.
    const bool has = rs_->recNo() >= 0;
    const QVariant v = has ? rs_->value(b.field) : QVariant();
    switch (b.kind) {
    case Text: {
        // The casts rely on kind matching the widget type given to the bind call.
        auto *e = static_cast<QLineEdit *>(b.w.data());
        const QString t = has ? rs_->text(b.field) : QString();
        // Recomputed for each shown value, so the limit widens for a stored text longer than the
        // column.
        if (const int limit = typedLengthLimit(rs_, b.field, int(t.size())))
            e->setMaxLength(limit);
        e->setText(t);
        break;
    }
    case Number:
        static_cast<QLineEdit *>(b.w.data())->setText(v.isNull() ? QString() : FormatFloat(b.format, v.toDouble()));
        break;
    case Combo: {
        auto *c = static_cast<QComboBox *>(b.w.data());
        const QString t = v.toString();
        if (c->lineEdit())
            if (const int limit = typedLengthLimit(rs_, b.field, int(t.size())))
                c->lineEdit()->setMaxLength(limit);
        // A stored value is looked up among item data first, then among item texts.
        int i = c->findData(t);
        if (i < 0)
            i = c->findText(t);
        if (i < 0 && c->isEditable()) {
            // An editable box shows an unlisted value as its edit text.
            c->setEditText(t);
        } else if (i < 0) {
            // A stored value not in the list is still shown.
            c->addItem(t, t);
            c->setCurrentIndex(c->count() - 1);
        } else {
            c->setCurrentIndex(i);
        }
        break;
    }
    case Date: {
        const QDateTime dt = v.toDateTime();
        static_cast<QDateEdit *>(b.w.data())->setDate(dt.isValid() ? dt.date() : kNullDate);
        break;
    }
    case DateTime: {
        const QDateTime dt = v.toDateTime();
        static_cast<QDateTimeEdit *>(b.w.data())->setDateTime(dt.isValid() ? dt : QDateTime(kNullDate, QTime(0, 0)));
        break;
    }
    case Memo: {
        auto *e = static_cast<QPlainTextEdit *>(b.w.data());
        // Setting unchanged text again would reset the cursor while the person is typing.
        if (e->toPlainText() != v.toString())
            e->setPlainText(v.toString());
        break;
    }
    case Check: static_cast<QCheckBox *>(b.w.data())->setChecked(v.toBool()); break;
    case Radio: {
        // No button is checked when the value is none of theirs.
        const QString t = v.toString();
        for (QRadioButton *r : b.w->findChildren<QRadioButton *>()) {
            const bool on = has && r->property("value").toString() == t;
            if (r->isChecked() == on)
                continue;
            // Auto-exclusive buttons cannot be unchecked directly, so exclusivity is lifted while
            // each one is set.
            r->setAutoExclusive(false);
            r->setChecked(on);
            r->setAutoExclusive(true);
        }
        break;
    }
    case Picture: static_cast<PictureBox *>(b.w.data())->showValue(v); break;
    }
    showing_ = false;
}

void DataBinder::refresh()
{
    for (const Binding &b : bindings_)
        show(b);
}

void DataBinder::applyReadOnly(const Binding &b)
{
    if (!b.w)
        return;
    // A control is read-only when the whole binder is or when it is listed in alwaysRO_.
    const bool ro = readOnly_ || alwaysRO_.contains(b.w.data());
    switch (b.kind) {
    case Text:
    case Number: static_cast<QLineEdit *>(b.w.data())->setReadOnly(ro); break;
    case Memo: static_cast<QPlainTextEdit *>(b.w.data())->setReadOnly(ro); break;
    case Date:
    case DateTime: static_cast<QDateTimeEdit *>(b.w.data())->setReadOnly(ro); break;
    case Combo:
    // Combo and check boxes have no read-only mode, so they are disabled instead.
    case Check: b.w->setEnabled(!ro); break;
    case Radio:
        for (QRadioButton *r : b.w->findChildren<QRadioButton *>())
            r->setEnabled(!ro);
        break;
    case Picture: static_cast<PictureBox *>(b.w.data())->setEditable(!ro); break;
    }
}

void DataBinder::setReadOnly(bool ro)
{
    readOnly_ = ro;
    for (const Binding &b : bindings_)
        applyReadOnly(b);
}

void DataBinder::setAlwaysReadOnly(QWidget *w, bool on)
{
    // Only that widget's bindings are reapplied; the set keeps the pointer even when the widget is
    // not bound.
    if (on)
        alwaysRO_.insert(w);
    else
        alwaysRO_.remove(w);
    for (const Binding &b : bindings_)
        if (b.w == w)
            applyReadOnly(b);
}

QWidget *DataBinder::control(const QString &field) const
{
    // The first binding of the field wins, compared case-insensitively; its widget may be null
    // once destroyed.
    for (const Binding &b : bindings_)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.w;
    return nullptr;
}

QStringList DataBinder::fields() const
{
    QStringList out;
    for (const Binding &b : bindings_)
        out << b.field;
    return out;
}

bool DataBinder::isNumberField(const QString &field) const
{
    // The first binding of the field decides.
    for (const Binding &b : bindings_)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.kind == Number;
    return false;
}

void DataBinder::post()
{
    // Flushes number edits whose editingFinished has not fired, such as one still holding the
    // focus when a save begins; unlike that handler it skips invalid text without a message and
    // leaves the stored value as it is.
    if (readOnly_ || rs_->recNo() < 0)
        return;
    for (const Binding &b : bindings_) {
        if (!b.w || b.kind != Number)
            continue;
        auto *e = static_cast<QLineEdit *>(b.w.data());
        const auto n = Sql::number(e->text());
        if (n && (!integral(rs_, b.field) || e->text().trimmed().isEmpty() || Sql::integer(e->text())))
            rs_->setValue(b.field, e->text().trimmed().isEmpty() ? QVariant() : QVariant(n->toDouble()));
    }
}

// ---------------------------------------------------------------------------

static void fillFromQuery(const QString &sql, bool withKeys, bool emptyFirst, QComboBox *c)
{
    // On a failed query the error is reported and the box keeps its list.
    auto q = db().select(sql);
    if (!q) {
        Msg::dbError(db().lastError());
        return;
    }
    const QString current = c->currentText();
    // Blocks the box's signals during the clear and refill, so connected handlers such as a
    // binding's write do not fire for these changes.
    QSignalBlocker block(c);
    c->clear();
    // With withKeys the blank item carries an empty-string key, as every other item carries its
    // own text.
    if (emptyFirst)
        c->addItem(QString(), withKeys ? QVariant(QString()) : QVariant());
    while (q->next()) {
        const QString v = q->value(0).toString();
        c->addItem(v, withKeys ? QVariant(v) : QVariant());
    }
    // The text shown before the refill is restored: selected when listed, else kept as edit text
    // in an editable box.
    const int i = c->findText(current);
    if (i >= 0) {
        c->setCurrentIndex(i);
    } else if (c->isEditable()) {
        c->setEditText(current);
    } else if (!current.isEmpty()) {
        // A stored value since taken off the list is still shown (and kept).
        c->addItem(current, withKeys ? QVariant(current) : QVariant());
        c->setCurrentIndex(c->count() - 1);
    }
}

// A box counts as read-only when disabled or when its "readOnly" property is true.
static bool comboReadOnly(QComboBox *c) { return !c->isEnabled() || c->property("readOnly").toBool(); }

void FillOtherList(const QString &listName, bool withKeys, QComboBox *c)
{
    // A read-only box keeps its list as it is.
    if (comboReadOnly(c))
        return;
    // The list name goes through Sql::quoted; rows come in OtherID order.
    fillFromQuery(QStringLiteral("select OtherName from DicOther  where OtherType = ") + Sql::quoted(listName)
                      + QStringLiteral(" order by OtherID"),
                  withKeys, true, c);
}

void FillOperatorList(bool withKeys, QComboBox *c)
{
    if (comboReadOnly(c))
        return;
    fillFromQuery(QStringLiteral("select OperatorName from DicOperator  where OperatorType = ") + Sql::quoted(QStringLiteral("操作员"))
                      + QStringLiteral(" and OperatorEnabled=") + db().litBool(true) + QStringLiteral(" order by OperatorCode"),
                  withKeys, true, c);
}

void FillDistinctList(const QString &table, const QString &column, QComboBox *c)
{
    // Table and column are pasted into the query as given; no blank item is added, and this filler
    // runs on a read-only box too.
    fillFromQuery(QStringLiteral("select distinct ") + column + QStringLiteral(" from ") + table, false, false, c);
}

namespace {
class FocusRefill : public QObject {
public:
    // Parented to the box, so it is deleted with it, and installed as the box's event filter.
    FocusRefill(QComboBox *c, std::function<void(QComboBox *)> f) : QObject(c), filler(std::move(f)) { c->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Focus coming back from the box's own drop-down list is not a new
        // visit: refilling then would drop the entry just chosen in it.
        if (e->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason) {
            auto *c = static_cast<QComboBox *>(o);
            // Nothing is refilled while the box's drop-down view is still visible.
            if (!c->view()->isVisible())
                filler(c);
        }
        // Returns false so the box still handles its own focus event.
        return false;
    }
    std::function<void(QComboBox *)> filler;
};
}  // namespace

// The filter object owns the filler and lives as long as the box; calling this twice on one box
// installs two refills.
void RefillOnFocus(QComboBox *c, std::function<void(QComboBox *)> filler) { new FocusRefill(c, std::move(filler)); }
