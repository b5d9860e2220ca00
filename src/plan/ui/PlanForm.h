#pragma once

#include "plan/WeekPlan.h"
#include "platform/Result.h"
#include "platform/TextEncoding.h"
#include "texts/TextTable.h"
#include "widgets/FixedDialog.h"

class PlanCalendar;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimeEdit;

// "Nastavenie > Týždenný plán": the week plan of the program folder. The
// weekday and holiday mappings are a table of the ten usual profiles (and
// "every other one") per kind of day, each cell the day's profile or empty;
// the periods a table of name, dates (with date pickers) and the same
// mapping. Beside them the public holidays of a chosen year, and six weeks
// of the plan as a calendar that follows every edit. OK checks the plan,
// saves Plan.ini atomically and installs or removes the nightly timer;
// Cancel leaves the file and the timer as they were.
class PlanForm : public FixedDialog
{
    Q_OBJECT

public:
    // `cliPath`: the tikvora-cli that the nightly timer runs.
    PlanForm(QString folder, QString cliPath, QWidget *parent = nullptr);

    void setTexts(const TextTable &texts);
    // Reads Plan.ini and the timer into the controls; a plan that cannot be
    // read is an error naming its line, and the window is not to be shown.
    Result<void> load();
    // The calendar's and the holiday list's today (tests, screenshots).
    void setToday(const QDate &today);

    // The plan the controls hold; an error names the first cell or period
    // that is wrong.
    [[nodiscard]] Result<WeekPlan> planFromControls() const;
    // What OK did to the timer, for the status bar; empty when nothing.
    [[nodiscard]] const QString &note() const { return m_note; }

    void addPeriod(const PlanPeriod &period);

    QTableWidget *weekdayTable() const { return m_weekdays; }
    QTableWidget *periodTable() const { return m_periods; }
    QCheckBox *holidaysBox() const { return m_holidays; }
    QSpinBox *yearBox() const { return m_year; }
    QListWidget *holidayList() const { return m_holidayList; }
    QCheckBox *autoSendBox() const { return m_autoSend; }
    QTimeEdit *autoSendTime() const { return m_autoSendTime; }
    PlanCalendar *calendar() const { return m_calendar; }
    QPushButton *addPeriodButton() const { return m_addPeriod; }
    QPushButton *removePeriodButton() const { return m_removePeriod; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *previousMonthButton() const { return m_previousMonth; }
    QPushButton *nextMonthButton() const { return m_nextMonth; }
    QLabel *monthLabel() const { return m_monthLabel; }
    QLabel *calendarLabel() const { return m_calendarLabel; }
    QDateEdit *periodDate(int row, bool end) const;

private:
    void showPlan(const WeekPlan &plan);
    // The controls as a plan; `problem` gets the first cell that is no
    // profile, which counts as empty.
    [[nodiscard]] WeekPlan readControls(QString &problem) const;
    void fillHolidayList();
    void refreshCalendar();
    void save();
    void applyHeadings();
    // The calendar moves by `months` from the month it shows.
    void moveMonth(int months);
    void showMonthName();

    QString m_folder;
    QString m_cliPath;
    TextTable m_texts;
    TextEncoding m_encoding = TextEncoding::Ansi;
    bool m_timerInstalled = false;
    QString m_note;
    QDate m_today;
    QDate m_shownMonth; // the first day of the month the calendar is at

    QGroupBox *m_weekdayGroup;
    QTableWidget *m_weekdays;
    QCheckBox *m_holidays;
    QLabel *m_yearLabel;
    QSpinBox *m_year;
    QListWidget *m_holidayList;
    QGroupBox *m_periodGroup;
    QTableWidget *m_periods;
    QPushButton *m_addPeriod;
    QPushButton *m_removePeriod;
    QCheckBox *m_autoSend;
    QTimeEdit *m_autoSendTime;
    QLabel *m_calendarLabel;
    PlanCalendar *m_calendar;
    QPushButton *m_previousMonth;
    QLabel *m_monthLabel;
    QPushButton *m_nextMonth;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
