/*
 * Turns a row's profile name into its number, runs that number through the day's mapping and words
 * the outcome. The first overload only looks up the date's rule and hands it to the second, which
 * does the work.
 */
#include "plan/ExpectedProfile.h"

#include "devices/DeviceRecord.h"
#include "plan/PlanWording.h"
#include "texts/TextTable.h"

ExpectedProfile ExpectedProfile::of(const DeviceRecord &row, const QDate &date, const WeekPlan &plan,
                                    const TextTable &texts)
{
    return of(row, plan, plan.dayRule(date), texts);
}

ExpectedProfile ExpectedProfile::of(const DeviceRecord &row, const WeekPlan &plan,
                                    const WeekPlan::DayRule &rule, const TextTable &texts)
{
    ExpectedProfile expected;
    expected.usual = texts.profileNumber(row.profileName);
    // An unknown name stops here with both numbers 0 and no reason, so isChanged() stays false and
    // no mapping is asked about 0.
    if (expected.usual == 0)
        return expected;
    expected.profile = rule.mapping.apply(expected.usual);
    expected.reason = PlanWording::reason(plan, rule, expected.usual, texts);
    return expected;
}
