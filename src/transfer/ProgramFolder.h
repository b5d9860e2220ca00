#pragma once

#include "platform/FolderFiles.h"
#include "platform/FolderLock.h"
#include "platform/Result.h"
#include "settings/Settings.h"
#include "texts/TextTable.h"

#include <QString>
#include <QStringList>

#include <memory>

class DeviceList;

// The one way into a program folder, for the windows and every command that
// writes it: the texts first (they word the refusal of a folder in use, and
// a list without a header row of its own takes its headings from them), then
// the folder's lock, with the leftovers of cut-short writes removed, then
// the settings and the device list. Nothing of the folder is read for keeps
// before the lock is held: another program could save over it meanwhile.
class ProgramFolder
{
public:
    ProgramFolder() = delete;

    // How the texts are read. A program about to write its folder says so
    // when the file cannot be read, rather than go on with blank texts;
    // a restore, which replaces the file, takes what it can.
    enum class Texts
    {
        MustRead,
        IfReadable,
    };
    // Whether and how the device list is read.
    enum class List
    {
        None,
        // A missing file is a new list: the windows.
        LoadOrNew,
        // A missing file is an error, a wrong folder: the commands.
        Existing,
    };
    struct Steps
    {
        Texts texts = Texts::MustRead;
        bool settings = false;
        List list = List::None;
        // The text file read instead when the folder has none (the
        // command-line tool: the delivered one beside it), so that no label
        // is left empty; empty: none.
        QString textsFallback = {};
        // With textsFallback: a folder without a text file gets a copy of it
        // once the lock is held (ProgramLocation::provideTexts), so that it
        // speaks those texts from then on (the window, init).
        bool provideTexts = false;
    };

    struct Opened
    {
        TextTable texts;
        // Held for as long as the caller writes the folder.
        std::unique_ptr<FolderLock> lock;
        // The defaults when Steps::settings is false.
        Settings settings;
        // Whether Steps::provideTexts wrote the folder's text file.
        bool textsProvided = false;
    };

    // Opens the folder step by step; the texts read become the ones every
    // message is worded from (TextTable::installAsWording), so the refusal
    // of a folder in use and every later error speak them. The first step
    // that fails is the error (a file that exists but cannot be read names
    // the file) and nothing is held then. `list` receives the device list when Steps::list asks for it.
    static Result<Opened> open(const FolderFiles &files, const Steps &steps, DeviceList *list = nullptr);

    // The window's start-up step after the first show: each of the ten
    // profile files exists (ProfileFile::ensureAll). `written`, when given,
    // receives the paths of the files written.
    static Result<void> createProfiles(const FolderFiles &files, QStringList *written = nullptr);

    // The texts step alone, for the commands that only read the folder
    // (check, show): read exactly as open() reads them, the folder's own
    // text file or, when it has none, `fallback`, so that a command judges
    // the folder (its profile names above all) exactly as a send from it
    // does. The texts read are installed as the wording of every message.
    static Result<TextTable> readTexts(const FolderFiles &files, Texts how, const QString &fallback = {});

    // The lock step alone: takes the lock, finishes or undoes a restore
    // that was cut short (ReplacementJournal::recover; a journal that
    // cannot be finished fails the take under text-table entry
    // RestoreFailed) and clears the leftovers of the folder's files. When
    // another program holds the folder, the error is text-table entry
    // FolderInUse (when the table has it), ": " and the lock's own words,
    // which name the other program: one line, for an error box and a
    // terminal alike. A lock file that cannot be made or used leads with
    // FolderCannotBeLocked instead, never with the words of a folder in use.
    static Result<std::unique_ptr<FolderLock>> take(const FolderFiles &files, const TextTable &texts);
    static Result<std::unique_ptr<FolderLock>> take(const QString &folder, const TextTable &texts);
};
