#pragma once

// A profile with the given rings, each a time and a length in seconds, in
// the first rows of its schedule, and the given volume (or the default one);
// all else default.

#include "profiles/Profile.h"

#include <QLatin1String>
#include <QList>
#include <QString>

#include <cstddef>
#include <utility>

inline Profile profileWith(const QList<std::pair<const char *, int>> &entries)
{
    Profile profile = Profile::defaults();
    for (qsizetype at = 0; at < entries.size(); ++at) {
        ScheduleRow &row = profile.schedule.at(std::size_t(at));
        row.time = QLatin1String(entries.at(at).first);
        row.length = QString::number(entries.at(at).second);
    }
    return profile;
}

inline Profile profileWith(const QList<std::pair<const char *, int>> &entries, int volume)
{
    Profile profile = profileWith(entries);
    profile.volume = volume;
    return profile;
}
