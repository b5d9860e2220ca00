#pragma once

#include "devices/DeviceRecord.h"
#include "texts/TextTable.h"
#include "transfer/TransferKind.h"

#include <QList>
#include <QString>

// Everything a run works from, copied on the main thread when the run
// starts, so that nothing the operator does meanwhile changes what the run
// reads.
struct TransferOrder
{
    QList<DeviceRecord> records; // the marked rows, top to bottom
    TextTable texts;
    QString folder; // the program folder, holding the profile files (a probe reads none)
    QString logPath; // the transfer log; empty: no log file
    int connections = 1; // clocks served at once
    TransferKind kind = TransferKind::Send;
};
