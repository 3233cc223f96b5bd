#pragma once

// A town the folder lacks, copied from the directory server that listed it, for the main window
// to show. Runs on a job's thread: it connects, copies the town and disconnects, so that the
// window's thread never waits on the network. Built without the server library, nothing is
// copied.

#include <string>

#include "window/directory/directory_session.h"

namespace qd {

// `name` is the town's name on the server (UTF-8).
CopiedTown copyServerTown(const std::string& conninfo, const std::string& name);

}  // namespace qd
