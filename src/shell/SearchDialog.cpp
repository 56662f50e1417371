/*
 * Builds a modal locate dialog from a Config: a criteria panel above a read-only result grid, a
 * count line and three buttons. Enter in a criterion box and 过滤 both run btnFilterClick, which
 * gets its statement from buildSql and reopens the record set. 确定 and a double click on the grid
 * pass the current row's keyField text to locate and then accept. The empty-text label lies over
 * the grid's viewport and is refreshed after each reset of the record set and after each search.
 */
#include "SearchDialog.h"

#include "core/Messages.h"
#include "core/RecordSet.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TSearchDialog::TSearchDialog(const Config &c, QWidget *parent) : QDialog(parent), cfg_(c)
{
    setObjectName(QStringLiteral("frm") + c.name);
    setWindowTitle(c.caption);
    setFixedSize(c.size);
    panel_ = new TSearchPanel(c.criteria, c.criteriaColumns, this);
    connect(panel_, &TSearchPanel::enterPressed, this, &TSearchDialog::btnFilterClick);
    cds_ = new RecordSet(this, QStringLiteral("cds") + c.name);
    grid_ = new DataGrid(this, QStringLiteral("dbgrdh") + c.name);
    ApplyGridStyle(grid_, c.gridId);
    grid_->setRecordSet(cds_);
    grid_->setReadOnly(true);
    connect(grid_, &DataGrid::doubleClicked, this, &TSearchDialog::btnOkClick);
    // The label is a child of the viewport, so it sits over the rows at (12, 12); it lets mouse
    // events through, so clicks and double clicks still reach the grid.
    empty_ = new QLabel(c.emptyText, grid_->view()->viewport());
    empty_->setObjectName(QStringLiteral("lblEmptyText"));
    empty_->setAttribute(Qt::WA_TransparentForMouseEvents);
    empty_->move(12, 12);
    empty_->adjustSize();
    count_ = new QLabel(QStringLiteral("记录总数："), this);
    count_->setObjectName(QStringLiteral("lblRecordCount"));
    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        // With autoDefault off, no button becomes a default button that Return would press; Return
        // in a criterion box reaches the panel's filter instead.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *filter = button("btnFilter", "过滤 &F");
    QPushButton *ok = button("btnOk", "确定 &O");
    QPushButton *cancel = button("btnCancel", "取消 &C");
    connect(filter, &QPushButton::clicked, this, &TSearchDialog::btnFilterClick);
    connect(ok, &QPushButton::clicked, this, &TSearchDialog::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, &TSearchDialog::btnCancelClick);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(count_, 1);
    bottom->addWidget(filter);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(panel_);
    v->addWidget(grid_, 1);
    v->addLayout(bottom);
    // Date ranges open at defaultDays back to today, except those marked startsEmpty; nothing is
    // searched until 过滤.
    panel_->setDefaultDates(c.defaultDays);
    connect(cds_, &RecordSet::afterReset, this, &TSearchDialog::updateEmptyText);
    updateEmptyText();
}

// Each condition the panel adds begins with " and ", so baseSql must end where one can follow;
// orderBy goes last. On false, sql holds only part of a statement and must not be run.
bool TSearchDialog::buildSql(QString &sql) const
{
    sql = cfg_.baseSql;
    if (!panel_->conditions(sql, *cds_->database()))
        return false;
    sql += cfg_.fixedCondition + cfg_.orderBy;
    return true;
}

void TSearchDialog::btnFilterClick()
{
    QString sql;
    if (!buildSql(sql))
        return;
    // The record set is closed before each open, so a failed open leaves the grid empty rather
    // than showing the old results.
    cds_->close();
    if (!cds_->open(sql))
        Msg::dbError(cds_->lastError());
    else if (!cfg_.countPrefix.isEmpty())
        count_->setText(cfg_.countPrefix + QString::number(cds_->rowCount()));
    updateEmptyText();
}

void TSearchDialog::btnOkClick()
{
    // With no open result or no rows, the dialog stays open and locate is not called.
    if (!cds_->isOpen() || cds_->isEmpty())
        return;
    if (cfg_.locate)
        cfg_.locate(cds_->text(cfg_.keyField));
    accept();
}

void TSearchDialog::updateEmptyText() { empty_->setVisible(!cfg_.emptyText.isEmpty() && cds_->isEmpty()); }
