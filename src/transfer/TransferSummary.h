#pragma once

#include <QList>
#include <QtGlobal>

// What a run did, as its summary line counts it.
struct TransferSummary
{
    int attempts = 0; // addresses tried
    int failures = 0; // addresses that did not take their configuration (a probe: not reached)
    bool stopped = false; // the operator stopped it: later addresses were left out
    int notReached = 0; // addresses left out by a stop or a close
    // The rows whose last pass in this run failed, by row id, top to bottom.
    QList<quint64> failedRows;
};
