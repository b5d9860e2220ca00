/*
 * Pairs each row of the device list with the profile its clocks should hold on one date, working
 * out the date's rule once and applying it to every row.
 */
#include "rings/DayProfiles.h"

#include "devices/DeviceList.h"
#include "plan/ExpectedProfile.h"

QList<DayProfiles::Row> DayProfiles::on(const DeviceList &list, const WeekPlan &plan, const QDate &date,
                                        const TextTable &texts)
{
    QList<Row> rows;
    // A list without records gives an empty result.
    if (!list.hasRecords())
        return rows;
    const WeekPlan::DayRule rule = plan.dayRule(date);
    for (int at = 1; at < list.rows(); ++at) {
        Row row;
        row.row = at;
        row.record = list.record(at);
        const ExpectedProfile expected = ExpectedProfile::of(row.record, plan, rule, texts);
        row.profile = expected.profile;
        row.reason = expected.reason;
        rows.append(std::move(row));
    }
    return rows;
}
