#pragma once

#include "plan/ProfileMapping.h"
#include "platform/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <array>
#include <optional>

// A named stretch of days, both ends included, with what it makes of the
// usual profiles.
struct PlanPeriod
{
    QString name;
    QDate from;
    QDate to;
    ProfileMapping mapping;

    [[nodiscard]] bool contains(const QDate &date) const { return from <= date && date <= to; }

    friend bool operator==(const PlanPeriod &, const PlanPeriod &) = default;
};

// The week plan of a program folder: each row's profile is its usual one,
// and each kind of day (a weekday, a public holiday, a named period) may
// replace it with another. A period wins over a holiday, a holiday over the
// weekday; a day has exactly one kind, and a profile its kind does not map
// stays as it is.
struct WeekPlan
{
    static constexpr int kDaysInWeek = 7;
    // The days' names as the plan file's sections spell them, Monday first.
    static constexpr std::array<const char *, kDaysInWeek> kWeekdayNames {
        "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

    // The public holidays are days of their own kind; off, they count as the
    // weekday they fall on.
    bool holidays = true;
    // When the nightly send runs; none without a value.
    std::optional<QTime> autoSend;
    // Monday first, as QDate::dayOfWeek() counts (1 = Monday).
    std::array<ProfileMapping, kDaysInWeek> weekdays {};
    ProfileMapping holiday;
    // In the order they are kept; no two share a day.
    QList<PlanPeriod> periods;

    enum class DayKind
    {
        Weekday,
        Holiday,
        Period,
    };

    // What a date is and what it does to the profiles.
    struct DayRule
    {
        DayKind kind = DayKind::Weekday;
        int weekday = 1; // 1 = Monday … 7 = Sunday, always set
        int holiday = -1; // SlovakHolidays index on a holiday (even when switched off)
        int period = -1; // index into periods on a period's day
        ProfileMapping mapping;
    };
    [[nodiscard]] DayRule dayRule(const QDate &date) const;

    // Whether the plan changes any profile on any day.
    [[nodiscard]] bool mapsAnything() const;

    // The first pair of periods (indexes, the earlier one first) that share
    // a day; none when they are apart.
    [[nodiscard]] std::optional<std::pair<int, int>> firstOverlap() const;

    // The rules a plan must keep before it is saved: every profile 1 to 10,
    // each period with valid dates in order, no two periods sharing a day.
    // The reason names the period by its name.
    [[nodiscard]] Result<void> check() const;

    friend bool operator==(const WeekPlan &, const WeekPlan &) = default;
};
