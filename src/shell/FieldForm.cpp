#include "FieldForm.h"

#include "CategoryPicker.h"
#include "core/RecordSet.h"
#include "core/Schema.h"
#include "widgets/Bindings.h"
#include "widgets/GridStyle.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

FieldForm::FieldForm(DataBinder *binder, RecordSet *rs, const QString &table, QObject *parent)
    : QObject(parent), binder_(binder), rs_(rs), table_(table)
{
}

QString FieldForm::labelText(const FieldDecl &f)
{
    QString caption = f.captionGrid >= 0 ? GetGridCaption(f.captionGrid, f.column) : QString();
    if (caption.isEmpty())
        caption = f.caption.isEmpty() ? f.column : f.caption;
    return caption + (f.required ? QStringLiteral("⊕") : QString()) + QStringLiteral("：");
}

QWidget *FieldForm::makeControl(QWidget *parent, const FieldDecl &f)
{
    const ColumnDef *col = Schema::builtin().column(table_, f.column);
    switch (f.kind) {
    case FieldDecl::Memo: {
        auto *m = new QPlainTextEdit(parent);
        m->setObjectName(f.control);
        if (!f.fill)
            m->setMaximumHeight(80);
        binder_->bindMemo(m, f.column);
        return m;
    }
    case FieldDecl::Number: {
        auto *e = new QLineEdit(parent);
        e->setObjectName(f.control);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
        auto *c = new QCheckBox(FieldForm::labelText(f).chopped(1), parent);
        c->setObjectName(f.control);
        binder_->bindCheck(c, f.column);
        return c;
    }
    case FieldDecl::List: {
        auto *c = new QComboBox(parent);
        c->setObjectName(f.control);
        c->setEditable(false);
        const QString list = f.list;
        RefillOnFocus(c, [list](QComboBox *box) { FillOtherList(list, false, box); });
        binder_->bindCombo(c, f.column);
        return c;
    }
    case FieldDecl::Partner: {
        auto *c = new QComboBox(parent);
        c->setObjectName(f.control);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        binder_->bindCombo(c, f.column);
        return c;
    }
    case FieldDecl::Text:
    case FieldDecl::Category:
    case FieldDecl::Computed: break;
    }
    auto *e = new QLineEdit(parent);
    e->setObjectName(f.control);
    if (col && col->type == ColumnDef::Text && col->size > 0)
        e->setMaxLength(col->size);
    if (f.kind == FieldDecl::Computed && !f.format.isEmpty())
        binder_->bindNumber(e, f.column, f.format);
    else
        binder_->bindText(e, f.column);
    if (f.kind != FieldDecl::Text)
        binder_->setAlwaysReadOnly(e);
    return e;
}

void FieldForm::build(QWidget *host, const FieldDecls &decls)
{
    decls_ = decls;
    bool paged = false;
    for (const FieldDecl &f : decls)
        paged = paged || !f.page.isEmpty();
    auto *outer = qobject_cast<QVBoxLayout *>(host->layout());
    if (!outer) {
        outer = new QVBoxLayout(host);
        outer->setContentsMargins(4, 4, 4, 4);
    }
    QTabWidget *pages = nullptr;
    if (paged) {
        pages = new QTabWidget(host);
        pages->setObjectName(QStringLiteral("pgcFields"));
        outer->addWidget(pages);
    }
    QHash<QString, QWidget *> pageOf;
    QHash<QString, QFormLayout *> formOf;  // by page + "\n" + group + "\n" + column
    // Pages with fields in several columns hold a row of column layouts.
    QHash<QString, int> columnsOf;
    for (const FieldDecl &f : decls)
        columnsOf[f.page] = qMax(columnsOf.value(f.page), f.layoutColumn + 1);
    QHash<QString, QVector<QVBoxLayout *>> columnLayouts;
    auto pageFor = [&](const FieldDecl &f) {
        QWidget *page = host;
        if (pages) {
            page = pageOf.value(f.page);
            if (!page) {
                page = new QWidget(pages);
                new QVBoxLayout(page);
                pages->addTab(page, f.page.isEmpty() ? QStringLiteral("基本信息") : f.page);
                pageOf.insert(f.page, page);
            }
        }
        return page;
    };
    auto layoutFor = [&](QWidget *page, const FieldDecl &f) -> QVBoxLayout * {
        auto *pageLayout = page == host ? outer : static_cast<QVBoxLayout *>(page->layout());
        if (columnsOf.value(f.page) < 2)
            return pageLayout;
        QVector<QVBoxLayout *> &cols = columnLayouts[f.page];
        if (cols.isEmpty()) {
            auto *row = new QHBoxLayout;
            for (int i = 0; i < columnsOf.value(f.page); ++i) {
                cols.append(new QVBoxLayout);
                row->addLayout(cols.last(), 1);
            }
            pageLayout->addLayout(row, 1);
        }
        return cols.at(f.layoutColumn);
    };
    auto formFor = [&](const FieldDecl &f) {
        const QString key = f.page + QLatin1Char('\n') + f.group + QLatin1Char('\n') + QString::number(f.layoutColumn);
        if (QFormLayout *form = formOf.value(key))
            return form;
        QWidget *page = pageFor(f);
        QVBoxLayout *pageLayout = layoutFor(page, f);
        auto *form = new QFormLayout;
        if (f.group.isEmpty()) {
            pageLayout->addLayout(form);
        } else {
            auto *box = new QGroupBox(f.group, page);
            box->setLayout(form);
            pageLayout->addWidget(box);
        }
        formOf.insert(key, form);
        return form;
    };
    QSet<QObject *> filled;  // pages and columns whose memo takes the room
    for (const FieldDecl &f : decls) {
        if (f.kind == FieldDecl::Memo && f.fill) {
            QWidget *page = pageFor(f);
            QWidget *w = makeControl(page, f);
            controls_.insert(f.column.toLower(), w);
            QVBoxLayout *l = layoutFor(page, f);
            l->addWidget(w, 1);
            filled.insert(page);
            filled.insert(l);
            continue;
        }
        QFormLayout *form = formFor(f);
        QWidget *parent = form->parentWidget() ? form->parentWidget() : host;
        QWidget *w = makeControl(parent, f);
        controls_.insert(f.column.toLower(), w);
        if (f.kind == FieldDecl::Check) {
            form->addRow(QString(), w);
            continue;
        }
        auto *label = new QLabel(labelText(f), parent);
        label->setObjectName(QStringLiteral("lbl") + f.column);
        label->setBuddy(w);
        labels_.insert(f.column.toLower(), label);
        if (f.kind != FieldDecl::Category) {
            form->addRow(label, w);
            continue;
        }
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(w, 1);
        auto *pick = new QToolButton(parent);
        pick->setObjectName(f.control + QStringLiteral("Pick"));
        pick->setText(QStringLiteral("…"));
        pick->setEnabled(edit_);
        connect(pick, &QToolButton::clicked, this, [this, f] { pickCategory(f); });
        pickers_.append(pick);
        row->addWidget(pick);
        form->addRow(label, row);
    }
    for (const auto &cols : std::as_const(columnLayouts))
        for (QVBoxLayout *l : cols)
            if (!filled.contains(l))
                l->addStretch();
    for (auto it = pageOf.cbegin(); it != pageOf.cend(); ++it)
        if (!filled.contains(it.value()) && !columnLayouts.contains(it.key()))
            static_cast<QVBoxLayout *>(it.value()->layout())->addStretch();
}

QWidget *FieldForm::control(const QString &column) const { return controls_.value(column.toLower()).data(); }

void FieldForm::setEditState(bool edit)
{
    edit_ = edit;
    for (const auto &p : std::as_const(pickers_))
        if (p)
            p->setEnabled(edit);
}

const FieldDecl *FieldForm::missingRequired() const
{
    for (const FieldDecl &f : decls_) {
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
    CategoryPicker picker(f.list, qobject_cast<QWidget *>(controls_.value(f.column.toLower()).data()));
    if (Modal::exec(&picker) != QDialog::Accepted || picker.code().isEmpty())
        return;
    rs_->setValue(f.column, picker.name());
    if (!f.codeColumn.isEmpty())
        rs_->setValue(f.codeColumn, picker.code());
    binder_->refresh();
}
