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

// Each label: its text-table entry and its built-in words.
struct Label
{
    int entry;
    const char *builtIn;
};

QString word(Label label)
{
    return Wording::text(label.entry, QLatin1String(label.builtIn));
}

constexpr std::array<Label, ProfileWording::kSirenPatterns> kPatternNames {
    Label {ShowSirenBreakStart, "siren, break start:"},
    Label {ShowSirenBreakEnd, "siren, break end:"},
    Label {ShowSirenShiftChange, "siren, shift change:"},
};

QString rowLine(int row, const QString &what)
{
    return QStringLiteral("%1. %2").arg(row, kRowNumberWidth).arg(what);
}

bool allDigits(QStringView text)
{
    return !text.isEmpty() &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString ProfileWording::scheduleHeading()
{
    return word({ShowSchedule, "schedule:"});
}

QString ProfileWording::scheduleEntry(int row, const QString &time, int breakLength)
{
    if (breakLength == 0)
        return rowLine(row, time + QStringLiteral("  ") + word({ShowShiftChange, "shift change"}));
    return rowLine(
        row,
        time + QStringLiteral("  ") +
            Wording::format(ShowBreak, QStringLiteral("break %1"), {QString::number(breakLength)}));
}

QString ProfileWording::emptyEntry(int row)
{
    return rowLine(row, QStringLiteral("--:--  ") + word({ShowEmpty, "empty"}));
}

QString ProfileWording::sirenPattern(int pattern, const QList<int> &tenths)
{
    QStringList durations;
    for (qsizetype d = 0; d < tenths.size() && d < kSirenDurations; ++d)
        durations << seconds(tenths.at(d));
    return word(kPatternNames.at(pattern)) + u' ' +
        Wording::format(ShowSirenDurations, QStringLiteral("on %1, off %2, on %3, off %4, on %5"), durations);
}

QString ProfileWording::volume(const QString &volume)
{
    return word({ShowVolume, "volume:"}) + u' ' + volume;
}

QString ProfileWording::brightness(int percent)
{
    return word({ShowBrightness, "brightness:"}) + u' ' + QString::number(percent);
}

QString ProfileWording::timeServer(const QString &server)
{
    return word({ShowTimeServer, "time server:"}) + u' ' + server;
}

QString ProfileWording::daylightSaving(const QString &flag)
{
    const QString label = word({ShowDaylightSaving, "daylight saving:"}) + u' ';
    if (flag == QLatin1String("1"))
        return label + word({ShowOn, "on"});
    if (flag == QLatin1String("0"))
        return label + word({ShowOff, "off"});
    return label + word({ShowUnreadable, "unreadable"}) + QStringLiteral(" \"%1\"").arg(flag);
}

QString ProfileWording::timeZone(const QString &label)
{
    return word({ShowTimeZone, "time zone:"}) + u' ' + (label.isEmpty() ? word({ShowNone, "none"}) : label);
}

QString ProfileWording::zoneOffset(const QString &offset)
{
    if (offset.isEmpty())
        return QStringLiteral("zone offset: none");
    const bool signed_ = offset.at(0) == u'+' || offset.at(0) == u'-';
    if (offset.size() != kOffsetLength || !signed_ || !allDigits(QStringView(offset).sliced(1)))
        return QStringLiteral("zone offset: unreadable \"%1\"").arg(offset);
    return QStringLiteral("zone offset: %1%2:%3").arg(offset.at(0)).arg(offset.mid(1, 2), offset.mid(3, 2));
}

QString ProfileWording::seconds(int tenths)
{
    return QStringLiteral("%1.%2 s").arg(tenths / kTenthsPerSecond).arg(tenths % kTenthsPerSecond);
}
