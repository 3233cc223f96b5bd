#pragma once

// What the main window works with besides its own controls: the message boxes, the settings,
// the two dialogs and the program's command line. Tests put doubles in their place.

#include <QString>
#include <QStringList>
#include <functional>

namespace qd {

class Clipboard;
class MessageBoxes;
class SettingsStore;
class THelpDlg;
class TOKBottomDlg;

struct WindowServices {
    MessageBoxes& boxes;
    SettingsStore& settings;
    THelpDlg& help;
    TOKBottomDlg& newBase;
    Clipboard& clipboard;
    // The command line without the program path.
    QStringList arguments;
    // The running program file, as file-type registration names it.
    QString programPath;
    // Ends the program at once with exit code 0, saving nothing; does not return.
    std::function<void()> endProgram;
};

}  // namespace qd
