#pragma once

#include <QString>

// The per-user base folders of freedesktop.org's base directory rules and the
// temporary folder, as those rules and POSIX have them: a relative XDG_* value is
// ignored as if it were unset, and a TMPDIR that names no folder the program
// can write gives way to /tmp.
class BaseFolders
{
public:
    BaseFolders() = delete;

    // $XDG_DATA_HOME, or ~/.local/share when it is unset, empty or relative.
    static QString dataHome();
    // $XDG_CONFIG_HOME, or ~/.config when it is unset, empty or relative.
    static QString configHome();

    // Whether `folder` can hold temporary files: an absolute path of a
    // folder the program may create files in.
    static bool usableTemporaryFolder(const QString &folder);
    // Points TMPDIR at /tmp when it is set but not usable, so that the
    // program's temporary files (QDir::tempPath, QTemporaryDir) and those of
    // the programs it starts land in a folder that is there. Called first
    // thing in main().
    static void settleTemporaryFolder();
};
