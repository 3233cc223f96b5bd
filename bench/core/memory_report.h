#pragma once

namespace qd::bench {

// Prints the peak memory that loading the large directory needs beyond the process's baseline,
// against the bytes of both stores plus both packed blocks.
void reportLoadMemory();

}  // namespace qd::bench
