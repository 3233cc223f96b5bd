#pragma once

// The key table's keys as Qt's key sequences.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <string_view>

#include "window/platform/key_table.h"
#include "window/platform/text_conversion.h"

namespace qd {

inline QList<QKeySequence> keySequencesOf(std::string_view keys) {
    return QKeySequence::listFromString(fromUtf8(keys), QKeySequence::PortableText);
}

// The keys of an action or shortcut of the main window.
inline QList<QKeySequence> keySequences(std::string_view command) {
    return keySequencesOf(keysOf(command));
}

}  // namespace qd
