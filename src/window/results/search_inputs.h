#pragma once

// What both result tables search with besides their own detail edits: the search line of
// universal mode and the mode. The search controller sets the mode; the tables only read it.

#include <QLineEdit>
#include <QSignalBlocker>
#include <QString>

namespace qd {

class SearchInputs {
public:
    explicit SearchInputs(QLineEdit& searchLine) : m_searchLine(searchLine) {}

    QLineEdit& searchLine() const { return m_searchLine; }
    bool universal() const { return m_universal; }
    void setUniversal(bool universal) { m_universal = universal; }

private:
    QLineEdit& m_searchLine;
    bool m_universal = true;
};

// Sets the text of a search input without the search its change would start.
inline void setTextQuietly(QLineEdit* edit, const QString& text) {
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

}  // namespace qd
