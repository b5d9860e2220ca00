#include "plan/PlanSend.h"

#include "plan/PlanChoice.h"
#include "plan/PlanFile.h"
#include "plan/PlanWording.h"
#include "platform/FolderFiles.h"

#include <utility>

PlanSend PlanSend::of(const DeviceList &list, const WeekPlan &plan, const QDate &date, const TextTable &texts,
                      bool markedOnly)
{
    QList<PlanChoice::Planned> planned = PlanChoice::records(list, plan, date, texts, markedOnly);
    PlanSend send;
    send.records.reserve(planned.size());
    for (PlanChoice::Planned &entry : planned) {
        if (!entry.reason.isEmpty())
            send.reasons.insert(entry.record.id, entry.record.address + QStringLiteral("  ") + entry.reason);
        send.records.append(std::move(entry.record));
    }
    return send;
}

Result<PlanSend> PlanSend::of(const DeviceList &list, const TextTable &texts, const FolderFiles &files,
                              const QDate &date)
{
    const auto loaded = PlanFile::load(files.plan());
    if (!loaded)
        return loaded.error();
    return of(list, loaded->plan, date, texts, false);
}

QHash<quint64, QString> PlanSend::logReasons() const
{
    QHash<quint64, QString> logged;
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        logged.insert(it.key(), PlanWording::forLog(it.value()));
    return logged;
}
