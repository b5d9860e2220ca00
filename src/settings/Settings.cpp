/*
 * Keeps the program's whole-number settings in one section of an INI file. Loading, checking and
 * saving all walk kKeys and reach the members through value() and setValue(), so a key missing
 * from one of the switches would be lost there. Ranges are applied on loading, while the writing
 * functions store what they are given. The single-key readers load the whole file and pick one
 * member.
 */
#include "settings/Settings.h"

#include "platform/FolderFiles.h"
#include "platform/IniFile.h"
#include "platform/IntegerText.h"

namespace {

// Writes one key without loading the rest, so a bad value under another key stays as it is; load()
// followed by save() would replace it with its default. The link check comes first, and its error
// ends the call before the write.
Result<void> writeKey(const QString &iniPath, Settings::Key key, qint32 value)
{
    if (auto inside = FolderFiles::refuseLinkOut(iniPath); !inside)
        return inside;
    return IniFile::writeString(iniPath, QLatin1String(Settings::kSection),
                                QLatin1String(Settings::keyName(key)), QString::number(value));
}

} // namespace

const char *Settings::keyName(Key key)
{
    switch (key) {
    case Key::Port:
        return kPortKey;
    case Key::Connections:
        return kConnectionsKey;
    case Key::HistoryDays:
        return kHistoryDaysKey;
    }
    return "";
}

qint32 Settings::defaultOf(Key key)
{
    // A fresh Settings holds the defaults, so the member initialisers are their only source.
    return Settings().value(key);
}

std::optional<Settings::Range> Settings::rangeOf(Key key)
{
    if (key == Key::Connections)
        return Range {kMinConnections, kMaxConnections};
    if (key == Key::HistoryDays)
        return Range {1, kMaxHistoryDays};
    return std::nullopt;
}

qint32 Settings::value(Key key) const
{
    switch (key) {
    case Key::Port:
        return port;
    case Key::Connections:
        return connections;
    case Key::HistoryDays:
        return historyDays;
    }
    return 0;
}

void Settings::setValue(Key key, qint32 value)
{
    switch (key) {
    case Key::Port:
        port = value;
        break;
    case Key::Connections:
        connections = value;
        break;
    case Key::HistoryDays:
        historyDays = value;
        break;
    }
}

Result<Settings> Settings::load(const QString &iniPath)
{
    const auto ini = IniFile::load(iniPath);
    if (!ini)
        return ini.error();
    Settings settings;
    for (const Key key : kKeys) {
        const QString text = ini->readString(QLatin1String(kSection), QLatin1String(keyName(key)));
        const qint32 value = IntegerText::parseOr(text, defaultOf(key));
        const auto range = rangeOf(key);
        // A key without a range passes with any number. Connections = 65 is above 64 and becomes
        // 1, HistoryDays = 0 becomes 400, but Port = 70000 is kept.
        const bool inRange = !range || (value >= range->min && value <= range->max);
        settings.setValue(key, inRange ? value : defaultOf(key));
    }
    return settings;
}

Settings Settings::loadOrDefaults(const QString &iniPath)
{
    auto settings = load(iniPath);
    return settings ? *settings : Settings();
}

std::optional<Settings::Key> Settings::invalidKey() const
{
    // Keys are tried in the order of kKeys, so with two bad values the earlier key is the one
    // returned.
    for (const Key key : kKeys) {
        const auto range = rangeOf(key);
        if (range && (value(key) < range->min || value(key) > range->max))
            return key;
    }
    return std::nullopt;
}

Result<void> Settings::save(const QString &iniPath) const
{
    if (auto inside = FolderFiles::refuseLinkOut(iniPath); !inside)
        return inside;
    IniFile::KeyValues values;
    for (const Key key : kKeys)
        values.append({QLatin1String(keyName(key)), QString::number(value(key))});
    return IniFile::writeStrings(iniPath, QLatin1String(kSection), values);
}

bool Settings::validConnections(qint32 connections)
{
    // Dereferenced without a test because rangeOf() has a range for Connections; that entry must
    // stay.
    const auto range = rangeOf(Key::Connections);
    return connections >= range->min && connections <= range->max;
}

quint16 Settings::wirePort(qint32 port)
{
    // Going through quint32 gives negative numbers a defined bit pattern: -2 becomes 0xFFFFFFFE,
    // and the mask leaves 65534.
    return static_cast<quint16>(static_cast<quint32>(port) & 0xFFFFU);
}

qint32 Settings::readPort(const QString &iniPath)
{
    return loadOrDefaults(iniPath).port;
}

Result<qint32> Settings::loadPort(const QString &iniPath)
{
    // Unlike readPort(), passes on the error of an unreadable file instead of giving the default
    // port.
    const auto settings = load(iniPath);
    if (!settings)
        return settings.error();
    return settings->port;
}

Result<void> Settings::writePort(const QString &iniPath, qint32 port)
{
    return writeKey(iniPath, Key::Port, port);
}

qint32 Settings::readConnections(const QString &iniPath)
{
    return loadOrDefaults(iniPath).connections;
}

Result<void> Settings::writeConnections(const QString &iniPath, qint32 connections)
{
    return writeKey(iniPath, Key::Connections, connections);
}
