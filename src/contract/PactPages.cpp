/*
 * Creates the payments page and the warnings page as children of the given widget, and one print
 * menu, kind 21, that offers both pages' record sets. load, SetDefault and setRecNo forward each
 * call to the payments page first and then the warnings page.
 */
#include "PactPages.h"

#include "PactPAndRsPage.h"
#include "PactWarningPage.h"
#include "reports/PrintMenu.h"

#include <QWidget>

TPactPages::TPactPages(QWidget *parent) : QObject(parent)
{
    ppr_ = new TPactPAndRsPage(parent);
    pw_ = new TPactWarningPage(parent);
    // The menu belongs to this object, while the pages belong to the parent widget.
    printMenu_ = new TMPonChick(21, this);
    printMenu_->addDataSet(QStringLiteral("合同收付款列表"), ppr_->cds());
    printMenu_->addDataSet(QStringLiteral("预警明细表"), pw_->cds());
    ppr_->setPrintMenu(printMenu_);
    pw_->setPrintMenu(printMenu_);
}

void TPactPages::load(const QString &contractNumber)
{
    ppr_->load(contractNumber);
    pw_->load(contractNumber);
}

void TPactPages::SetDefault()
{
    ppr_->SetDefault();
    pw_->SetDefault();
}

void TPactPages::setRecNo(TgsRecNo *recNo)
{
    ppr_->setRecNo(recNo);
    pw_->setRecNo(recNo);
}
