#pragma once

// Modal message boxes of the three kinds the program shows. The windows ask through this
// interface, so that tests can answer with a scripted double instead of a real box.

#include <memory>
#include <string_view>

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace qd {

enum class Answer { Ok, Yes, No, Cancel };
enum class BoxKind { Error, Information, Confirm, ConfirmOrCancel, Choice };

// Texts are UTF-8; "\r\n" breaks a line.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // Error box with the button OK.
    virtual void error(std::string_view text) = 0;
    // Information box with the button OK.
    virtual void information(std::string_view text) = 0;
    // Yes and No; Esc and the close button answer No.
    virtual Answer confirm(std::string_view text) = 0;
    // Yes, No and Cancel; Esc and the close button answer Cancel.
    virtual Answer confirmOrCancel(std::string_view text) = 0;
    // A question answered by two buttons with the given captions: Yes for the first, No for the
    // second, which Esc and the close button answer too.
    virtual Answer choose(std::string_view text, std::string_view yesCaption,
                          std::string_view noCaption) = 0;
};

// The real boxes, modal over `parent`'s window, with Russian buttons. Each box shows the normal
// arrow cursor, also while a long operation holds the hourglass.
class QtMessageBoxes final : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* parent = nullptr) : m_parent(parent) {}

    void setParent(QWidget* parent) { m_parent = parent; }

    void error(std::string_view text) override;
    void information(std::string_view text) override;
    Answer confirm(std::string_view text) override;
    Answer confirmOrCancel(std::string_view text) override;
    Answer choose(std::string_view text, std::string_view yesCaption,
                  std::string_view noCaption) override;

private:
    QWidget* m_parent;
};

// The box of a kind as QtMessageBoxes shows it, and the answer that a click on `clicked` gives
// (Esc and the close button click nothing or the escape button). Apart so that the buttons can
// be checked without showing a box.
// The box is at least as wide as its title bar needs (titleBarWidth).
std::unique_ptr<QMessageBox> makeMessageBox(BoxKind kind, std::string_view text, QWidget* parent);
// The Choice box: Yes and No carry the given captions.
std::unique_ptr<QMessageBox> makeChoiceBox(std::string_view text, std::string_view yesCaption,
                                           std::string_view noCaption, QWidget* parent);
Answer answerOf(BoxKind kind, const QMessageBox& box, QAbstractButton* clicked);

// The width a title bar needs to show `window`'s title whole, as the desktop shows it (with the
// application's display name after it) beside its icon and buttons. The title bar's face is the
// desktop's; a bold face one step larger than the window's stands in for it.
int titleBarWidth(const QWidget& window);

}  // namespace qd
