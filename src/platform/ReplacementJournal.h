#pragma once

#include "platform/FolderFiles.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Replaces several files of one folder as one step: after a crash or a kill
// at any moment the folder holds either every old file or every new one.
//
// Every new content is first staged beside its file (stagedName()), whole
// and on the disk. Only then is the journal written, which names the files;
// it is the point of no return. The staged files are then renamed over
// their files (each rename is atomic) and the files to remove removed, and
// the journal goes last. recover(), at the next start under the folder's
// lock, finishes a replacement whose journal is there and throws away the
// staged files of one that never reached its journal.
class ReplacementJournal
{
public:
    ReplacementJournal() = delete;

    static constexpr const char *kFileName = FolderFiles::kJournalName;

    // One file of the folder, by its name there: new bytes, or nullopt to
    // remove it.
    struct Change
    {
        QString fileName;
        std::optional<QByteArray> bytes;
    };

    // What replace() reached when it failed.
    enum class Stage
    {
        NothingChanged, // staging failed: every file is as it was
        Unfinished, // after the journal: recover() finishes it
    };

    // Stages, journals and replaces. On failure the error says whether the
    // folder is unchanged or is to be finished by recover(); `stage`, when
    // given, receives which.
    static Result<void> replace(const QString &folder, const QList<Change> &changes, Stage *stage = nullptr);

    // What recover() did.
    enum class Recovery
    {
        None,
        Finished, // a journal was there: the new files are in place now
        Undone, // staged files without a journal were removed
    };
    // For the holder of the folder's lock only. `fileNames` are the files
    // whose staged copies may be found (the program's own files).
    static Result<Recovery> recover(const QString &folder, const QStringList &fileNames);

    // The name a file's new content is staged under: the name and
    // ".~tikvora-staged".
    static QString stagedName(const QString &fileName);
};
