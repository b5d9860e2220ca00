#pragma once

#include <QString>
#include <QStringList>

// tikvora-cli backup FILE [--dir FOLDER] [--with-log]
//
// Writes FOLDER's set-up (device list, the ten profiles, settings file, text
// table; the log only with --with-log) to the zip archive FILE.
class BackupCommand
{
public:
    BackupCommand() = delete;

    static constexpr const char *kName = "backup";

    // Exit status: 0 written, 1 a file of the set-up is missing, unusable or
    // too big, or FILE cannot be written (FILE is then unchanged), 2 a usage
    // error.
    static int run(const QStringList &arguments);
    static QString usage();
};
