#pragma once

// The main window started as the program starts it (splash, dialogs, the window's start-up, shown
// and painted), for the window benchmark: settings held in memory and message boxes that end the
// run, since no box is expected, or answer every question Yes. Counts the paints of the
// residential grid.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "window/main/main_window.h"
#include "window/services/window_services.h"

class QLineEdit;

namespace qd {
class StringGrid;
class InformationWindow;
class NewDirectoryDialog;
}  // namespace qd

namespace qd::bench {

class PaintCounter;

class WindowSession {
public:
    // Whether a message box ends the run, or the questions are answered Yes and the notes taken.
    enum class Boxes { Unexpected, AnsweredYes };

    // Starts the window with `folder` as the working folder and `arguments` as the command line;
    // returns once the window is shown and its residential results are painted.
    explicit WindowSession(const QString& folder, const QStringList& arguments = {},
                           Boxes boxes = Boxes::Unexpected);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    MainWindow& window() const { return *m_window; }
    const Directory& directory() const { return *m_window->directory(); }
    StringGrid& residentialGrid() const;
    QLineEdit& edit(const char* name) const;
    Clipboard& clipboard() const { return *m_clipboard; }

    // Runs the event loop until nothing is left to paint: until a turn paints nothing and the
    // residential grid, when shown, has painted. True when the grid was painted.
    bool paintPending();
    // Runs the event loop until the residential grid has painted; false after `seconds`.
    bool waitForGridPaint(double seconds);
    // Runs the event loop until no search of the window goes on and no long work runs.
    void waitForFills();

    // A key pressed and released as the keyboard delivers it: the key code with the character's
    // text, so that Cyrillic letters arrive too.
    static void typeKey(QWidget* target, const QString& text, int key = 0);
    // A key pressed where the keyboard focus is, or on the window when nothing has it.
    void pressKey(int key);

    // Empties the search line and the street edit, and both search-result caches by switching
    // the search mode (as the user would, with F12), ending in universal or detailed mode.
    void resetSearch(bool universal);

private:
    std::unique_ptr<MessageBoxes> m_boxes;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<InformationWindow> m_help;
    std::unique_ptr<NewDirectoryDialog> m_newBase;
    std::unique_ptr<Clipboard> m_clipboard;
    std::optional<WindowServices> m_services;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<PaintCounter> m_gridPaints;
    std::unique_ptr<PaintCounter> m_allPaints;
};

}  // namespace qd::bench
