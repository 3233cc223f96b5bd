/*
 * Shows one dialog with two read-only texts in almost the same place: the program information, and
 * the new-directory help that is shown or hidden over it. The constructor fills both and rewrites
 * the keys section from the window's key table. A directory's description waits in
 * m_pendingDescription until the window is visible or about to be shown, then replaces the lines
 * in front of the marker line. These edits address lines by block number, so a removal or
 * insertion shifts the numbers of the lines behind it.
 */
#include "window/dialogs/information_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <utility>
#include <vector>

#include "store/information_text.h"
#include "window/platform/key_sequences.h"
#include "window/platform/key_table.h"
#include "window/platform/palette_colours.h"
#include "window/platform/text_conversion.h"
#include "window/platform/window_look.h"

namespace qd {
namespace {

// The line breaks and leading spaces are the layout itself: Memo2 shows these lines with wrapping
// off, one paragraph per entry.
constexpr std::string_view kNewDirectoryHelp[] = {
    "В этом окне задаются параметры новой",
    "                         телефонной базы.",
    "",
    " Поле \"Имя базы\" задает наименование файла ",
    "базы и имя, появляющееся в списке городов. ",
    "",
    "Значение поля \"Количество цифр в номере\"",
    "используется при поиске абонента по номеру",
    "телефона для автоматического переключения",
    "между базами организаций и квартирных",
    "телефонов.",
    "",
    "Поле \"Заголовок окна программы\" задает",
    "текст в заголовке окна программы при",
    "загрузке данной базы. ",
    "",
    "Поле \"Описание\" преднозначено для ввода",
    "информации о базе, отображающейся в окне",
    "\"Информация\" и в подсказке, появляющейся",
    "при задержке мышки на строке выбора",
    "города.",
    "",
    "Области \"Поля для квартирных телефонов\"",
    "и \"Поля для телефонов организаций\" служат",
    "для определения полей в новой базе данных. ",
};

// The texts lie on the window's face, in a colour that reads there. The colours are read from
// the window: a new palette reaches the controls inside only after the window.
void showOnTheButtonFace(QPlainTextEdit& memo) {
    QPalette palette = memo.window()->palette();
    // A text edit paints its background with Base, so giving Base the button colour makes it blend
    // into the window.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    palette.setColor(QPalette::Text, readableColour(palette.color(QPalette::ButtonText),
                                                    palette.color(QPalette::Button)));
    memo.setPalette(palette);
}

QPlainTextEdit* makeMemo(QWidget* parent, const char* name, const QRect& place,
                         QPlainTextEdit::LineWrapMode wrap) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setGeometry(place);
    memo->setReadOnly(true);
    // Without this the text would keep the Tab key for itself and the keyboard focus could not
    // leave it.
    memo->setTabChangesFocus(true);
    memo->setUndoRedoEnabled(false);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(wrap);
    showOnTheButtonFace(*memo);
    return memo;
}

// Removes the paragraph together with one line break, so that the lines behind it move up by one
// and no empty line stays.
void removeLine(QTextDocument& document, int index) {
    const QTextBlock block = document.findBlockByNumber(index);
    QTextCursor cursor(&document);
    if (block.next().isValid()) {
        cursor.setPosition(block.position());
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else {
        // The last line takes the line break before it along.
        cursor.setPosition(block.position() - 1);
        // The block's length counts its closing separator, hence the -1. With the lines "ab" and
        // "cd", the last block has position 3 and length 3: the selection runs from 2 to 5, which
        // is the break and "cd".
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
}

// Inserted text is plain, whatever the neighbouring lines look like.
void insertLine(QTextDocument& document, int index, const QString& text) {
    QTextCursor cursor(&document);
    const QTextBlock block = document.findBlockByNumber(index);
    // An index equal to the block count finds no block, and the text becomes a new last line.
    // Otherwise the new line takes the index and the line that had it moves down.
    if (block.isValid()) {
        cursor.setPosition(block.position());
        cursor.insertText(text, QTextCharFormat());
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    } else {
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertText(text, QTextCharFormat());
    }
}

// Merging changes the weight alone and leaves the rest of the characters' format as it was.
void makeBold(const QTextBlock& block) {
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
}

}  // namespace

// Both texts and the button are placed with the same form scale. Unscaled, the texts end at 368 or
// above, the button starts at 369 and its 25 units reach the window's height of 394.
InformationWindow::InformationWindow(QWidget* parent)
    : QDialog(parent),
      m_memo1(makeMemo(this, "Memo1", scaled(QRect(42, 8, 377, 360), formScale(font())),
                       QPlainTextEdit::WidgetWidth)),
      m_memo2(makeMemo(this, "Memo2", scaled(QRect(43, 8, 377, 358), formScale(font())),
                       QPlainTextEdit::NoWrap)) {
    setObjectName(QStringLiteral("HelpDlg"));
    setWindowTitle(QStringLiteral("Информация"));
    setWindowIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    const double scale = formScale(font());
    setFixedSize(scaled(QSize(420, 394), scale));

    auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton),
                               QStringLiteral("Все ясно"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setGeometry(scaled(QRect(1, 369, 417, 25), scale));
    ok->setFlat(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);

    for (std::string_view line : kNewDirectoryHelp) {
        m_memo2->appendPlainText(fromUtf8(line));
    }
    // Appending leaves the view free to follow the end of the text; this brings the first line
    // back into sight.
    m_memo2->moveCursor(QTextCursor::Start);
    m_memo2->hide();
    // Key presses go to the text that has the focus, so the dialog sees them first only through a
    // filter on each.
    m_memo1->installEventFilter(this);
    m_memo2->installEventFilter(this);
    start();
}

// Each line becomes one paragraph, so the last block is the line just added when its heading is
// made bold. The keys are listed here, before a description can be inserted and bring text of its
// own into the search for the heading.
void InformationWindow::start() {
    const std::vector<std::string> lines = information_text::restoredLines();
    for (std::size_t index = 0; index < lines.size(); ++index) {
        m_memo1->appendPlainText(fromCp1251(lines[index]));
        if (information_text::isHeading(index, lines[index])) {
            makeBold(m_memo1->document()->lastBlock());
        }
    }
    listKeys();
    m_memo1->moveCursor(QTextCursor::Start);
}

// The keys section lists every key of the main window, from the table its actions take them
// from: its lines after the heading and an empty line, up to the next empty line, are replaced.
void InformationWindow::listKeys() {
    QTextDocument& document = *m_memo1->document();
    const QTextBlock heading = document.find(QStringLiteral("КЛАВИШИ")).block();
    if (!heading.isValid()) {
        return;
    }
    // With the heading in block 10, block 11 is the empty line and the list starts at 12.
    int line = heading.blockNumber() + 2;
    while (line < document.blockCount() && !document.findBlockByNumber(line).text().isEmpty()) {
        // The index stays the same because the next line moves into it. The loop ends at an empty
        // line or at the end of the text, and insertLine can continue from either.
        removeLine(document, line);
    }
    for (const WindowKey& key : windowKeys()) {
        QStringList keys;
        for (const QKeySequence& sequence : keySequencesOf(key.keys)) {
            keys << sequence.toString(QKeySequence::NativeText);
        }
        const QString what = fromUtf8(key.what);
        // Two sequences give "A, B — what"; a key without any gives its description alone.
        // Advancing the index after each insertion keeps the table's order.
        insertLine(
            document, line++,
            keys.isEmpty() ? what : keys.join(QStringLiteral(", ")) + QStringLiteral(" — ") + what);
    }
}

void InformationWindow::showInformation() {
    m_memo2->hide();
    showWindow();
}

void InformationWindow::showNewDirectoryHelp() {
    m_memo2->show();
    showWindow();
}

// Over a modal dialog (F1 in the new-directory dialog) the window is modal itself: that dialog
// would block it otherwise, and it could be neither scrolled nor closed.
void InformationWindow::showWindow() {
    // This comes before show(), so the window never appears with the previous directory's
    // description.
    writePendingDescription();
    QWidget* modal = QApplication::activeModalWidget();
    const bool overModal = modal != nullptr && modal != this;
    // Qt applies a changed modality only when a window is shown anew, hence the hide before the
    // change and the show() below. When the modality already fits, a visible window is just
    // raised, without flicker.
    if (isModal() != overModal) {
        hide();
        setWindowModality(overModal ? Qt::ApplicationModal : Qt::NonModal);
    }
    show();
    raise();
    activateWindow();
}

// While the window is hidden the text is only kept: several directories loaded in that time
// overwrite one another, and the last one is written at the next showing.
void InformationWindow::insertDescription(std::string_view description) {
    m_pendingDescription = fromCp1251(description);
    if (isVisible()) {
        writePendingDescription();
    }
}

// Lines are paragraphs, so the text is edited paragraph by paragraph however it wraps.
void InformationWindow::writePendingDescription() {
    if (!m_pendingDescription) {
        return;
    }
    // Taking the text out of the optional makes the next call return early, so showing the window
    // again does not insert the description twice.
    const QString description = *std::exchange(m_pendingDescription, std::nullopt);
    using information_text::kDescriptionLine;
    QTextDocument& document = *m_memo1->document();
    const QString marker = fromUtf8(information_text::kDescriptionMarker);
    // The marker line itself stays, which lets the next description find the end of this one and
    // replace it. Without a marker the block count ends the loop.
    while (document.blockCount() > kDescriptionLine &&
           !document.findBlockByNumber(kDescriptionLine).text().contains(marker)) {
        removeLine(document, kDescriptionLine);
    }
    // Both insertions use the same index, so the later one ends up on top: the description first,
    // then the empty line, then the marker line. Line breaks inside the description make further
    // paragraphs.
    insertLine(document, kDescriptionLine, QString());
    insertLine(document, kDescriptionLine, description);
}

// Enter and Esc close the window from either text; Tab moves on to the button.
bool InformationWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            close();
            // The key is used up here and does not reach the text as well.
            return true;
        default:
            return QDialog::eventFilter(watched, event);
    }
}

// A theme changed while the program runs.
void InformationWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The window's own palette is already the new one at this point, so both texts can take their
    // colours from it again; the palettes set on them earlier hold the old colours.
    if (event->type() == QEvent::PaletteChange) {
        for (QPlainTextEdit* memo : {m_memo1, m_memo2}) {
            showOnTheButtonFace(*memo);
        }
    }
}

}  // namespace qd
