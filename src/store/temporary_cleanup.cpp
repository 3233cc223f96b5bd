/*
 * Keeps the paths of temporary files being written in fixed static slots, and on a stop signal
 * unlinks the armed ones before the signal ends the process. A writer arms a slot, keeps the
 * returned index and disarms with it. The handler goes by the armed flags alone and takes no lock.
 */
#include "store/temporary_cleanup.h"
#include "store/path_text.h"

#include <atomic>
#include <csignal>
#include <cstring>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace qd {

namespace {

// Writes in progress at once: one per file a program writes anew at the same time.
constexpr int kSlots = 4;
constexpr std::size_t kPathRoom = 4096;

struct Slot {
    volatile std::sig_atomic_t armed = 0;
    char path[kPathRoom] = {};
};

Slot g_slots[kSlots];

#ifndef _WIN32
extern "C" void removeTemporaryFiles(int signal) {
    for (Slot& slot : g_slots) {
        if (slot.armed != 0) {
            unlink(slot.path);
        }
    }
    // The raised signal stays blocked until this handler returns; only then does the restored
    // default action end the process.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void handle(int signal) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = removeTemporaryFiles;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}
#endif

}  // namespace

void installTemporaryFileCleanup() {
#ifndef _WIN32
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        handle(signal);
    }
#endif
}

int armTemporaryFileCleanup(const std::filesystem::path& path) {
    const std::string name = utf8FromPath(path);
    // The terminating zero needs a byte too: 4095 bytes of path fit, 4096 do not.
    if (name.size() >= kPathRoom) {
        return -1;
    }
    for (int index = 0; index < kSlots; ++index) {
        Slot& slot = g_slots[index];
        if (slot.armed == 0) {
            std::memcpy(slot.path, name.c_str(), name.size() + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            slot.armed = 1;  // only once the name is complete
            return index;
        }
    }
    return -1;
}

void disarmTemporaryFileCleanup(int slot) {
    // The -1 of a failed arming ends up here without effect.
    if (slot >= 0 && slot < kSlots) {
        g_slots[slot].armed = 0;
    }
}

}  // namespace qd
