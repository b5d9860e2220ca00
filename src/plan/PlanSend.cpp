/*
 * Makes a send out of the rows that PlanChoice picks: the records go into a list and the reasons
 * into a hash by row id. The plan either comes from the caller or is loaded from the folder's plan
 * file. In the second case a file that cannot be read ends in an error and no send is made.
 */
#include "plan/PlanSend.h"

#include "plan/PlanChoice.h"
#include "plan/PlanFile.h"
#include "plan/PlanWording.h"
#include "platform/FolderFiles.h"

#include <utility>

namespace {

PlanSend sendOf(QList<PlanChoice::Planned> planned)
{
    PlanSend send;
    send.records.reserve(planned.size());
    for (PlanChoice::Planned &entry : planned) {
        // Built before the record is moved away below, since it needs the record's id and address.
        // An empty reason means an unknown profile and gets no entry.
        if (!entry.reason.isEmpty())
            send.reasons.insert(entry.record.id, entry.record.address + QStringLiteral("  ") + entry.reason);
        send.records.append(std::move(entry.record));
    }
    return send;
}

} // namespace

PlanSend PlanSend::of(const DeviceList &list, const WeekPlan &plan, const QDate &date, const TextTable &texts,
                      bool markedOnly)
{
    return sendOf(PlanChoice::records(list, plan, date, texts, markedOnly));
}

Result<std::optional<PlanSend>> PlanSend::forDay(const QList<DeviceRecord> &rows, const TextTable &texts,
                                                 const FolderFiles &files, const QDate &date)
{
    const auto loaded = PlanFile::load(files.plan());
    if (!loaded)
        return loaded.error();
    // No plan file gives an empty optional, which a caller can tell from a plan that happens to
    // change nothing.
    if (!loaded->exists)
        return std::optional<PlanSend>();
    return std::optional<PlanSend>(sendOf(PlanChoice::records(rows, loaded->plan, date, texts)));
}

Result<PlanSend> PlanSend::of(const DeviceList &list, const TextTable &texts, const FolderFiles &files,
                              const QDate &date)
{
    const auto loaded = PlanFile::load(files.plan());
    if (!loaded)
        return loaded.error();
    // Unlike forDay(), this does not look at exists: without a file the default plan is used and
    // every row is still in the send.
    return of(list, loaded->plan, date, texts, false);
}

QHash<quint64, QString> PlanSend::logReasons() const
{
    QHash<quint64, QString> logged;
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        logged.insert(it.key(), PlanWording::forLog(it.value()));
    return logged;
}
