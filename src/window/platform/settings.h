#pragma once

// The user's settings: five values read at start-up and written at close, plus the web address
// that two loading messages name and the modem devices to dial on. All are kept as text values.

#include <QString>
#include <memory>
#include <optional>

#include "search/contrast.h"
#include "selection/window_geometry.h"

class QSettings;

namespace qd {

// A store of named text values. The program uses the user's own store of the system; tests use
// a throwaway one.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Empty when the value is missing.
    virtual std::optional<QString> text(const QString& key) const = 0;
    virtual void setText(const QString& key, const QString& value) = 0;
};

// Values held by a QSettings object.
class QtSettingsStore final : public SettingsStore {
public:
    explicit QtSettingsStore(std::unique_ptr<QSettings> settings);
    ~QtSettingsStore() override;

    // HKEY_CURRENT_USER\Software\Abonix_Common on Windows, the user's configuration file
    // Abonix_Common.conf elsewhere.
    static std::unique_ptr<QtSettingsStore> forCurrentUser();

    std::optional<QString> text(const QString& key) const override;
    void setText(const QString& key, const QString& value) override;

private:
    std::unique_ptr<QSettings> m_settings;
};

struct UserSettings {
    QString lastBase;  // current directory name of the last run
    bool universalSearch = true;
    int contrast = kDefaultContrastLevel;
    bool zebra = true;
    std::optional<Box> place;  // the main window's position and size, "x y width height"
};

// Missing values and values that are not a decimal integer read as their defaults.
UserSettings readUserSettings(const SettingsStore& store);

// `Zebra` and `Contrast` are written only when the display can show the alternate-row colour.
enum class ColourSettings { Write, Skip };
void writeUserSettings(SettingsStore& store, const UserSettings& settings, ColourSettings colours);

// Address of the site with directories and new versions, named by two loading messages.
QString webAddress(const SettingsStore& store);

// The devices to look for a modem on, e.g. "/dev/ttyACM0"; empty when the user named none.
QString modemPortSetting(const SettingsStore& store);

}  // namespace qd
