#include "plan/PlanChoice.h"

#include "devices/DeviceList.h"
#include "plan/PlanWording.h"
#include "texts/TextTable.h"

QList<PlanChoice::Planned> PlanChoice::records(const DeviceList &list, const WeekPlan &plan,
                                               const QDate &date, const TextTable &texts, bool markedOnly)
{
    const WeekPlan::DayRule rule = plan.dayRule(date);
    QList<Planned> planned;
    for (int row = 1; row < list.rows(); ++row) {
        if (markedOnly && !list.isMarked(row))
            continue;
        Planned entry;
        entry.record = list.record(row);
        // The run walks marked records only; this copy is the run's alone.
        entry.record.mark = QString::fromLatin1(kMarked);
        entry.usual = texts.profileNumber(entry.record.profileName);
        if (entry.usual != 0) {
            entry.profile = rule.mapping.apply(entry.usual);
            entry.record.profileName = texts.profileName(entry.profile);
            entry.reason = PlanWording::reason(plan, rule, entry.usual, texts);
        }
        planned.append(std::move(entry));
    }
    return planned;
}
