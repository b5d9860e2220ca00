/*
 * Turns single profile values into English text lines, without state and without reading files or
 * frames itself. Schedule lines go through rowLine for their numbering, siren lines through
 * seconds for their durations. Flags and zone offsets that don't have the expected form are quoted
 * back as unreadable, so a bad value stays visible.
 */
#include "profiles/ProfileWording.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

constexpr int kRowNumberWidth = 3;
constexpr int kTenthsPerSecond = 10;
constexpr qsizetype kOffsetLength = 5; // sign, two-digit hour, minutes

constexpr std::array<const char *, ProfileWording::kSirenPatterns> kPatternNames {"break start", "break end",
                                                                                  "shift change"};
constexpr std::array<const char *, ProfileWording::kSirenDurations> kDurationNames {"on", "off", "on", "off",
                                                                                    "on"};

QString rowLine(int row, const QString &what)
{
    // The row number is padded to three places, so 1 gives "  1." and 20 gives " 20.", which keeps
    // the times in one column.
    return QStringLiteral("%1. %2").arg(row, kRowNumberWidth).arg(what);
}

bool allDigits(QStringView text)
{
    // The emptiness test is needed because all_of is true for an empty range. Digits of other
    // scripts, which QChar::isDigit would accept, are refused.
    return !text.isEmpty() &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString ProfileWording::scheduleHeading()
{
    return QStringLiteral("schedule:");
}

QString ProfileWording::scheduleEntry(int row, const QString &time, int breakLength)
{
    // A length of 0 marks a shift change, not a break without duration.
    if (breakLength == 0)
        return rowLine(row, QStringLiteral("%1  shift change").arg(time));
    return rowLine(row, QStringLiteral("%1  break %2").arg(time).arg(breakLength));
}

QString ProfileWording::emptyEntry(int row)
{
    return rowLine(row, QStringLiteral("--:--  empty"));
}

QString ProfileWording::sirenPattern(int pattern, const QList<int> &tenths)
{
    QStringList parts;
    // A short list gives fewer parts, and values past the fifth are ignored.
    for (qsizetype d = 0; d < tenths.size() && d < kSirenDurations; ++d)
        parts << QStringLiteral("%1 %2").arg(QLatin1String(kDurationNames.at(d)), seconds(tenths.at(d)));
    // A pattern outside 0 … 2 makes at() throw std::out_of_range.
    return QStringLiteral("siren, %1: %2")
        .arg(QLatin1String(kPatternNames.at(pattern)), parts.join(QStringLiteral(", ")));
}

QString ProfileWording::volume(const QString &volume)
{
    return QStringLiteral("volume: %1").arg(volume);
}

QString ProfileWording::brightness(int percent)
{
    return QStringLiteral("brightness: %1").arg(percent);
}

QString ProfileWording::timeServer(const QString &server)
{
    return QStringLiteral("time server: %1").arg(server);
}

QString ProfileWording::daylightSaving(const QString &flag)
{
    if (flag == QLatin1String("1"))
        return QStringLiteral("daylight saving: on");
    if (flag == QLatin1String("0"))
        return QStringLiteral("daylight saving: off");
    return QStringLiteral("daylight saving: unreadable \"%1\"").arg(flag);
}

QString ProfileWording::timeZone(const QString &label)
{
    return QStringLiteral("time zone: %1").arg(label.isEmpty() ? QStringLiteral("none") : label);
}

QString ProfileWording::zoneOffset(const QString &offset)
{
    if (offset.isEmpty())
        return QStringLiteral("zone offset: none");
    const bool signed_ = offset.at(0) == u'+' || offset.at(0) == u'-';
    // The size test comes first, so the slices here and below stay within the text. Only the form
    // is checked: "+0100" becomes "+01:00", and "+9999" would pass too.
    if (offset.size() != kOffsetLength || !signed_ || !allDigits(QStringView(offset).sliced(1)))
        return QStringLiteral("zone offset: unreadable \"%1\"").arg(offset);
    return QStringLiteral("zone offset: %1%2:%3").arg(offset.at(0)).arg(offset.mid(1, 2), offset.mid(3, 2));
}

QString ProfileWording::seconds(int tenths)
{
    // 25 tenths give 25 / 10 = 2 and 25 % 10 = 5, so "2.5 s".
    return QStringLiteral("%1.%2 s").arg(tenths / kTenthsPerSecond).arg(tenths % kTenthsPerSecond);
}
