#include "core/Cipher.h"
#include "widgets/ColumnLimits.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ColumnLimits::install(app);  // as the program does at start
    // Seeded and test passwords are hashed with the minimum limits: fast tests.
    PasswordHash::setFastForTests(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
