#pragma once
// Program-wide set-up of the running application: language, fonts, message boxes.
class QApplication;

namespace App {
// Loads Qt's Chinese translations and installs the message boxes.
void initialise(QApplication &app);
}
