/*
 * Keeps the server choice as two text values in a settings store, read and written under the same
 * keys.
 */
#include "window/platform/server_setting.h"

#include "window/platform/settings.h"

namespace qd {
namespace {

const QString kServer = QStringLiteral("Server");
const QString kServerSearched = QStringLiteral("ServerSearch");

}  // namespace

ServerSetting readServerSetting(const SettingsStore& store) {
    // A missing connection string reads as empty; anything but exactly "1", a missing value
    // included, means not searched.
    return {store.text(kServer).value_or(QString()),
            store.text(kServerSearched) == QStringLiteral("1")};
}

void writeServerSetting(SettingsStore& store, const ServerSetting& setting) {
    store.setText(kServer, setting.conninfo);
    store.setText(kServerSearched, setting.searched ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace qd
