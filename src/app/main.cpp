// The program qd: the window of the telephone directory.

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <cstring>
#include <memory>

#include "store/temporary_cleanup.h"
#include "window/dialogs/information_window.h"
#include "window/dialogs/new_directory_dialog.h"
#include "window/dialogs/splash_window.h"
#include "window/main/main_window.h"
#include "window/platform/clipboard.h"
#include "window/platform/message_boxes.h"
#include "window/platform/settings.h"
#include "window/towns/server_town_search.h"

namespace {

constexpr const char* kUsage =
    "Использование: qd [--screenshot КАРТИНКА] [--server ПОДКЛЮЧЕНИЕ] [ФАЙЛ.qd]\n"
    "Телефонный справочник. Открывает справочник ФАЙЛ.qd или тот, что был открыт последним;\n"
    "справочники рабочей папки (текущей папки программы) предлагаются в списке городов.\n"
    "\n"
    "  --help                  эта справка\n"
    "  --version               версия программы\n"
    "  --screenshot КАРТИНКА   сохранить снимок окна в файл и завершить работу;\n"
    "                          ФАЙЛ.qd может стоять до или после этого ключа\n"
    "  --server ПОДКЛЮЧЕНИЕ    искать по всем справочникам на сервере PostgreSQL:\n"
    "                          строка подключения libpq или service=ИМЯ; пароль\n"
    "                          берётся из ~/.pgpass, его в строке не пишут\n";

// --help and --version answer without a display.
bool answeredWithoutWindow(int argc, char* argv[]) {
    if (argc != 2) {
        return false;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("qd %s\n", QD_VERSION);
        return true;
    }
    return false;
}

// Qt's own texts (context menus of the edits and the like) in Russian, when installed.
void installRussianTranslation(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

// `--screenshot PICTURE` saves a picture of the window instead of running it; `--server CONNINFO`
// names the directory server the all-towns window searches. Either may stand before or after a
// directory file. The rest goes to the window as its command line.
struct CommandLine {
    QString screenshot;
    QString server;
    QStringList windowArguments;
    bool valid = true;
};

CommandLine readCommandLine(const QStringList& arguments) {
    CommandLine line;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString* value = arguments[i] == QStringLiteral("--screenshot") ? &line.screenshot
                         : arguments[i] == QStringLiteral("--server")   ? &line.server
                                                                        : nullptr;
        if (value == nullptr) {
            line.windowArguments << arguments[i];
        } else if (i + 1 < arguments.size() && value->isEmpty() && !arguments[i + 1].isEmpty()) {
            *value = arguments[++i];
        } else {
            line.valid = false;
        }
    }
    return line;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (answeredWithoutWindow(argc, argv)) {
        return 0;
    }
    QApplication app(argc, argv);
    const CommandLine commandLine = readCommandLine(QApplication::arguments());
    if (!commandLine.valid) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!commandLine.server.isEmpty() && !qd::serverSearchBuilt()) {
        std::fputs("qd: программа собрана без поиска на сервере справочников (--server)\n", stderr);
        return 2;
    }
    qd::installTemporaryFileCleanup();
    auto splash = std::make_unique<qd::SplashWindow>();
    splash->showAndPaint();

    // Both dialogs exist before the main window: loading may open the first and writes into
    // the second.
    qd::QtMessageBoxes boxes;
    qd::InformationWindow help;
    qd::NewDirectoryDialog newBase(help, boxes);

    QApplication::setApplicationName(QStringLiteral("qd"));
    installRussianTranslation(app);
    const auto settings = qd::QtSettingsStore::forCurrentUser();

    qd::MainWindow window;
    boxes.setParent(&window);
    qd::SystemClipboard clipboard;
    qd::WindowServices services{boxes, *settings, help, newBase, clipboard, {}, {}, {}, {}, {}, {}};
    services.arguments = commandLine.windowArguments;
    services.server = commandLine.server;
    services.programPath = QApplication::applicationFilePath();
    // Queued, so that an end asked for before the event loop runs still ends it.
    services.endProgram = [](int exitCode) {
        QMetaObject::invokeMethod(
            qApp, [exitCode] { QApplication::exit(exitCode); }, Qt::QueuedConnection);
    };
    QObject::connect(&window, &qd::MainWindow::startedUp, &window, [&] {
        window.show();
        // The window's keys are its shortcuts, which answer only in the active window; a desktop
        // without a window manager activates nothing by itself.
        window.activateWindow();
        if (const QString screenshot = commandLine.screenshot; !screenshot.isEmpty()) {
            QTimer::singleShot(500, &window, [&window, screenshot] {
                const bool saved = window.grab().save(screenshot);
                QApplication::exit(saved ? 0 : 1);
            });
        }
    });
    window.start(services);
    splash.reset();  // the load shows its own while it runs
    return QApplication::exec();
}
