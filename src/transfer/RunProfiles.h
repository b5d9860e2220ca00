#pragma once

#include "devices/DeviceRecord.h"
#include "platform/Result.h"
#include "texts/TextTable.h"
#include "transfer/ClockMessages.h"

#include <QList>
#include <QString>

#include <vector>

// The messages of the ten profiles for one run. Each profile file is read and
// turned into messages once, when the run starts: every clock of the run gets
// its profile as it was then, a profile saved during a run takes effect from
// the next run on, and a run of a thousand clocks reads ten files, not a
// thousand.
class RunProfiles
{
public:
    // Reads all ten files now; one that cannot be used is kept as its error.
    RunProfiles(const TextTable &texts, const QString &folder);

    // The profile the name selects (TextTable::profileNumber). The error is
    // the report text: an unknown name, or the file that could not be read
    // or turned into messages.
    [[nodiscard]] Result<ClockMessages> messagesFor(const QString &profileName) const;
    // Profile `number` (1 .. 10).
    [[nodiscard]] Result<ClockMessages> messagesFor(int number) const;

    // The profiles (their numbers, in order) that the marked ones of
    // `records` select and that would give a clock what the default profile
    // gives it: 20 empty slots and time server 0.0.0.0, a first start's
    // files that nobody edited. A file that cannot be read is left to the
    // send's own report.
    [[nodiscard]] static QList<int> untouchedDefaults(const QList<DeviceRecord> &records,
                                                      const TextTable &texts, const QString &folder);

private:
    TextTable m_texts;
    std::vector<Result<ClockMessages>> m_messages; // profile k at k - 1
};
