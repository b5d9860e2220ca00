#include "backup/SetupFiles.h"

#include "devices/DeviceList.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "platform/Wording.h"
#include "profiles/ProfileFile.h"
#include "settings/Settings.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/TransferLog.h"

#include <QDir>

SetupFiles SetupFiles::inFolder(const QString &folder)
{
    const QDir dir(folder);
    return {folder, dir.filePath(QLatin1String(Settings::kFileName)),
            dir.filePath(QLatin1String(TransferLog::kFileName))};
}

SetupFiles::SetupFiles(const QString &folder, const QString &settingsPath, const QString &logPath)
    : m_folder(folder)
{
    const QDir dir(folder);
    const auto inDir = [&](const QString &name) {
        return dir.filePath(name);
    };
    const QString listName = QLatin1String(DeviceList::kFileName);
    m_members.append({listName, inDir(listName), Kind::DeviceList, true, DeviceList::kMaxFileBytes});
    for (int number = 1; number <= ProfileFile::kProfileCount; ++number) {
        m_members.append({ProfileFile::fileName(number), ProfileFile::path(folder, number), Kind::Profile,
                          true, ProfileFile::kMaxFileBytes});
    }
    m_members.append(
        {QLatin1String(Settings::kFileName), settingsPath, Kind::Settings, false, IniFile::kMaxFileBytes});
    const QString textsName = QLatin1String(TextTable::kFileName);
    m_members.append({textsName, inDir(textsName), Kind::Texts, true, IniFile::kMaxFileBytes});
    m_members.append(
        {QLatin1String(TransferLog::kFileName), logPath, Kind::Log, false, TransferLog::kMaxBytes});
}

const SetupFiles::Member *SetupFiles::find(const QString &entryName) const
{
    for (const Member &member : m_members) {
        if (member.entryName == entryName)
            return &member;
    }
    return nullptr;
}

Result<void> SetupFiles::checkReadable(Kind kind, const QByteArray &bytes, const QString &name)
{
    if (kind == Kind::Settings || kind == Kind::Texts) {
        const auto ini = IniFile::fromBytes(bytes);
        if (!ini)
            return ini.error();
        // Without its section every text of the windows would be empty.
        if (kind == Kind::Texts && ini->keys(QLatin1String(TextTable::kSection)).isEmpty())
            return Error {Wording::format(NoTextSection, QStringLiteral("It has no section [%1]."),
                                          {QLatin1String(TextTable::kSection)})};
        return {};
    }
    // The device list and the log take any text; a profile must read whole.
    const auto lines = TextFile::fromBytes(bytes);
    if (!lines)
        return lines.error();
    if (kind == Kind::Profile) {
        const auto outcome = ProfileFile::fromLines(name, lines->lines, Profile::defaults());
        if (outcome.error)
            return *outcome.error;
    }
    return {};
}
