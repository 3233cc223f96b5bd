// The program qd: the window of the telephone directory.

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <memory>

#include "app/main_window.h"
#include "dialogs/help_dialog.h"
#include "dialogs/new_base_dialog.h"
#include "dialogs/splash_form.h"
#include "platform/message_boxes.h"
#include "platform/window_look.h"

namespace {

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
    QApplication app(argc, argv);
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

    qd::TForm1 window;
    boxes.setParent(&window);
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
