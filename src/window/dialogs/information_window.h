#pragma once

// The information window: the information text with the loaded directory's description, or the
// help for the new-directory dialog. The information text is plain, its paragraphs wrap to the
// window's width and only its headings are bold. The window lives from start to exit, is modal
// only over a modal dialog, and closing it only hides it.

#include <QDialog>
#include <QString>
#include <optional>
#include <string_view>

class QPlainTextEdit;

namespace qd {

class InformationWindow : public QDialog {
    Q_OBJECT

public:
    explicit InformationWindow(QWidget* parent = nullptr);

    // Hides the new-directory help, so the information text shows, and shows the window.
    void showInformation();
    // Shows the window with the new-directory help over the information text.
    void showNewDirectoryHelp();

    // What loading does with the directory's description (Windows-1251): the paragraphs from
    // the description's place up to the marker line replaced by the description and one empty
    // line. A hidden window takes it in as it is shown.
    void insertDescription(std::string_view description);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void start();
    void listKeys();
    void showWindow();
    void writePendingDescription();

    QPlainTextEdit* m_memo1;
    QPlainTextEdit* m_memo2;
    std::optional<QString> m_pendingDescription;
};

}  // namespace qd
