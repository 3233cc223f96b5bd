#pragma once

// The information window: the information text with the loaded directory's description, or the
// help for the new-directory dialog. It lives from start to exit, is never modal, and closing it
// only hides it.

#include <QDialog>
#include <string_view>

class QPlainTextEdit;

namespace qd {

class THelpDlg : public QDialog {
    Q_OBJECT

public:
    explicit THelpDlg(QWidget* parent = nullptr);

    // Hides the new-directory help, so the information text shows, and shows the window.
    void showInformation();
    // Shows the window with the new-directory help over the information text.
    void showNewDirectoryHelp();

    // What loading does with the directory's description (Windows-1251): word wrap on, the lines
    // from the description line up to the marker line replaced by the description and one empty
    // line.
    void insertDescription(std::string_view description);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void showWindow();

    QPlainTextEdit* m_memo1;
    QPlainTextEdit* m_memo2;
};

}  // namespace qd
