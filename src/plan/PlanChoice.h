#pragma once

#include "devices/DeviceRecord.h"
#include "plan/WeekPlan.h"

#include <QDate>
#include <QList>
#include <QString>

class DeviceList;
class TextTable;

// What a send by the plan takes from the device list on a date: each row
// (or only the marked ones) as a record of its own that names the day's
// profile instead of the usual one, with the reason. The list itself is not
// changed: its profile column stays the usual profile, and its marks stay.
class PlanChoice
{
public:
    PlanChoice() = delete;

    struct Planned
    {
        DeviceRecord record; // marked for the run, the day's profile named
        int usual = 0; // the row's profile number, 0 for a name that is none of the ten
        int profile = 0; // the day's profile number, 0 as above
        QString reason; // "Sobota: Profil 1 → Profil 9"; empty for an unknown profile
    };

    static QList<Planned> records(const DeviceList &list, const WeekPlan &plan, const QDate &date,
                                  const TextTable &texts, bool markedOnly);
    // The same of rows taken already, each of them.
    static QList<Planned> records(const QList<DeviceRecord> &rows, const WeekPlan &plan, const QDate &date,
                                  const TextTable &texts);
};
