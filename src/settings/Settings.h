#pragma once

#include "platform/Result.h"

#include <QString>

// The settings file: the executable's path with ".INI" (Tikvora.INI), whose
// only setting is the clocks' TCP port, key "Port" of section "PC".
class Settings
{
public:
    Settings() = delete;

    static constexpr qint32 kDefaultPort = 10001;
    static constexpr const char *kSection = "PC";
    static constexpr const char *kPortKey = "Port";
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

    // The port the clocks are contacted on: the low 16 bits, so 70000 is
    // 4464 and -1 is 65535.
    static quint16 wirePort(qint32 port);
};
