/*
 * Finds failed clocks by testing the status cells of marked rows.
 */
#include "transfer/FailedClocks.h"

#include "devices/DeviceList.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/TransferLog.h"

bool FailedClocks::isFailureStatus(const TextTable &texts, const QString &status)
{
    const auto report = TransferLog::reportText(status);
    // Compared with the wording in the table passed in, so a report written under a different
    // wording of that entry counts as failed.
    return report && *report != texts.entry(Sent);
}

QList<DeviceRecord> FailedClocks::markedWithFailedStatus(const DeviceList &list, const TextTable &texts)
{
    QList<DeviceRecord> failed;
    for (int row = 1; row < list.rows(); ++row) {
        if (list.isMarked(row) && isFailureStatus(texts, list.cell(DeviceList::StatusColumn, row)))
            failed.append(list.record(row));
    }
    return failed;
}
