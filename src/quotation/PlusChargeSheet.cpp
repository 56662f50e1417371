#include "PlusChargeSheet.h"

#include "shell/EditSession.h"

#include "FjCalcFrm.h"
#include "KetiFrm.h"
#include "PlusCharge.h"
#include "core/Database.h"
#include "core/DocumentSave.h"
#include "core/KernelUnit.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "core/SqlLit.h"
#include "reports/PrintMenu.h"
#include "shell/CommandBar.h"
#include "shell/WindowParts.h"
#include "widgets/Bindings.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSqlRecord>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Zero-pads to two digits, so 4 gives "04" and 11 gives "11". This is the suffix of the FjXM,
// FjLY, FjGS and Remark columns and of the label names.
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
}  // namespace

TPlusChargeSheet::TPlusChargeSheet(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlPlusCharge"));
    // cds_ holds the current item's TPlusCharge row. captions_ holds the DicFjCaption row that
    // FitFjCaption reads and the print menu shows.
    cds_ = new RecordSet(this, QStringLiteral("cdsTPlusCharge"));
    cds_->setTable(QStringLiteral("TPlusCharge"));
    captions_ = new RecordSet(this, QStringLiteral("cdsDicFjCaption"));
    captions_->setTable(QStringLiteral("DicFjCaption"));
    binder_ = new DataBinder(cds_, this);

    bar_ = new CommandBar(this);
    bar_->setObjectName(QStringLiteral("tlbPlusCharge"));
    using C = CommandBar::Command;
    // Wraps a member function in a callback for CommandBar. The two flags are passed on as given:
    // 新建 and 编辑 are declared with browse set, and the other five with edit set.
    auto cmd = [this](const char *name, const char *caption, void (TPlusChargeSheet::*fn)(), bool browse, bool edit) {
        return C{QLatin1String(name), QString::fromUtf8(caption), [this, fn] { (this->*fn)(); }, browse, edit};
    };
    bar_->declare({cmd("btnNewPlusCharge", "新建 &N", &TPlusChargeSheet::btnNewPlusChargeClick, true, false),
                   cmd("btnEditPlusCharge", "编辑 &E", &TPlusChargeSheet::btnEditPlusChargeClick, true, false),
                   cmd("btnDelPlusCharge", "删除 &D", &TPlusChargeSheet::btnDelPlusChargeClick, false, true),
                   cmd("btnSavePlusCharge", "保存 &S", &TPlusChargeSheet::btnSavePlusChargeClick, false, true),
                   cmd("btnCancelPlusCharge", "取消 &C", &TPlusChargeSheet::btnCancelPlusChargeClick, false, true),
                   cmd("btnSelectPlusCharge", "费率 &Y", &TPlusChargeSheet::btnSelectPlusChargeClick, false, true),
                   cmd("btnCalcPlusCharge", "汇算 &S", &TPlusChargeSheet::btnCalcPlusChargeClick, false, true)});
    // 取消 exists but is not shown: the sheet's edits end with 保存.
    bar_->setButtonVisible(QStringLiteral("btnCancelPlusCharge"), false);

    // One row per line: caption, amount, rate, computed flag, source, remark.
    auto *lines = new QWidget(this);
    lines->setObjectName(QStringLiteral("pnlPlusChargeLines"));
    auto *g = new QGridLayout(lines);
    g->setContentsMargins(4, 4, 4, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    const char *heads[] = {"项目", "金额", "费率", "计算", "来源", "备注"};
    for (int c = 0; c < 6; ++c) {
        auto *h = new QLabel(QString::fromUtf8(heads[c]), lines);
        h->setAlignment(Qt::AlignCenter);
        g->addWidget(h, 0, c);
    }
    // Each number box is bound and also recorded in numbers_, so postNumbers can later compare its
    // text with the stored value formatted the same way.
    auto numberBox = [&](const QString &field, const QString &format, int row, int col) {
        auto *e = new QLineEdit(lines);
        e->setObjectName(QStringLiteral("edt") + field);
        binder_->bindNumber(e, field, format);
        numbers_.append({e, field, format});
        g->addWidget(e, row, col);
        return e;
    };
    // Grid row n holds line n, and row 0 holds the column headings.
    for (int n = 1; n <= Charge::kLines; ++n) {
        auto *cap = new QLabel(lines);
        cap->setObjectName(QStringLiteral("lblFjXM") + two(n));
        captionLabels_.append(cap);
        g->addWidget(cap, n, 0);
        numberBox(Charge::amountColumn(n), QStringLiteral("0.00"), n, 1);
        // Only the listed lines get a rate box. The other rates still exist in the row, and 新建
        // writes them from the default template.
        if (Charge::shownRateLines().contains(n))
            numberBox(Charge::rateColumn(n), QStringLiteral("0.000"), n, 2);
        if (n >= 2) {
            auto *chk = new QCheckBox(lines);
            chk->setObjectName(QStringLiteral("chkIsCalc%1").arg(n));
            binder_->bindCheck(chk, QStringLiteral("IsCalc%1").arg(n));
            g->addWidget(chk, n, 3, Qt::AlignCenter);
        }
        auto *src = new QLabel(lines);
        src->setObjectName(QStringLiteral("lblFjLY") + two(n));
        sourceLabels_.append(src);
        if (n == 4) {
            // Line 4 takes its amount from the casing chosen in the 壳体 field.
            auto *box = new QWidget(lines);
            auto *h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(src);
            edtKeTi_ = new QLineEdit(box);
            edtKeTi_->setObjectName(QStringLiteral("edtKeTi"));
            binder_->bindText(edtKeTi_, QStringLiteral("KeTi"));
            // The trailing button opens the casing chooser, which does nothing outside edit state.
            QAction *pick = edtKeTi_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
            pick->setObjectName(QStringLiteral("edtKeTiEditButtons0"));
            pick->setText(QStringLiteral("..."));
            connect(pick, &QAction::triggered, this, [this] { edtKeTiEditButtons0Click(); });
            h->addWidget(edtKeTi_, 1);
            g->addWidget(box, n, 4);
        } else {
            g->addWidget(src, n, 4);
        }
        auto *remark = new QLineEdit(lines);
        remark->setObjectName(QStringLiteral("edtRemark") + two(n));
        binder_->bindText(remark, QStringLiteral("Remark") + two(n));
        g->addWidget(remark, n, 5);
    }
    g->setColumnStretch(4, 1);
    g->setColumnStretch(5, 2);
    // A stretching row after the last line keeps the eleven lines packed at the top of the scroll
    // area.
    g->setRowStretch(Charge::kLines + 1, 1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(lines);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(bar_);
    v->addWidget(scroll, 1);

    // session_ is still null here, so SetPlusChargeDefault only sets the browse state and ends no
    // session.
    FitFjCaption();
    SetPlusChargeDefault();
}

TPlusChargeSheet *TPlusChargeSheet::attach(QWidget *page, RecordSet *items)
{
    auto *sheet = new TPlusChargeSheet(page);
    // While the sheet is edited its item stays current.
    sheet->session_ = new EditSession(sheet, items, QStringLiteral("当前附加费用尚未保存，是否保存修改？"),
                                      {[sheet] { sheet->btnSavePlusChargeClick(); },
                                       [sheet] { sheet->btnCancelPlusChargeClick(); }});
    // The sheet joins the page's existing layout, and a page without one gets a margin-free
    // vertical layout.
    auto *layout = page->layout();
    if (!layout) {
        layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(sheet);
    // Only a change of item re-reads the sheet, so that refreshing the same
    // item (a price stored by 汇算) keeps an edit in progress.
    auto follow = [sheet, items] {
        const bool has = items->isOpen() && items->recNo() >= 0;
        const QVariant id = has ? items->value(QStringLiteral("QuosItemID")) : QVariant();
        const QVariant current = sheet->itemId();
        // For example, refreshing item 5 while it stays current returns here and leaves an edit in
        // progress, while moving to item 7 falls through. If the sheet is closed, the same id is
        // set again.
        if (id.isNull() == current.isNull() && (id.isNull() || id.toLongLong() == current.toLongLong()) && sheet->charges()->isOpen())
            return;
        // An id that is null or not positive is passed as no item, so an item not yet stored shows
        // an empty, closed sheet.
        sheet->setItem(id.isNull() || id.toLongLong() <= 0 ? QVariant() : id, has ? items->text(QStringLiteral("QuosACode")) : QString());
    };
    QObject::connect(items, &RecordSet::afterScroll, sheet, follow);
    QObject::connect(items, &RecordSet::afterOpen, sheet, follow);
    QObject::connect(items, &RecordSet::afterReset, sheet, follow);
    // Runs once at once, so the sheet shows the item that is current when it is attached.
    follow();
    return sheet;
}

void TPlusChargeSheet::FitFjCaption()
{
    // If the select fails, the labels keep the texts they already have.
    if (!captions_->open(QStringLiteral("select * from DicFjCaption")))
        return;  // a database without the row keeps the fixed captions
    for (int n = 1; n <= Charge::kLines; ++n) {
        // If the select returns no row, every label takes its shipped default caption and an empty
        // source text.
        const bool has = !captions_->isEmpty();
        const QString caption = has ? captions_->text(QStringLiteral("FjXM") + two(n)) : QString();
        captionLabels_[n - 1]->setText(caption.isEmpty() ? QString::fromUtf8(Charge::defaultLine(n).caption) : caption);
        QString source = has ? captions_->text(QStringLiteral("FjLY") + two(n)) : QString();
        if (n == 1 && source.isEmpty())
            source = QStringLiteral("承继元件合计金额");
        else if (n == 4)
            source = QStringLiteral("手工录入此金额");
        sourceLabels_[n - 1]->setText(source);
    }
}

void TPlusChargeSheet::SetPlusChargeDefault()
{
    edit_ = false;
    // The session is ended before the bar and binder change, so the items list is released
    // whenever the sheet returns to browse.
    if (session_)
        session_->end();
    bar_->setEditState(false);
    binder_->setReadOnly(true);
}

void TPlusChargeSheet::SetPlusChargeEdit()
{
    edit_ = true;
    if (session_)
        session_->begin(cds_->recNo());
    bar_->setEditState(true);
    binder_->setReadOnly(false);
}

void TPlusChargeSheet::setItem(const QVariant &itemId, const QString &quoACode)
{
    itemId_ = itemId;
    quoACode_ = quoACode;
    // Reloading before the state change means the bound boxes show the new item's row when they
    // become read-only.
    reload();
    SetPlusChargeDefault();
}

bool TPlusChargeSheet::hasItem() const { return !itemId_.isNull() && itemId_.toLongLong() > 0; }

bool TPlusChargeSheet::reload()
{
    // With no item the row set is closed and the binder refreshed, so no values of the previous
    // item stay on screen.
    if (!hasItem()) {
        cds_->close();
        binder_->refresh();
        return true;
    }
    const bool ok = cds_->open(QStringLiteral("select * from TPlusCharge where ItemID=") + Sql::number(itemId_.toLongLong()));
    if (!ok)
        Msg::dbError(cds_->lastError());
    binder_->refresh();
    return ok;
}

bool TPlusChargeSheet::refuseWithoutItem()
{
    if (hasItem())
        return false;
    // A sheet belongs to a stored item: its id ties the two together.
    Msg::info(QStringLiteral("当前项目尚未保存，请先保存单据再编辑附加费用。"));
    return true;
}

// Writes only boxes whose text differs from the stored value formatted with the box's format. For
// example, a stored 12.3456 shows as "12.35" under "0.00" and stays unrounded, while a typed
// "12.4" is written as 12.4.
void TPlusChargeSheet::postNumbers()
{
    if (cds_->isEmpty())
        return;
    for (const NumberBox &b : numbers_) {
        const QVariant v = cds_->value(b.field);
        const QString shown = v.isNull() ? QString() : FormatFloat(b.format, v.toDouble());
        if (b.edit->text() == shown)
            continue;
        const auto n = Sql::number(b.edit->text());
        // Text that Sql::number does not take leaves the field as it was. Accepted blank text
        // stores null.
        if (n)
            cds_->setValue(b.field, b.edit->text().trimmed().isEmpty() ? QVariant() : QVariant(n->toDouble()));
    }
}

bool TPlusChargeSheet::store()
{
    // The save covers only cds_. On failure the binder is refreshed and the caller stays in its
    // state, so a failed 保存 keeps the sheet in edit.
    DocumentSave save(db(), {cds_});
    if (!(save.apply(*cds_) && save.commit())) {
        Msg::dbError(save.lastError());
        binder_->refresh();
        return false;
    }
    emit stored();
    return true;
}

void TPlusChargeSheet::copyTemplate(const QVariantMap &row, bool shownRatesOnly)
{
    // Field names are matched without regard to case. A missing field gives an invalid value,
    // which copies as rate 0 and flag false.
    auto valueOf = [&row](const QString &field) {
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (it.key().compare(field, Qt::CaseInsensitive) == 0)
                return it.value();
        return QVariant();
    };
    for (int n = 2; n <= Charge::kLines; ++n) {
        if (!shownRatesOnly || Charge::shownRateLines().contains(n))
            cds_->setValue(Charge::rateColumn(n), valueOf(Charge::rateColumn(n)).toDouble());
        cds_->setValue(QStringLiteral("IsCalc%1").arg(n), valueOf(QStringLiteral("IsCalc%1").arg(n)).toBool());
    }
}

void TPlusChargeSheet::btnNewPlusChargeClick()
{
    if (WindowRules::refused(QStringLiteral("Y02Y01A5B02")) || refuseWithoutItem())
        return;
    // The row set may be closed after an item change failed to read it. Reloading first keeps the
    // new row from being appended to a closed set.
    if (!cds_->isOpen() && !reload())
        return;
    // Pending changes are dropped first. Only an item without a row gets a new one, tied to it by
    // ItemID and QuosACode, with all eleven amounts set to 0.
    cds_->cancelAll();
    if (cds_->isEmpty()) {
        cds_->append();
        cds_->setValue(QStringLiteral("ItemID"), itemId_.toLongLong());
        cds_->setValue(QStringLiteral("QuosACode"), quoACode_);
        for (int n = 1; n <= Charge::kLines; ++n)
            cds_->setValue(Charge::amountColumn(n), 0.0);
    }
    // The default template's rates and flags; without one, rates 0 and every
    // line manual. Amounts already on the sheet stay.
    QVariantMap tmpl;
    // If more than one template is marked default, the one with the lowest CID wins.
    auto q = db().select(QStringLiteral("select * from DicCalc where Tdefault =") + db().litBool(true)
                         + QStringLiteral(" order by CID"));
    if (q && q->next()) {
        const QSqlRecord r = q->record();
        for (int i = 0; i < r.count(); ++i)
            tmpl.insert(r.fieldName(i), q->value(i));
    }
    // The template query is released before the save starts its transaction.
    q.reset();
    copyTemplate(tmpl, false);
    // The row is stored before edit state begins, so a new sheet exists in the database even if
    // the edit is later abandoned.
    if (!store())
        return;
    reload();
    SetPlusChargeEdit();
}

void TPlusChargeSheet::btnEditPlusChargeClick()
{
    if (WindowRules::refused(QStringLiteral("Y02Y01A5B03")) || refuseWithoutItem())
        return;
    // Without exactly one row, 编辑 falls back to 新建, which creates the row or applies the template
    // to the existing one.
    if (cds_->rowCount() != 1) {
        btnNewPlusChargeClick();
        return;
    }
    SetPlusChargeEdit();
}

void TPlusChargeSheet::btnDelPlusChargeClick()
{
    if (WindowRules::refused(QStringLiteral("Y02Y01A5B04")))
        return;
    if (cds_->isEmpty())
        return;
    if (!Msg::ask(WindowRules::deleteQuestion()))
        return;
    // Pending changes of the row are dropped before removing it. If that empties the set, as with
    // a row that was only appended, there is nothing to delete or store.
    cds_->cancelRow();
    if (cds_->isEmpty() || !cds_->remove())
        return;
    if (!store())
        return;
    reload();
    SetPlusChargeDefault();
}

void TPlusChargeSheet::btnSavePlusChargeClick()
{
    // Numbers are posted first, because a typed box is not written into the row until this step.
    postNumbers();
    if (!store())
        return;  // the input stays, still in edit state
    reload();
    SetPlusChargeDefault();
}

void TPlusChargeSheet::btnCancelPlusChargeClick()
{
    // This drops every uncommitted change of the row, including changes a failed 保存 left behind.
    cds_->cancelAll();
    binder_->refresh();
    SetPlusChargeDefault();
}

void TPlusChargeSheet::btnSelectPlusChargeClick()
{
    if (WindowRules::refused(QStringLiteral("Y02Y01A5B05")))
        return;
    if (cds_->isEmpty())
        return;
    // Typed numbers are posted before the template is chosen, so the store in the callback keeps
    // them along with the new rates.
    postNumbers();
    ChooseFjCalc(
        [this](const QVariantMap &row) {
            copyTemplate(row, true);
            if (store())
                binder_->refresh();
            // The chooser callback always reports success, even when the store failed and its
            // error was shown.
            return true;
        },
        this);
}

void TPlusChargeSheet::edtKeTiEditButtons0Click()
{
    // The casing can only be chosen in edit state and on an existing row.
    if (!edit_ || cds_->isEmpty())
        return;
    if (ChooseKeTi(cds_))
        binder_->refresh();
}

void TPlusChargeSheet::btnCalcPlusChargeClick()
{
    if (WindowRules::refused(QStringLiteral("Y02Y01A5B06")))
        return;
    if (refuseWithoutItem() || cds_->isEmpty())
        return;
    postNumbers();
    const qlonglong pcId = cds_->value(QStringLiteral("PcID")).toLongLong();

    // Every formula that will run is checked before anything is stored.
    auto fj = db().select(QStringLiteral("select * from DicFjCaption"));
    if (!fj) {
        Msg::dbError(db().lastError());
        return;
    }
    QStringList statements;
    if (fj->next()) {
        for (int n = 2; n <= Charge::kLines; ++n) {
            if (!Charge::hasFormula(n) || !cds_->value(QStringLiteral("IsCalc%1").arg(n)).toBool())
                continue;
            const QString formula = fj->value(QStringLiteral("FjGS") + two(n)).toString();
            const Charge::Expr e = Charge::formulaSql(formula, db().engine());
            if (!e.ok()) {
                const QString caption = fj->value(QStringLiteral("FjXM") + two(n)).toString();
                // The operator sees the stored caption of the refused line, or its shipped
                // caption, and nothing is stored.
                Msg::info(Charge::refusedMessage(caption.isEmpty() ? QString::fromUtf8(Charge::defaultLine(n).caption) : caption, e.error));
                return;
            }
            // A line with an empty formula is checked but produces no statement, so its amount
            // stays as typed.
            if (!e.sql.isEmpty())
                statements << Charge::lineStatement(n, e.sql, pcId);
        }
    }
    fj.reset();
    // ProjCost shows its own message when the total cannot be computed, so this returns silently.
    const auto total = Charge::ProjCost(itemId_.toLongLong());
    if (!total)
        return;

    // Line 1, the operator's pending input and lines 2 … 11 in order, each
    // statement seeing the amounts before it: all stored, or none.
    {
        DocumentSave save(db(), {cds_});
        cds_->setValue(QStringLiteral("QuosCost"), *total);
        bool ok = save.apply(*cds_);
        for (const QString &sql : statements)
            ok = ok && save.exec(sql);
        if (!(ok && save.commit())) {
            // The error text is read before cancel, which discards the transaction and the pending
            // row changes.
            const QString error = save.lastError();
            save.cancel();
            binder_->refresh();
            Msg::dbError(error);
            return;
        }
    }
    // The row is re-read because the line statements changed amounts in the database, not in cds_.
    reload();
    emit stored();
}

void TPlusChargeSheet::addReportDataSets(TMPonChick *printMenu)
{
    printMenu->addDataSet(QStringLiteral("项目参数"), cds_);
    printMenu->addDataSet(QStringLiteral("附加费用设定"), captions_);
}
