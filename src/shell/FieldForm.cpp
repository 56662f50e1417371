/*
 * Builds the bound controls, labels and layout for an editing window from its field declarations,
 * and binds each control to the record set through the DataBinder. build first deals each page's
 * fields out over the page's declared columns, then creates tab pages, column rows and form
 * sections lazily as fields ask for them, and keeps each control and label by lower-case column.
 * At the end it adds stretches so that pages with no filling field keep their fields at the top.
 * The category pickers, the drop trees and the "now" buttons act only after setEditState(true),
 * and every lookup by column reads decls_ as build stored it.
 */
#include "FieldForm.h"

#include "CategoryPicker.h"
#include "core/PartnerLookup.h"
#include "core/RecordSet.h"
#include "core/Schema.h"
#include "widgets/Bindings.h"
#include "widgets/GridStyle.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PictureBox.h"
#include "widgets/TreeUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

FieldForm::FieldForm(DataBinder *binder, RecordSet *rs, const QString &table, QObject *parent)
    : QObject(parent), binder_(binder), rs_(rs), table_(table)
{
}

QString FieldForm::labelText(const FieldDecl &f)
{
    // A caption from the grid layout wins when it is non-empty; otherwise the declared caption is
    // used, then the bare column name. For example, caption "客户" on a required field gives "客户⊕：".
    QString caption = f.captionGrid >= 0 ? GetGridCaption(f.captionGrid, f.column) : QString();
    if (caption.isEmpty())
        caption = f.caption.isEmpty() ? f.column : f.caption;
    return caption + (f.required ? QStringLiteral("⊕") : QString()) + QStringLiteral("：");
}

namespace {
// Reads the partners the operator may see each time the box gets the focus,
// so partners stored meanwhile are offered too.
class PartnerNames : public QObject {
public:
    // The filter is parented to the combo box, so it is deleted with it.
    PartnerNames(QComboBox *box, QStringListModel *model) : QObject(box), model_(model) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Focus that comes back from the completer's popup does not reload, so the list is not
        // replaced while the operator is picking from it.
        if (e->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason)
            reload();
        return QObject::eventFilter(o, e);
    }
    void reload()
    {
        RecordSet rs;
        QStringList names;
        // Names are read from column 0 only when the lookup succeeds; otherwise the model gets an
        // empty list.
        if (PartnerLookup::find(QString(), rs, QStringLiteral("ClientName")))
            for (int r = 0; r < rs.rowCount(); ++r)
                names << rs.value(r, 0).toString();
        // A partner found more than once still shows only one line in the popup.
        names.removeDuplicates();
        model_->setStringList(names);
    }

private:
    QStringListModel *model_;
};
}  // namespace

void FieldForm::offerPartners(QComboBox *c)
{
    // Typing part of a name offers every partner whose name contains it.
    auto *model = new QStringListModel(c);
    // The model and completer are children of the combo box; the model stays empty until the box
    // first gets the focus.
    auto *completer = new QCompleter(model, c);
    completer->setObjectName(c->objectName() + QStringLiteral("Completer"));
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(12);
    c->setCompleter(completer);
    c->installEventFilter(new PartnerNames(c, model));
}

QWidget *FieldForm::makeControl(QWidget *parent, const FieldDecl &f)
{
    // The binding comes first; the always-read-only rule (Computed, Category, ReadOnly or the
    // readOnly flag) is then laid on the bound widget.
    QWidget *w = makeBoundControl(parent, f);
    if (f.isAlwaysReadOnly())
        binder_->setAlwaysReadOnly(w);
    return w;
}

QWidget *FieldForm::makeBoundControl(QWidget *parent, const FieldDecl &f)
{
    // May be null when the schema does not know the column; only the line-edit fallback at the end
    // reads it.
    const ColumnDef *col = Schema::builtin().column(table_, f.column);
    switch (f.kind) {
    case FieldDecl::Memo: {
        auto *m = new QPlainTextEdit(parent);
        m->setObjectName(f.control);
        // A non-filling memo is capped at 80 pixels; build lifts the cap when the memo is the only
        // field on its tab page.
        if (!f.fill)
            m->setMaximumHeight(80);
        binder_->bindMemo(m, f.column);
        return m;
    }
    case FieldDecl::Number: {
        auto *e = new QLineEdit(parent);
        e->setObjectName(f.control);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Declarations made without the number helper leave format empty, so they fall back to the
        // same "0.##" the helper uses.
        binder_->bindNumber(e, f.column, f.format.isEmpty() ? QStringLiteral("0.##") : f.format);
        return e;
    }
    case FieldDecl::Date: {
        auto *d = new QDateEdit(parent);
        d->setObjectName(f.control);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        binder_->bindDate(d, f.column);
        return d;
    }
    case FieldDecl::DateTime: {
        auto *d = new QDateTimeEdit(parent);
        d->setObjectName(f.control);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
        binder_->bindDateTime(d, f.column);
        return d;
    }
    case FieldDecl::Check: {
        // chopped(1) drops the trailing "：", so the box's own text is the caption (with "⊕" when
        // required); build gives a check box no separate label.
        auto *c = new QCheckBox(FieldForm::labelText(f).chopped(1), parent);
        c->setObjectName(f.control);
        binder_->bindCheck(c, f.column);
        return c;
    }
    case FieldDecl::List:
    case FieldDecl::Operators: {
        auto *c = new QComboBox(parent);
        c->setObjectName(f.control);
        // The box is editable only for free text; NoInsert keeps a typed value out of the list's
        // items.
        c->setEditable(f.freeText);
        if (f.freeText)
            c->setInsertPolicy(QComboBox::NoInsert);
        if (f.kind == FieldDecl::List) {
            const QString list = f.list;
            // The list name is captured by value, because the refill callback runs at later focus
            // changes, after f is gone.
            RefillOnFocus(c, [list](QComboBox *box) { FillOtherList(list, false, box); });
        } else {
            RefillOnFocus(c, [](QComboBox *box) { FillOperatorList(false, box); });
        }
        binder_->bindCombo(c, f.column);
        return c;
    }
    case FieldDecl::Partner:
    case FieldDecl::Distinct: {
        auto *c = new QComboBox(parent);
        c->setObjectName(f.control);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        if (f.kind == FieldDecl::Distinct) {
            // The table and column are copied into the callback, so it keeps no reference to f.
            const QString table = table_, column = f.column;
            RefillOnFocus(c, [table, column](QComboBox *box) { FillDistinctList(table, column, box); });
        } else {
            offerPartners(c);
        }
        binder_->bindCombo(c, f.column);
        return c;
    }
    case FieldDecl::Radio: {
        auto *group = new QWidget(parent);
        group->setObjectName(f.control);
        auto *row = new QHBoxLayout(group);
        row->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < f.items.size(); ++i) {
            // The caption is itemCaptions[i], or the value itself when no caption is given at i.
            // The objectName is itemControls[i], or control plus i+1: control "rdoKind" with two
            // values gives rdoKind1 and rdoKind2.
            auto *r = new QRadioButton(f.itemCaptions.value(i, f.items[i]), group);
            r->setObjectName(f.itemControls.value(i, f.control + QString::number(i + 1)));
            // The "value" property carries the stored value of each button for the radio binding.
            r->setProperty("value", f.items[i]);
            row->addWidget(r);
        }
        row->addStretch();
        binder_->bindRadio(group, f.column);
        return group;
    }
    case FieldDecl::Picture: {
        auto *box = new PictureBox(parent);
        box->setObjectName(f.control);
        // The clear action gets control + "Clear" as its name.
        box->clearAction()->setObjectName(f.control + QStringLiteral("Clear"));
        if (f.pathStorage)
            box->storePaths(f.pictureFolder);
        box->setFilter(f.pictureFilter);
        binder_->bindPicture(box, f.column);
        return box;
    }
    // These four kinds fall through to the line edit below.
    case FieldDecl::Text:
    case FieldDecl::Category:
    case FieldDecl::Computed:
    case FieldDecl::ReadOnly: break;
    }
    auto *e = new QLineEdit(parent);
    e->setObjectName(f.control);
    // The length limit is set only for a text column of positive size that the schema knows.
    if (col && col->type == ColumnDef::Text && col->size > 0)
        e->setMaxLength(col->size);
    // A Computed field with a format is shown as a formatted number; every other kind here is
    // bound as plain text.
    if (f.kind == FieldDecl::Computed && !f.format.isEmpty())
        binder_->bindNumber(e, f.column, f.format);
    else
        binder_->bindText(e, f.column);
    return e;
}

namespace {
// One block of fields: a page, or a group box within it, or one of their
// layout columns.
struct Section {
    // Widgets of the section are created under parent: the page itself, or the group box.
    QWidget *parent = nullptr;
    QFormLayout *form = nullptr;
};

// Fields without a page land on "基本信息", and a declared page with an empty caption shares that same
// key.
QString pageKey(const QString &page) { return page.isEmpty() ? QStringLiteral("基本信息") : page; }

// A page declared with n columns deals its fields that name none out over
// them, in order; a memo goes under them, over the whole width.
FieldDecls dealtOut(const FieldDecls &decls, const FieldPages &declared)
{
    // A declared column count of zero or less counts as one.
    QHash<QString, int> columnsOf;
    for (const FieldPage &p : declared.pages)
        columnsOf.insert(pageKey(p.caption), qMax(1, p.columns));
    QHash<QString, int> next;
    FieldDecls out = decls;
    for (FieldDecl &f : out) {
        const int n = columnsOf.value(pageKey(f.page), 1);
        // A layoutColumn of 0 is taken as "none named", so an explicit column 0 is dealt out as
        // well.
        if (n < 2 || f.layoutColumn != 0)
            continue;
        if (f.kind == FieldDecl::Memo) {
            f.layoutColumn = -1;
            continue;
        }
        // The counter advances only for dealt fields. Example: on a two-column page, A, memo B, C
        // and D get columns 0, -1, 1 and 0.
        f.layoutColumn = next[pageKey(f.page)]++ % n;
    }
    return out;
}
}  // namespace

void FieldForm::build(QWidget *host, const FieldDecls &given, const FieldPages &declared)
{
    // decls_ keeps the dealt-out copy; declOf, missingRequired and the handlers all read it.
    decls_ = dealtOut(given, declared);
    const FieldDecls &decls = decls_;
    // Tabs are used when pages are declared or when any field names a page.
    bool paged = !declared.pages.isEmpty();
    QHash<QString, int> perPage;
    for (const FieldDecl &f : decls) {
        paged = paged || !f.page.isEmpty();
        // Counts fields per page, so that a memo alone on its page can take the whole room.
        perPage[pageKey(f.page)] += 1;
    }
    // The host's layout is reused when it is a vertical box; otherwise a new one with 4-pixel
    // margins is made.
    auto *outer = qobject_cast<QVBoxLayout *>(host->layout());
    if (!outer) {
        outer = new QVBoxLayout(host);
        outer->setContentsMargins(4, 4, 4, 4);
    }
    auto addPage = [&](const QString &key, const QString &name) {
        auto *page = new QWidget(pages_);
        if (!name.isEmpty())
            page->setObjectName(name);
        new QVBoxLayout(page);
        pages_->addTab(page, key);
        pageOf_.insert(key, page);
        return page;
    };
    if (paged) {
        pages_ = new QTabWidget(host);
        pages_->setObjectName(declared.name);
        outer->addWidget(pages_);
        // Declared pages are added first and in their order, so they precede the pages that fields
        // create later.
        for (const FieldPage &p : declared.pages)
            addPage(pageKey(p.caption), p.name);
    }
    // Pages whose fields name a layout column hold a row of column layouts.
    QHash<QString, int> layoutColumnsOf;
    for (const FieldDecl &f : decls)
        layoutColumnsOf[pageKey(f.page)] = qMax(layoutColumnsOf.value(pageKey(f.page)), f.layoutColumn + 1);
    QHash<QString, QVector<QVBoxLayout *>> columnLayouts;
    // A tab page whose columns hold no filling field keeps its fields at the top.
    QSet<QString> filledColumnPages;
    for (const FieldDecl &f : decls)
        if (f.fill && f.layoutColumn >= 0)
            filledColumnPages.insert(pageKey(f.page));
    auto pageFor = [&](const FieldDecl &f) {
        QWidget *page = host;
        if (pages_) {
            page = pageOf_.value(pageKey(f.page));
            // A page named only by a field is created on demand, with no objectName; without tabs
            // everything goes into host.
            if (!page)
                page = addPage(pageKey(f.page), QString());
        }
        return page;
    };
    auto layoutFor = [&](QWidget *page, const FieldDecl &f) -> QVBoxLayout * {
        auto *pageLayout = page == host ? outer : static_cast<QVBoxLayout *>(page->layout());
        const int n = layoutColumnsOf.value(pageKey(f.page));
        // Single-column pages and whole-width fields (-1) go straight into the page's own layout,
        // in declaration order relative to the column row.
        if (n < 2 || f.layoutColumn < 0)
            return pageLayout;
        QVector<QVBoxLayout *> &cols = columnLayouts[pageKey(f.page)];
        if (cols.isEmpty()) {
            auto *row = new QHBoxLayout;
            for (int i = 0; i < n; ++i) {
                cols.append(new QVBoxLayout);
                row->addLayout(cols.last(), 1);
            }
            // The row stretches (factor 1) on host or on a page with a filling column field;
            // otherwise it keeps its natural height.
            pageLayout->addLayout(row, page == host || filledColumnPages.contains(pageKey(f.page)) ? 1 : 0);
        }
        return cols.at(f.layoutColumn);
    };
    std::vector<Section> sections;
    // Indices are stored, not pointers, because push_back may move the elements; the returned
    // reference is used only within one pass of the field loop.
    QHash<QString, size_t> sectionOf;  // by page + "\n" + group + "\n" + layout column
    auto sectionFor = [&](const FieldDecl &f) -> Section & {
        const QString key = pageKey(f.page) + QLatin1Char('\n') + f.group + QLatin1Char('\n') + QString::number(f.layoutColumn);
        if (auto it = sectionOf.constFind(key); it != sectionOf.constEnd())
            return sections[*it];
        QWidget *page = pageFor(f);
        QVBoxLayout *pageLayout = layoutFor(page, f);
        Section s;
        s.form = new QFormLayout;
        // Without a group the form sits directly in the layout; with one, it goes inside a new
        // group box that parents its widgets.
        if (f.group.isEmpty()) {
            pageLayout->addLayout(s.form);
            s.parent = page;
        } else {
            auto *box = new QGroupBox(f.group, page);
            box->setLayout(s.form);
            pageLayout->addWidget(box);
            s.parent = box;
        }
        sectionOf.insert(key, sections.size());
        sections.push_back(s);
        return sections.back();
    };
    QSet<QString> fullPages;  // a page holding one memo alone gives it all its room
    QSet<QObject *> filled;  // columns whose memo takes the room
    for (const FieldDecl &f : decls) {
        // A filling memo or picture gets no label and no form row, and takes all spare height of
        // its layout (stretch 1).
        if ((f.kind == FieldDecl::Memo && f.fill) || (f.kind == FieldDecl::Picture && f.fill)) {
            QWidget *page = pageFor(f);
            QWidget *w = makeControl(page, f);
            controls_.insert(f.column.toLower(), w);
            QVBoxLayout *l = layoutFor(page, f);
            l->addWidget(w, 1);
            // It fills the whole page only when it went into the page's own layout, not into one
            // of the columns.
            if (l == (page == host ? outer : page->layout()))
                fullPages.insert(pageKey(f.page));
            filled.insert(l);
            continue;
        }
        Section &s = sectionFor(f);
        QWidget *parent = s.parent;
        QWidget *w = makeControl(parent, f);
        controls_.insert(f.column.toLower(), w);
        // A memo that is the only field of its tab page loses its 80-pixel cap and keeps the page
        // from getting a bottom stretch.
        if (f.kind == FieldDecl::Memo && pages_ && perPage.value(pageKey(f.page)) == 1) {
            w->setMaximumHeight(QWIDGETSIZE_MAX);
            fullPages.insert(pageKey(f.page));
        }
        QLabel *label = nullptr;
        if (f.kind != FieldDecl::Check) {
            label = new QLabel(labelText(f), parent);
            // A category is named after the code it stands for.
            const QString named = f.kind == FieldDecl::Category && !f.codeColumn.isEmpty() ? f.codeColumn : f.column;
            label->setObjectName(QStringLiteral("lbl") + named);
            label->setBuddy(w);
            labels_.insert(f.column.toLower(), label);
        }
        QHBoxLayout *row = nullptr;
        if (f.kind == FieldDecl::DateTime && f.nowButton) {
            row = new QHBoxLayout;
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(1);
            row->addWidget(w, 1);
            auto *now = new QToolButton(parent);
            now->setObjectName(f.control + QStringLiteral("Now"));
            now->setText(QStringLiteral("现在"));
            now->setToolTip(QStringLiteral("设为当前时间"));
            // The button starts in the current state; setEditState later toggles it through
            // pickers_.
            now->setEnabled(edit_);
            const QString column = f.column;
            connect(now, &QToolButton::clicked, this, [this, column] {
                // Ignored in browse state or on an empty record set; the value goes into the
                // record, and refresh shows it in the controls.
                if (!edit_ || rs_->isEmpty())
                    return;
                rs_->setValue(column, QDateTime::currentDateTime());
                binder_->refresh();
            });
            pickers_.append(now);
            row->addWidget(now);
        }
        if (f.kind == FieldDecl::Category) {
            row = new QHBoxLayout;
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(1);
            row->addWidget(w, 1);
            auto *pick = new QToolButton(parent);
            pick->setObjectName(f.picker.isEmpty() ? f.control + QStringLiteral("Pick") : f.picker);
            pick->setText(QStringLiteral("…"));
            pick->setEnabled(edit_);
            const QString column = f.column;
            // Without a drop tree the button opens the picker dialog; the declaration is looked up
            // by column at click time.
            if (f.dropTree.isEmpty()) {
                connect(pick, &QToolButton::clicked, this, [this, column] {
                    if (const FieldDecl *d = declOf(column))
                        pickCategory(*d);
                });
            } else {
                addDropTree(f, w);
                connect(pick, &QToolButton::clicked, this, [this, column] { showDropTree(column); });
            }
            pickers_.append(pick);
            row->addWidget(pick);
        }
        // A check box fills a row with no label; a row with a button holds both the control and
        // the button.
        if (!label)
            s.form->addRow(QString(), w);
        else if (row)
            s.form->addRow(label, row);
        else
            s.form->addRow(label, w);
    }
    for (const auto &cols : std::as_const(columnLayouts))
        for (QVBoxLayout *l : cols)
            if (!filled.contains(l))
                l->addStretch();
    for (auto it = pageOf_.cbegin(); it != pageOf_.cend(); ++it)
        if (!fullPages.contains(it.key()) && (!columnLayouts.contains(it.key()) || !filledColumnPages.contains(it.key())))
            static_cast<QVBoxLayout *>(it.value()->layout())->addStretch();
}

void FieldForm::addDropTree(const FieldDecl &f, QWidget *control)
{
    // Only a line edit gets a tree; any other control is left without one.
    auto *edit = qobject_cast<QLineEdit *>(control);
    if (!edit)
        return;
    // The tree floats over the window, under the control, while it is open.
    auto *tree = new QTreeWidget(edit->window());
    tree->setObjectName(f.dropTree);
    tree->setHeaderHidden(true);
    tree->hide();
    tree->installEventFilter(this);
    const QString column = f.column;
    // A double click on a node takes it into the record for this column.
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, column](QTreeWidgetItem *node) { takeTreeNode(column, node); });
    drops_.append({column, edit, tree});
}

const FieldDecl *FieldForm::declOf(const QString &column) const
{
    // Matching is case-insensitive; the pointer points into decls_.
    for (const FieldDecl &f : decls_)
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QTreeWidget *FieldForm::dropTree(const QString &column) const
{
    for (const DropTree &d : drops_)
        if (d.column.compare(column, Qt::CaseInsensitive) == 0)
            return d.tree;
    return nullptr;
}

void FieldForm::showDropTree(const QString &column)
{
    const FieldDecl *f = declOf(column);
    QTreeWidget *tree = dropTree(column);
    QWidget *edit = control(column);
    // Nothing opens in browse state, or when the column lacks a declaration, a tree or a live
    // control.
    if (!edit_ || !f || !tree || !edit)
        return;
    // Loaded at every opening, so a category added meanwhile is offered.
    if (!treeHolder_)
        treeHolder_ = new TgsTV(this);
    treeHolder_->LoadTree(tree, f->list);
    // The control's top-left corner is mapped into the tree's parent, then moved by the offset:
    // the default (0, 20) puts a 168×200 tree 20 pixels below that corner.
    const QPoint at = edit->mapTo(tree->parentWidget(), QPoint(0, 0)) + f->treeOffset;
    tree->setGeometry(QRect(at, f->treeSize));
    tree->raise();
    tree->show();
    // The tree takes the focus, so that losing it later closes the tree through eventFilter.
    tree->setFocus();
}

void FieldForm::takeTreeNode(const QString &column, QTreeWidgetItem *node)
{
    const FieldDecl *f = declOf(column);
    if (!edit_ || !f || !node)
        return;
    // The node's name goes to the column, and its code to the code column when one is declared.
    rs_->setValue(f->column, TgsTV::nameOf(node));
    if (!f->codeColumn.isEmpty())
        rs_->setValue(f->codeColumn, TgsTV::codeOf(node));
    if (QTreeWidget *tree = dropTree(column))
        tree->hide();
    // On to the next field.
    for (qsizetype i = 0; i + 1 < decls_.size(); ++i)
        if (&decls_[i] == f) {
            if (QWidget *next = control(decls_[i + 1].column))
                next->setFocus();
            break;
        }
}

bool FieldForm::eventFilter(QObject *o, QEvent *e)
{
    // The tree opens from its button only; entering the field leaves it shut.
    for (const DropTree &d : std::as_const(drops_))
        if (o == d.tree && e->type() == QEvent::FocusOut)
            d.tree->hide();
    return QObject::eventFilter(o, e);
}

// Null for an unknown column or a control that has been deleted.
QWidget *FieldForm::control(const QString &column) const { return controls_.value(column.toLower()).data(); }

void FieldForm::setEditState(bool edit)
{
    // edit_ is read by the button handlers, showDropTree, takeTreeNode and pickCategory.
    edit_ = edit;
    for (const auto &p : std::as_const(pickers_))
        if (p)
            p->setEnabled(edit);
    // Leaving edit state closes any open tree.
    if (!edit)
        for (const DropTree &d : std::as_const(drops_))
            if (d.tree)
                d.tree->hide();
}

const FieldDecl *FieldForm::missingRequired() const
{
    for (const FieldDecl &f : decls_) {
        // Check boxes are never tested. A category with a code column is tested on the code; a
        // value of only spaces counts as blank, and the first such field in declaration order is
        // returned.
        if (!f.required || f.kind == FieldDecl::Check)
            continue;
        const QString column = f.kind == FieldDecl::Category && !f.codeColumn.isEmpty() ? f.codeColumn : f.column;
        if (rs_->text(column).trimmed().isEmpty())
            return &f;
    }
    return nullptr;
}

QStringList FieldForm::requiredColumns() const
{
    QStringList out;
    for (const FieldDecl &f : decls_)
        if (f.required)
            out << f.column;
    return out;
}

void FieldForm::pickCategory(const FieldDecl &f)
{
    if (!edit_)
        return;
    // The dialog is parented to the field's control. A cancel, or an accept with an empty code,
    // leaves the record unchanged.
    CategoryPicker picker(f.list, qobject_cast<QWidget *>(controls_.value(f.column.toLower()).data()));
    if (Modal::exec(&picker) != QDialog::Accepted || picker.code().isEmpty())
        return;
    rs_->setValue(f.column, picker.name());
    if (!f.codeColumn.isEmpty())
        rs_->setValue(f.codeColumn, picker.code());
    // The name and code were written to the record set only, so refresh brings the controls up to
    // date.
    binder_->refresh();
}
