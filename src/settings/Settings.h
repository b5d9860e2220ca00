#pragma once

#include "platform/Result.h"

#include <QString>

// The settings file: the executable's path with ".INI" (Tikvora.INI), section
// "PC": key "Port", the clocks' TCP port, and key "Connections", how many
// clocks a send serves at once, and key "HistoryDays", how many days the
// ledger of transfers keeps its attempts. Other keys are left as they are, so a file
// stays readable by programs that know only the port.
class Settings
{
public:
    Settings() = delete;

    static constexpr qint32 kDefaultPort = 10001;
    static constexpr const char *kSection = "PC";
    static constexpr const char *kPortKey = "Port";
    static constexpr const char *kConnectionsKey = "Connections";
    // Days the ledger of transfers keeps its attempts.
    static constexpr const char *kHistoryDaysKey = "HistoryDays";
    static constexpr qint32 kDefaultHistoryDays = 400;
    // One connection at a time is the clocks' original pacing.
    static constexpr qint32 kDefaultConnections = 1;
    static constexpr qint32 kMinConnections = 1;
    static constexpr qint32 kMaxConnections = 64;
    static constexpr const char *kExtension = ".INI";
    // The settings file of the program in the portable folder.
    static constexpr const char *kFileName = "Tikvora.INI";

    static QString settingsPath(const QString &executablePath);

    // The stored port: decimal, or hexadecimal after "0x" or "$". Anything
    // else, and a missing file, section or key, gives kDefaultPort without a
    // report; nothing is written.
    static qint32 readPort(const QString &iniPath);
    // The same, except that a file that exists but cannot be read (too
    // large, not a regular file, a read error) is an error naming the file,
    // so that the port is never silently the default in its place.
    static Result<qint32> loadPort(const QString &iniPath);

    // Stores the port in decimal; fails with "Unable to write to <path>".
    static Result<void> writePort(const QString &iniPath, qint32 port);

    // The stored number of connections at once, as the port is read; a
    // number outside kMinConnections .. kMaxConnections gives the default.
    static qint32 readConnections(const QString &iniPath);

    // Stores the number in decimal; fails as writePort() does.
    static Result<void> writeConnections(const QString &iniPath, qint32 connections);

    static bool validConnections(qint32 connections);

    // The stored number of days of history, as the port is read; a number
    // below 1 gives the default.
    static qint32 readHistoryDays(const QString &iniPath);

    // The port the clocks are contacted on: the low 16 bits, so 70000 is
    // 4464 and -1 is 65535.
    static quint16 wirePort(qint32 port);
};
