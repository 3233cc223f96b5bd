#pragma once

// The main window's title for a loaded directory. Qt appends the application's display name to
// every window title that does not already end with it; the title therefore ends with the
// directory's application title itself, and a caption that already ends with it (in any letter
// case, as «Демоград — телефонный справочник» does) gives that ending up, so that the name is
// shown once.

#include <string>
#include <string_view>

namespace qd {

struct WindowTitle {
    std::string title;        // UTF-8; "[*]" marks where Qt shows unsaved changes
    std::string displayName;  // UTF-8, the application display name to set with it
};

// `caption` and `applicationTitle` are the header's Windows-1251 texts; `directoryName` (UTF-8,
// the current directory name) stands in for a caption that holds nothing else. `readOnlyNote`
// (UTF-8) follows the name in brackets; empty for a directory that may be written.
WindowTitle mainWindowTitle(std::string_view caption, std::string_view applicationTitle,
                            std::string_view directoryName, std::string_view readOnlyNote);

}  // namespace qd
