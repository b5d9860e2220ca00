#include "rings/DayProfiles.h"

#include "plan/PlanChoice.h"

QList<DayProfiles::Row> DayProfiles::on(const DeviceList &list, const WeekPlan &plan, const QDate &date,
                                        const TextTable &texts)
{
    const QList<PlanChoice::Planned> planned = PlanChoice::records(list, plan, date, texts, false);
    QList<Row> rows;
    rows.reserve(planned.size());
    for (qsizetype at = 0; at < planned.size(); ++at) {
        const PlanChoice::Planned &entry = planned.at(at);
        Row row;
        row.row = int(at) + 1;
        row.record = entry.record;
        row.profile = entry.profile;
        row.reason = entry.reason;
        rows.append(std::move(row));
    }
    return rows;
}
