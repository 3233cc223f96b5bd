#include "window/platform/message_boxes.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QString>
#include <array>
#include <span>

#include "window/platform/cursor_guard.h"
#include "window/platform/text_conversion.h"

namespace qd {
namespace {

// Ties a Qt button to its UTF-8 caption and to the answer it stands for; the Qt button is the key
// by which a click is looked up.
struct BoxButton {
    QMessageBox::StandardButton button;
    const char* caption;
    Answer answer;
};

constexpr BoxButton kOk{QMessageBox::Ok, "ОК", Answer::Ok};
// Alt with the marked letter presses a button, as Qt's own translations mark them.
constexpr BoxButton kYes{QMessageBox::Yes, "&Да", Answer::Yes};
constexpr BoxButton kNo{QMessageBox::No, "&Нет", Answer::No};
constexpr BoxButton kCancel{QMessageBox::Cancel, "&Отмена", Answer::Cancel};

// BoxLook keeps only a span into these arrays, so they need static storage; a local array would
// leave the span dangling.
constexpr std::array kOkOnly{kOk};
constexpr std::array kYesNo{kYes, kNo};
constexpr std::array kYesNoCancel{kYes, kNo, kCancel};

// The buttons left to right; the first is the default, the last answers Esc and the close button.
struct BoxLook {
    QMessageBox::Icon icon;
    const char* title;
    std::span<const BoxButton> buttons;
};

BoxLook lookOf(BoxKind kind) {
    switch (kind) {
        case BoxKind::Error:
            return {QMessageBox::Critical, "Ошибка", kOkOnly};
        case BoxKind::Information:
            return {QMessageBox::Information, "Информация", kOkOnly};
        // Choice shares the look of Confirm, because makeChoiceBox changes only the captions and
        // the answers stay Yes and No.
        case BoxKind::Confirm:
        case BoxKind::Choice:
            return {QMessageBox::Question, "Подтверждение", kYesNo};
        case BoxKind::ConfirmOrCancel:
            break;
    }
    return {QMessageBox::Question, "Подтверждение", kYesNoCancel};
}

// The boxes break lines at "\n"; a CR left in would show as a stray sign.
QString boxText(std::string_view text) {
    // Only the pair is replaced; a lone CR or a lone line feed passes through unchanged.
    QString result = fromUtf8(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

// The title bar's icon, its three buttons and its margins.
constexpr int kTitleBarControls = 160;

// A box sizes itself to its text; a spacer across the whole grid keeps it wide enough for more.
void keepAtLeastWide(QMessageBox& box, int width) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid != nullptr) {
        // Row rowCount() is one past the last, so the spacer gets a row of its own with no height.
        // The layout takes ownership of it.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

Answer ask(BoxKind kind, QMessageBox& box) {
    const CursorGuard arrow(Qt::ArrowCursor);
    box.exec();
    return answerOf(kind, box, box.clickedButton());
}

Answer ask(QWidget* parent, BoxKind kind, std::string_view text) {
    // The temporary box lives until the end of this full expression, so it outlasts both exec and
    // the reading of the clicked button.
    return ask(kind, *makeMessageBox(kind, text, parent));
}

}  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(BoxKind kind, std::string_view text, QWidget* parent) {
    const BoxLook look = lookOf(kind);
    auto box = std::make_unique<QMessageBox>(look.icon, QString::fromUtf8(look.title),
                                             boxText(text), QMessageBox::NoButton, parent);
    for (const BoxButton& b : look.buttons) {
        // Changing the text leaves the button's standard identity alone, which answerOf relies on.
        box->addButton(b.button)->setText(QString::fromUtf8(b.caption));
    }
    // For Yes, No and Cancel this makes Yes the default and Cancel the escape button; with OK
    // alone, both roles fall to the same button.
    box->setDefaultButton(look.buttons.front().button);
    box->setEscapeButton(look.buttons.back().button);
    keepAtLeastWide(*box, titleBarWidth(*box));
    return box;
}

std::unique_ptr<QMessageBox> makeChoiceBox(std::string_view text, std::string_view yesCaption,
                                           std::string_view noCaption, QWidget* parent) {
    auto box = makeMessageBox(BoxKind::Choice, text, parent);
    // Both lookups succeed because the Choice look holds a Yes and a No button.
    box->button(QMessageBox::Yes)->setText(fromUtf8(yesCaption));
    box->button(QMessageBox::No)->setText(fromUtf8(noCaption));
    return box;
}

// A null or foreign button has the standard button NoButton, which no look contains, so the last
// answer is returned: Cancel for ConfirmOrCancel, No for Confirm, Ok for Error.
Answer answerOf(BoxKind kind, const QMessageBox& box, QAbstractButton* clicked) {
    const auto buttons = lookOf(kind).buttons;
    const auto standard = box.standardButton(clicked);
    for (const BoxButton& b : buttons) {
        if (b.button == standard) {
            return b.answer;
        }
    }
    return buttons.back().answer;
}

// Qt adds the display name after a title only when one was set, which makes it differ from the
// application name.
int titleBarWidth(const QWidget& window) {
    QString title = window.windowTitle();
    const QString displayName = QGuiApplication::applicationDisplayName();
    if (displayName != QGuiApplication::applicationName() && !title.endsWith(displayName)) {
        title += QStringLiteral(" — ") + displayName;
    }
    QFont face = window.font();
    face.setBold(true);
    // A font sized in pixels reports a point size of -1, so the step is then taken in pixels. A 9
    // point face is measured at 10 points, and a title 200 pixels wide gives 360 with the
    // controls.
    if (face.pointSizeF() > 0) {
        face.setPointSizeF(face.pointSizeF() + 1);
    } else {
        face.setPixelSize(face.pixelSize() + 1);
    }
    return QFontMetrics(face).horizontalAdvance(title) + kTitleBarControls;
}

void QtMessageBoxes::error(std::string_view text) {
    ask(m_parent, BoxKind::Error, text);
}

void QtMessageBoxes::information(std::string_view text) {
    ask(m_parent, BoxKind::Information, text);
}

Answer QtMessageBoxes::confirm(std::string_view text) {
    return ask(m_parent, BoxKind::Confirm, text);
}

Answer QtMessageBoxes::confirmOrCancel(std::string_view text) {
    return ask(m_parent, BoxKind::ConfirmOrCancel, text);
}

Answer QtMessageBoxes::choose(std::string_view text, std::string_view yesCaption,
                              std::string_view noCaption) {
    // Builds the box itself, since the ask that takes a parent has no way to pass captions.
    return ask(BoxKind::Choice, *makeChoiceBox(text, yesCaption, noCaption, m_parent));
}

}  // namespace qd
