/*
 * Decides what a date means for the profiles and checks whether a plan may be saved. dayRule()
 * tries the periods, then the holiday, then the weekday, and copies the mapping of the first that
 * fits, ready to be applied to a usual profile. check() goes through the mappings and period dates
 * first and firstOverlap() last, and hands back the first error it meets.
 */
#include "plan/WeekPlan.h"

#include "plan/SlovakHolidays.h"
#include "platform/Wording.h"
#include "profiles/ProfileFile.h"
#include "texts/TextEntry.h"

#include <algorithm>

namespace {

bool knownProfile(int number)
{
    return number >= 1 && number <= ProfileFile::kProfileCount;
}

Result<void> checkMapping(const ProfileMapping &mapping, const QString &where)
{
    for (auto it = mapping.named.cbegin(); it != mapping.named.cend(); ++it) {
        // The key is looked at before the value: with profiles up to 10, 0 -> 12 reports 0, and 3
        // -> 12 reports 12.
        if (!knownProfile(it.key()) || !knownProfile(it.value()))
            return Error {Wording::format(
                PlanNoProfile, {where, QString::number(knownProfile(it.key()) ? it.value() : it.key())})};
    }
    // 0 means that the unnamed profiles stay, so it passes although it is no profile number.
    if (mapping.others != 0 && !knownProfile(mapping.others))
        return Error {Wording::format(PlanNoProfile, {where, QString::number(mapping.others)})};
    return {};
}

} // namespace

WeekPlan::DayRule WeekPlan::dayRule(const QDate &date) const
{
    DayRule rule;
    rule.weekday = date.dayOfWeek();
    // Set before the periods are tried, so a holiday inside a period, or with `holidays` off,
    // still carries its index.
    if (const auto found = SlovakHolidays::on(date))
        rule.holiday = found->index;
    for (qsizetype i = 0; i < periods.size(); ++i) {
        if (periods.at(i).contains(date)) {
            rule.kind = DayKind::Period;
            rule.period = static_cast<int>(i);
            rule.mapping = periods.at(i).mapping;
            return rule;
        }
    }
    if (holidays && rule.holiday >= 0) {
        rule.kind = DayKind::Holiday;
        rule.mapping = holiday;
        return rule;
    }
    // dayOfWeek() is 0 for an invalid date; such a date keeps an empty mapping instead of indexing
    // outside the array.
    if (rule.weekday >= 1 && rule.weekday <= kDaysInWeek)
        rule.mapping = weekdays.at(static_cast<std::size_t>(rule.weekday - 1));
    return rule;
}

bool WeekPlan::mapsAnything() const
{
    const auto maps = [](const ProfileMapping &mapping) {
        return !mapping.isEmpty();
    };
    return maps(holiday) || std::ranges::any_of(weekdays, maps) ||
        std::ranges::any_of(periods, [&maps](const PlanPeriod &period) { return maps(period.mapping); });
}

std::optional<std::pair<int, int>> WeekPlan::firstOverlap() const
{
    for (qsizetype i = 0; i < periods.size(); ++i) {
        for (qsizetype j = i + 1; j < periods.size(); ++j) {
            const PlanPeriod &a = periods.at(i);
            const PlanPeriod &b = periods.at(j);
            // Both ends belong to a period, so 1 to 5 July and 5 to 9 July overlap on the 5th. The
            // test relies on `from` not being after `to`.
            if (a.from <= b.to && b.from <= a.to)
                return std::pair {static_cast<int>(i), static_cast<int>(j)};
        }
    }
    return std::nullopt;
}

Result<void> WeekPlan::check() const
{
    for (std::size_t day = 0; day < weekdays.size(); ++day) {
        if (auto checked = checkMapping(weekdays.at(day), QLatin1String(kWeekdayNames.at(day))); !checked)
            return checked;
    }
    if (auto checked = checkMapping(holiday, QStringLiteral("Holiday")); !checked)
        return checked;
    for (const PlanPeriod &period : periods) {
        if (!period.from.isValid() || !period.to.isValid())
            return Error {Wording::format(PlanDateMissing, {period.name})};
        if (period.to < period.from)
            return Error {Wording::format(
                PlanEndBeforeStart,
                {period.name, period.to.toString(Qt::ISODate), period.from.toString(Qt::ISODate)})};
        if (auto checked = checkMapping(period.mapping, period.name); !checked)
            return checked;
    }
    // Comes after the loop, which has by now ensured the date order that the overlap test needs.
    if (const auto overlap = firstOverlap())
        return Error {Wording::format(PlanSharedDays,
                                      {periods.at(overlap->first).name, periods.at(overlap->second).name})};
    return {};
}
