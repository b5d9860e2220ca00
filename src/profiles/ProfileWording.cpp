/*
 * Builds the display lines for a profile's values by joining texts from the installed table with
 * formatted numbers. The functions keep no state and can be called in any order. Flags and zone
 * offsets that do not have the expected form are quoted in the output instead of being rejected.
 */
#include "profiles/ProfileWording.h"

#include "platform/Wording.h"
#include "texts/TextEntry.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

constexpr int kRowNumberWidth = 3;
constexpr int kTenthsPerSecond = 10;
constexpr qsizetype kOffsetLength = 5; // sign, two-digit hour, minutes

// Indexed by pattern number, so the order must stay break start, break end, shift change.
constexpr std::array<int, ProfileWording::kSirenPatterns> kPatternNames {
    ShowSirenBreakStart,
    ShowSirenBreakEnd,
    ShowSirenShiftChange,
};

QString rowLine(int row, const QString &what)
{
    // The number is right-aligned to three characters, so rows 7 and 12 line up. `what` goes in
    // last, so a percent sign inside it is not taken for a placeholder.
    return QStringLiteral("%1. %2").arg(row, kRowNumberWidth).arg(what);
}

bool allDigits(QStringView text)
{
    // The empty check is needed because all_of is true for an empty range. Only ASCII digits
    // count, not those of other scripts.
    return !text.isEmpty() &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString ProfileWording::scheduleHeading()
{
    return Wording::text(ShowSchedule);
}

QString ProfileWording::scheduleEntry(int row, const QString &time, int breakLength)
{
    // A length of zero is what marks a shift change.
    if (breakLength == 0)
        return rowLine(row, time + QStringLiteral("  ") + Wording::text(ShowShiftChange));
    return rowLine(row,
                   time + QStringLiteral("  ") + Wording::format(ShowBreak, {QString::number(breakLength)}));
}

QString ProfileWording::emptyEntry(int row)
{
    return rowLine(row, QStringLiteral("--:--  ") + Wording::text(ShowEmpty));
}

QString ProfileWording::sirenPattern(int pattern, const QList<int> &tenths)
{
    QStringList durations;
    // Values past the fifth are ignored; a shorter list supplies fewer arguments to the format.
    for (qsizetype d = 0; d < tenths.size() && d < kSirenDurations; ++d)
        durations << seconds(tenths.at(d));
    return Wording::text(kPatternNames.at(pattern)) + u' ' + Wording::format(ShowSirenDurations, durations);
}

QString ProfileWording::volume(const QString &volume)
{
    return Wording::text(ShowVolume) + u' ' + volume;
}

QString ProfileWording::brightness(int percent)
{
    return Wording::text(ShowBrightness) + u' ' + QString::number(percent);
}

QString ProfileWording::timeServer(const QString &server)
{
    return Wording::text(ShowTimeServer) + u' ' + server;
}

QString ProfileWording::daylightSaving(const QString &flag)
{
    const QString label = Wording::text(ShowDaylightSaving) + u' ';
    if (flag == QLatin1String("1"))
        return label + Wording::text(ShowOn);
    if (flag == QLatin1String("0"))
        return label + Wording::text(ShowOff);
    // The quotes make stray blanks visible, as in " 1".
    return label + Wording::text(ShowUnreadable) + QStringLiteral(" \"%1\"").arg(flag);
}

QString ProfileWording::timeZone(const QString &label)
{
    return Wording::text(ShowTimeZone) + u' ' + (label.isEmpty() ? Wording::text(ShowNone) : label);
}

QString ProfileWording::zoneOffset(const QString &offset)
{
    const QString label = Wording::text(ShowZoneOffset) + u' ';
    if (offset.isEmpty())
        return label + Wording::text(ShowNone);
    // Reading the first character relies on the empty case having returned above.
    const bool signed_ = offset.at(0) == u'+' || offset.at(0) == u'-';
    if (offset.size() != kOffsetLength || !signed_ || !allDigits(QStringView(offset).sliced(1)))
        return label + Wording::text(ShowUnreadable) + QStringLiteral(" \"%1\"").arg(offset);
    // "+0530" splits into "+", "05" and "30" and is shown as +05:30.
    return label + QStringLiteral("%1%2:%3").arg(offset.at(0)).arg(offset.mid(1, 2), offset.mid(3, 2));
}

QString ProfileWording::seconds(int tenths)
{
    // Integer division and remainder avoid rounding: 25 gives "2" and "5", 7 gives "0" and "7".
    // The separator comes from the format text.
    return Wording::format(
        SecondsFormat,
        {QString::number(tenths / kTenthsPerSecond), QString::number(tenths % kTenthsPerSecond)});
}
