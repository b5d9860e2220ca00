#pragma once

#include "devices/DeviceRecord.h"

#include <QDate>
#include <QList>
#include <QString>

class DeviceList;
class TextTable;
struct WeekPlan;

// The profile each row's clocks should hold on a date (ExpectedProfile),
// for every row of the list in its order.
class DayProfiles
{
public:
    DayProfiles() = delete;

    struct Row
    {
        int row = 0; // in the list, from 1
        DeviceRecord record;
        int profile = 0; // 1 .. 10; 0 when the row's name is none of the ten
        QString reason; // "Sobota: Profil 1 → Profil 9"; empty for an unknown profile
    };

    // Every row of the list, in its order.
    static QList<Row> on(const DeviceList &list, const WeekPlan &plan, const QDate &date,
                         const TextTable &texts);
};
