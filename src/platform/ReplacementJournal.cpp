/*
 * Replaces and removes several files of a folder through a journal, so that an interrupted run can
 * be completed or undone. replace() stages the new contents, writes the journal and calls
 * finish(); recover() reads a journal it finds and calls the same finish(), or without one deletes
 * the staged files. The journal's presence alone decides between the two, so it must be written
 * after the last staged file and removed after the last change. finish() may run again over work
 * that is partly done.
 */
#include "platform/ReplacementJournal.h"

#include "platform/AtomicFile.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformText.h"
#include "platform/RegularFile.h"
#include "platform/Wording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr QLatin1String kStagedMark(".~tikvora-staged");
constexpr QLatin1String kHeading("Tikvora replacement 1");
constexpr QLatin1String kReplace("replace ");
constexpr QLatin1String kRemove("remove ");
constexpr qint64 kMaxJournalBytes = FolderFiles::kMaxJournalBytes;

// A name of the folder itself: no separator, no way up.
bool isPlainName(const QString &name)
{
    // The journal holds one name per line, so a line break within a name would read back as
    // another entry. Names read from a journal pass this check too, which keeps finish() inside
    // the folder.
    return !name.isEmpty() && name != u'.' && name != QLatin1String("..") && !name.contains(u'/') &&
        !name.contains(u'\\') && !name.contains(u'\n') && !name.contains(QChar(0));
}

// The folder's entries (renames, removals) on the disk too.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

Result<void> renameOver(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return Error {PlatformMessages::cannotCreateFile(to, PlatformMessages::systemError(errno))};
    return {};
}

Result<void> removeIfThere(const QString &path)
{
    // A file that is already gone counts as removed, so a repeated finish() gets past the entries
    // it has dealt with.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return Error {PlatformMessages::unableToWrite(path) + QStringLiteral(": ") +
                      PlatformMessages::systemError(errno)};
    return {};
}

struct Entry
{
    QString fileName;
    bool remove = false;
};

Result<QList<Entry>> readJournal(const QString &path)
{
    // A journal above the limit comes back as an error, not cut short, so finish() never works
    // from part of a list.
    const auto bytes = RegularFile::readAll(path, kMaxJournalBytes);
    if (!bytes)
        return bytes.error();
    const QStringList lines = QString::fromUtf8(*bytes).split(u'\n', Qt::SkipEmptyParts);
    const auto damaged = [&path] {
        return Error {PlatformMessages::cannotOpenFile(
            path,
            QStringLiteral(
                "It is not a journal of the program's; remove it to keep the files as they are."))};
    };
    if (lines.isEmpty() || lines.first() != kHeading)
        return damaged();
    QList<Entry> entries;
    for (const QString &line : lines.mid(1)) {
        Entry entry;
        // "replace a.txt" gives the name a.txt; "remove a.txt" gives the same name with the remove
        // flag set.
        if (line.startsWith(kReplace)) {
            entry.fileName = line.mid(kReplace.size());
        } else if (line.startsWith(kRemove)) {
            entry.fileName = line.mid(kRemove.size());
            entry.remove = true;
        }
        // A line with neither prefix has left the name empty and is refused here as well. The
        // whole journal is read before anything is changed, so one bad line leaves every file
        // alone.
        if (!isPlainName(entry.fileName))
            return damaged();
        entries.append(entry);
    }
    return entries;
}

// Puts every journalled change in place; each step may already be done.
Result<void> finish(const QDir &dir, const QList<Entry> &entries)
{
    for (const Entry &entry : entries) {
        const QString path = dir.filePath(entry.fileName);
        if (entry.remove) {
            // Stopping at the first failure leaves the journal in place, so recover() can go
            // through the list again.
            if (auto removed = removeIfThere(path); !removed)
                return removed;
            continue;
        }
        const QString staged = dir.filePath(ReplacementJournal::stagedName(entry.fileName));
        // A staged file that is gone was renamed already.
        if (QFileInfo::exists(staged)) {
            if (auto renamed = renameOver(staged, path); !renamed)
                return renamed;
        }
    }
    // The renames and removals should reach the disk before the journal goes; otherwise a crash
    // could leave old files with no journal to finish them by.
    syncFolder(dir.path());
    return removeIfThere(FolderFiles(dir.path()).journal());
}

} // namespace

QString ReplacementJournal::stagedName(const QString &fileName)
{
    // The staged copy lies in the folder of its file, because rename() cannot move a file to
    // another file system.
    return fileName + kStagedMark;
}

Result<void> ReplacementJournal::replace(const QString &folder, const QList<Change> &changes, Stage *stage)
{
    const QDir dir(folder);
    // Set before the first check, so that every early return below reports the right stage.
    if (stage)
        *stage = Stage::NothingChanged;
    QList<Entry> entries;
    QByteArray journal = QByteArray(kHeading.data(), kHeading.size()) + '\n';
    const auto unstage = [&] {
        for (const Entry &entry : entries) {
            if (!entry.remove)
                QFile::remove(dir.filePath(stagedName(entry.fileName)));
        }
    };
    for (const Change &change : changes) {
        if (!isPlainName(change.fileName)) {
            unstage();
            return Error {PlatformMessages::cannotCreateFile(dir.filePath(change.fileName),
                                                             Wording::text(NotAFolderFileText))};
        }
        // Present but empty bytes still replace the file, with an empty one; only nullopt removes
        // it.
        const bool remove = !change.bytes.has_value();
        // Recorded before the staging, so that unstage() also covers the file whose write fails.
        entries.append({change.fileName, remove});
        journal += (remove ? kRemove : kReplace).latin1() + change.fileName.toUtf8() + '\n';
        if (remove)
            continue;
        if (auto staged = AtomicFile::write(dir.filePath(stagedName(change.fileName)), *change.bytes);
            !staged) {
            unstage();
            return staged;
        }
    }
    // Until this write succeeds no file of the folder has been touched, and dropping the staged
    // copies undoes everything.
    if (auto written = AtomicFile::write(FolderFiles(folder).journal(), journal); !written) {
        unstage();
        return written;
    }
    // The journal's own folder entry has to be on the disk before the first rename. If a crash
    // lost it after some renames, recover() would discard the remaining staged files and leave old
    // and new ones mixed.
    syncFolder(folder);
    // Set before finish() runs and left so when it succeeds; the value tells something only when
    // an error is returned.
    if (stage)
        *stage = Stage::Unfinished;
    return finish(dir, entries);
}

Result<ReplacementJournal::Recovery> ReplacementJournal::recover(const QString &folder,
                                                                 const QStringList &fileNames)
{
    const QDir dir(folder);
    // A staging cut short leaves the temporary file of its write too.
    const auto removeStagingLeftovers = [&] {
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        for (const QString &fileName : fileNames) {
            const QString staged = stagedName(fileName);
            for (const QString &name : names) {
                if (AtomicFile::isTemporaryOf(name, staged))
                    QFile::remove(dir.filePath(name));
            }
        }
    };
    const QString journalPath = FolderFiles(folder).journal();
    // exists() follows links and is false for a dangling one. The second test sends such a link to
    // readJournal(), which fails, instead of taking the folder for one without a journal and
    // deleting staged files.
    if (QFileInfo(journalPath).exists() || QFileInfo(journalPath).isSymLink()) {
        const auto entries = readJournal(journalPath);
        // Returns before any clean-up: with a journal that cannot be read, the staged files stay,
        // as they may hold the only copy of the new contents.
        if (!entries)
            return entries.error();
        if (auto finished = finish(dir, *entries); !finished)
            return finished.error();
        // Only after finish(), which still needs the staged files for its renames.
        removeStagingLeftovers();
        return Recovery::Finished;
    }
    Recovery recovery = Recovery::None;
    for (const QString &fileName : fileNames) {
        const QString staged = dir.filePath(stagedName(fileName));
        if (QFileInfo::exists(staged) && QFile::remove(staged))
            recovery = Recovery::Undone;
    }
    // Temporary files removed here do not count: if they were all that was left, the answer stays
    // None.
    removeStagingLeftovers();
    return recovery;
}
