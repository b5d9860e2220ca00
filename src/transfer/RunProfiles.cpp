/*
 * Builds the clock messages of every profile once, at construction, and then hands them out by
 * profile name or number. Each slot holds either the messages or the error its file gave, so a
 * broken profile fails only the clocks that use it. untouchedDefaults() works apart from these
 * slots and reads the files again.
 */
#include "transfer/RunProfiles.h"

#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "texts/TextEntry.h"
#include "transfer/TransferTexts.h"

namespace {
// An unreadable file and lines that build no messages both come out as ProfileUnreadable; for the
// second, errorInFile() is given the file name to go with the message.
Result<ClockMessages> load(const TextTable &texts, const QString &folder, int number)
{
    const auto lines = ProfileFile::readLines(FolderFiles(folder).profile(number));
    if (!lines)
        return Error {TransferTexts::withDetail(texts, ProfileUnreadable, lines.error().message)};
    auto messages = ClockMessages::build(*lines);
    if (!messages) {
        return Error {TransferTexts::withDetail(
            texts, ProfileUnreadable,
            ProfileFile::errorInFile(FolderFiles::profileName(number), messages.error().message))};
    }
    return messages;
}
} // namespace

RunProfiles::RunProfiles(const TextTable &texts, const QString &folder) : m_texts(texts)
{
    m_messages.reserve(ProfileFile::kProfileCount);
    // Profile k lands in slot k - 1, which messagesFor() relies on. A failed load takes its slot
    // too, or the later profiles would shift.
    for (int k = 1; k <= ProfileFile::kProfileCount; ++k)
        m_messages.push_back(load(texts, folder, k));
}

QList<int> RunProfiles::untouchedDefaults(const QList<DeviceRecord> &records, const TextTable &texts,
                                          const QString &folder)
{
    QList<int> chosen;
    for (const DeviceRecord &record : records) {
        const int number = texts.profileNumber(record.profileName);
        // Marked records with profiles 3, 1 and 3 leave 3, 1 here and 1, 3 after sorting, so each
        // file is read once.
        if (record.mark == QLatin1String(kMarked) && number != 0 && !chosen.contains(number))
            chosen.append(number);
    }
    std::sort(chosen.begin(), chosen.end());
    const auto defaults = ClockMessages::build(Profile::defaults().toLines());
    QList<int> untouched;
    for (const int number : std::as_const(chosen)) {
        const auto lines = ProfileFile::readLines(FolderFiles(folder).profile(number));
        const auto messages = lines ? ClockMessages::build(*lines) : Result<ClockMessages>(lines.error());
        // Compares what would be sent, not the text of the files. A profile that cannot be read or
        // built is left out without an error.
        if (messages && defaults && messages->fingerprint() == defaults->fingerprint())
            untouched.append(number);
    }
    return untouched;
}

Result<ClockMessages> RunProfiles::messagesFor(const QString &profileName) const
{
    const int number = m_texts.profileNumber(profileName);
    // Without a match there is nothing this clock may be sent: another
    // clock's profile would configure it wrongly.
    if (number == 0)
        return Error {TransferTexts::withDetail(m_texts, UnknownProfile,
                                                QLatin1Char('"') + profileName + QLatin1Char('"'))};
    return messagesFor(number);
}

Result<ClockMessages> RunProfiles::messagesFor(int number) const
{
    // Also refuses 0, so number - 1 cannot wrap round to a huge index. A number in range can still
    // return the error stored at loading.
    if (number < 1 || number > static_cast<int>(m_messages.size()))
        return Error {TransferTexts::withDetail(m_texts, UnknownProfile, QString::number(number))};
    return m_messages.at(static_cast<std::size_t>(number - 1));
}
