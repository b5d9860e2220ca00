#pragma once

#include "plan/WeekPlan.h"

#include <QDate>
#include <QString>

struct DeviceRecord;
class TextTable;

// What a row's clocks should hold on a date: the row's usual profile, or
// what the week plan makes of it that day, and why. The states of the
// clocks, every choice of clocks to send to and every view of the days ask
// this one question here.
struct ExpectedProfile
{
    int usual = 0; // the row's profile number; 0 for a name that is none of the ten
    int profile = 0; // the one it should hold; 0 as above
    // "Sobota: Profil 1 → Profil 9", or "Pondelok: Profil 3" where the day
    // keeps it; empty for an unknown profile.
    QString reason;

    // Whether the plan gives the row another profile than its usual one.
    [[nodiscard]] bool isChanged() const { return profile != usual; }

    static ExpectedProfile of(const DeviceRecord &row, const QDate &date, const WeekPlan &plan,
                              const TextTable &texts);
    // The same on a day whose rule is known already (WeekPlan::dayRule).
    static ExpectedProfile of(const DeviceRecord &row, const WeekPlan &plan, const WeekPlan::DayRule &rule,
                              const TextTable &texts);
};
