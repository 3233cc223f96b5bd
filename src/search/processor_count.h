#pragma once

// How many threads the background work may keep busy at once.

namespace qd {

// The processors this process may run on: its affinity mask where the system tells it (a
// container or `taskset` may allow fewer than the machine has), else every processor; at
// least 1.
unsigned usableProcessorCount();

}  // namespace qd
