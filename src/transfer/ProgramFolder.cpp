/*
 * Opens a program folder in a fixed order and hands over its texts, its lock and, on request, its
 * settings and device list. open() drives the steps: readTexts() comes first, then take(), and the
 * remaining reads happen only after that. The lock sits in the local Opened, so an early return
 * with an error lets it go. take() also repairs the folder: a restore cut short first, then the
 * leftovers, then the log journal.
 */
#include "transfer/ProgramFolder.h"

#include "devices/DeviceList.h"
#include "platform/ProgramLocation.h"
#include "platform/ReplacementJournal.h"
#include "profiles/ProfileFile.h"
#include "texts/TextEntry.h"
#include "transfer/TransferLog.h"
#include "transfer/TransferLogBatch.h"

#include <QFileInfo>

Result<ProgramFolder::Opened> ProgramFolder::open(const FolderFiles &files, const Steps &steps,
                                                  DeviceList *list)
{
    Opened opened;
    auto texts = readTexts(files, steps.texts, steps.textsFallback);
    if (!texts)
        return texts.error();
    opened.texts = std::move(*texts);
    auto lock = take(files, opened.texts);
    if (!lock)
        return lock.error();
    opened.lock = std::move(*lock);
    // Writes to the folder, so it has to follow the lock. The texts need no second reading:
    // readTexts() has already used the fallback if the folder had no file.
    if (steps.provideTexts)
        opened.textsProvided = ProgramLocation::provideTexts(files.folder(), steps.textsFallback);
    if (steps.settings) {
        auto settings = Settings::load(files.settings());
        if (!settings)
            return settings.error();
        opened.settings = *settings;
    }
    // Asking for the list without passing a DeviceList gives neither a list nor an error.
    if (steps.list != List::None && list) {
        auto loaded = steps.list == List::Existing ? list->loadExisting(files.list(), opened.texts)
                                                   : list->load(files.list(), opened.texts);
        if (!loaded)
            return loaded.error();
    }
    return opened;
}

Result<TextTable> ProgramFolder::readTexts(const FolderFiles &files, Texts how, const QString &fallback)
{
    // The fallback stands in only for a missing file. One that exists but cannot be read is still
    // the path chosen, so that MustRead can report it.
    const QString path = fallback.isEmpty() || QFileInfo::exists(files.texts()) ? files.texts() : fallback;
    Result<TextTable> texts = how == Texts::MustRead ? TextTable::read(path) : TextTable::load(path);
    // A failed read leaves the wording installed before in place.
    if (texts)
        texts->installAsWording();
    return texts;
}

Result<std::unique_ptr<FolderLock>> ProgramFolder::take(const FolderFiles &files, const TextTable &texts)
{
    FolderLock::Refusal refusal = FolderLock::Refusal::InUse;
    auto lock = FolderLock::take(files.folder(), &refusal);
    if (!lock) {
        const QString &heading =
            texts.entry(refusal == FolderLock::Refusal::InUse ? FolderInUse : FolderCannotBeLocked);
        return Error {heading + QStringLiteral(": ") + lock.error().message};
    }
    const QStringList written = files.leftoverNames();
    // A lock can be returned without being held. Recovery and the log journal are then skipped,
    // while removeLeftovers() is still called.
    if ((*lock)->isHeld()) {
        // A restore cut short is finished, or undone, before anything of the
        // folder is read.
        QStringList staged = written;
        // Merges without duplicates: leftovers A, B and restored names B, C give A, B, C.
        for (const QString &name : files.restoredNames()) {
            if (!staged.contains(name))
                staged.append(name);
        }
        // Has to run before removeLeftovers(): the leftovers are among the staged names that
        // recovery is given. When it fails, the return also skips that removal.
        if (auto recovered = ReplacementJournal::recover(files.folder(), staged); !recovered) {
            const QString &heading = texts.entry(RestoreFailed);
            return Error {heading.isEmpty() ? recovered.error().message
                                            : heading + QStringLiteral(" ") + recovered.error().message};
        }
    }
    (*lock)->removeLeftovers(written);
    if ((*lock)->isHeld()) {
        // The log lines a killed run left in the log journal go into the log
        // now. One that cannot be written stops nothing: the next run tries
        // again and says why.
        (void)TransferLogBatch::recoverJournal(TransferLog(files.log()));
    }
    return lock;
}

Result<std::unique_ptr<FolderLock>> ProgramFolder::take(const QString &folder, const TextTable &texts)
{
    return take(FolderFiles(folder), texts);
}

Result<void> ProgramFolder::createProfiles(const FolderFiles &files, QStringList *written)
{
    return ProfileFile::ensureAll(files.folder(), written);
}
