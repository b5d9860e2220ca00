#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

// The program's idea of now, which decides the week plan's day: the system's
// clock, or in tests a clock of the test's own.
class ProgramClock
{
public:
    ProgramClock() = delete;

    // For tests only: the variable's date (YYYY-MM-DD) is today, at the time
    // the system's clock shows, so that a command-line run can be made to
    // take another day of the plan. Anything else in it is ignored.
    static constexpr const char *kTodayVariable = "TIKVORA_TEST_TODAY";

    [[nodiscard]] static QDateTime now();
    [[nodiscard]] static QDate today() { return now().date(); }

    // Test seam: replaces the clock; an empty function restores it.
    static void setForTests(std::function<QDateTime()> clock);
};
