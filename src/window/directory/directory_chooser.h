#pragma once

// The directory chooser as the directory session sees it: a list of entries (UTF-8), one of them
// selected. The main window's combo box is the one implementation.

#include <string>

namespace qd {

class DirectoryChooser {
public:
    virtual ~DirectoryChooser() = default;
    virtual int entryCount() const = 0;
    // Adds an entry not yet listed, in its sorted place.
    virtual void addEntry(const std::string& entry) = 0;
    // Selects a listed entry; nothing happens for one not listed.
    virtual void selectListedEntry(const std::string& entry) = 0;
};

}  // namespace qd
