/*
 * A popup list of the DicGrid rows with ShowFlag=1, kept as a single shared instance, that reports
 * the chosen GridID through a callback. dropDown stores the callback, clears the filters, re-reads
 * the rows and shows the popup under the anchor. A double click or Return takes the current row:
 * it hides the popup and then calls the callback. Escape only hides it, and the callback is not
 * called.
 */
#include "ChooseGridIDFrm.h"

#include "GridStyle.h"
#include "core/RecordSet.h"
#include "widgets/DataGrid.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

// The Qt::Popup flag makes the window close when the user clicks outside it.
TfrmChooseGridID::TfrmChooseGridID(QWidget *parent) : QWidget(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("frmChooseGridID"));
    resize(640, 320);
    cds_ = new RecordSet(this, QStringLiteral("cdsChooseGridID"));
    grid_ = new DataGrid(this, QStringLiteral("dbgrdhChooseGridID"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(1, 1, 1, 1);
    lay->addWidget(grid_);
    ApplyGridStyle(grid_, -1);
    grid_->setRecordSet(cds_);
    grid_->setColumns({{QStringLiteral("GridID"), QStringLiteral("表格ID"), 60},
                       {QStringLiteral("ShowText"), QStringLiteral("功能或模块"), 160},
                       {QStringLiteral("FormName"), QStringLiteral("窗体名称"), 120},
                       {QStringLiteral("GridName"), QStringLiteral("网格名称"), 120},
                       {QStringLiteral("TableName"), QStringLiteral("表格名称"), 110}});
    connect(grid_, &DataGrid::doubleClicked, this, [this] { takeRow(); });
}

TfrmChooseGridID *TfrmChooseGridID::instance()
{
    // QPointer clears itself if the popup is deleted, so the next call builds a new one.
    static QPointer<TfrmChooseGridID> one;
    if (!one)
        one = new TfrmChooseGridID;
    return one;
}

void TfrmChooseGridID::reload()
{
    cds_->open(QStringLiteral("select * from DicGrid where ShowFlag=1 order by GridID"));
}

void TfrmChooseGridID::dropDown(QWidget *anchor, std::function<void(int)> chosen)
{
    // The callback is replaced on each drop-down, so only the latest caller hears of a choice.
    chosen_ = std::move(chosen);
    grid_->clearFilters();
    reload();
    if (anchor)
        move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    show();
    grid_->view()->setFocus();
}

void TfrmChooseGridID::takeRow()
{
    // With no current row (an empty list) nothing is taken and the popup stays open.
    if (cds_->recNo() < 0)
        return;
    const int id = cds_->value(QStringLiteral("GridID")).toInt();
    // The popup is hidden before the callback runs.
    hide();
    if (chosen_)
        chosen_(id);
}

void TfrmChooseGridID::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        takeRow();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}
