#pragma once
// 工作台: what the main window shows while no module tab is open. The first
// steps while the firm's data is still empty, then the contract warnings
// that are due, the documents waiting for the operator's audit and his
// recent documents; each entry opens its window through the main window.
#include <QSet>
#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmMain;

class TStartPage : public QWidget {
    Q_OBJECT
public:
    // The configuration value that hides the page.
    static QString hideCode() { return QStringLiteral("S01QP003"); }

    explicit TStartPage(TfrmMain *main, QWidget *parent = nullptr);

    // Reads everything again (a few short statements); hides the page when
    // the setting says so or no database is open.
    void refresh();
    // A refresh once the events in hand are done: several causes at once
    // (the window shown, the business date set) read only once.
    void refreshLater();

    QTreeWidget *warnings() const { return lstWarnings_; }
    QTreeWidget *audits() const { return lstAudit_; }
    QTreeWidget *recent() const { return lstRecent_; }

private:
    void refreshSteps(const QSet<QString> &held);
    void refreshWarnings();
    void refreshDocuments(const QSet<QString> &held);
    void openItem(QTreeWidgetItem *item);
    void openDocument(int kind, const QString &number);
    QTreeWidget *makeList(const char *name, const QStringList &headers);
    QWidget *makeSection(const char *name, const QString &title, QWidget *body);

    TfrmMain *main_;
    QWidget *grpSteps_;
    QToolButton *btnCompany_, *btnClient_, *btnGoods_, *btnQuote_;
    QTreeWidget *lstWarnings_, *lstAudit_, *lstRecent_;
    QLabel *lblDate_;
    QTimer *later_;
};
