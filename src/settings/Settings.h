#pragma once

#include "platform/FolderFiles.h"
#include "platform/Result.h"

#include <QList>
#include <QString>

#include <optional>

// The settings file (Tikvora.INI, or named after the executable), section
// "PC": key "Port", the clocks' TCP port, key "Connections", how many
// clocks a send serves at once, and key "HistoryDays", how many days the
// ledger of transfers keeps its attempts. Other keys are left as they are, so a file
// stays readable by programs that know only the port.
//
// A value of this type holds every setting. Adding a setting means adding
// its member, its key and its range here, and its field to the
// communication dialog; load(), check and save() take it from the table of
// keys.
class Settings
{
public:
    // The portable program's settings file.
    static constexpr const char *kFileName = FolderFiles::kSettingsName;
    static constexpr const char *kSection = "PC";
    static constexpr const char *kPortKey = "Port";
    static constexpr const char *kConnectionsKey = "Connections";
    static constexpr qint32 kDefaultPort = 10001;
    // One connection at a time is the clocks' original pacing.
    static constexpr qint32 kDefaultConnections = 1;
    static constexpr qint32 kMinConnections = 1;
    static constexpr qint32 kMaxConnections = 64;
    static constexpr const char *kHistoryDaysKey = "HistoryDays";
    static constexpr qint32 kDefaultHistoryDays = 400;
    static constexpr qint32 kMaxHistoryDays = 36500;

    // The settings, one per key.
    enum class Key
    {
        Port,
        Connections,
        HistoryDays,
    };
    static constexpr Key kKeys[] = {Key::Port, Key::Connections, Key::HistoryDays};

    // The values a key takes; the port takes any whole number (only its low
    // 16 bits reach the wire).
    struct Range
    {
        qint32 min;
        qint32 max;
    };

    qint32 port = kDefaultPort;
    qint32 connections = kDefaultConnections;
    qint32 historyDays = kDefaultHistoryDays;

    // The key's name in the file, its default and its range.
    static const char *keyName(Key key);
    static qint32 defaultOf(Key key);
    static std::optional<Range> rangeOf(Key key);

    [[nodiscard]] qint32 value(Key key) const;
    void setValue(Key key, qint32 value);

    // Every key, each decimal or hexadecimal after "0x" or "$". A missing
    // file, section or key, a value that is no number, and a number outside
    // the key's range give the key's default. A file that exists but cannot
    // be read (too large, not a regular file, a read error) is an error
    // naming the file, so that no setting is silently the default.
    static Result<Settings> load(const QString &iniPath);
    // The same, with the defaults in place of an unreadable file.
    static Settings loadOrDefaults(const QString &iniPath);

    // The first key whose value is outside its range.
    [[nodiscard]] std::optional<Key> invalidKey() const;

    // Stores every key in decimal, in one write of the file; fails with
    // "Unable to write to <path>".
    [[nodiscard]] Result<void> save(const QString &iniPath) const;

    static bool validConnections(qint32 connections);

    // The port the clocks are contacted on: the low 16 bits, so 70000 is
    // 4464 and -1 is 65535.
    static quint16 wirePort(qint32 port);

    // Single keys, for the callers that read or store one of them.
    static qint32 readPort(const QString &iniPath);
    static Result<qint32> loadPort(const QString &iniPath);
    static Result<void> writePort(const QString &iniPath, qint32 port);
    static qint32 readConnections(const QString &iniPath);
    static Result<void> writeConnections(const QString &iniPath, qint32 connections);

    friend bool operator==(const Settings &, const Settings &) = default;
};
