#pragma once

#include <QString>

// Where a program started without --dir keeps its files, and where the files
// delivered with it lie.
//
// A portable folder (the executable's own folder, holding the delivered text
// file and writable) is the program folder, as it always was. An installed
// program (/usr/bin/Tikvora: a folder it cannot write, or one without the
// text file) keeps each user's files in $XDG_DATA_HOME/Tikvora
// (~/.local/share/Tikvora), and finds what it delivers in ../share/tikvora
// beside its bin folder.
class ProgramLocation
{
public:
    ProgramLocation() = delete;

    static constexpr const char *kUserFolderName = "Tikvora";
    // Relative to the executable's folder, in the installed layout.
    static constexpr const char *kInstalledDataFolder = "../share/tikvora";

    // Whether the executable's folder is a portable program folder.
    static bool isPortable(const QString &executableFolder);

    // The folder for the files of a program in executableFolder started
    // without --dir. For an installed program this is the user's folder,
    // made on first need with the delivered text file copied into it; where
    // it cannot be made, its path all the same, so that opening it says why.
    static QString defaultFolder(const QString &executableFolder);
    // The same folder for a command that only reads: it is not made, and
    // nothing is copied into it.
    static QString folderToRead(const QString &executableFolder);

    // The user's folder, $XDG_DATA_HOME/Tikvora or ~/.local/share/Tikvora
    // (also when $XDG_DATA_HOME is relative).
    static QString userFolder();

    // Copies the delivered text file `delivered` into `folder` when the
    // folder has none, so that a folder speaks the program's language from
    // its first start; a text file that is there is never replaced, nor is
    // one written meanwhile by someone else. Whether this wrote the file.
    static bool provideTexts(const QString &folder, const QString &delivered);

    // A delivered file (the texts, the help): beside a portable executable,
    // or in the installed data folder. The portable path when neither holds
    // it.
    static QString deliveredFile(const QString &executableFolder, const QString &name);
};
