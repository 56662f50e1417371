/*
 * Draws and edits the cells of a DataGrid, reading the grid's private columns, stripes, marks,
 * options and pick lists directly. paint() layers its fills in order, so later ones cover earlier
 * ones: the stripe, then the column colour, then the mark. It then draws the text in a rectangle
 * narrowed for the cell button and draws the button over the freed strip. editorEvent() turns a
 * press on that strip into DataGrid::pressCellButton(). The three editor methods choose the editor
 * in one order: number fields get a line edit, pick-list fields an editable combo box, and other
 * cells the default editor. On commit, number text is parsed and refused with a message when it
 * does not parse.
 */
#pragma once
#include "DataGrid.h"
#include "Bindings.h"
#include "DropDownForm.h"
#include "MessageBoxes.h"
#include "core/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

// Cell painting: column colours, memo texts, and the always-visible buttons.
class DataGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(DataGrid *g) : QStyledItemDelegate(g), grid_(g) {}
    static constexpr int kButton = 18;
    // The button fills the cell's last 17 pixels, inset by one pixel at the top and bottom. For a
    // cell with right 199, top 10 and height 22, it is x 182, y 11, 17 wide and 20 high.
    QRect buttonRect(const QRect &cell) const { return QRect(cell.right() - kButton + 1, cell.top() + 1, kButton - 1, cell.height() - 2); }
    // Indexes cols_ by the view column; a column outside the list has style 0, meaning no button.
    int styleOf(int column) const
    {
        const auto &c = grid_->cols_;
        return column >= 0 && column < c.size() ? c[column].buttonStyle : 0;
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const auto &cols = grid_->cols_;
        const GridStripes &st = grid_->stripes_;
        const bool selected = opt.state & QStyle::State_Selected;
        // Stripe fills and highlight colours apply only when both odd and even colours are set. A
        // selected cell gets no fill, so the highlight shows.
        if (st.isValid()) {
            if (selected) {
                if (st.selectedBack.isValid())
                    opt.palette.setColor(QPalette::Highlight, st.selectedBack);
                if (st.selectedText.isValid())
                    opt.palette.setColor(QPalette::HighlightedText, st.selectedText);
            } else {
                // Record numbers count from 1: the first row is odd.
                p->fillRect(opt.rect, index.row() % 2 == 0 ? st.odd : st.even);
            }
        }
        // Drawn after the stripe, so a column colour replaces the stripe in that column.
        if (index.column() < cols.size() && cols[index.column()].color.isValid() && !selected)
            p->fillRect(opt.rect, cols[index.column()].color);
        // A marked cell is bold even when selected, but gets its fixed fill only when not
        // selected. The fill covers both the stripe and the column colour.
        if (!grid_->marks_.isEmpty() && grid_->model_ && index.column() < grid_->model_->columns().size()
            && grid_->isMarked(index.row(), grid_->model_->columns().at(index.column()))) {
            if (!selected)
                p->fillRect(opt.rect, QColor(0xff, 0xd8, 0x9b));
            opt.font.setBold(true);
        }
        const int bs = styleOf(index.column());
        // The text rectangle loses the whole button width, so text never runs under the button.
        if (bs)
            opt.rect.setRight(opt.rect.right() - kButton);
        // Without memo drawing, a multi-line text shows only its first line plus an ellipsis, for
        // example "a\nb" becomes "a …".
        if (grid_->opt_.drawMemoText && opt.text.contains(QLatin1Char('\n'))) {
            opt.features |= QStyleOptionViewItem::WrapText;
        } else if (opt.text.contains(QLatin1Char('\n'))) {
            opt.text = opt.text.section(QLatin1Char('\n'), 0, 0) + QStringLiteral(" …");
        }
        QStyledItemDelegate::paint(p, opt, index);
        if (bs) {
            // Uses the untouched option.rect, because opt.rect was narrowed above.
            const QRect b = buttonRect(option.rect);
            QStyleOptionButton bo;
            bo.rect = b;
            bo.state = QStyle::State_Enabled | QStyle::State_Raised;
            // Style 1 shows an ellipsis. Every other non-zero style (2 and 18) shows a down arrow,
            // inset 4 pixels at the sides and 5 at the top and bottom.
            bo.text = bs == 1 ? QStringLiteral("…") : QString();
            QApplication::style()->drawControl(QStyle::CE_PushButton, &bo, p);
            if (bs != 1) {
                QStyleOption ao;
                ao.rect = b.adjusted(4, 5, -4, -5);
                ao.palette = option.palette;
                QApplication::style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &ao, p);
            }
        }
    }
    bool editorEvent(QEvent *e, QAbstractItemModel *m, const QStyleOptionViewItem &option, const QModelIndex &index) override
    {
        if (e->type() == QEvent::MouseButtonPress && styleOf(index.column())) {
            auto *me = static_cast<QMouseEvent *>(e);
            // Only presses inside the button strip are taken; returning true keeps the view from
            // handling that press itself. Presses elsewhere in the cell go to the default
            // handling.
            if (buttonRect(option.rect).contains(me->position().toPoint())) {
                grid_->pressCellButton(index.row(), index.column());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(e, m, option, index);
    }

    // Number cells are typed as text and checked as the bound number boxes
    // check them; text cells take their maximum length from the schema.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Checked before the pick list, so a number field with a pick list still gets the number
        // editor.
        if (numberKind(index) != QMetaType::UnknownType) {
            auto *e = new QLineEdit(parent);
            e->setFrame(false);
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return e;
        }
        const QString field = grid_->fieldOfColumn(index.column());
        if (grid_->pickLists_.contains(field.toLower())) {
            const PickList &pl = grid_->pickLists_[field.toLower()];
            auto *cb = new QComboBox(parent);
            cb->setObjectName(QStringLiteral("cbbPickList"));
            cb->setEditable(true);
            // NoInsert keeps typed text out of the item list; the text is still committed by
            // setModelData.
            cb->setInsertPolicy(QComboBox::NoInsert);
            cb->setFrame(false);
            cb->addItems(pl.items);
            cb->setMaxVisibleItems(pl.rows);
            return cb;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *cb = qobject_cast<QComboBox *>(editor)) {
            const QString v = index.data(Qt::EditRole).toString();
            if (grid_->rs_) {
                const int f = grid_->model_->fieldOf(index.column());
                if (f >= 0)
                    if (const int limit = typedLengthLimit(grid_->rs_, grid_->rs_->fieldName(f), int(v.size())))
                        cb->lineEdit()->setMaxLength(limit);
            }
            cb->setEditText(v);
            return;
        }
        auto *e = qobject_cast<QLineEdit *>(editor);
        const QVariant v = index.data(Qt::EditRole);
        if (e && numberKind(index) != QMetaType::UnknownType) {
            // A null or invalid value shows an empty box; any other value is formatted by
            // Sql::number from its double.
            e->setText(v.isNull() || !v.isValid() ? QString() : Sql::number(v.toDouble()));
            return;
        }
        if (e && grid_->rs_) {
            const int f = grid_->model_->fieldOf(index.column());
            if (f >= 0)
                if (const int limit = typedLengthLimit(grid_->rs_, grid_->rs_->fieldName(f), int(v.toString().size())))
                    e->setMaxLength(limit);
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *cb = qobject_cast<QComboBox *>(editor)) {
            const QString text = cb->currentText();
            // Commits whatever text is shown, whether or not it is one of the items.
            model->setData(index, text, Qt::EditRole);
            return;
        }
        auto *e = qobject_cast<QLineEdit *>(editor);
        const QMetaType::Type kind = numberKind(index);
        if (!e || kind == QMetaType::UnknownType) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        const QString text = e->text();
        // Blank or all-space text stores a null value rather than zero.
        if (text.trimmed().isEmpty()) {
            model->setData(index, QVariant(), Qt::EditRole);
            return;
        }
        if (kind == QMetaType::Int) {
            const auto n = Sql::integer(text);
            if (!n) {
                // The message tells apart text that is a number but not an integer, such as "1.5",
                // from text that is no number, such as "abc". In both cases nothing is written, so
                // the field keeps its old value.
                Msg::info(Sql::number(text) ? Sql::badIntegerMessage(text) : Sql::badNumberMessage(text));
                return;
            }
            model->setData(index, *n, Qt::EditRole);
            return;
        }
        const auto n = Sql::number(text);
        if (!n) {
            Msg::info(Sql::badNumberMessage(text));
            return;
        }
        model->setData(index, n->toDouble(), Qt::EditRole);
    }

private:
    // Int or Double for a number field, else UnknownType.
    QMetaType::Type numberKind(const QModelIndex &index) const
    {
        if (!grid_->rs_)
            return QMetaType::UnknownType;
        const int f = grid_->model_->fieldOf(index.column());
        if (f < 0)
            return QMetaType::UnknownType;
        switch (grid_->rs_->field(f).type) {
        case QMetaType::Int:
        // Int and LongLong both take the integer path, and Double takes the decimal path. Any
        // other type, an absent record set or a column with no field falls back to the default
        // editor.
        case QMetaType::LongLong: return QMetaType::Int;
        case QMetaType::Double: return QMetaType::Double;
        default: return QMetaType::UnknownType;
        }
    }
    DataGrid *grid_;
};
