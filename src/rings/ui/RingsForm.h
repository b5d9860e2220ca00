#pragma once

#include "plan/WeekPlan.h"
#include "platform/ApartReads.h"
#include "platform/Result.h"
#include "rings/FleetRings.h"
#include "rings/HeldRings.h"
#include "rings/Ring.h"
#include "texts/TextTable.h"

#include <QDialog>
#include <QList>

#include <optional>

class DayTimeline;
class DeviceList;
class QCheckBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QVBoxLayout;

// "Kedy zvoní": the rings of a day (the day picker, today at first) from the
// profile each row's clocks should hold that day, one day timeline per hall
// (the rows' description) with its clocks and rings; printed or saved as a
// PDF for the notice board, that day or its whole week, one page per hall.
class RingsForm : public QDialog
{
    Q_OBJECT

public:
    RingsForm(QString folder, const DeviceList &list, TextTable texts, QWidget *parent = nullptr);

    // Reads the week plan and the profiles; the plan that cannot be read is
    // the error.
    Result<void> load();

    // The rings the window shows, and those it prints (the day, or with
    // "the whole week" its Monday to Sunday).
    [[nodiscard]] const QList<Ring> &dayRings() const { return m_dayRings; }
    [[nodiscard]] QList<Ring> printedRings() const;

    void showDay(const QDate &date);

    // The list under the timelines: the clocks that would ring otherwise than
    // they should that day, by what they hold (read off the window's thread).
    [[nodiscard]] QListWidget *flaggedList() const { return m_flagged; }
    [[nodiscard]] bool heldRead() const { return m_held.has_value(); }

private:
    void printRings();
    void savePdf();
    [[nodiscard]] QList<Ring> ringsOf(const QDate &first, int days) const;
    void showFlagged();

    QString m_folder;
    const DeviceList &m_list;
    TextTable m_texts;
    WeekPlan m_plan;
    FleetRings::Profiles m_profiles;
    QList<Ring> m_dayRings;

    QDateEdit *m_day = nullptr;
    QCheckBox *m_week = nullptr;
    QLabel *m_problem = nullptr;
    QVBoxLayout *m_halls = nullptr;
    QListWidget *m_flagged;
    std::optional<Result<HeldRings::Holdings>> m_held; // none while it is read
    ApartReads m_reads; // last: it goes first, stopping a read under way
};
