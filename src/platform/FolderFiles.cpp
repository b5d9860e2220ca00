#include "platform/FolderFiles.h"

#include "platform/FileNames.h"
#include "platform/PlatformText.h"
#include "platform/Wording.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

using File = FolderFiles::File;
using Backup = FolderFiles::Backup;

// What the program does with each kind of file; the rows follow the order of
// a backup archive.
struct Rule
{
    File file;
    Backup backup;
    bool written;
    bool leftoversCleaned;
    qint64 maxBytes;
};

constexpr Rule kRules[] = {
    {File::List, Backup::Required, true, true, FolderFiles::kMaxListBytes},
    {File::Profile, Backup::Required, true, true, FolderFiles::kMaxProfileBytes},
    // Absent until the port is first set.
    {File::Settings, Backup::Optional, true, true, FolderFiles::kMaxSettingsBytes},
    // A restore writes it.
    {File::Texts, Backup::Required, true, true, FolderFiles::kMaxTextsBytes},
    {File::Log, Backup::OnRequest, true, true, FolderFiles::kMaxLogBytes},
    {File::Plan, Backup::Optional, true, true, FolderFiles::kMaxPlanBytes},
    // The history of sends, as a consistent snapshot: each clock's state is
    // worked out from it and the profiles, so it goes with the set-up it
    // describes. A restore of an archive without one (made before the
    // history was kept) takes the folder's away, as it does the settings
    // file: it described another set-up. The restore's safety copy keeps it.
    {File::Ledger, Backup::Optional, true, false, FolderFiles::kMaxLedgerBytes},
    {File::Lock, Backup::No, false, false, FolderFiles::kMaxLockBytes},
    // Written while a restore puts the files in place (ReplacementJournal).
    {File::Journal, Backup::No, true, true, FolderFiles::kMaxJournalBytes},
    // Appended as a run reports, removed when the log holds it all: what a
    // kill left in it goes into the log at the next run. It belongs to the
    // folder's log, not to a set-up.
    {File::LogJournal, Backup::No, false, false, FolderFiles::kMaxLogJournalBytes},
};

// A path as the system resolves it, whether or not the file exists: its
// links followed and its folder made canonical.
QString resolved(const QString &path)
{
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    constexpr int kMaxLinks = 40;
    for (int depth = 0; depth < kMaxLinks && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

} // namespace

FolderFiles::FolderFiles(QString folder) : m_folder(std::move(folder)) { }

Result<void> FolderFiles::refuseLinkOut(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return {};
    const QString folder = QDir(info.absolutePath()).canonicalPath();
    const QString target = resolved(path);
    const QString inside = folder.endsWith(u'/') ? folder : folder + u'/';
    if (!folder.isEmpty() && target.startsWith(inside))
        return {};
    return Error {Wording::format(LinkLeadsOutText,
                                  {QDir::toNativeSeparators(path), QDir::toNativeSeparators(target)})};
}

FolderFiles::FolderFiles(QString folder, const QString &executable)
    : m_folder(std::move(folder)), m_settingsName(FileNames::changeExtension(
                                       QFileInfo(executable).fileName(), QLatin1String(kSettingsExtension))),
      m_logName(FileNames::changeExtension(QFileInfo(executable).fileName(), QLatin1String(kLogExtension)))
{ }

QString FolderFiles::absoluteFolder(const QString &folder)
{
    // cleanPath drops a trailing "/" but keeps the root's.
    return QDir::cleanPath(QDir(folder).absolutePath());
}

QString FolderFiles::profileName(int number)
{
    return QStringLiteral("Profile%1.txt").arg(number);
}

QString FolderFiles::name(File file, int number) const
{
    switch (file) {
    case File::Texts:
        return QLatin1String(kTextsName);
    case File::Settings:
        return m_settingsName;
    case File::List:
        return QLatin1String(kListName);
    case File::Profile:
        return profileName(number);
    case File::Log:
        return m_logName;
    case File::Lock:
        return QLatin1String(kLockName);
    case File::Ledger:
        return QLatin1String(kLedgerName);
    case File::Plan:
        return QLatin1String(kPlanName);
    case File::Journal:
        return QLatin1String(kJournalName);
    case File::LogJournal:
        return m_logName + QLatin1String(kLogJournalSuffix);
    }
    return {};
}

QString FolderFiles::logJournalOf(const QString &logPath)
{
    return logPath + QLatin1String(kLogJournalSuffix);
}

QString FolderFiles::path(File file, int number) const
{
    return inFolder(name(file, number));
}

QString FolderFiles::inFolder(const QString &name) const
{
    if (m_folder.isEmpty())
        return {};
    return QDir(m_folder).filePath(name);
}

QList<FolderFiles::Member> FolderFiles::members() const
{
    const FolderFiles portable(m_folder);
    QList<Member> members;
    for (const Rule &rule : kRules) {
        const int first = rule.file == File::Profile ? 1 : 0;
        const int last = rule.file == File::Profile ? kProfileCount : 0;
        for (int number = first; number <= last; ++number) {
            members.append({rule.file, number, name(rule.file, number), path(rule.file, number),
                            portable.name(rule.file, number), rule.written, rule.backup,
                            rule.leftoversCleaned, rule.maxBytes});
        }
    }
    return members;
}

QStringList FolderFiles::restoredNames() const
{
    QStringList names;
    for (const Member &member : members()) {
        if (member.backup != Backup::No)
            names.append(member.name);
    }
    return names;
}

QStringList FolderFiles::leftoverNames() const
{
    QStringList names;
    for (const Member &member : members()) {
        if (member.leftoversCleaned)
            names.append(member.name);
    }
    return names;
}

Result<void> FolderFiles::refuseAsOutput(const QString &outputPath) const
{
    const QString output = resolved(outputPath);
    for (const Member &member : members()) {
        if (resolved(member.path) == output) {
            return Error {Wording::format(
                OwnFileAsOutputText,
                {QDir::toNativeSeparators(outputPath), member.name, QDir::toNativeSeparators(m_folder)})};
        }
    }
    return {};
}
