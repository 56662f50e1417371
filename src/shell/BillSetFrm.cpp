/*
 * A dialog that lists the DicBill numbering rules in a grid and lets them be edited and saved as
 * one batch. The constructor builds the toolbar, the record set and the grid, and leaves the
 * dialog in browse state. FormShow loads the table and sets the grid's columns. btnEditClick turns
 * on grid editing. btnSaveClick first commits any open cell editor, then applies every pending
 * row. While editing, the event filter on the grid's view appends a row when Down is pressed on
 * the last row. editing_ gates both Save and that filter.
 */
#include "BillSetFrm.h"

#include "spreadsheet/GridExport.h"
#include "widgets/PrintGrid.h"

#include "core/Messages.h"
#include "core/RecordSet.h"
#include "widgets/DataGrid.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmBillSet::TfrmBillSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBillSet"));
    setWindowTitle(QStringLiteral("单据设置"));
    // Closing destroys the dialog, together with the record set, grid and buttons it owns as
    // children.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 520);

    auto *toolbar = new QHBoxLayout;
    auto button = [this, toolbar](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // A QDialog otherwise makes a focused push button its default, and Enter typed in a grid
        // cell would press it.
        b->setAutoDefault(false);
        toolbar->addWidget(b);
        return b;
    };
    auto separator = [this, toolbar] {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        toolbar->addWidget(line);
    };
    btnEdit = button("btnEdit", QStringLiteral("编辑 &E"));
    btnSave = button("btnSave", QStringLiteral("保存 &S"));
    separator();
    btnPrint = button("btnPrint", QStringLiteral("打印 &P"));
    btnExport = button("btnExport", QStringLiteral("导出 &E"));
    separator();
    btnClose = button("btnClose", QStringLiteral("关闭 &C"));
    btnHelp = button("btnHelp", QStringLiteral("帮助 &H"));
    btnHelp->setVisible(false);
    toolbar->addStretch();

    cdsDicBill_ = new RecordSet(this, QStringLiteral("cdsDicBill"));
    cdsDicBill_->setTable(QStringLiteral("DicBill"));

    pgcBill = new QTabWidget(this);
    pgcBill->setObjectName(QStringLiteral("pgcBill"));
    auto *tsBillList = new QWidget;
    tsBillList->setObjectName(QStringLiteral("tsBillList"));
    auto *pageLayout = new QVBoxLayout(tsBillList);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    dbgrdhDicBill_ = new DataGrid(tsBillList, QStringLiteral("dbgrdhDicBill"));
    pageLayout->addWidget(dbgrdhDicBill_);
    pgcBill->addTab(tsBillList, QStringLiteral("单据列表"));
    // The filter goes on the inner view, because key presses reach the view and not the DataGrid;
    // eventFilter compares against this same view.
    dbgrdhDicBill_->view()->installEventFilter(this);

    lblWarning = new QLabel(QStringLiteral("警告：请谨慎修改上述内容，轻微的不当修改也可能直接导致系统瘫痪！"), this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setStyleSheet(QStringLiteral("color: #c00000;"));

    auto *v = new QVBoxLayout(this);
    v->addLayout(toolbar);
    v->addWidget(pgcBill, 1);
    v->addWidget(lblWarning);

    connect(btnEdit, &QPushButton::clicked, this, &TfrmBillSet::btnEditClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmBillSet::btnSaveClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmBillSet::btnPrintClick);
    connect(btnExport, &QPushButton::clicked, this, &TfrmBillSet::btnExportClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Starts in browse state, with Save disabled and the grid read-only, before any data is
    // loaded.
    setEditing(false);
}

void TfrmBillSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows sent by the window system are skipped. The isOpen test loads the table on the first
    // show, and again only if an earlier open failed.
    if (!event->spontaneous() && !cdsDicBill_->isOpen())
        FormShow();
}

void TfrmBillSet::FormShow()
{
    // On failure the grid keeps no record set, and btnEditClick then does nothing because the set
    // is not open.
    if (!cdsDicBill_->open(QStringLiteral("select * from DicBill"))) {
        Msg::dbError(cdsDicBill_->lastError());
        return;
    }
    dbgrdhDicBill_->setRecordSet(cdsDicBill_);
    auto col = [](const char *field, const char *caption, int width) {
        GridColumn c;
        c.field = QLatin1String(field);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        return c;
    };
    dbgrdhDicBill_->setColumns({col("BillID", "序号", 50), col("BillCaption", "单据名称", 120),
                                col("BillTableName", "表格名", 120), col("BillRecNoField", "编号字段", 100),
                                col("BillPrefix1", "前缀1", 70), col("BillPrefix2", "前缀2", 70),
                                col("BillDateLenght", "日期长度", 70), col("BillNumLenght", "序列长度", 70),
                                col("BillDigital", "小数位数", 70)});
    setEditing(false);
}

void TfrmBillSet::setEditing(bool on)
{
    editing_ = on;
    btnEdit->setEnabled(!on);
    btnSave->setEnabled(on);
    GridOptions o = dbgrdhDicBill_->options();
    o.editing = on;
    dbgrdhDicBill_->setOptions(o);
    // Editing is switched in two places: the grid option and the read-only flag both follow on.
    dbgrdhDicBill_->setReadOnly(!on);
}

void TfrmBillSet::btnEditClick()
{
    if (!cdsDicBill_->isOpen())
        return;
    setEditing(true);
}

// The cell being typed in goes into its row, as leaving the cell would.
void TfrmBillSet::postEditor()
{
    // A focused widget inside the viewport is the open cell editor. Committing and then closing it
    // writes the typed text into its row, so the last cell typed is not left out of apply or lost
    // when a row is appended.
    QWidget *focus = QApplication::focusWidget();
    QAbstractItemView *view = dbgrdhDicBill_->view();
    if (focus && view->viewport()->isAncestorOf(focus)) {
        emit view->itemDelegate()->commitData(focus);
        emit view->itemDelegate()->closeEditor(focus, QAbstractItemDelegate::NoHint);
    }
}

void TfrmBillSet::btnSaveClick()
{
    if (!editing_)
        return;
    postEditor();
    // apply returns the number of rows the database refused. A negative result also puts lastError
    // at the head of the message.
    const int rejected = cdsDicBill_->apply();
    if (rejected != 0) {
        // A rule the database refused stays in the grid, still pending, so the
        // operator can correct it instead of finding it gone next time.
        QStringList lines;
        if (rejected < 0)
            lines << cdsDicBill_->lastError();
        for (const RecordSet::ApplyError &e : cdsDicBill_->applyErrors())
            lines << QStringLiteral("序号 %1：%2").arg(e.key.isEmpty() ? QStringLiteral("（空）") : e.key, e.error);
        Msg::info(QStringLiteral("以下单据规则未能保存，请修改后重新保存：\n") + lines.join(QLatin1Char('\n')));
        return;
    }
    // Only a save with no refusals returns to browse state.
    setEditing(false);
}

void TfrmBillSet::btnPrintClick()
{
    PrintGrid(dbgrdhDicBill_, QStringLiteral("单据设置列表"));
}

void TfrmBillSet::btnExportClick()
{
    ExportGridToFile(dbgrdhDicBill_, QStringLiteral("单据配置列表"));
}

bool TfrmBillSet::eventFilter(QObject *o, QEvent *e)
{
    // While editing, Down on the last row adds a rule, as in every editable grid.
    if (o == dbgrdhDicBill_->view() && e->type() == QEvent::KeyPress && editing_) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Fires only on a bare Down and either an empty set or the last row. With 5 rows, recNo 4
        // equals 5 - 1. Returning true eats the key, so the view does not also move.
        if (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier
            && (cdsDicBill_->isEmpty() || cdsDicBill_->recNo() == cdsDicBill_->rowCount() - 1)) {
            postEditor();
            cdsDicBill_->append();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
