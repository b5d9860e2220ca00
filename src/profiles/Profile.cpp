/*
 * Builds the default profile and turns a profile into the lines of its file. The order of the
 * lines is the file format itself, since a reader finds each value by its line number. A line
 * added, dropped or moved here shifts the meaning of those after it.
 */
#include "profiles/Profile.h"

#include "profiles/TimeZones.h"

Profile Profile::defaults()
{
    Profile profile;
    for (int row = 0; row < kScheduleRows; ++row)
        profile.schedule[row] = ScheduleRow::empty(row + 1);
    profile.brightness = kDefaultBrightness;
    profile.siren.fill(kDefaultDuration);
    profile.volume = kDefaultVolume;
    profile.timeServer = QLatin1String(kDefaultTimeServer);
    profile.daylightSaving = true;
    profile.zoneIndex = TimeZones::kDefaultIndex;
    return profile;
}

QStringList Profile::toLines() const
{
    QStringList lines;
    lines.reserve(kLineCount);
    for (const ScheduleRow &row : schedule)
        lines << row.label << row.time << row.length << row.kind << QString();
    lines << QString::number(brightness);
    for (int duration : siren)
        lines << QString::number(duration);
    lines << QString::number(volume);
    lines << timeServer;
    lines << QLatin1String(daylightSaving ? "1" : "0");
    // A zone outside the list is stored as no selection, so that label and
    // index never disagree in a file this program wrote.
    const bool zoneSelected = zoneIndex >= 0 && zoneIndex < TimeZones::kCount;
    lines << (zoneSelected ? TimeZones::item(zoneIndex) : QString());
    // An index equal to kCount is already outside the list and is stored as "-1" under an empty
    // label.
    lines << QString::number(zoneSelected ? zoneIndex : -1);
    return lines;
}
