// The program qd: the window of the telephone directory.

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/main_window.h"
#include "dialogs/help_dialog.h"
#include "dialogs/new_base_dialog.h"
#include "dialogs/splash_form.h"
#include "platform/clipboard.h"
#include "platform/message_boxes.h"
#include "platform/settings.h"
#include "platform/window_look.h"
#include "store/temporary_cleanup.h"

namespace {

constexpr const char* kUsage =
    "Использование: qd [ФАЙЛ.qd]\n"
    "Телефонный справочник. Открывает справочник ФАЙЛ.qd или тот, что был открыт последним;\n"
    "справочники рабочей папки (текущей папки программы) предлагаются в списке городов.\n"
    "\n"
    "  --help                  эта справка\n"
    "  --version               версия программы\n"
    "  --screenshot КАРТИНКА   сохранить снимок окна в файл и завершить работу\n";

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

// `qd --screenshot FILE` saves a picture of the window instead of running it.
QString screenshotFile(const QStringList& arguments) {
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--screenshot")) {
        return arguments[2];
    }
    return {};
}

}  // namespace

int main(int argc, char* argv[]) {
    if (answeredWithoutWindow(argc, argv)) {
        return 0;
    }
    QApplication app(argc, argv);
    qd::installTemporaryFileCleanup();
    QApplication::setFont(qd::designFont(8));
    auto splash = std::make_unique<qd::TSplashForm>();
    splash->showAndPaint();

    // Both dialogs exist before the main window: loading may open the first and writes into
    // the second.
    qd::QtMessageBoxes boxes;
    qd::THelpDlg help;
    qd::TOKBottomDlg newBase(help, boxes);

    QApplication::setApplicationName(QStringLiteral("qd"));
    installRussianTranslation(app);
    const auto settings = qd::QtSettingsStore::forCurrentUser();

    qd::TForm1 window;
    boxes.setParent(&window);
    qd::SystemClipboard clipboard;
    qd::WindowServices services{boxes, *settings, help, newBase, clipboard, {}, {}, {}};
    services.arguments = QApplication::arguments().mid(1);
    services.programPath = QApplication::applicationFilePath();
    services.endProgram = [] { std::exit(0); };
    window.FormCreate(services);
    splash.reset();

    window.show();
    const QString screenshot = screenshotFile(QApplication::arguments());
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(500, &window, [&window, screenshot] {
            const bool saved = window.grab().save(screenshot);
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return QApplication::exec();
}
