/*
 * Builds the phrases that describe a plan's day from the names in the text table and the numbers
 * in a DayRule. reason() joins dayName() and change(), and changes() calls change() for each
 * profile the day's mapping alters, so the arrow wording has one source. forLog() swaps that same
 * arrow for plain characters.
 */
#include "plan/PlanWording.h"

#include "plan/SlovakHolidays.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

QString PlanWording::weekdayName(int weekday, const TextTable &texts)
{
    if (weekday < 1 || weekday > WeekPlan::kDaysInWeek)
        return {};
    return texts.entry(FirstWeekdayName + weekday - 1);
}

QString PlanWording::holidayName(int index, const TextTable &texts)
{
    // An index outside the list or a blank name falls back to a number counted from 1: index 4
    // gives the HolidayKind text followed by 5.
    const QStringList names = texts.entry(HolidayNames).split(u'|');
    if (index >= 0 && index < names.size() && !names.at(index).trimmed().isEmpty())
        return names.at(index).trimmed();
    return texts.entry(HolidayKind) + u' ' + QString::number(index + 1);
}

QString PlanWording::dayName(const WeekPlan &plan, const WeekPlan::DayRule &rule, const TextTable &texts)
{
    switch (rule.kind) {
    case WeekPlan::DayKind::Period:
        // The index is used directly, so `rule` must come from dayRule() of this same `plan`.
        return plan.periods.at(rule.period).name;
    case WeekPlan::DayKind::Holiday:
        return holidayName(rule.holiday, texts);
    case WeekPlan::DayKind::Weekday:
        break;
    }
    return weekdayName(rule.weekday, texts);
}

namespace {
const QString kArrow = QStringLiteral(" \u2192 ");
} // namespace

QString PlanWording::forLog(QString text)
{
    // Matches the arrow together with its spaces, exactly as change() inserts it.
    return text.replace(kArrow, QStringLiteral(" -> "));
}

QString PlanWording::change(int usual, int profile, const TextTable &texts)
{
    QString from = texts.profileName(usual);
    if (profile == usual)
        return from;
    return from + kArrow + texts.profileName(profile);
}

QString PlanWording::reason(const WeekPlan &plan, const WeekPlan::DayRule &rule, int usual,
                            const TextTable &texts)
{
    return dayName(plan, rule, texts) + QStringLiteral(": ") +
        change(usual, rule.mapping.apply(usual), texts);
}

QStringList PlanWording::changes(const WeekPlan::DayRule &rule, const TextTable &texts)
{
    QStringList changed;
    for (int usual = 1; usual <= TextTable::kProfileCount; ++usual) {
        const int profile = rule.mapping.apply(usual);
        if (profile != usual)
            changed.append(change(usual, profile, texts));
    }
    return changed;
}
