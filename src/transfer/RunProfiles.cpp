#include "transfer/RunProfiles.h"

#include "profiles/ProfileFile.h"
#include "texts/TextEntry.h"
#include "transfer/TransferTexts.h"

namespace {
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
    for (int k = 1; k <= ProfileFile::kProfileCount; ++k)
        m_messages.push_back(load(texts, folder, k));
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
    if (number < 1 || number > static_cast<int>(m_messages.size()))
        return Error {TransferTexts::withDetail(m_texts, UnknownProfile, QString::number(number))};
    return m_messages.at(static_cast<std::size_t>(number - 1));
}
