#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QStringList>

// The three framed messages that configure one clock, built from the lines of
// its profile file and sent in this order: schedule, settings, brightness.
// Each is 0x02 0xFF "$", the command, the body and 0x03.
struct ClockMessages
{
    // Lines 2 .. 119 are needed; line 120 (the zone label) only when present.
    static constexpr int kMinimumLines = 119;
    // The clocks' own limit for the time-server text.
    static constexpr int kTimeServerMaxLength = 24;

    QByteArray schedule; // "X": 20 blocks of time (4) and break length (2)
    QByteArray settings; // "V": volume, patterns, server, daylight saving, offset
    QByteArray brightness; // "B1": one byte, the brightness with bit 7 set

    // Fails, building nothing, when the profile has fewer than 119 lines, when
    // a break length or line 101 .. 116 is not a decimal integer (an optional
    // sign and digits only, within 32 bits), or when the time server is longer
    // than 24 characters. The error names the line and its text as
    // "line <n>: ..."; callers add the file.
    static Result<ClockMessages> build(const QStringList &lines);

    // SHA-256 of the three messages in their order: what a clock holds once
    // it has taken them, for the ledger to compare with what it would get now.
    [[nodiscard]] QByteArray fingerprint() const;
};
