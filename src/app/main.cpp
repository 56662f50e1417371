#include "core/Database.h"
#include "core/LoginState.h"
#include "core/Messages.h"
#include "admin/Entries.h"
#include "gridsreports/Entries.h"
#include "masterdata/Entries.h"
#include "quotation/Entries.h"
#include "contract/Entries.h"
#include "finance/Entries.h"
#include "registers/Entries.h"
#include "gridsreports/ReportEntries.h"
#include "shell/App.h"
#include "shell/DM.h"
#include "shell/Links.h"
#include "shell/LoginFrm.h"
#include "shell/LogoFrm.h"
#include "shell/MainFrm.h"
#include "shell/ShellEntries.h"

#include <QApplication>
#include <QFileInfo>
#include <QThread>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    App::initialise(app);
    if (!QFileInfo::exists(Paths::linksStore())) {
        Msg::error(QStringLiteral("找不到链接库文件 %1，请先运行安装程序。").arg(Paths::linksStore()));
        return 1;
    }

    auto *logo = new TfrmLogo;
    logo->showAndPaint();
    app.processEvents();  // lets the window system map the splash before the pause
    QThread::msleep(2000);

    TfrmDM dm;
    TfrmMain main;
    Shell::registerEntries();
    Admin::registerEntries();
    MasterData::registerEntries();
    Quotation::registerEntries();
    Contract::registerEntries();
    Finance::registerEntries();
    Registers::registerEntries();
    GridsReports::registerEntries();
    GridsReports::registerReportEntries();

    QString title, lastUser, error;
    if (!Links::readApps(title, lastUser, &error))
        Msg::dbError(error);
    loginState().title = title;
    loginState().lastUser = lastUser;
    QApplication::setApplicationName(title);

    TfrmLogin login(&main);
    QObject::connect(&login, &TfrmLogin::closed, &app, &QApplication::quit);
    QObject::connect(&main, &TfrmMain::changeOperatorRequested, &login, [&login] { login.show(); });

    logo->hide();
    delete logo;
    return app.exec();
}
