#pragma once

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

private:
    static QStringList schedule(const QByteArray &body);
    static QStringList settings(const QByteArray &body);
    static QStringList brightness(const QByteArray &body);
};
