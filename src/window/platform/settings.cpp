/*
 * Translates between typed user settings and the text values of a store. Reading never fails: each
 * value that is missing or can't be parsed falls back by itself, so one bad entry doesn't spoil
 * the others. Writing produces the same forms that the readers parse, and leaves out values that
 * don't apply, so that their stored text survives.
 */
#include "window/platform/settings.h"

#include <QSettings>

#include "store/loader.h"
#include "window/platform/text_conversion.h"

namespace qd {
namespace {

const QString kLastBase = QStringLiteral("LastBase");
const QString kUniversalSearch = QStringLiteral("USearch");
const QString kContrast = QStringLiteral("Contrast");
const QString kZebra = QStringLiteral("Zebra");
const QString kPosition = QStringLiteral("Position");
const QString kWebAddress = QStringLiteral("WebAddress");
const QString kModemPorts = QStringLiteral("ModemPorts");

// The whole text must be a number: "12" gives 12, while "12a" and an empty text give the fallback.
int integerOr(const SettingsStore& store, const QString& key, int fallback) {
    const auto text = store.text(key);
    if (!text) {
        return fallback;
    }
    bool ok = false;
    const int value = text->toInt(&ok, 10);
    return ok ? value : fallback;
}

// Any integer other than 0 means on; a word such as "true" is no integer and gives the fallback.
bool switchOr(const SettingsStore& store, const QString& key, bool fallback) {
    return integerOr(store, key, fallback ? 1 : 0) != 0;
}

// Four decimal integers separated by blanks, the size positive.
std::optional<Box> placeOr(const SettingsStore& store) {
    // A missing value becomes an empty text, which splits into no parts and so fails the count
    // below. Skipping empty parts lets several blanks separate two numbers.
    const QStringList parts =
        store.text(kPosition).value_or(QString()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4) {
        return std::nullopt;
    }
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok, 10);
        if (!ok) {
            return std::nullopt;
        }
    }
    // Only the size must be positive; x and y may be negative, as on a screen left of or above the
    // primary one.
    if (values[2] <= 0 || values[3] <= 0) {
        return std::nullopt;
    }
    return Box{values[0], values[1], values[2], values[3]};
}

QString switchText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

QtSettingsStore::QtSettingsStore(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings)) {}

// Defined here, where QSettings is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
QtSettingsStore::~QtSettingsStore() = default;

std::unique_ptr<QtSettingsStore> QtSettingsStore::forCurrentUser() {
#ifdef Q_OS_WIN
    auto settings = std::make_unique<QSettings>(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Abonix_Common"), QSettings::NativeFormat);
#else
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                QStringLiteral("Abonix_Common"));
#endif
    return std::make_unique<QtSettingsStore>(std::move(settings));
}

std::optional<QString> QtSettingsStore::text(const QString& key) const {
    const QVariant value = m_settings->value(key);
    // Tells a missing key from a stored empty text, which is returned as an empty string.
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
}

void QtSettingsStore::setText(const QString& key, const QString& value) {
    m_settings->setValue(key, value);
}

UserSettings readUserSettings(const SettingsStore& store) {
    // The defaults of the fresh struct serve as the fallbacks below, so they are stated only in
    // UserSettings.
    UserSettings settings;
    settings.lastBase = store.text(kLastBase).value_or(QString());
    settings.universalSearch = switchOr(store, kUniversalSearch, settings.universalSearch);
    settings.contrast = integerOr(store, kContrast, settings.contrast);
    settings.zebra = switchOr(store, kZebra, settings.zebra);
    settings.place = placeOr(store);
    return settings;
}

void writeUserSettings(SettingsStore& store, const UserSettings& settings, ColourSettings colours) {
    store.setText(kUniversalSearch, switchText(settings.universalSearch));
    if (colours == ColourSettings::Write) {
        store.setText(kZebra, switchText(settings.zebra));
        store.setText(kContrast, QString::number(settings.contrast));
    }
    store.setText(kLastBase, settings.lastBase);
    // Without a place the stored position stays as it was. The order x, y, width, height must
    // match placeOr(): "10 20 800 600" reads back as the same box.
    if (const auto& place = settings.place) {
        store.setText(kPosition, QStringLiteral("%1 %2 %3 %4")
                                     .arg(place->x)
                                     .arg(place->y)
                                     .arg(place->width)
                                     .arg(place->height));
    }
}

QString webAddress(const SettingsStore& store) {
    // The default replaces only a missing value; an address stored as empty text stays empty.
    return store.text(kWebAddress).value_or(fromUtf8(kDefaultWebAddress));
}

QString modemPortSetting(const SettingsStore& store) {
    return store.text(kModemPorts).value_or(QString());
}

}  // namespace qd
