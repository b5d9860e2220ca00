#pragma once

#include "devices/DeviceRecord.h"

#include <QList>
#include <QString>

class DeviceList;
class TextTable;

// The clocks to send to again: those whose last pass failed. A run knows
// them (TransferSummary::failedRows); without that run at hand, as for the
// command line, the status cells tell: a run writes each clock's result
// there, time-stamped, and only entry 77 means the clock took its
// configuration.
class FailedClocks
{
public:
    FailedClocks() = delete;

    // True for a time-stamped report other than entry 77. An empty cell, or
    // text that no run wrote, is no result and no failure.
    static bool isFailureStatus(const TextTable &texts, const QString &status);

    // The marked rows whose status is a failure, top to bottom: when the
    // marks are those of the last run, the clocks that run left
    // unconfigured.
    static QList<DeviceRecord> markedWithFailedStatus(const DeviceList &list, const TextTable &texts);
};
