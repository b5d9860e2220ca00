#pragma once

#include "profiles/ScheduleRow.h"

#include <QString>
#include <QStringList>

#include <array>

// One clock configuration as the profile editor holds it and the profile file
// stores it. Plain data: reading and writing live in ProfileFile.
struct Profile
{
    static constexpr int kScheduleRows = 20;
    static constexpr int kSirenPatterns = 3; // break start, break end, shift change
    static constexpr int kSirenDurations = 5; // on, off, on, off, on
    static constexpr int kSirenFields = kSirenPatterns * kSirenDurations;
    static constexpr int kLineCount = 121; // lines of a file this program writes

    // The limits of the editor's controls; a stored number beyond them is
    // read as the nearest limit.
    static constexpr int kBrightnessMax = 100;
    static constexpr int kDurationMax = 99;
    static constexpr int kVolumeMax = 9;

    static constexpr int kDefaultBrightness = 50;
    static constexpr int kDefaultDuration = 5;
    static constexpr int kDefaultVolume = 5;
    static constexpr const char *kDefaultTimeServer = "0.0.0.0";

    std::array<ScheduleRow, kScheduleRows> schedule; // labels "1." .. "20."
    int brightness = kDefaultBrightness;
    // Break start, break end, shift change: ON 1, OFF 1, ON 2, OFF 2, ON 3 each.
    std::array<int, kSirenFields> siren {};
    int volume = kDefaultVolume;
    QString timeServer;
    bool daylightSaving = true;
    int zoneIndex = -1; // position in TimeZones, -1 = no zone selected

    // 20 empty slots, brightness 50, every duration 5, volume 5, server
    // "0.0.0.0", daylight saving on, zone "(GMT0:00) GMT".
    static Profile defaults();

    // The 121 lines of the profile file: five per schedule row (the four cells
    // and an empty line), brightness, the fifteen durations, volume, server,
    // daylight saving "1"/"0", zone label, zone index.
    QStringList toLines() const;

    friend bool operator==(const Profile &, const Profile &) = default;
};
