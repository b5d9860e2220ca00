#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <optional>

// The profile file that a command reads, as `[--dir FOLDER] N` or `--file
// PATH` name it: ProfileN.txt (N = 1 … 10) in FOLDER, by default the program
// folder, or any file.
struct ProfileChoice
{
    QString path;
    // Where the interface texts for its warnings are looked for first: the
    // folder the profile lies in.
    QString folder;

    // A usage error names what is wrong with the command line.
    static Result<ProfileChoice> from(const std::optional<QString> &file,
                                      const std::optional<QString> &folder, const QStringList &numbers);
};
