#pragma once
// The main window: toolbar, navigation bar, main menu, the tab host in which
// module windows open, and the status bar with the business date.
#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QMenu;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolBox;
class QToolButton;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // Asks every edit of every tab (保存 / 放弃 / 取消); false when one stays.
    bool leaveAllEdits();
    explicit TfrmMain(QWidget *parent = nullptr);
protected:
    void closeEvent(QCloseEvent *e) override;
public:
    ~TfrmMain() override;

    // Makes sure the tab host "pgcMain" exists and returns it.
    QTabWidget *FindMainPgc();
    QTabWidget *pgcMain() const { return pgcMain_; }
    // Destroys the tab host with every module window in it.
    void destroyTabHost();
    // Opens the module of a tab sheet name; false when refused or when its
    // window is not available. Another module opening it for a document
    // (a search window's 显示) passes checkEntry false.
    bool openModule(const QString &sheetName, bool checkEntry = true);
    // The live module window of a window class, or null.
    QWidget *moduleWindow(const QString &windowClass) const { return modules_.value(windowClass); }

    QDateTimeEdit *dtpYeWu() const { return dtpYeWu_; }
    void setBusinessDate(const QDateTime &d);
    // Reveals 程序设置 and 导入类别资料 with their separators.
    void showHiddenEntries();

    QToolBox *rzgrpbrMain() const { return rzgrpbrMain_; }

signals:
    // 变更操作员 passed its check and the main window hid itself.
    void changeOperatorRequested();

public slots:
    void OnTabClose(int index);
    void dtpYeWuChange();
    void btnNavigationClick();
    void btnCloseClick();
    void mniChangeOperatorClick();
    void mniAboutUsClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildToolbar();
    void buildNavigation();
    void buildMenu();
    void buildStatusBar();
    // A menu entry that runs a registered action after its check.
    QAction *addActionEntry(QMenu *menu, const QString &name, const QString &caption, const char *icon,
                            const QString &code, const QStringList &pickers = {});
    QAction *addTabEntry(QMenu *menu, const QString &name, const QString &caption, const char *icon,
                         const QString &sheetName);
    QAction *addEntry(QMenu *menu, const QString &name, const QString &caption, const char *icon);
    QMenu *addMenu(QMenu *parentMenu, const QString &name, const QString &caption, const char *icon = nullptr);
    QAction *addSeparator(QMenu *menu, const QString &name = {});
    void setNavigationVisible(bool visible);
    void updateCloseButtons();

    QToolBar *rztlbr1_ = nullptr;
    QToolButton *btnNavigation_ = nullptr;
    QToolBox *rzgrpbrMain_ = nullptr;
    QFrame *pnlClient_ = nullptr;
    QPointer<QTabWidget> pgcMain_;
    QStatusBar *rzstsbrMain_ = nullptr;
    QLabel *fslOperator_ = nullptr;
    QLabel *fslDataPach_ = nullptr;
    QLabel *fslClock_ = nullptr;
    QDateTimeEdit *dtpYeWu_ = nullptr;
    QTimer *clock_ = nullptr;
    QHash<QString, QPointer<QWidget>> modules_;  // window class -> live instance
};

// The single main window; null before it is made.
TfrmMain *frmMain();
