#include "core/Database.h"
#include "core/Messages.h"
#include "shell/App.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    App::initialise(app);
    if (!QFileInfo::exists(Paths::linksStore())) {
        Msg::error(QStringLiteral("找不到链接库文件 %1，请先运行安装程序。").arg(Paths::linksStore()));
        return 1;
    }
    QLabel w(QStringLiteral("Vossel 商务办公系统"));
    w.setObjectName(QStringLiteral("frmMain"));
    w.resize(640, 400);
    w.show();
    return app.exec();
}
