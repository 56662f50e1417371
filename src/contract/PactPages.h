#pragma once
// The two pages a contract keeps beside its header and lines, with the one
// 打印 menu (print kind 21) they share; the contract window shows them as
// tabs and loads them whenever its current contract changes.
#include <QObject>
#include <QString>

class RecordSet;
class TMPonChick;
class TPactPAndRsPage;
class TPactWarningPage;
struct TgsRecNo;
class QWidget;

class TPactPages : public QObject {
    Q_OBJECT
public:
    explicit TPactPages(QWidget *parent);

    TPactPAndRsPage *payments() const { return ppr_; }
    TPactWarningPage *warnings() const { return pw_; }
    TMPonChick *printMenu() const { return printMenu_; }

    // Reads both lists of the contract and puts both pages into browse state.
    void load(const QString &contractNumber);
    void SetDefault();
    // The contract window's number generator, shared by both pages.
    void setRecNo(TgsRecNo *recNo);

private:
    TPactPAndRsPage *ppr_;
    TPactWarningPage *pw_;
    TMPonChick *printMenu_;
};
