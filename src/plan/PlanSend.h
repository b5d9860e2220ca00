#pragma once

#include "devices/DeviceRecord.h"
#include "platform/Result.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class DeviceList;
class FolderFiles;
class TextTable;
struct WeekPlan;

// A send by the week plan, as the window's "send by the plan" and
// `tikvora-cli send --plan` both take it: the rows (PlanChoice) with the
// profile the plan gives each on the date, and for each row the line that
// says so and why, "127.0.0.1  Sobota: Profil 1 → Profil 9". Which of the
// rows' clocks are contacted is the caller's choice, made from the ledger as
// its run starts.
struct PlanSend
{
    QList<DeviceRecord> records; // in the list's order, each marked for the run
    QHash<quint64, QString> reasons; // by row id; none for a row of an unknown profile

    // Every row, or the marked ones only.
    static PlanSend of(const DeviceList &list, const WeekPlan &plan, const QDate &date,
                       const TextTable &texts, bool markedOnly);
    // Every row, marked or not, as in the nightly send, by the folder's plan
    // file; the plan file that cannot be read is the error.
    static Result<PlanSend> of(const DeviceList &list, const TextTable &texts, const FolderFiles &files,
                               const QDate &date);
    // These rows as they should be sent on the date (ExpectedProfile), by
    // the folder's plan file; none where the folder has no plan, so that
    // its rows go by their own profiles as they always have.
    static Result<std::optional<PlanSend>> forDay(const QList<DeviceRecord> &rows, const TextTable &texts,
                                                  const FolderFiles &files, const QDate &date);

    // The reasons in the log's words (its 8-bit code page has no arrow), for
    // a run to log as it takes each row.
    [[nodiscard]] QHash<quint64, QString> logReasons() const;
};
