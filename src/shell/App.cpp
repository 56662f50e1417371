/*
 * Sets the Chinese locale as the default, loads Qt's own Chinese translations when the file is
 * found, installs ColumnLimits and routes Msg output to message boxes.
 */
#include "App.h"

#include "widgets/ColumnLimits.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace App {
void initialise(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto *qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
    ColumnLimits::install(app);
    // Static, so the sink outlives every caller of Msg; repeated calls reuse the same object.
    static MessageBoxSink boxes;
    Msg::setSink(&boxes);
}
}  // namespace App
