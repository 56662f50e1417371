/*
 * Lays out one label and box per criterion in a grid of perLine pairs a row, with a date range
 * taking two pairs. Every box is kept in boxes_ under its control name, and conditions() reads
 * them back, turning each entered value into an " and ..." condition through SearchSql. A date box
 * holds its minimum date to mean empty; dateOf, setDate and criterionText all read that date as no
 * value. The panel filters the key presses of its boxes, so Return or Enter emits enterPressed
 * instead of reaching the box.
 */
#include "SearchPanel.h"

#include "core/Database.h"
#include "core/Messages.h"
#include "widgets/Bindings.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QRadioButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TSearchPanel::TSearchPanel(const SearchCriteria &criteria, int perLine, QWidget *parent)
    : QWidget(parent), criteria_(criteria)
{
    setObjectName(QStringLiteral("pnlCriteria"));
    auto *g = new QGridLayout(this);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    // A perLine of zero or less would divide by zero in place, so at least one pair a row is kept.
    perLine = qMax(1, perLine);
    int slot = 0;
    // slot counts the pairs placed: the row is slot / perLine, the label column 2 × (slot %
    // perLine), and the box the column after it. With perLine 3, slot 4 goes to row 1, label
    // column 2, box column 3.
    auto place = [&](const QString &label, QWidget *box, QWidget *buddy) {
        auto *l = new QLabel(label, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(buddy);
        g->addWidget(l, slot / perLine, (slot % perLine) * 2);
        g->addWidget(box, slot / perLine, (slot % perLine) * 2 + 1);
        ++slot;
    };
    for (const SearchCriterion &c : std::as_const(criteria_)) {
        if (c.box == SearchCriterion::Dates) {
            QWidget *b = makeDateBox(c.control);
            // The buddy is the date edit found in boxes_, not the holder that also carries the
            // clear button, so the label's mnemonic focuses the date itself.
            place(c.label, b, boxes_.value(c.control));
            QWidget *e = makeDateBox(c.control2);
            place(c.label2, e, boxes_.value(c.control2));
            continue;
        }
        QWidget *box = makeBox(c);
        if (c.box == SearchCriterion::Choice && c.label.isEmpty()) {
            // A radio group stands without a caption of its own.
            g->addWidget(box, slot / perLine, (slot % perLine) * 2, 1, 2);
            ++slot;
        } else {
            place(c.label, box, box);
        }
        // attach receives the box once it is placed: the group box for a Choice, the combo box for
        // a Combo.
        if (c.attach)
            c.attach(box);
    }
    // Only the odd, box columns stretch; the label columns keep their natural width.
    for (int col = 1; col < perLine * 2; col += 2)
        g->setColumnStretch(col, 1);
}

QWidget *TSearchPanel::makeBox(const SearchCriterion &c)
{
    QWidget *w = nullptr;
    if (c.box == SearchCriterion::Text) {
        auto *e = new QLineEdit(this);
        e->setClearButtonEnabled(true);
        w = e;
    } else if (c.box == SearchCriterion::Choice) {
        // Radio buttons, the last (全部) chosen.
        auto *group = new QGroupBox(this);
        auto *h = new QHBoxLayout(group);
        h->setContentsMargins(4, 0, 4, 0);
        // The radio buttons are named control1, control2, … in the order of the captions, and only
        // the last one starts checked.
        for (int i = 0; i < c.choices.size(); ++i) {
            auto *r = new QRadioButton(c.choices.at(i), group);
            r->setObjectName(c.control + QString::number(i + 1));
            r->setChecked(i == c.choices.size() - 1);
            h->addWidget(r);
        }
        h->addStretch();
        w = group;
    } else {
        auto *cb = new QComboBox(this);
        // Named before its line edit is made, which takes the column's length by the name.
        cb->setObjectName(c.control);
        {
            cb->setEditable(true);
            cb->setInsertPolicy(QComboBox::NoInsert);
            switch (c.source) {
            case SearchCriterion::OtherList: {
                const QString list = c.list;
                RefillOnFocus(cb, [list](QComboBox *box) { FillOtherList(list, false, box); });
                break;
            }
            case SearchCriterion::Operators:
                RefillOnFocus(cb, [](QComboBox *box) { FillOperatorList(false, box); });
                break;
            case SearchCriterion::Distinct: {
                const QString table = c.list, column = c.listColumn;
                RefillOnFocus(cb, [table, column](QComboBox *box) { FillDistinctList(table, column, box); });
                break;
            }
            case SearchCriterion::NoList:
                break;
            }
            // Keys typed into an editable combo box reach its line edit rather than the combo, so
            // the line edit needs the filter too.
            cb->lineEdit()->installEventFilter(this);
        }
        w = cb;
    }
    w->setObjectName(c.control);
    w->installEventFilter(this);
    // A control name given twice keeps only the later box in boxes_.
    boxes_.insert(c.control, w);
    return w;
}

QWidget *TSearchPanel::makeDateBox(const QString &control)
{
    auto *holder = new QWidget(this);
    auto *h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    auto *e = new QDateEdit(holder);
    e->setObjectName(control);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
    setupNullableDate(e);
    // The minimum date stands for "no date"; setDate and dateOf rely on it.
    e->setDate(e->minimumDate());
    e->installEventFilter(this);
    auto *clear = new QToolButton(holder);
    clear->setObjectName(control + QStringLiteral("Clear"));
    clear->setText(QStringLiteral("×"));
    clear->setToolTip(QStringLiteral("清除日期"));
    // An invalid date makes setDate put the box back at its minimum date, which reads as empty.
    connect(clear, &QToolButton::clicked, this, [this, control] { setDate(control, QDate()); });
    h->addWidget(e, 1);
    h->addWidget(clear);
    boxes_.insert(control, e);
    return holder;
}

QString TSearchPanel::criterionText(const QString &control) const
{
    QWidget *w = boxes_.value(control);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *cb = qobject_cast<QComboBox *>(w))
        return cb->currentText();
    if (auto *group = qobject_cast<QGroupBox *>(w)) {
        for (QRadioButton *r : group->findChildren<QRadioButton *>())
            if (r->isChecked())
                return r->text();
        return QString();
    }
    // A name that is not a line edit, combo or group falls through to the date test; an unknown
    // name gives "".
    const QDate d = dateOf(control);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate TSearchPanel::dateOf(const QString &control) const
{
    auto *e = qobject_cast<QDateEdit *>(boxes_.value(control));
    // A missing box, a box that is not a date edit, and a date at the minimum all read as no date.
    if (!e || e->date() == e->minimumDate())
        return QDate();
    return e->date();
}

void TSearchPanel::setDate(const QString &control, const QDate &d)
{
    if (auto *e = qobject_cast<QDateEdit *>(boxes_.value(control)))
        e->setDate(d.isValid() ? d : e->minimumDate());
}

void TSearchPanel::setDefaultDates(int daysBack)
{
    const QDate today = QDate::currentDate();
    // Ranges marked startsEmpty are skipped and keep the minimum date set by makeDateBox.
    for (const SearchCriterion &c : std::as_const(criteria_))
        if (c.box == SearchCriterion::Dates && !c.startsEmpty) {
            setDate(c.control, today.addDays(-daysBack));
            setDate(c.control2, today);
        }
}

bool TSearchPanel::conditions(QString &sql, const Database &database) const
{
    QStringList joinTerms;
    for (const SearchCriterion &c : criteria_) {
        if (c.box == SearchCriterion::Dates) {
            // A date range is never refused; an empty side arrives as an invalid date and leaves
            // that side open.
            sql += SearchSql::dateRange(c.column, dateOf(c.control), dateOf(c.control2), database.dialect());
            continue;
        }
        const QString value = criterionText(c.control);
        const auto cond = SearchSql::condition(c, value, database.engine());
        // Only a refused criterion gives nullopt. The conditions already appended stay in sql, so
        // the caller must discard it after false.
        if (!cond) {
            Msg::info(Sql::badNumberMessage(value));
            if (QWidget *w = boxes_.value(c.control))
                w->setFocus();
            return false;
        }
        sql += *cond;
        // A join term counts only when its criterion added a condition, and only once. Two entered
        // criteria sharing one term add a single " and term", after all the criteria's own
        // conditions.
        if (!cond->isEmpty() && !c.joinTerm.isEmpty() && !joinTerms.contains(c.joinTerm))
            joinTerms << c.joinTerm;
    }
    for (const QString &t : std::as_const(joinTerms))
        sql += QStringLiteral(" and ") + t;
    return true;
}

bool TSearchPanel::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Both the main Return key and the keypad Enter run the search. Returning true consumes
        // the key, so the box never receives it.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            emit enterPressed();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
