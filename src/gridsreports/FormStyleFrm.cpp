/*
 * A dialog that lists the DicStyle skins and applies one on click through Styles::apply, with a
 * tab of standard sample widgets that shows the effect. The list is read once, in the constructor.
 * chooseRow moves the record to the clicked row, reads its StyleName and reports a skin that could
 * not be applied. The dialog frees itself when closed, and Escape closes it.
 */
#include "FormStyleFrm.h"

#include "GridStyle.h"
#include "core/Messages.h"
#include "core/RecordSet.h"
#include "shell/Styles.h"
#include "widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TfrmFormStyle::TfrmFormStyle(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFormStyle"));
    setWindowTitle(QStringLiteral("设置皮肤"));
    // Callers create the dialog with new; Qt deletes it on close, so no pointer to it may be kept
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 340);

    cdsDicStyle_ = new RecordSet(this, QStringLiteral("cdsDicStyle"));
    dbgrdhStyle_ = new DataGrid(this, QStringLiteral("dbgrdhStyle"));
    // With sorting and the search panel off, the view's row index is the record-set row that
    // chooseRow reads.
    GridOptions o = dbgrdhStyle_->options();
    o.searchPanel = false;
    o.showRecNo = false;
    o.autoSort = false;
    o.autoFitColWidths = true;
    dbgrdhStyle_->setOptions(o);
    ApplyGridStyle(dbgrdhStyle_, -1);
    cdsDicStyle_->open(QStringLiteral("select * from DicStyle"));
    dbgrdhStyle_->setRecordSet(cdsDicStyle_);
    dbgrdhStyle_->setColumns({{QStringLiteral("StyleCaption"), QStringLiteral("皮肤列表"), 160}});
    dbgrdhStyle_->setFixedWidth(190);
    // Only a click applies a skin; moving through the list with the keyboard does not.
    connect(dbgrdhStyle_->view(), &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            chooseRow(i.row());
    });

    // The sample page.
    auto *pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgcSample"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsSample"));
    auto *pl = new QVBoxLayout(page);
    auto *cbb = new QComboBox(page);
    cbb->setObjectName(QStringLiteral("cbbSample"));
    cbb->addItems({QStringLiteral("选项一"), QStringLiteral("选项二"), QStringLiteral("选项三")});
    auto *edt = new QLineEdit(QStringLiteral("示例文字"), page);
    edt->setObjectName(QStringLiteral("edtSample"));
    auto *chk = new QCheckBox(QStringLiteral("复选框"), page);
    chk->setObjectName(QStringLiteral("chkSample"));
    chk->setChecked(true);
    auto *btn = new QPushButton(QStringLiteral("按钮"), page);
    btn->setObjectName(QStringLiteral("btnSample"));
    // Keeps Return from pressing the sample button.
    btn->setAutoDefault(false);
    auto *trk = new QSlider(Qt::Horizontal, page);
    trk->setObjectName(QStringLiteral("trkSample"));
    trk->setRange(0, 10);
    trk->setValue(4);
    auto *rb = new QRadioButton(QStringLiteral("单选按钮"), page);
    rb->setObjectName(QStringLiteral("rbSample"));
    rb->setChecked(true);
    auto *pb = new QProgressBar(page);
    pb->setObjectName(QStringLiteral("pbSample"));
    pb->setValue(60);
    for (QWidget *w : std::initializer_list<QWidget *>{cbb, edt, chk, btn, trk, rb, pb})
        pl->addWidget(w);
    pl->addStretch();
    pgc->addTab(page, QStringLiteral("分页"));

    auto *lay = new QHBoxLayout(this);
    lay->addWidget(dbgrdhStyle_);
    lay->addWidget(pgc, 1);
}

void TfrmFormStyle::chooseRow(int row)
{
    // Out-of-range rows, -1 included, are ignored.
    if (row < 0 || row >= cdsDicStyle_->rowCount())
        return;
    cdsDicStyle_->setRecNo(row);
    // Reads StyleName by row index, the same row just made current.
    const QString name = cdsDicStyle_->value(row, QStringLiteral("StyleName")).toString();
    // A skin that fails to apply is named in a message.
    if (!Styles::apply(name))
        Msg::info(QStringLiteral("皮肤“%1”不可用。").arg(name));
}

void TfrmFormStyle::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}
