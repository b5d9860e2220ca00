/*
 * Works out a year's holidays by joining fixed dates with the two days derived from
 * easterSunday(). inYear() hands out indexes as it appends, so the order of the tables and loops
 * decides which name a holiday gets; on() searches that list.
 */
#include "plan/SlovakHolidays.h"

namespace {

struct FixedDate
{
    int month;
    int day;
};

// The fixed holidays, in calendar order; Good Friday and Easter Monday fall
// between the second and the third (Easter Monday is 23 March at the
// earliest and 26 April at the latest, before 1 May).
constexpr FixedDate kBeforeEaster[] = {{1, 1}, {1, 6}};
// A date added here shifts the index of each later one, so the names in HolidayNames must move
// with it.
constexpr FixedDate kAfterEaster[] = {{5, 1},  {5, 8},   {7, 5},   {8, 29},  {9, 1},  {9, 15},
                                      {11, 1}, {11, 17}, {12, 24}, {12, 25}, {12, 26}};

} // namespace

// The sum h + l - 7 * m counts the days from 22 March to Easter. For 2024, a = 10, h = 4, l = 5
// and m = 0, so 123 / 31 gives month 3 and 123 % 31 + 1 gives day 31.
QDate SlovakHolidays::easterSunday(int year)
{
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = ((h + l - 7 * m + 114) % 31) + 1;
    return {year, month, day};
}

QList<SlovakHolidays::Holiday> SlovakHolidays::inYear(int year)
{
    QList<Holiday> holidays;
    int index = 0;
    for (const FixedDate &fixed : kBeforeEaster)
        holidays.append({QDate(year, fixed.month, fixed.day), index++});
    const QDate easter = easterSunday(year);
    holidays.append({easter.addDays(-2), index++});
    holidays.append({easter.addDays(1), index++});
    for (const FixedDate &fixed : kAfterEaster)
        holidays.append({QDate(year, fixed.month, fixed.day), index++});
    return holidays;
}

std::optional<SlovakHolidays::Holiday> SlovakHolidays::on(const QDate &date)
{
    if (!date.isValid())
        return std::nullopt;
    for (const Holiday &holiday : inYear(date.year())) {
        if (holiday.date == date)
            return holiday;
    }
    return std::nullopt;
}
