#pragma once

// What the main window works with besides its own controls: the message boxes, the settings,
// the two dialogs, the clipboard, the modem port, the working folder and the program's command
// line. Tests put doubles in their place.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "dialing/modem_port.h"

namespace qd {

class Clipboard;
class MessageBoxes;
class SettingsStore;
class InformationWindow;
class NewDirectoryDialog;

struct WindowServices {
    MessageBoxes& boxes;
    SettingsStore& settings;
    InformationWindow& help;
    NewDirectoryDialog& newBase;
    Clipboard& clipboard;
    // The command line without the program path.
    QStringList arguments;
    // The running program file, as file-type registration names it.
    QString programPath;
    // Ends the program with the exit code, saving nothing, once the event loop runs again; the
    // caller does nothing more meanwhile.
    std::function<void(int exitCode)> endProgram;
    // The folder whose directory files the chooser lists; the process's current folder when
    // empty. Every directory path is made absolute from it once, at start-up.
    QString workingFolder;
    // A closed port to look for a modem on; a Qt serial port when not set.
    std::function<std::unique_ptr<ModemPort>()> modemPort;
    // The directory server the all-towns window is to search, from the command line; empty for
    // the one the settings remember.
    QString server;
};

}  // namespace qd
