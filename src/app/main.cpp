/*
 * Starts the program. An installed copy points the program folder at its data folder and, while
 * that folder has no links store, prepares it with the set-up tool. Without a links store the
 * program stops with exit code 1. After a two-second splash, the data module and main window are
 * built, the modules' entries are registered, and the title and last user are read into the login
 * state. The login window owns the run: closing it quits the event loop, and the main window's
 * change-operator request shows it again.
 */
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

#include "core/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLoggingCategory>
#include <QProcess>
#include <QThread>
#include <QTimer>

// Start-up milestones, off unless QT_LOGGING_RULES="vossel.start.info=true".
Q_LOGGING_CATEGORY(lcStart, "vossel.start", QtWarningMsg)

// An installed program prepares the user's data folder at its first start
// with the set-up tool installed beside it.
static bool prepareDataFolder(const ProgramFolder &where)
{
    const QString dir = where.locate();
    // When systemSet() is false and the folder does not exist yet, it is created here with
    // owner-only permissions; in every other case the set-up tool runs on the folder as it is.
    if (!where.systemSet() && !QFileInfo::exists(dir)) {
        // The firm's data: the user's own folder is closed to others.
        if (!QDir().mkpath(dir)) {
            Msg::error(QStringLiteral("无法创建数据目录 %1。").arg(dir));
            return false;
        }
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QProcess setup;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tool runs on the offscreen platform, so a Qt tool opens no window of its own during
    // start-up.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    setup.setProcessEnvironment(env);
    setup.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vossel-setup")));
    setup.setArguments({QStringLiteral("program"), dir});
    setup.start();
    // Waits at most five minutes. A timeout, a crash or a non-zero exit code all count as failure.
    const bool finished = setup.waitForFinished(300000);
    if (finished && setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0) {
        qCInfo(lcStart, "prepared %s", qUtf8Printable(dir));
        return true;
    }
    QString why = QString::fromUtf8(setup.readAllStandardError()).trimmed();
    // Falls back to QProcess's own message, for example when the tool could not be started and
    // wrote nothing.
    if (why.isEmpty())
        why = setup.errorString();
    Msg::error(QStringLiteral("无法准备数据目录 %1：%2").arg(dir, why));
    return false;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("vossel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/vossel.svg")));
    App::initialise(app);
    const ProgramFolder where = ProgramFolder::current();
    if (where.installed()) {
        Paths::setProgramDir(where.locate());
        // Preparation runs only while the links store is missing, so later starts skip the set-up
        // tool.
        if (!QFileInfo::exists(Paths::linksStore()) && !prepareDataFolder(where))
            return 1;
    }
    qCInfo(lcStart, "program folder %s", qUtf8Printable(Paths::programDir()));
    // Checked on every start. A copy that is not installed never went through preparation, and a
    // prepared folder must now hold the store too.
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
    // A failed read is reported but does not stop the start; title and lastUser are used as
    // readApps left them.
    if (!Links::readApps(title, lastUser, &error))
        Msg::dbError(error);
    loginState().title = title;
    loginState().lastUser = lastUser;
    QApplication::setApplicationName(title);

    TfrmLogin login(&main);
    QObject::connect(&login, &TfrmLogin::closed, &app, &QApplication::quit);
    // Changing operator reuses this same login window instead of making a new one.
    QObject::connect(&main, &TfrmMain::changeOperatorRequested, &login, [&login] { login.show(); });

    logo->hide();
    delete logo;
    // Runs once the event loop has started, and logs only if the login window is visible by then.
    QTimer::singleShot(0, &login, [&login] {
        if (login.isVisible())
            qCInfo(lcStart, "login window shown");
    });
    return app.exec();
}
