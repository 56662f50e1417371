#include "DocLines.h"

#include "core/DocumentSave.h"
#include "widgets/DataGrid.h"

#include <QLabel>
#include <QVBoxLayout>

qlonglong TDocLines::nextProvisional_ = -1;

TDocLines::TDocLines(const Config &c, RecordSet *header, QWidget *gridParent, QObject *parent)
    : QObject(parent), cfg_(c), header_(header)
{
    build(gridParent);
}

TDocLines::TDocLines(const Config &c, TDocLines *masterLines, QWidget *gridParent, QObject *parent)
    : QObject(parent), cfg_(c), header_(masterLines->header()), masterLines_(masterLines)
{
    masterLines->children_.append(this);
    build(gridParent);
}

TDocLines::~TDocLines() = default;

void TDocLines::build(QWidget *gridParent)
{
    cds_ = new RecordSet(this, cfg_.name);
    cds_->setTable(cfg_.table);
    view_ = new QWidget(gridParent);
    auto *v = new QVBoxLayout(view_);
    v->setContentsMargins(0, 0, 0, 0);
    grid_ = new DataGrid(view_, cfg_.gridName);
    hint_ = new QLabel(cfg_.emptyHint, view_);
    v->addWidget(grid_, 1);
    v->addWidget(hint_);
}

RecordSet *TDocLines::master() const { return masterLines_ ? masterLines_->cds() : header_; }
void TDocLines::setEditable(bool on) { editable_ = on; }
bool TDocLines::reload() { return true; }
void TDocLines::followMaster() {}
bool TDocLines::addRow() { return false; }
bool TDocLines::deleteRow() { return false; }
bool TDocLines::discardRow() { return false; }
bool TDocLines::moveUp() { return false; }
bool TDocLines::moveDown() { return false; }
void TDocLines::renumber() {}
bool TDocLines::isStored(int) const { return false; }
QVariant TDocLines::idOf(int) const { return {}; }
bool TDocLines::carryNumber(DocumentSave &, const QVariant &, const QVariant &) { return true; }
bool TDocLines::store(DocumentSave &save) { return save.apply(*cds_); }
int TDocLines::currentShowOrder() const { return 0; }
void TDocLines::locateShowOrder(int) {}
bool TDocLines::eventFilter(QObject *o, QEvent *e) { return QObject::eventFilter(o, e); }
void TDocLines::updateHint() {}
void TDocLines::applyFollowFilter() {}
QVariant TDocLines::masterKey() const { return {}; }
int TDocLines::nextShowOrder() const { return 1; }
void TDocLines::removeChildrenOf(const QVariant &, bool) {}
bool TDocLines::swapWith(int) { return false; }
