#pragma once

#include "devices/DeviceRecord.h"
#include "platform/Result.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

class DeviceList;
class FolderFiles;
class TextTable;

// What the window's "send by the plan" takes: every row of the list with the
// profile the folder's week plan gives it on the date, and for each row the
// line that says so and why ("127.0.0.1  Sobota: Profil 1 -> Profil 9", in
// the log's words), as `tikvora-cli send --plan` prints it.
struct PlanSend
{
    QList<DeviceRecord> records;
    QHash<quint64, QString> reasons; // by row id; none for a row of an unknown profile

    // The plan file that cannot be read is the error.
    static Result<PlanSend> of(const DeviceList &list, const TextTable &texts, const FolderFiles &files,
                               const QDate &date);
};
