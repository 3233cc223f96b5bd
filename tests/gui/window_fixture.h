#pragma once

// A main window started as the program starts it, in a throwaway working folder, with scripted
// message boxes, settings held in memory and a modem port without devices. Ending the program
// is recorded in `ended`.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <optional>
#include <string_view>

#include "doubles/memory_clipboard.h"
#include "doubles/memory_settings_store.h"
#include "doubles/scripted_message_boxes.h"
#include "doubles/test_directory.h"
#include "scripted_modem_port.h"
#include "store/cp1251.h"
#include "store/loader.h"
#include "window/dialogs/information_window.h"
#include "window/dialogs/new_directory_dialog.h"
#include "window/main/main_window.h"
#include "window/platform/string_grid.h"
#include "window/platform/text_conversion.h"

namespace qd::test {

class WindowFixture {
public:
    static constexpr int kLongestWork = 60000;  // milliseconds

    WindowFixture() {
        services.workingFolder = m_folder.path();
        services.modemPort = [this] { return std::make_unique<ScriptedModemPort>(modemJournal); };
    }

    QDir folder() const { return QDir(m_folder.path()); }

    // Whether the directory file `name` in the folder loads and its `table` holds `text`.
    bool fileHolds(const QString& name, TableKind table, const QString& text) const {
        const LoadResult loaded = loadDirectory(folder().filePath(name).toStdString());
        if (!loaded.usable()) {
            return false;
        }
        const auto bytes = loaded.directory->table(table).store.bytes();
        const std::string_view stored(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return stored.find(utf8ToCp1251(text.toStdString())) != std::string_view::npos;
    }

    void addDirectory(const QString& name, const TestDirectory& directory) {
        QVERIFY(writeTestDirectory(folder(), name, directory));
    }

    // Creates the window and begins its start-up with `arguments` as the command line.
    void beginStart(const QStringList& arguments = {}) {
        window = std::make_unique<MainWindow>();
        services.arguments = arguments;
        services.programPath = QStringLiteral("/usr/bin/qd");
        ended.reset();
        services.endProgram = [this](int exitCode) { ended = exitCode; };
        window->start(services);
    }
    // The same, and once the start-up is done, shows the window unless the program ended.
    void start(const QStringList& arguments = {}) {
        beginStart(arguments);
        QTRY_VERIFY_WITH_TIMEOUT(window->hasStarted() || ended, kLongestWork);
        if (ended) {
            return;
        }
        window->show();
        window->activateWindow();  // an X server without a window manager activates nothing
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // Until the long work a command started (a switch, a restore, an optimisation) is done.
    void settle() const {
        QTRY_VERIFY_WITH_TIMEOUT(!window->busy(), kLongestWork);
        QCoreApplication::processEvents();
    }
    // A close asked for, and the save it may have started done: true when the window closed.
    bool closeWindow() const {
        window->close();
        settle();
        return !window->isVisible();
    }
    // A directory chosen in the chooser, and the switch to it done.
    void choose(const QString& entry) const {
        townBox()->setCurrentIndex(townBox()->findText(entry));
        settle();
    }
    // An action triggered, and the long work it started done.
    void run(const char* action) const {
        control<QAction>(action)->trigger();
        settle();
    }

    // The window started on one small town, «Город».
    void startWithSmallTown() {
        addDirectory(QStringLiteral("Город"), smallTown());
        start();
    }

    // Text typed key by key into `widget`; Cyrillic too, which QTest::keyClicks cannot send.
    static void type(QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
    }

    // Opens the residential grid's editor on a cell and types `text` over what it holds; the
    // editor stays open.
    QLineEdit* typeOverCell(int col, int row, const QString& text) const {
        StringGrid* grid = homeTB();
        grid->setFocus();
        grid->setCurrentCell(col, row);
        grid->openEditor();
        auto* editor = grid->findChild<QLineEdit*>();
        editor->selectAll();
        type(editor, text);
        return editor;
    }
    // The same, then closes the editor: the record holds the text.
    void replaceCell(int col, int row, const QString& text) const {
        typeOverCell(col, row, text);
        homeTB()->closeEditor();
    }

    // Cancels the new-directory dialog as soon as it opens.
    void cancelNewDirectoryDialog() {
        auto* timer = new QTimer(&newBase);
        QObject::connect(timer, &QTimer::timeout, &newBase, [this, timer] {
            if (newBase.isVisible()) {
                newBase.reject();
                timer->deleteLater();
            }
        });
        timer->start(10);
    }

    // The tab of a table chosen with the mouse.
    void clickTab(int index) const {
        QTabBar* bar = control<QTabWidget>("HomePage")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    // A key pressed where the keyboard focus is.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target != nullptr ? target : window.get(), key, modifiers);
    }

    template <class T>
    T* control(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr) {
            qFatal("no control %s", name);
        }
        return found;
    }

    StringGrid* homeTB() const { return control<StringGrid>("HomeTB"); }
    StringGrid* orgTb() const { return control<StringGrid>("OrgTb"); }
    QLineEdit* edit(const char* name) const { return control<QLineEdit>(name); }
    QString counter() const { return control<QLabel>("Label12")->text(); }
    int activeTab() const { return control<QTabWidget>("HomePage")->currentIndex(); }
    QComboBox* townBox() const { return control<QComboBox>("TownBox"); }

    // The title as the desktop shows it: Qt's mark of unsaved changes applied.
    QString shownTitle() const {
        QString title = window->windowTitle();
        return title.replace(QStringLiteral("[*]"),
                             window->isWindowModified() ? QStringLiteral("*") : QString());
    }
    // The title of a test directory with this caption.
    static QString titled(const QString& caption) {
        return caption + QStringLiteral(" — Телефонный справочник");
    }

    // A cell as the user reads it.
    static QString cell(const StringGrid* grid, int col, int row) {
        return fromCp1251(grid->cell(col, row));
    }
    // The texts of one column from row 1 down.
    static QStringList column(const StringGrid* grid, int col) {
        QStringList texts;
        for (int row = grid->fixedRows(); row < grid->rowCount(); ++row) {
            texts << cell(grid, col, row);
        }
        return texts;
    }

    ScriptedMessageBoxes boxes;
    MemorySettingsStore settings;
    InformationWindow help;
    NewDirectoryDialog newBase{help, boxes};
    MemoryClipboard clipboard;
    WindowServices services{boxes, settings, help, newBase, clipboard, {}, {}, {}, {}, {}, {}};
    Journal modemJournal;
    std::unique_ptr<MainWindow> window;
    std::optional<int> ended;  // the exit code the program ended with

private:
    QTemporaryDir m_folder;
};

}  // namespace qd::test
