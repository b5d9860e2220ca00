#pragma once

#include <QDate>
#include <QList>

#include <optional>

// The public holidays of Slovakia (the days of rest that the law names), for
// any year: the fixed dates and the two that follow Easter.
class SlovakHolidays
{
public:
    SlovakHolidays() = delete;

    // How many holidays a year has; `index` below runs from 0 to kCount - 1
    // in calendar order, and names the holiday in the text table (entry
    // HolidayNames, the names separated by "|").
    static constexpr int kCount = 15;

    struct Holiday
    {
        QDate date;
        int index = 0;

        friend bool operator==(const Holiday &, const Holiday &) = default;
    };

    // Easter Sunday of the Gregorian calendar (the anonymous Gregorian
    // algorithm), for years 1583 onwards.
    static QDate easterSunday(int year);

    // The year's holidays in calendar order.
    static QList<Holiday> inYear(int year);

    // The holiday on `date`, if it is one.
    static std::optional<Holiday> on(const QDate &date);
};
