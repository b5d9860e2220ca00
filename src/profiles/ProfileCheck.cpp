/*
 * Checks the lines of a profile file and returns each problem as a Finding that carries a text
 * entry, its values and the rows or the line concerned. file() picks the time and length cells out
 * of the lines, hands them to schedule() and appends what lines() finds from the brightness line
 * on. schedule() judges each cell alone, then compares the rows whose time can be read. lines()
 * weighs what the editor would show against what the clock would receive. Rows and lines count
 * from 1, list positions from 0.
 */
#include "profiles/ProfileCheck.h"

#include "platform/IntegerText.h"
#include "profiles/ProfileLineRules.h"
#include "profiles/TimeZones.h"
#include "texts/TextEntry.h"

#include <algorithm>

namespace {

using namespace ProfileLineRules;

constexpr int kMinutesPerDay = 24 * 60;

using Entry = ProfileCheck::DayEntry;

Finding rowFinding(int entry, QStringList values, QList<int> rows)
{
    return Finding {entry, std::move(values), std::move(rows), 0};
}

// The entry that names the field a file line holds, 0 for none.
int subjectOf(int line)
{
    const LineRule *rule = ruleAt(line);
    if (!rule)
        return 0;
    switch (rule->field) {
    case Field::Brightness:
        return BrightnessField;
    case Field::SirenDuration:
        return SirenField;
    case Field::Volume:
        return VolumeField;
    case Field::TimeServer:
        return TimeServerField;
    case Field::DaylightSaving:
        return DaylightSavingField;
    case Field::ZoneLabel:
    case Field::ZoneIndex:
        return TimeZoneField;
    // Reached when a file ends inside the schedule: the missing line then belongs to a row, and
    // the finding names no field.
    case Field::RowLabel:
    case Field::RowTime:
    case Field::RowLength:
    case Field::RowKind:
    case Field::RowSeparator:
        break;
    }
    return 0;
}

// A finding about a file line names the line and, so that the operator
// knows which control to look at, its field.
Finding lineFinding(int entry, int line, QStringList values)
{
    // The line number becomes the first value, so a caller's {shown, text} end up as the second
    // and third.
    values.prepend(QString::number(line));
    return Finding {entry, std::move(values), {}, line, subjectOf(line)};
}

} // namespace

std::optional<int> ProfileCheck::takenLength(const QString &text)
{
    // The clock is sent every row's length, an empty slot's too, in two digits.
    const auto length = clockNumber(text);
    if (!length || *length < 0 || *length > kMaxLength)
        return std::nullopt;
    return *length;
}

QList<ProfileCheck::DayEntry>
ProfileCheck::dayEntries(const std::array<ScheduleRow, Profile::kScheduleRows> &rows)
{
    QList<DayEntry> entries;
    for (int index = 0; index < Profile::kScheduleRows; ++index) {
        const ScheduleRow &slot = rows.at(index);
        const ClockTime time = clockTime(slot.time);
        if (time.readable) {
            // Rows without a readable time are left out, so an entry's place in the list need not
            // match its row number, which is why it is stored. A length that is not taken counts
            // as 0, which keeps the row out of the break checks in schedule().
            entries << DayEntry {index + 1, time.minuteOfDay, takenLength(slot.length).value_or(0),
                                 slot.time};
        }
    }
    return entries;
}

QList<Finding> ProfileCheck::schedule(const std::array<ScheduleRow, Profile::kScheduleRows> &rows)
{
    QList<Finding> findings;
    for (int index = 0; index < Profile::kScheduleRows; ++index) {
        const ScheduleRow &slot = rows.at(index);
        const int row = index + 1;
        const QString number = QString::number(row);
        const bool emptySlot = slot.time == QLatin1String(ScheduleRow::kEmptyTime);
        if (!emptySlot && !clockTime(slot.time).readable)
            findings << rowFinding(TimeNotReadable, {number, slot.time}, {row});
        if (!takenLength(slot.length))
            findings << rowFinding(LengthNotTaken, {number, slot.length}, {row});
    }

    const QList<Entry> entries = dayEntries(rows);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (entries[j].minute == entries[i].minute) {
                findings << rowFinding(
                    RowsSameTime,
                    {QString::number(entries[j].row), QString::number(entries[i].row), entries[i].time},
                    {entries[j].row, entries[i].row});
                // Each row is paired only with the first earlier row at its minute: rows 1, 2 and
                // 3 at the same time give 1 with 2 and 1 with 3, but not 2 with 3.
                break;
            }
        }
    }
    for (qsizetype i = 1; i < entries.size(); ++i) {
        const Entry &before = entries[i - 1];
        // Only neighbouring entries are compared, and equal times are left to the check above.
        // Minutes 480, 600, 540, 570 give one finding, for 600 before 540.
        if (entries[i].minute < before.minute) {
            findings << rowFinding(RowsOutOfOrder,
                                   {QString::number(before.row), QString::number(entries[i].row)},
                                   {before.row, entries[i].row});
        }
    }

    QList<Entry> byTime = entries;
    std::stable_sort(byTime.begin(), byTime.end(),
                     [](const Entry &a, const Entry &b) { return a.minute < b.minute; });
    for (const Entry &entry : entries) {
        if (entry.length == 0)
            continue;
        const int end = entry.minute + entry.length;
        // The next break is the first at a strictly later minute, wherever its row stands. From
        // minute 480 a length of 15 ends at 495: a next break at 490 is a finding, one at 495 is
        // not.
        const auto next = std::find_if(byTime.cbegin(), byTime.cend(),
                                       [&](const Entry &other) { return other.minute > entry.minute; });
        if (next != byTime.cend() && end > next->minute) {
            findings << rowFinding(BreakRunsIntoNext,
                                   {QString::number(entry.row), QString::number(next->row), next->time},
                                   {entry.row, next->row});
        }
        // Ending exactly at midnight is allowed: 1430 + 10 = 1440 passes, 1430 + 15 = 1445 does
        // not.
        if (end > kMinutesPerDay)
            findings << rowFinding(BreakPastMidnight, {QString::number(entry.row)}, {entry.row});
    }
    return findings;
}

QList<Finding> ProfileCheck::lines(const QStringList &lines)
{
    QList<Finding> findings;
    const int count = static_cast<int>(lines.size());
    // Only the first missing line is named, however many are missing; the lines that exist are
    // still checked below.
    if (count < kNeededLines)
        findings << lineFinding(LineMissing, count + 1, {});

    for (int line = kBrightnessLine; line <= std::min(count, kDaylightSavingLine); ++line) {
        // The rule is used without a null check, so ruleAt() must know every line in this range.
        const LineRule &rule = *ruleAt(line);
        const QString &text = lines.at(line - 1);
        if (rule.editor == EditorReading::OnlyOneIsOn) {
            // Any text other than "1" is shown as off, so an empty line is reported as shown "0".
            const QString shown = QLatin1String(text == QLatin1String("1") ? "1" : "0");
            if (text != shown)
                findings << lineFinding(ShownDifferently, line, {shown, text});
            continue;
        }
        if (rule.editor != EditorReading::LimitedNumber)
            continue;
        const auto shownValue = editorNumber(text, rule.limit);
        if (!shownValue) {
            findings << lineFinding(NotANumber, line, {text});
            continue;
        }
        const QString shown = QString::number(*shownValue);
        // Here the text itself counts, so a different spelling of the same number is a finding.
        // Below, the two readings are compared as numbers, and spelling alone does not matter.
        if (rule.clock == ClockReading::AsItStands) {
            if (text != shown)
                findings << lineFinding(ShownDifferently, line, {shown, text});
            continue;
        }
        const auto received = clockNumber(text);
        if (!received)
            findings << lineFinding(NotTakenByClock, line, {text});
        else if (*received != *shownValue)
            findings << lineFinding(ShownDifferently, line, {shown, text});
    }

    // The editor shows the zone of the index line and writes its label on
    // the next save; the clock's offset comes from the label line.
    if (count < kDaylightSavingLine)
        return findings;
    // Stands when the file ends before the index line.
    int shownIndex = TimeZones::kDefaultIndex;
    if (count >= kZoneIndexLine) {
        const auto index = IntegerText::parse(lines.at(kZoneIndexLine - 1));
        if (!index) {
            findings << lineFinding(NotANumber, kZoneIndexLine, {lines.at(kZoneIndexLine - 1)});
            return findings;
        }
        shownIndex = *index;
    }
    const QString shownLabel = TimeZones::item(shownIndex);
    const bool hasLabel = count >= kZoneLabelLine;
    const QString label = hasLabel ? lines.at(kZoneLabelLine - 1) : QString();
    const QString received = hasLabel ? clockZoneOffset(label) : QLatin1String(kNoZoneOffset);
    // Offsets are compared, not labels, so a label that differs from the shown one but gives the
    // same offset is no finding.
    if (clockZoneOffset(shownLabel) != received)
        findings << lineFinding(ShownDifferently, kZoneLabelLine, {shownLabel, label});
    return findings;
}

QList<Finding> ProfileCheck::file(const QStringList &lines)
{
    std::array<ScheduleRow, Profile::kScheduleRows> rows;
    for (int index = 0; index < Profile::kScheduleRows; ++index) {
        ScheduleRow &row = rows.at(index);
        // Cells beyond the end of a short file keep the values of an empty row.
        row = ScheduleRow::empty(index + 1);
        if (timeLine(index) <= lines.size())
            row.time = lines.at(timeLine(index) - 1);
        if (lengthLine(index) <= lines.size())
            row.length = lines.at(lengthLine(index) - 1);
    }
    // The parameter hides the method of the same name, hence the class name in the call.
    return schedule(rows) + ProfileCheck::lines(lines);
}
