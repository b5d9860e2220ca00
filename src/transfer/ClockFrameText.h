#pragma once

#include "transfer/ClockContent.h"
#include "transfer/ClockFrameReader.h"

#include <QStringList>

// Says in readable lines what a clock takes from one item of its input: the
// 20 schedule entries, the three siren patterns, volume, time server,
// daylight saving and zone offset, or the brightness; or one line saying why
// an item cannot be read. The fixed widths are the ones a clock parses.
class ClockFrameText
{
public:
    ClockFrameText() = delete;

    static constexpr int kScheduleEntries = 20;

    static QStringList describe(const ClockFrameReader::Item &item);

    // The lines of what a clock holds: its 20 schedule entries (without the
    // heading); volume, the three patterns, server, daylight saving and
    // offset; the brightness.
    static QStringList
    scheduleLines(const std::array<ClockContent::Entry, ClockContent::kScheduleEntries> &entries);
    static QStringList settingsLines(const ClockContent::Settings &settings);
    static QString brightnessLine(int brightness);

private:
    static QStringList schedule(const QByteArray &body);
    static QStringList settings(const QByteArray &body);
    static QStringList brightness(const QByteArray &body);
};
