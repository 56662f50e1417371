/*
 * Builds a document window for one quotation kind over TQuo rows, listing only documents of that
 * kind made by the current operator. The header form, taken from headerFields, sits above a
 * TQuoteLines pane in a splitter, replacing the kind's document grid. TDocWindow runs new, edit
 * and save. checkRequired resolves the counterparty code and prepareHeader restores cleared dates
 * and rounds money before a save. After any move, store, cancel or delete, cdsTQuoAfterScroll
 * updates the audit caption, re-reads the one-document print set and emits documentChanged. The
 * copy menu, attachment buttons and client picker follow SetDefault and SetEdit.
 */
#include "QuoteBase.h"

#include "shell/EditSession.h"

#include "ChooseClientOrSupplierFrm.h"
#include "QuoteLines.h"
#include "QuoteRows.h"
#include "core/DocumentSave.h"
#include "core/BusinessDate.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "shell/PartnerBox.h"
#include "core/Schema.h"
#include "core/SqlLit.h"
#include "reports/PrintMenu.h"
#include "shell/DocLines.h"
#include "shell/Modules.h"
#include "spreadsheet/GridExport.h"
#include "widgets/DropDownButton.h"
#include "widgets/FileChooser.h"
#include "widgets/OpenFile.h"
#include "widgets/GridStyle.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The document number column used to locate, delete, audit, copy and print a document.
const QString kNumber = QStringLiteral("QuoACode");
const QString kClientName = QStringLiteral("ClientName");


// The counterparty's columns a lookup copies into the header row for display
// and printing; they are not stored in TQuo.
QStringList clientColumns()
{
    // Twenty-one named columns plus ClientText01 to ClientText12, all copied from the chosen
    // TClient row.
    QStringList c = {QStringLiteral("ClientType"),    QStringLiteral("ClientGrade"),     QStringLiteral("ClientAbbr"),
                     QStringLiteral("ClientLegal"),   QStringLiteral("ClientContact"),   QStringLiteral("ClientContactMP"),
                     QStringLiteral("ClientTel"),     QStringLiteral("ClientFax"),       QStringLiteral("ClientEmail"),
                     QStringLiteral("ClientCFO"),     QStringLiteral("ClientCFOTel"),    QStringLiteral("ClientCFOMP"),
                     QStringLiteral("ClientAddress"), QStringLiteral("ClientZip"),       QStringLiteral("ClientBank"),
                     QStringLiteral("ClientZh"),      QStringLiteral("ClientTax"),       QStringLiteral("ClientAdminDept"),
                     QStringLiteral("ClientSalesman"), QStringLiteral("ClientCurrency"), QStringLiteral("ClientMemo")};
    for (int i = 1; i <= 12; ++i)
        c << QStringLiteral("ClientText%1").arg(i, 2, 10, QLatin1Char('0'));
    return c;
}

// Dates that a save leaves as stored when the field was cleared.
const QStringList &keptDates()
{
    // btnEditClick records these columns as stored, and prepareHeader puts back any that the edit
    // left null.
    static const QStringList d = {QStringLiteral("QuoVDate"), QStringLiteral("QuoBDate"), QStringLiteral("QuoEDate"),
                                  QStringLiteral("AuditDate"), QStringLiteral("QuoUpDateDate")};
    return d;
}

// Money of the header is stored with at most two decimals.
const QStringList &roundedMoney()
{
    // Besides the two money columns, tax rate and discount are rounded to two decimals as well.
    static const QStringList m = {QStringLiteral("QuoMoney"), QStringLiteral("QuoBalance"), QStringLiteral("QuoTaxRate"),
                                  QStringLiteral("QuoDiscount")};
    return m;
}

// A depth-first search through nested layouts that returns the innermost layout holding w as a
// direct item. It returns null when l is null or w is not found.
QLayout *layoutHolding(QLayout *l, QWidget *w)
{
    if (!l)
        return nullptr;
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem *it = l->itemAt(i);
        if (it->widget() == w)
            return l;
        if (QLayout *inner = layoutHolding(it->layout(), w))
            return inner;
    }
    return nullptr;
}
}  // namespace

TDocWindow::Config TQuoteBase::docConfig(const QuoteKind &k)
{
    TDocWindow::Config c;
    c.table = QStringLiteral("TQuo");
    c.numberField = kNumber;
    c.dateField = QStringLiteral("QuoDate");
    c.makerField = QStringLiteral("QuoMaker");
    c.auditorField = QStringLiteral("Auditer");
    c.auditDateField = QStringLiteral("AuditDate");
    c.numberingTable = QStringLiteral("TQuo");
    c.numberingRule = k.numberingRule;
    c.requiredMessage = k.requiredMessage;
    c.codes = k.codes;
    // The copy code is cleared, so copying runs no code check of its own.
    c.codes.copyCode.clear();  // copying checks no code
    c.exportTitle = k.itemExportTitle;
    c.hasCopy = true;
    c.keepNumberIfFree = true;
    c.fields = headerFields(k);
    // No grid id: the header is moved through by 首项 to 末项.
    c.gridId = -1;  // no grid of documents: the header is moved through by 首项 … 末项
    c.printId = k.printKind;
    // Side-bar entries whose captions follow the caption grid.
    c.side = k.side;
    // sideCaptionColumns maps an entry's shipped caption to a column of the caption grid. A
    // non-empty caption for that column replaces the entry's caption, and otherwise it stays.
    for (SideEntry &e : c.side.entries) {
        const QString column = k.sideCaptionColumns.value(e.caption);
        if (column.isEmpty())
            continue;
        const QString caption = GetGridCaption(k.captionGrid, column);
        if (!caption.isEmpty())
            e.caption = caption;
    }
    return c;
}

FieldDecls TQuoteBase::headerFields(const QuoteKind &k)
{
    using F = FieldDecl;
    const int g = k.captionGrid;
    FieldDecls f = {
        F::text(kNumber, QStringLiteral("edtQuoACode"), QStringLiteral("系统编号")),
        F::text(QStringLiteral("QuoSCode"), QStringLiteral("edtQuoSCode"), QStringLiteral("原始编号")),
        F::otherList(QStringLiteral("QuoType"), QStringLiteral("cbbQuoType"), k.typeList, k.typeCaption),
        F::text(QStringLiteral("QuoTitle"), QStringLiteral("edtQuoTitle"), k.titleCaption),
        F::partner(kClientName, QStringLiteral("cbbClientName"), QStringLiteral("对方单位")),
        F::date(QStringLiteral("QuoDate"), QStringLiteral("dtpQuoDate"), QStringLiteral("制单日期")),
        F::date(QStringLiteral("QuoVDate"), QStringLiteral("dtpQuoVDate"), QStringLiteral("有效日期")),
        F::date(QStringLiteral("QuoBDate"), QStringLiteral("dtpQuoBDate"), QStringLiteral("开始日期")),
        F::date(QStringLiteral("QuoEDate"), QStringLiteral("dtpQuoEDate"), QStringLiteral("截止日期")),
        F::otherList(QStringLiteral("QuoDeliverMode"), QStringLiteral("cbbQuoDeliverMode"), QStringLiteral("交货方式"),
                     QStringLiteral("交货方式")).captionFrom(g).inColumn(1),
        F::otherList(QStringLiteral("QuoDeliverPlace"), QStringLiteral("cbbQuoDeliverPlace"), QStringLiteral("交货地点"),
                     QStringLiteral("交货地点")).captionFrom(g).inColumn(1),
        F::otherList(QStringLiteral("QuoPayMode"), QStringLiteral("cbbQuoPayMode"), QStringLiteral("付款方式"),
                     QStringLiteral("付款方式")).captionFrom(g).inColumn(1),
        F::otherList(QStringLiteral("QuoPayPlace"), QStringLiteral("cbbQuoPayPlace"), QStringLiteral("付款地点"),
                     QStringLiteral("付款地点")).captionFrom(g).inColumn(1),
        F::otherList(QStringLiteral("QuoCoin"), QStringLiteral("cbbQuoCoin"), QStringLiteral("交易货币"), QStringLiteral("交易货币")).inColumn(1),
        F::otherList(QStringLiteral("QuoCoinSign"), QStringLiteral("cbbQuoCoinSign"), QStringLiteral("货币符号"),
                     QStringLiteral("货币符号")).inColumn(1),
        F::number(QStringLiteral("QuoMoney"), QStringLiteral("edtQuoMoney"), QStringLiteral("总金额"), QStringLiteral("0.##")).inColumn(1),
        F::number(QStringLiteral("QuoBalance"), QStringLiteral("edtQuoBalance"), QStringLiteral("总余额"), k.moneyFormat).inColumn(1),
        F::number(QStringLiteral("QuoTaxRate"), QStringLiteral("edtQuoTaxRate"), QStringLiteral("业务税率"), k.moneyFormat).inColumn(1),
        F::number(QStringLiteral("QuoDiscount"), QStringLiteral("edtQuoDiscount"), QStringLiteral("业务折扣"), k.moneyFormat).inColumn(1),
        F::otherList(QStringLiteral("QuoOperation"), QStringLiteral("cbbQuoOperation"), QStringLiteral("雇员资料"), QStringLiteral("业务员"))
            .inColumn(2),
        F::otherList(QStringLiteral("Quoter"), QStringLiteral("cbbQuoter"), QStringLiteral("雇员资料"), k.quoterCaption).inColumn(2),
        F::text(QStringLiteral("QuoMaker"), QStringLiteral("edtQuoMaker"), QStringLiteral("制单员")).inColumn(2),
        F::otherList(QStringLiteral("QuoEstate"), QStringLiteral("cbbQuoEstate"), k.estateList, QStringLiteral("业务状态")).inColumn(2),
        F::text(QStringLiteral("Auditer"), QStringLiteral("edtAuditer"), QStringLiteral("审核员")).inColumn(2),
        F::date(QStringLiteral("AuditDate"), QStringLiteral("dtpAuditDate"), QStringLiteral("审核日期")).inColumn(2),
        F::computed(QStringLiteral("QuoUpDateMen"), QStringLiteral("edtQuoUpDateMen"), QStringLiteral("修改人")).inColumn(2),
        F::date(QStringLiteral("QuoUpDateDate"), QStringLiteral("dtpQuoUpDateDate"), QStringLiteral("修改日期")).isReadOnly().inColumn(2),
        F::text(QStringLiteral("QuoOwner"), QStringLiteral("edtQuoOwner"), QStringLiteral("阅览者")).inColumn(2),
        F::text(QStringLiteral("QuoEditer"), QStringLiteral("edtQuoEditer"), QStringLiteral("编辑者")).inColumn(2),
        F::memo(QStringLiteral("QuoBriefNote"), QStringLiteral("mmoQuoBriefNote")).filling().inColumn(3),
        F::memo(QStringLiteral("QuoMemo"), QStringLiteral("mmoQuoMemo")).filling().onPage(QStringLiteral("备注")),
    };
    // QuoText01 to QuoText12 on the custom-field page: the first six in column 0, the rest in
    // column 1.
    for (int i = 1; i <= 12; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        f << F::text(QStringLiteral("QuoText") + n, QStringLiteral("edtQuoText") + n, QStringLiteral("文本") + n)
                 .captionFrom(g)
                 .onPage(QStringLiteral("自定义字段"))
                 .inColumn(i <= 6 ? 0 : 1);
    }
    // The six custom numbers QuoNumber01 to QuoNumber06 fill column 2 of the same page.
    for (int i = 1; i <= 6; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        f << F::number(QStringLiteral("QuoNumber") + n, QStringLiteral("edtQuoNumber") + n, QStringLiteral("数量") + n)
                 .captionFrom(g)
                 .onPage(QStringLiteral("自定义字段"))
                 .inColumn(2);
    }
    f << F::text(QStringLiteral("QuoFileName01"), QStringLiteral("edtQuoFileName01"), QStringLiteral("数据附件1")).onPage(QStringLiteral("附件"))
      << F::text(QStringLiteral("QuoFileName02"), QStringLiteral("edtQuoFileName02"), QStringLiteral("数据附件2")).onPage(QStringLiteral("附件"));
    // Each term memo gets its own page named by termCaption followed by 1, 2 or 3.
    for (int i = 1; i <= 3; ++i)
        f << F::memo(QStringLiteral("QuoParagraph0%1").arg(i), QStringLiteral("mmoQuoParagraph0%1").arg(i))
                 .filling()
                 .onPage(k.termCaption + QString::number(i));
    const QString pay = QStringLiteral("结算分期");
    f << F::number(QStringLiteral("QuoPrepayMents"), QStringLiteral("edtQuoPrepayMents"), QStringLiteral("预付款项")).onPage(pay)
      << F::number(QStringLiteral("QuoPrepayMentsPC"), QStringLiteral("edtQuoPrepayMentsPC"), QStringLiteral("预付比例")).onPage(pay).inColumn(1);
    // The fourth ratio has always been labelled 分期比例5.
    static const int ratioLabel[] = {1, 2, 3, 5};
    // Each instalment puts its amount in column 0 and its ratio in column 1. For i = 4 the ratio
    // InstallMenttPC04 gets the label 分期比例5.
    for (int i = 1; i <= 4; ++i) {
        f << F::number(QStringLiteral("InstallMent0%1").arg(i), QStringLiteral("edtInstallMent0%1").arg(i), QStringLiteral("分期金额%1").arg(i))
                 .onPage(pay)
          << F::number(QStringLiteral("InstallMenttPC0%1").arg(i), QStringLiteral("edtInstallMenttPC0%1").arg(i),
                       QStringLiteral("分期比例%1").arg(ratioLabel[i - 1]))
                 .onPage(pay)
                 .inColumn(1);
    }
    return f;
}

TQuoteBase::TQuoteBase(const QuoteKind &kind, const QString &objectName, QWidget *parent)
    : TDocWindow(docConfig(kind), parent), kind_(kind)
{
    setObjectName(objectName);
    // The list query replaces the config's before anything opens cds_.
    cfg_.sql = listSql();
    // The header's page control is found under its generic name, then renamed for this window.
    pages_ = header_->findChild<QTabWidget *>(QStringLiteral("pgcFields"));
    pages_->setObjectName(QStringLiteral("pgcQuo"));
    buildBody();
    buildCopyMenu();
    buildAttachments();
    readOptions();
    // The lines pane needs linesHolder_, which buildBody creates, so it is built after buildBody.
    lines_ = new TQuoteLines(this, linesConfig(kind_), linesHolder_);
    linesHolder_->layout()->addWidget(lines_);
    lines_->warnEmptyFormulas();
    // Account mode 0 leaves the window without its third pane, the components.
    if (accQuoMode_ == 0)
        if (QWidget *side = componentSide())
            side->hide();

    cbbClientName_ = qobject_cast<QComboBox *>(form_->control(kClientName));
    // Typing looks the name up; showing a stored row does not.
    connect(cbbClientName_->lineEdit(), &QLineEdit::textEdited, this, &TQuoteBase::cbbClientNameChange);
    connect(cbbClientName_, &QComboBox::textActivated, this, &TQuoteBase::cbbClientNameChange);
    // The picker fills the name only in edit state, then runs the same lookup as typing.
    clientPicker_ = AttachClientOrSupplierPicker(cbbClientName_->lineEdit(), QStringLiteral("actClientPicker"),
                                                 [this](const QString &name) {
                                                     if (!edit_)
                                                         return;
                                                     cbbClientName_->setEditText(name);
                                                     cbbClientNameChange(name);
                                                 });

    // A separate set for printing, so the print data set holds only the shown document and not the
    // whole list.
    printRows_ = new RecordSet(this, QStringLiteral("cdsPrintTQuo"));
    printRows_->setTable(QStringLiteral("TQuo"));
    printMenu_->addDataSet(kind_.headerDataSet, printRows_);
    lines_->sharePrintDataSets();
    connect(cds_, &RecordSet::afterScroll, this, &TQuoteBase::cdsTQuoAfterScroll);
}

TQuoteBase::~TQuoteBase() = default;

QString TQuoteBase::listSql() const
{
    // Only the kind's documents made by the logged-in operator are listed, newest date first and
    // then highest QuoID.
    return QStringLiteral("select * from TQuo  Left join TClient on TClient.ClientCode=TQuo.BillClientCode  where QuoFlag=")
           + Sql::quoted(kind_.flag) + QStringLiteral(" and TQuo.QuoMaker=") + Sql::quoted(loginState().operatorName)
           + QStringLiteral(" order by QuoDate desc,QuoID desc");
}

void TQuoteBase::buildBody()
{
    // Toolbar as the document has it: the line commands between 删除 and 保存,
    // 定位 present but hidden, 查找 not offered.
    bar_->button(QStringLiteral("btnCopy"))->setText(QStringLiteral("复制 &K"));
    bar_->button(QStringLiteral("btnCancel"))->setText(QStringLiteral("取消 &C"));
    bar_->setButtonVisible(QStringLiteral("btnFind"), false);
    // 定位 is added and connected but hidden, so it runs only if it is shown elsewhere.
    bar_->insert(QStringLiteral("btnPrint"), QStringLiteral("btnFilter"), QStringLiteral("定位 &F"));
    bar_->setButtonVisible(QStringLiteral("btnFilter"), false);
    connect(bar_->button(QStringLiteral("btnFilter")), &QToolButton::clicked, this, [this] { btnFilterClick(); });

    // Header pages over the lines; the documents are not listed in a grid.
    linesHolder_ = new QWidget(this);
    linesHolder_->setObjectName(QStringLiteral("pnlQuoLines"));
    auto *lv = new QVBoxLayout(linesHolder_);
    lv->setContentsMargins(0, 0, 0, 0);
    // The layout holding header_ is found before header_ moves into the splitter, which takes it
    // out of that layout.
    QLayout *body = layoutHolding(layout(), header_);
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("splQuo"));
    splitter_->addWidget(header_);
    splitter_->addWidget(linesHolder_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    // The kind's grid of documents is not shown here: it gets an empty set of
    // its own, so that opening many documents builds no grid over them.
    grid_->hide();
    // The hidden grid gets an empty set and cds_ is disconnected from it, so moving through
    // documents updates no grid.
    grid_->setRecordSet(new RecordSet(grid_, QStringLiteral("cdsNoDocuments")));
    disconnect(cds_, nullptr, grid_, nullptr);
    // The splitter takes the header's place with stretch 1, and inside it the lines pane takes the
    // extra height.
    if (auto *box = qobject_cast<QBoxLayout *>(body))
        box->addWidget(splitter_, 1);
    // Extra pages are inserted from tab 1 in the order the kind lists them, after the first header
    // page.
    for (const QString &p : kind_.extraPages) {
        auto *page = new QWidget(pages_);
        page->setObjectName(QStringLiteral("ts") + p);
        new QVBoxLayout(page);
        pages_->insertTab(1 + kind_.extraPages.indexOf(p), page, p);
    }
}

void TQuoteBase::buildCopyMenu()
{
    QToolButton *b = bar_->button(QStringLiteral("btnCopy"));
    copyMenu_ = new QMenu(b);
    copyMenu_->setObjectName(QStringLiteral("pmCopy"));
    QAction *own = copyMenu_->addAction(kind_.copyOwnCaption);
    own->setObjectName(kind_.copyOwnName);
    copyMenu_->addSeparator();
    QAction *other = copyMenu_->addAction(kind_.copyOtherCaption);
    other->setObjectName(kind_.copyOtherName);
    connect(own, &QAction::triggered, this, &TQuoteBase::mniN2Click);
    connect(other, &QAction::triggered, this, &TQuoteBase::mniN3Click);
    b->setMenu(copyMenu_);
    // With instant popup a click opens the menu, so copying always goes through one of the two
    // actions.
    b->setPopupMode(QToolButton::InstantPopup);
}

void TQuoteBase::buildAttachments()
{
    // 打开 opens the file with its program, 删除 clears the field, … chooses a file.
    for (const QString &column : {QStringLiteral("QuoFileName01"), QStringLiteral("QuoFileName02")}) {
        QWidget *edit = form_->control(column);
        // The attachment edit's row is rebuilt only when it sits directly in a form layout.
        // Otherwise that column gets no buttons.
        auto *form = qobject_cast<QFormLayout *>(layoutHolding(edit->parentWidget()->layout(), edit));
        if (!form)
            continue;
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(edit, &row, &role);
        auto *line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        form->removeWidget(edit);
        line->addWidget(edit, 1);
        // The buttons take the column's last two characters, 01 or 02, so each button's object
        // name and handler belong to its own attachment.
        const QString n = column.right(2);
        const struct {
            QString name, caption;
            void (TQuoteBase::*fn)(const QString &);
        } buttons[] = {{QStringLiteral("btnBrowseFile") + n, QStringLiteral("…"), &TQuoteBase::attachBrowse},
                       {QStringLiteral("btnOpenFile") + n, QStringLiteral("打开"), &TQuoteBase::attachOpen},
                       {QStringLiteral("btnDelFile") + n, QStringLiteral("删除"), &TQuoteBase::attachClear}};
        for (const auto &d : buttons) {
            auto *b = new QToolButton(edit->parentWidget());
            b->setObjectName(d.name);
            b->setText(d.caption);
            // The buttons start disabled. SetDefault enables only 打开, and SetEdit enables all
            // three.
            b->setEnabled(false);
            connect(b, &QToolButton::clicked, this, [this, column, fn = d.fn] { (this->*fn)(column); });
            line->addWidget(b);
            attachButtons_.append(b);
        }
        // The edit and its buttons go back into the same form row, in the field role.
        form->setLayout(row, QFormLayout::FieldRole, line);
    }
}

void TQuoteBase::attachBrowse(const QString &column)
{
    if (!edit_)
        return;
    FileChooser::Request r;
    r.caption = QStringLiteral("选择附件");
    r.filter = QStringLiteral("所有文件(*)");
    // The chooser starts at the current path. Cancelling returns an empty name and leaves the
    // field as it was.
    r.selected = text(column);
    const QString file = FileChooser::open(this, r);
    if (file.isEmpty())
        return;
    cds_->setValue(column, file);
    binder_->refresh();
}

void TQuoteBase::attachOpen(const QString &column)
{
    // Opening also works in browse state. A blank field does nothing, and a missing file or
    // missing program is reported.
    const QString file = text(column).trimmed();
    if (file.isEmpty())
        return;
    if (!QFileInfo::exists(file)) {
        Msg::info(QStringLiteral("附件文件不存在：") + file);
        return;
    }
    if (!OpenFile::withDesktop(file))
        Msg::info(QStringLiteral("系统中没有打开该附件的程序。"));
}

void TQuoteBase::attachClear(const QString &column)
{
    if (!edit_)
        return;
    cds_->setValue(column, QString());
    binder_->refresh();
}

void TQuoteBase::readOptions()
{
    auto q = db().select(QStringLiteral("select * from SysAccount"));
    // Only the first SysAccount row counts. With no row, accQuoMode_ keeps its initial value.
    if (q && q->next())
        accQuoMode_ = q->value(QStringLiteral("AccQuoMode")).toInt();
}

QuoteLinesConfig TQuoteBase::linesConfig(const QuoteKind &k)
{
    QuoteLinesConfig c;
    c.itemGrid = k.itemsGrid;
    c.componentGrid = k.componentsGrid;
    c.componentPrintId = k.componentPrintKind;
    c.componentPrintCode = k.componentPrintCode;
    c.moveUpCode = k.upCode;
    c.moveDownCode = k.downCode;
    c.componentNewCode = k.componentNewCode;
    c.componentEditCode = k.componentEditCode;
    c.componentDelCode = k.componentDelCode;
    c.itemDataSet = k.itemDataSet;
    c.componentDataSet = k.componentDataSet;
    c.itemExportTitle = k.itemExportTitle;
    c.componentExportTitle = k.componentExportTitle;
    c.itemPageOption = k.paramOption;
    c.componentOption = k.componentOption;
    c.itemDetails = k.itemDetails;
    c.itemFormulaWarning = k.headerFormulaWarning;
    c.componentFormulaWarning = k.lineFormulaWarning;
    return c;
}

// Empty until the lines pane exists.
QString TQuoteBase::lineFormula() const { return lines_ ? lines_->lineFormula() : QString(); }

void TQuoteBase::SetDefault()
{
    TDocWindow::SetDefault();
    // Navigation and 定位 come back, the lines pane, picker and attachment buttons return to browse,
    // and of the attachment buttons only 打开 stays usable.
    for (const char *n : {"btnFirst", "btnPrior", "btnNext", "btnLast", "btnFilter"})
        bar_->enable(QLatin1String(n), true);
    if (lines_)
        lines_->setEditState(false);
    if (clientPicker_)
        clientPicker_->setAvailable(false);
    for (auto &b : attachButtons_)
        if (b)
            b->setEnabled(b->objectName().startsWith(QLatin1String("btnOpenFile")));
}

void TQuoteBase::SetEdit()
{
    TDocWindow::SetEdit();
    // Copying stores the shown document at once: not while it is being edited.
    for (const char *n : {"btnFirst", "btnPrior", "btnNext", "btnLast", "btnFilter", "btnPrint"})
        bar_->enable(QLatin1String(n), false);
    if (lines_)
        lines_->setEditState(true);
    if (clientPicker_)
        clientPicker_->setAvailable(true);
    for (auto &b : attachButtons_)
        if (b)
            b->setEnabled(true);
}

void TQuoteBase::btnNewClick()
{
    TDocWindow::btnNewClick();
    // The base may refuse or fail to start a new document, and then nothing here is set.
    if (!edit_)
        return;
    storedDates_.clear();
    // The kind is the caption of the numbering rule the number came from.
    cds_->setValue(QStringLiteral("QuoFlag"), recNo_.billCaption.isEmpty() ? kind_.flag : recNo_.billCaption);
    binder_->refresh();
    // The number came after the move to the new row: the pages learn it now.
    cdsTQuoAfterScroll();
}

void TQuoteBase::btnEditClick()
{
    const bool wasEdit = edit_;
    TDocWindow::btnEditClick();
    // A click while already editing, or a refused edit, keeps the dates recorded when editing
    // began.
    if (wasEdit || !edit_)
        return;
    storedDates_.clear();
    for (const QString &d : keptDates())
        storedDates_.insert(d, cds_->value(d));
    // The modifier and the modification date are stamped when editing starts, not when it is
    // saved.
    cds_->setValue(QStringLiteral("QuoUpDateMen"), loginState().operatorName);
    cds_->setValue(QStringLiteral("QuoUpDateDate"), BusinessDate::day());
    binder_->refresh();
}

bool TQuoteBase::checkRequired()
{
    const QString name = text(kClientName).trimmed();
    // The counterparty name and the type must both be filled before any lookup.
    if (name.isEmpty() || text(QStringLiteral("QuoType")).trimmed().isEmpty()) {
        Msg::info(kind_.requiredMessage);
        return false;
    }
    // Only a counterparty of exactly this name is accepted.
    auto q = db().select(QStringLiteral("select ClientCode from TClient where ClientName=") + Sql::quoted(name));
    if (!q) {
        Msg::dbError(db().lastError());
        return false;
    }
    if (!q->next()) {
        Msg::info(QStringLiteral("往来资料中不存在您输入的对方单位名称！"));
        return false;
    }
    // The code of the first TClient row with this exact name becomes the document's counterparty
    // code.
    cds_->setValue(QStringLiteral("BillClientCode"), q->value(0).toString());
    prepareHeader();
    return true;
}

void TQuoteBase::afterStored()
{
    TDocWindow::afterStored();
    // The print set was read while the document was new (nothing stored
    // under its number yet): read it again, or the first printout is empty.
    printNumber_.clear();
    cdsTQuoAfterScroll();
}

void TQuoteBase::prepareHeader()
{
    // An edited document keeps the stored date of a cleared date field.
    if (!NewFlag)
        for (auto it = storedDates_.cbegin(); it != storedDates_.cend(); ++it)
            if (cds_->value(it.key()).isNull() && !it.value().isNull())
                cds_->setValue(it.key(), it.value());
    for (const QString &m : roundedMoney()) {
        const QVariant v = cds_->value(m);
        if (!v.isNull())
            cds_->setValue(m, RoundTo(v.toDouble(), 2));
    }
    binder_->refresh();
}

void TQuoteBase::btnCancelClick()
{
    TDocWindow::btnCancelClick();
    // The remembered dates belong to the abandoned edit and must not be restored into the next
    // one.
    storedDates_.clear();
    cdsTQuoAfterScroll();
}

bool TQuoteBase::CheckQuoACode(const QString &number) const
{
    auto q = db().select(QStringLiteral("select QuoACode from TQuo where QuoACode =") + Sql::quoted(number));
    // True only when a stored TQuo row has this number. A failed query also gives false.
    return q && q->next();
}

void TQuoteBase::btnDelClick()
{
    if (session()->refuse())
        return;
    // Kinds with delCodeFirst check the code before the empty-document check. The others check it
    // only once there is a number to delete.
    if (kind_.delCodeFirst && WindowRules::refused(kind_.codes.delCode))
        return;
    const QString number = cds_->isEmpty() ? QString() : text(kNumber);
    if (number.isEmpty()) {
        Msg::info(QStringLiteral("没有可删除的数据！"));
        return;
    }
    if (WindowRules::refused(kind_.codes.delCode))
        return;
    if (!Msg::ask(WindowRules::deleteQuestion()))
        return;
    // The document goes with its lines, components and charges, or not at all.
    DocumentSave save(db());
    // Each pair is a table and the column holding the document number. Tables the built-in schema
    // lacks are skipped, and the first failing statement ends the loop.
    for (const auto &d : kind_.deleteFrom) {
        if (!Schema::builtin().table(d.first))
            continue;  // a table this database does not have yet
        if (!save.exec(QStringLiteral("delete from ") + d.first + QStringLiteral(" where ") + d.second + QStringLiteral("=")
                       + Sql::quoted(number)))
            break;
    }
    if (!save.commit()) {
        Msg::dbError(save.lastError());
        return;
    }
    // The rows are already gone from the database. A row never stored is cancelled, and a stored
    // one is only dropped from the set.
    if (cds_->rowState(cds_->recNo()) == RecordSet::Inserted)
        cds_->cancelRow();
    else
        cds_->discardRow();
    SetDefault();
    NewFlag = false;
    binder_->refresh();
    cdsTQuoAfterScroll();
}

void TQuoteBase::btnAuditClick()
{
    if (session()->refuse())
        return;
    if (WindowRules::refused(kind_.codes.auditCode))
        return;
    const QString number = cds_->isEmpty() ? QString() : text(kNumber);
    if (number.isEmpty() || !CheckQuoACode(number)) {
        Msg::info(QStringLiteral("单据未保存，不能审核或反审核。"));
        return;
    }
    // The two marks toggle each on its own.
    const QString auditer = text(QStringLiteral("Auditer")).isEmpty() ? loginState().operatorName : QString();
    const QVariant date = cds_->value(QStringLiteral("AuditDate")).isNull() ? QVariant(BusinessDate::day())
                                                                           : QVariant();
    const QString sql = QStringLiteral("Update TQuo set  Auditer=") + Sql::quoted(auditer) + QStringLiteral(",")
                        + (date.isNull() ? QStringLiteral(" AuditDate=null")
                                         : QStringLiteral(" AuditDate=") + Sql::date(date.toDate(), db().dialect()))
                        + QStringLiteral(" where QuoACode=") + Sql::quoted(number);
    // The marks are written straight to TQuo, outside any pending edit of the row.
    if (!db().exec(sql)) {
        Msg::dbError(db().lastError());
        return;
    }
    const bool pending = cds_->rowState(cds_->recNo()) != RecordSet::Unchanged;
    cds_->setValue(QStringLiteral("Auditer"), auditer);
    cds_->setValue(QStringLiteral("AuditDate"), date);
    // A row without pending changes takes the new marks as stored, so they do not count as an
    // edit. A row being edited keeps them as part of its edit.
    if (!pending)
        cds_->settleRow();
    binder_->refresh();
    printNumber_.clear();
    refreshPrintRows();
    updateAuditCaption();
}

void TQuoteBase::btnRefreshClick()
{
    // An unsaved edit is stored or dropped first. If it is neither, nothing is refreshed.
    if (!leaveEdit())
        return;
    if (WindowRules::refused(kind_.refreshCode))
        return;
    SetDefault();
    // The list is read again, so a document stored elsewhere (a copy made
    // from the other kind, another workstation's) shows; the current one stays.
    if (!cds_->refresh())
        Msg::dbError(cds_->lastError());
    binder_->refresh();
    printNumber_.clear();
    cdsTQuoAfterScroll();
}

void TQuoteBase::btnExportClick() { btnExportQuoItemClick(); }

void TQuoteBase::btnExportQuoItemClick()
{
    if (WindowRules::refused(kind_.codes.exportCode))
        return;
    // Exporting writes the item grid, not the header.
    if (DataGrid *items = itemGrid())
        ExportGridToFile(items, kind_.itemExportTitle);
}

void TQuoteBase::btnFilterClick()
{
    if (WindowRules::refused(kind_.codes.findCode))
        return;
    Modules::runAction(kind_.filterAction);
}

// One copy action makes a document of this window's kind, and the other makes one of the other
// kind.
void TQuoteBase::mniN2Click() { CopyBill(kind_.flag); }
void TQuoteBase::mniN3Click() { CopyBill(kind_.otherFlag); }

void TQuoteBase::CopyBill(const QString &flag)
{
    if (session()->refuse() || cds_->isEmpty())
        return;
    const QString source = text(kNumber);
    if (source.isEmpty())
        return;
    QString number;
    // The copy is numbered by the rule of its target kind, and number receives its number.
    if (!StoreQuoteCopy(source, flag, flag == kind_.flag ? kind_.numberingRule : kind_.otherRule, recNo_, number))
        return;
    cds_->close();
    if (!cds_->open(cfg_.sql))
        Msg::dbError(cds_->lastError());
    // Only a copy of this kind appears in this window's list, so only then is it located. A copy
    // of the other kind is reported with a message.
    if (flag == kind_.flag)
        cds_->locate(kNumber, number);
    else
        Msg::info(kind_.copiedAwayMessage);
    binder_->refresh();
    cdsTQuoAfterScroll();
}

bool TQuoteBase::showDocument(const QString &number)
{
    // The number must belong to a document of this window's kind.
    const QString where = QStringLiteral(" where QuoFlag=") + Sql::quoted(kind_.flag) + QStringLiteral(" and TQuo.QuoACode=")
                          + Sql::quoted(number);
    // A number of another kind (or one deleted meanwhile) leaves the window as it is.
    auto q = db().select(QStringLiteral("select QuoID from TQuo") + where);
    if (!q) {
        Msg::dbError(db().lastError());
        return false;
    }
    if (!q->next())
        return false;
    // The search's choice replaces the list, whoever made the document; an
    // unsaved edit is stored or dropped as the operator chooses.
    if (!leaveEdit())
        return false;
    // The list becomes this single document, with no filter on the maker.
    if (!cds_->open(QStringLiteral("select * from TQuo  Left join TClient on TClient.ClientCode=TQuo.BillClientCode ") + where)) {
        Msg::dbError(cds_->lastError());
        return false;
    }
    binder_->refresh();
    cdsTQuoAfterScroll();
    return !cds_->isEmpty();
}

void TQuoteBase::cbbClientNameChange(const QString &typed)
{
    // Only while the document is edited (新建 disabled).
    if (!edit_ || !cbbClientName_)
        return;
    // The lookup fills the counterparty code, the name as stored and every display column of
    // clientColumns from the row found.
    PartnerBox::lookUp(cbbClientName_, typed, [this](const RecordSet &found) {
        cds_->setValue(QStringLiteral("BillClientCode"), found.text(QStringLiteral("ClientCode")));
        cds_->setValue(kClientName, found.text(kClientName));
        for (const QString &c : clientColumns())
            cds_->setValue(c, found.value(c));
    });
}

void TQuoteBase::cdsTQuoAfterScroll()
{
    updateAuditCaption();
    refreshPrintRows();
    // Listeners receive an empty number when no document is shown.
    emit documentChanged(cds_->isEmpty() ? QString() : text(kNumber));
}

void TQuoteBase::refreshPrintRows()
{
    // The print set holds the shown document alone.
    const QString number = cds_->isEmpty() ? QString() : text(kNumber);
    // The set is re-read only when the shown number changes or the set is closed.
    if (number == printNumber_ && printRows_->isOpen())
        return;
    printNumber_ = number;
    printRows_->open(QStringLiteral("select * from TQuo  Left join TClient on TClient.ClientCode=TQuo.BillClientCode  where TQuo.QuoACode=")
                     + Sql::quoted(number));
}

QWidget *TQuoteBase::componentSide() const
{
    // The component grid's tab page holder is the pane beside the items.
    QWidget *w = lines_ ? lines_->componentGrid() : nullptr;
    // Climbs from the component grid to the widget whose parent is a splitter. It returns null
    // when there is no grid or no splitter above it.
    while (w && w->parentWidget() && !qobject_cast<QSplitter *>(w->parentWidget()))
        w = w->parentWidget();
    return w && w->parentWidget() ? w : nullptr;
}

DataGrid *TQuoteBase::itemGrid() const { return lines_ ? lines_->itemGrid() : nullptr; }
