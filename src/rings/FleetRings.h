#pragma once

#include "platform/Result.h"
#include "rings/Ring.h"
#include "transfer/ClockContent.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class DeviceList;
class TextTable;
struct WeekPlan;

// When the clocks ring: for each day of a span, the rings of every row of
// the device list from the profile its clocks should hold that day
// (DayProfiles), as the clocks would sound them from the bytes they get: a
// break rings at its start and at its end (its start and its length later),
// an entry of length 0 is a shift change. Rows that ring at the same time of
// the same zone with the same kind and the same pattern's length are one
// ring. A break that ends after midnight rings on the next day.
class FleetRings
{
public:
    // What the ten profiles give a clock now, each file read once.
    struct Profiles
    {
        std::array<std::optional<ClockContent>, 10> content; // profile k at k - 1
        std::array<QString, 10> zone; // the time-zone item, line 120
        std::array<QString, 10> errors; // why a profile cannot be used, when it cannot
    };
    static Profiles readProfiles(const TextTable &texts, const QString &folder);

    // The rings of the days from `first`, `days` of them, in the order of
    // date, time, kind and zone. A profile that a row needs and that cannot
    // be used is the error.
    static Result<QList<Ring>> of(const DeviceList &list, const WeekPlan &plan, const Profiles &profiles,
                                  const TextTable &texts, const QDate &first, int days);

    // The rings one clock content sounds on a day, one for each entry and
    // kind, in schedule order (no rows, profiles or counts).
    static QList<Ring> ofContent(const ClockContent &content, const QDate &date);

    // The addresses of a row's cell: a range counts each, a cell that is no
    // address none.
    static int clockCount(const QString &addressCell);
};
