/*
 * Copies rows out of the device list and rewrites each copy to name the day's profile, with the
 * usual number and the reason beside it. Both records() overloads look up the day's rule once and
 * pass it to planned() for each row, in the order of the rows.
 */
#include "plan/PlanChoice.h"

#include "devices/DeviceList.h"
#include "plan/ExpectedProfile.h"
#include "texts/TextTable.h"

#include <utility>

namespace {

PlanChoice::Planned planned(DeviceRecord row, const WeekPlan &plan, const WeekPlan::DayRule &rule,
                            const TextTable &texts)
{
    PlanChoice::Planned entry;
    entry.record = std::move(row);
    // The run walks marked records only; this copy is the run's alone.
    entry.record.mark = QString::fromLatin1(kMarked);
    // Must come before the name is replaced below: the usual number is read from profileName, so
    // for a row going from 1 to 9 a later call would take 9 for usual.
    const ExpectedProfile expected = ExpectedProfile::of(entry.record, plan, rule, texts);
    entry.usual = expected.usual;
    entry.profile = expected.profile;
    entry.reason = expected.reason;
    // A name that is no known profile stays in the copy as it was written.
    if (expected.usual != 0)
        entry.record.profileName = texts.profileName(expected.profile);
    return entry;
}

} // namespace

QList<PlanChoice::Planned> PlanChoice::records(const DeviceList &list, const WeekPlan &plan,
                                               const QDate &date, const TextTable &texts, bool markedOnly)
{
    const WeekPlan::DayRule rule = plan.dayRule(date);
    QList<Planned> chosen;
    // Counting starts at 1: row 0 is never taken.
    for (int row = 1; row < list.rows(); ++row) {
        if (!markedOnly || list.isMarked(row))
            chosen.append(planned(list.record(row), plan, rule, texts));
    }
    return chosen;
}

QList<PlanChoice::Planned> PlanChoice::records(const QList<DeviceRecord> &rows, const WeekPlan &plan,
                                               const QDate &date, const TextTable &texts)
{
    const WeekPlan::DayRule rule = plan.dayRule(date);
    QList<Planned> chosen;
    chosen.reserve(rows.size());
    for (const DeviceRecord &row : rows)
        chosen.append(planned(row, plan, rule, texts));
    return chosen;
}
