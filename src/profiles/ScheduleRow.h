#pragma once

#include <QString>

// One row of a profile's schedule: the four text cells the editor shows and
// the profile file stores, kept as typed (numbers are converted when used).
struct ScheduleRow
{
    // An unused slot: no time, no break, no kind.
    static constexpr const char *kEmptyTime = "__:__";
    static constexpr const char *kEmptyLength = "0";
    static constexpr const char *kEmptyKind = "-";

    QString label; // "1." .. "20."
    QString time; // "HH:mm" or "__:__"
    QString length; // break length, "0" when not a break
    QString kind; // kind label, "-" for an empty slot

    // The empty slot of row `number` (1-based).
    static ScheduleRow empty(int number)
    {
        return {QStringLiteral("%1.").arg(number), QLatin1String(kEmptyTime), QLatin1String(kEmptyLength),
                QLatin1String(kEmptyKind)};
    }

    friend bool operator==(const ScheduleRow &, const ScheduleRow &) = default;
};
