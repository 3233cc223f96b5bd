/*
 * Shows a caption on a small panel and ties the wait cursor and an application-wide event filter
 * to its being shown. Showing the window takes both, and hiding it gives them back, unless it
 * hides only to make room for a modal window: then both stay, so that the filter can notice when
 * that window goes. m_steppedAside tells the two kinds of hiding apart and must be set or cleared
 * before hide() is called. dismiss() ends the shown and the stepped-aside state alike.
 */
#include "window/dialogs/splash_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QWindow>
#include <chrono>

#include "window/platform/palette_colours.h"
#include "window/platform/window_look.h"

namespace qd {
namespace {

constexpr std::chrono::milliseconds kLongestExposureWait{1000};

struct SplashColours {
    QColor face;
    QColor text;
    QColor edge;
};

// The form's navy on grey with a white edge under a light palette. Under a dark one the panel
// takes the palette's face, the navy moves towards white as far as it must to read there, and the
// edge is the palette's shadow, moved as far as it must be for the text to stand out from it.
SplashColours splashColours(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    // The palette counts as light when its background is lighter than its text, as with a
    // lightness of 255 against 0.
    const bool light = window.lightness() > palette.color(QPalette::WindowText).lightness();
    const QColor face = light ? QColor(0xC0, 0xC0, 0xC0) : window;
    const QColor text = readableColour(QColor(0x00, 0x00, 0x80), face);
    return {face, text,
            light ? QColor(Qt::white) : readableColour(palette.color(QPalette::Shadow), text)};
}

QFrame* makePanel(QWidget* parent, const QRect& place, const QColor& face) {
    auto* panel = new QFrame(parent);
    panel->setGeometry(place);
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    // A plain frame does not paint its palette's window colour by itself, so without this the face
    // colour would not show.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, face);
    panel->setPalette(palette);
    return panel;
}

// One of the two labels that together give the text its edge.
QLabel* makeLabel(QWidget* parent, const char* name, QPoint at, const QColor& colour) {
    auto* label = new QLabel(SplashWindow::loadingCaption(), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(QRect(at, QSize(208, 16)));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(designFontPixels(13, true));
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

}  // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashForm"));
    setFixedSize(218, 24);
    const SplashColours colours = splashColours(palette());
    QFrame* outer = makePanel(this, rect(), colours.face);
    // The outer panel is 218 by 24. Taking one pixel off each side leaves 216 by 22, so the outer
    // panel's line stays visible around the inner one.
    QFrame* inner = makePanel(outer, outer->rect().adjusted(1, 1, -1, -1), colours.face);
    inner->setFrameStyle(QFrame::NoFrame);
    // Both labels carry the same text, the edge colour one pixel up and left of the text colour.
    // The later sibling is drawn on top, so the order of these two lines matters.
    m_label3 = makeLabel(inner, "Label3", QPoint(2, 2), colours.edge);
    m_label1 = makeLabel(inner, "Label1", QPoint(3, 3), colours.text);
}

QString SplashWindow::loadingCaption() {
    return QStringLiteral("Загрузка справочника...");
}

void SplashWindow::setSplashCaption(const QString& caption) {
    m_label1->setText(caption);
    m_label3->setText(m_label1->text());
}

QString SplashWindow::splashCaption() const {
    return m_label1->text();
}

void SplashWindow::showAndPaint() {
    centreOnScreen(this);
    show();
    QElapsedTimer waited;
    waited.start();
    // Exposure is reported through events, so they have to be run here for the wait to end. User
    // input is left in the queue for the event loop. The time limit keeps start-up going when the
    // desktop does not expose the window.
    while (windowHandle() != nullptr && !windowHandle()->isExposed() &&
           waited.elapsed() < kLongestExposureWait.count()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    repaint();
}

void SplashWindow::showModal() {
    // Modality has to be set before the window is shown: a change to a visible window has no
    // effect.
    setWindowModality(Qt::ApplicationModal);
    centreOnScreen(this);
    show();
}

void SplashWindow::dismiss() {
    m_steppedAside = false;
    if (isVisible()) {
        hide();
    } else {
        // A window that has stepped aside is already hidden, so hide() would send no hide event
        // and the hourglass and filter would stay.
        stopWatching();
    }
}

// Every modal window shown meanwhile is watched for, so that the splash can step aside.
void SplashWindow::showEvent(QShowEvent* event) {
    // On coming back from a step aside the hourglass is still held, and a second one must not be
    // stacked on it. Installing the filter again does no harm, as Qt keeps one entry per filter
    // object.
    if (!m_hourglass) {
        m_hourglass.emplace(Qt::WaitCursor);
    }
    qApp->installEventFilter(this);
    QWidget::showEvent(event);
}

void SplashWindow::hideEvent(QHideEvent* event) {
    if (!m_steppedAside) {
        stopWatching();
    }
    QWidget::hideEvent(event);
}

void SplashWindow::stopWatching() {
    m_hourglass.reset();
    qApp->removeEventFilter(this);
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool showOrHide = event->type() == QEvent::Show || event->type() == QEvent::Hide;
    // The splash may itself be modal after showModal(), so its own show and hide must not count.
    // The widget check makes the cast below valid.
    if (showOrHide && watched != this && watched->isWidgetType()) {
        const auto* window = static_cast<const QWidget*>(watched);
        if (window->isWindow() && window->isModal()) {
            if (event->type() == QEvent::Show) {
                stepAside();
            } else {
                comeBackAfter(window);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SplashWindow::stepAside() {
    // A second modal window over the first finds the splash hidden already and changes nothing.
    if (isVisible()) {
        m_steppedAside = true;
        hide();
    }
}

void SplashWindow::comeBackAfter(const QWidget* modal) {
    if (!m_steppedAside) {
        return;
    }
    // With a dialog A and a message box B over it, closing B finds A still visible and the splash
    // stays away; closing A finds none and brings it back. The closing window itself is left out
    // of the search.
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window != modal && window->isVisible() && window->isModal()) {
            return;
        }
    }
    m_steppedAside = false;
    show();
    repaint();
}

}  // namespace qd
