#pragma once

#include "profiles/Profile.h"
#include "profiles/ProfileLines.h"

#include "platform/Result.h"

#include <QString>

#include <array>
#include <optional>

// How the two readers of a profile file take each of its lines: the profile
// editor, which shows a profile for editing, and the clock messages, which
// carry it to a clock.
//
// They differ on purpose. The editor puts numbers into controls that hold
// them within their limits and reads them with the program's strict
// conversion (blanks and hexadecimal allowed), so a brightness of 150 shows
// as 100 and " 3" as 3. The clock messages send the file's own text, as the
// clocks in the field have always received it: decimal numbers without any
// limit, and the volume and daylight-saving lines byte for byte, so the same
// lines go as 150 and " 3". Changing either side would change what existing
// files do on screen or on a clock. On a file the editor wrote the two agree;
// where a hand-edited line makes them differ, ProfileCheck says so, and saving
// the profile from the editor once makes them agree again.
namespace ProfileLineRules {

// What a line holds.
enum class Field
{
    RowLabel,
    RowTime,
    RowLength,
    RowKind,
    RowSeparator,
    Brightness,
    SirenDuration,
    Volume,
    TimeServer,
    DaylightSaving,
    ZoneLabel,
    ZoneIndex,
};

// How the profile editor reads a line.
enum class EditorReading
{
    Text, // into a text cell or field, unchanged
    Skipped, // not read at all
    LimitedNumber, // strict conversion, then held within 0 … limit
    OnlyOneIsOn, // exactly "1" is on, any other text off
    ZoneIndex, // strict conversion selecting a time zone; a file without the line gets the default zone
};

// How the clock messages take a line.
enum class ClockReading
{
    Unused,
    Time, // characters 1, 2, 4 and 5; an empty slot ("_" first) is "2400"
    TwoDigitNumber, // a decimal number, at least two digits
    BrightnessByte, // a decimal number, its low eight bits with bit 7 set
    AsItStands, // the line's bytes, unchanged
    DottedAddress, // four numbers of three digits each
    ZoneOffset, // sign, hour and minutes from the label; used only when the file has the line
};

struct LineRule
{
    Field field;
    int first; // the first such line, counted from 1
    int count; // how many such lines
    int stride; // from one to the next: a schedule row's lines repeat every row
    EditorReading editor;
    int limit; // the upper limit of an editor's LimitedNumber
    ClockReading clock;

    [[nodiscard]] constexpr int last() const { return first + (count - 1) * stride; }
    [[nodiscard]] constexpr bool holds(int line) const
    {
        return line >= first && line <= last() && (line - first) % stride == 0;
    }
    // 0 … count - 1: the schedule row or the siren field of that line.
    [[nodiscard]] constexpr int indexOf(int line) const { return (line - first) / stride; }
};

using namespace ProfileLines;

constexpr int kRows = Profile::kScheduleRows;
constexpr int kSirenFields = Profile::kSirenFields;
constexpr int kBrightnessLimit = Profile::kBrightnessMax;
constexpr int kDurationLimit = Profile::kDurationMax;
constexpr int kVolumeLimit = Profile::kVolumeMax;
static_assert(kLastSirenLine - kFirstSirenLine + 1 == kSirenFields);

// clang-format off
inline constexpr std::array<LineRule, 12> kRules {{
    // field                  first line          count         stride         editor                        limit             clock
    {Field::RowLabel,         firstLine(0),       kRows,        kLinesPerRow,  EditorReading::Text,          0,                ClockReading::Unused},
    {Field::RowTime,          timeLine(0),        kRows,        kLinesPerRow,  EditorReading::Text,          0,                ClockReading::Time},
    {Field::RowLength,        lengthLine(0),      kRows,        kLinesPerRow,  EditorReading::Text,          0,                ClockReading::TwoDigitNumber},
    {Field::RowKind,          lengthLine(0) + 1,  kRows,        kLinesPerRow,  EditorReading::Text,          0,                ClockReading::Unused},
    {Field::RowSeparator,     kLinesPerRow,       kRows,        kLinesPerRow,  EditorReading::Skipped,       0,                ClockReading::Unused},
    {Field::Brightness,       kBrightnessLine,    1,            1,             EditorReading::LimitedNumber, kBrightnessLimit, ClockReading::BrightnessByte},
    {Field::SirenDuration,    kFirstSirenLine,    kSirenFields, 1,             EditorReading::LimitedNumber, kDurationLimit,   ClockReading::TwoDigitNumber},
    {Field::Volume,           kVolumeLine,        1,            1,             EditorReading::LimitedNumber, kVolumeLimit,     ClockReading::AsItStands},
    {Field::TimeServer,       kTimeServerLine,    1,            1,             EditorReading::Text,          0,                ClockReading::DottedAddress},
    {Field::DaylightSaving,   kDaylightSavingLine,1,            1,             EditorReading::OnlyOneIsOn,   0,                ClockReading::AsItStands},
    {Field::ZoneLabel,        kZoneLabelLine,     1,            1,             EditorReading::Skipped,       0,                ClockReading::ZoneOffset},
    {Field::ZoneIndex,        kZoneIndexLine,     1,            1,             EditorReading::ZoneIndex,     0,                ClockReading::Unused},
}};
// clang-format on

// The rule of a line, or nothing beyond the layout.
constexpr const LineRule *ruleAt(int line)
{
    for (const LineRule &rule : kRules) {
        if (rule.holds(line))
            return &rule;
    }
    return nullptr;
}

// Both readers need every line up to the daylight saving; only the zone
// lines after it may be missing.
constexpr int kNeededLines = kDaylightSavingLine;

// The editor's reading of a number line: the strict conversion, held within
// 0 … limit. Nothing when the text is not a number.
std::optional<int> editorNumber(const QString &text, int limit);

// The clock messages' reading of a number line: an optional sign and decimal
// digits, nothing else, within 32 bits (IntegerText's decimal mode). Any other
// text fails: the profile then cannot be sent.
Result<qint32> clockNumber(const QString &text);

// The clock messages' reading of a time line: a used slot's hour and minute
// as the clock takes them, or nothing for an empty slot ("_" first).
// `readable` is false when the line is not "HH:mm" with a real time of day,
// so the clock takes other digits than the ones the editor shows.
struct ClockTime
{
    bool empty = false;
    bool readable = false;
    int minuteOfDay = 0;
};
ClockTime clockTime(const QString &text);

// The zone offset the clock messages send for a file without the label line.
inline constexpr const char *kNoZoneOffset = "+0000";

// The zone offset the clock messages make of a zone label: sign, two-digit
// hour and minutes, "+0000" for a label without a sign, and empty for a
// label without a ":" before its last character.
QString clockZoneOffset(const QString &label);

} // namespace ProfileLineRules
