#pragma once

// What both result tables search with besides their own detail edits: the search line of
// universal mode, the mode, and the quiet flag under which the program's own changes of a search
// input fill nothing.

#include <QLineEdit>
#include <QString>

namespace qd {

struct SearchInputs {
    QLineEdit* searchLine = nullptr;
    bool universal = true;
    bool quiet = false;
};

// Sets the text of a search input without filling a table for the change.
inline void setTextQuietly(SearchInputs& inputs, QLineEdit* edit, const QString& text) {
    const bool wasQuiet = inputs.quiet;
    inputs.quiet = true;
    edit->setText(text);
    inputs.quiet = wasQuiet;
}

}  // namespace qd
