#pragma once

#include "plan/WeekPlan.h"

#include <QString>
#include <QStringList>

class TextTable;

// The plan's days in the interface's words: the names of the weekdays and
// holidays from the text table, a period by its own name, and what a day
// does to a profile ("Sobota: Profil 1 → Profil 9"). The log, the command
// line and the plan window all say it this way.
class PlanWording
{
public:
    PlanWording() = delete;

    // 1 = Monday … 7 = Sunday.
    static QString weekdayName(int weekday, const TextTable &texts);
    // A SlovakHolidays index.
    static QString holidayName(int index, const TextTable &texts);
    // What the day is: the period's name, the holiday's name, or the weekday.
    static QString dayName(const WeekPlan &plan, const WeekPlan::DayRule &rule, const TextTable &texts);

    // "Profil 1 → Profil 9", or "Profil 1" when the profile stays.
    static QString change(int usual, int profile, const TextTable &texts);
    // Why a row whose usual profile is `usual` gets its profile on the day:
    // "<day>: <change>".
    static QString reason(const WeekPlan &plan, const WeekPlan::DayRule &rule, int usual,
                          const TextTable &texts);
    // Each profile the day changes, as change() words it, in profile order.
    static QStringList changes(const WeekPlan::DayRule &rule, const TextTable &texts);

    // The text with "->" for the arrow, for the log file, whose 8-bit code
    // page has none.
    static QString forLog(QString text);
};
