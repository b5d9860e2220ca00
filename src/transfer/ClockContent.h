#pragma once

#include "platform/Result.h"
#include "profiles/Profile.h"

#include <QByteArray>
#include <QString>

#include <array>

struct ClockMessages;

// What a clock holds once it has taken its three messages, read back from
// their bytes: the schedule's times and break lengths, the three siren
// patterns, volume, time server, daylight saving, zone offset and brightness.
// Only what the bytes carry: the rows' labels and kinds, and which item of
// the zone list was chosen, stay in the profile file. A break (a length
// above 0) rings at its start and at its end, an entry of length 0 is a
// shift change.
struct ClockContent
{
    static constexpr int kScheduleEntries = Profile::kScheduleRows;
    static constexpr qsizetype kScheduleBody = 120;
    static constexpr qsizetype kSettingsBody = 49;
    static constexpr qsizetype kSettingsBodyWithoutZone = 44;

    struct Entry
    {
        QString time; // "HH:mm"; empty for an unused slot
        int breakLength = 0; // minutes; 0 for a shift change

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // The settings message's fields.
    struct Settings
    {
        QString volume; // as sent, "0" .. "9"
        std::array<int, Profile::kSirenFields> siren {}; // tenths of a second
        QString timeServer; // dotted, "192.168.1.10"
        QString daylightSaving; // as sent: "1" on, "0" off
        QString zoneOffset; // "+0100"; empty when the message carries none

        friend bool operator==(const Settings &, const Settings &) = default;
    };

    std::array<Entry, kScheduleEntries> schedule;
    Settings settings;
    int brightness = 0;

    // Each message's body, without the frame and the command; the error says
    // why it is not one a clock reads.
    static Result<std::array<Entry, kScheduleEntries>> readSchedule(const QByteArray &body);
    static Result<Settings> readSettings(const QByteArray &body);
    static Result<int> readBrightness(const QByteArray &body);

    // The three framed messages one after the other, as a send writes them
    // and the ledger keeps them.
    static Result<ClockContent> decode(const QByteArray &stream);
    static Result<ClockContent> of(const ClockMessages &messages);

    // Bytes as text, those that are not plain text as <xx>, so that a line
    // stays one line.
    static QString printable(const QByteArray &bytes);

    // A siren pattern's five durations added up, in tenths of a second.
    [[nodiscard]] int sirenLength(int pattern) const;

    friend bool operator==(const ClockContent &, const ClockContent &) = default;
};
