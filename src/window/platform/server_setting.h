#pragma once

// The directory server the all-towns window searches, as the user last chose it: its connection
// string (kept without a password) and whether the window searches it rather than the folder.

#include <QString>

namespace qd {

class SettingsStore;

struct ServerSetting {
    QString conninfo;
    bool searched = false;
};

ServerSetting readServerSetting(const SettingsStore& store);
void writeServerSetting(SettingsStore& store, const ServerSetting& setting);

}  // namespace qd
