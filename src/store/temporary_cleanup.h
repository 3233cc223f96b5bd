#pragma once

// A program stopped by SIGINT, SIGTERM, SIGHUP or SIGQUIT (Ctrl-C, kill, a closed terminal,
// Ctrl-\) in the middle of a write removes the temporary file of that write, then ends as the
// signal would have ended it. The handler only unlinks names kept in fixed buffers, which is safe
// inside a signal handler.

#include <filesystem>

namespace qd {

// Installs the handlers; a signal the program was started to ignore stays ignored. Does
// nothing on Windows, where an open file cannot be removed.
void installTemporaryFileCleanup();

// Keeps `path` for removal at a signal until disarmed; -1 when every slot is taken or the
// name does not fit (the file is then only left behind on such a stop, as before).
int armTemporaryFileCleanup(const std::filesystem::path& path);
void disarmTemporaryFileCleanup(int slot);

}  // namespace qd
