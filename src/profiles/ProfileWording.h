#pragma once

#include "profiles/Profile.h"

#include <QList>
#include <QString>

// How a person reads a profile's values in plain text: one line per item,
// the same words whether they come from a profile file (tikvora-cli show)
// or from the frames a clock took (the clock simulator), so that the two
// can be set side by side. The labels are the installed text table's
// (Wording); the clock simulator installs none and speaks the built-in ones.
class ProfileWording
{
public:
    ProfileWording() = delete;

    static constexpr int kSirenPatterns = Profile::kSirenPatterns;
    static constexpr int kSirenDurations = Profile::kSirenDurations;

    static QString scheduleHeading();
    // "  1. 07:00  break 10", "  3. 14:00  shift change"; `time` as the
    // clock shows it, HH:MM.
    static QString scheduleEntry(int row, const QString &time, int breakLength);
    static QString emptyEntry(int row);
    // pattern 0 … 2: break start, break end, shift change; five durations in tenths of a second.
    static QString sirenPattern(int pattern, const QList<int> &tenths);
    static QString volume(const QString &volume);
    static QString brightness(int percent);
    static QString timeServer(const QString &server);
    // "1" on, "0" off, anything else unreadable.
    static QString daylightSaving(const QString &flag);
    static QString timeZone(const QString &label);
    // "+0100" as +01:00; empty as none; anything but a sign and four digits unreadable.
    static QString zoneOffset(const QString &offset);

    // "2,5 s": a duration given in tenths of a second, in the text table's
    // format (a decimal comma in Slovak), as the profile editor writes it.
    static QString seconds(int tenths);
};
