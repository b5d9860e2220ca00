#pragma once

#include "profiles/Profile.h"
#include "texts/Finding.h"

#include <QList>
#include <QStringList>

#include <optional>

// Warnings about a profile that never stop it from being saved or sent:
// mistakes that would otherwise show only when the siren sounds at the wrong
// moment, and hand-edited lines that the editor shows differently from what
// the clock receives (ProfileLineRules says how each reader takes a line).
// Rows are numbered 1 … 20, file lines from 1.
class ProfileCheck
{
public:
    ProfileCheck() = delete;

    // A row the clock takes as an entry of the day: its time is "HH:mm".
    struct DayEntry
    {
        int row = 0; // 1 … 20
        int minute = 0; // of the day
        int length = 0; // minutes of a break; 0 for a shift change and for a length the clock cannot take
        QString time;

        friend bool operator==(const DayEntry &, const DayEntry &) = default;
    };
    // The day's entries in row order; empty slots and unreadable times left out.
    static QList<DayEntry> dayEntries(const std::array<ScheduleRow, Profile::kScheduleRows> &rows);

    // The schedule, as the clock takes its time and length lines: a time
    // that is neither "HH:mm" nor an empty slot, a length the clock cannot
    // take, two rows at the same time, rows out of time order (empty slots
    // between them do not count), a break that runs into the next entry of
    // the day, a break that runs past midnight.
    static QList<Finding> schedule(const std::array<ScheduleRow, Profile::kScheduleRows> &rows);

    // Lines 101 … 121 of a file: a line the editor cannot read as a number,
    // one the clock cannot take, one the editor shows otherwise than the
    // clock receives it (a brightness of 150, a volume of " 3", a zone label
    // that does not match the zone index), and a file too short for both.
    static QList<Finding> lines(const QStringList &lines);

    // A whole file: its schedule rows, then its lines.
    static QList<Finding> file(const QStringList &lines);

    // A break may not be longer than two digits can say.
    static constexpr int kMaxLength = 99;
    // A row's length as the clock takes it; nothing when the clock cannot
    // take it (not a decimal number, or not 0 … kMaxLength).
    static std::optional<int> takenLength(const QString &text);
};
