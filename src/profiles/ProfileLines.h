#pragma once

// Where each value stands in a profile file, as line numbers counted from 1.
// The profile editor's reader and the clock messages both go by these.
namespace ProfileLines {

constexpr int kLinesPerRow = 5; // label, time, break length, kind, empty line
constexpr int kBrightnessLine = 101;
constexpr int kFirstSirenLine = 102;
constexpr int kLastSirenLine = 116;
constexpr int kVolumeLine = 117;
constexpr int kTimeServerLine = 118;
constexpr int kDaylightSavingLine = 119;
constexpr int kZoneLabelLine = 120;
constexpr int kZoneIndexLine = 121;

// Schedule row 0 … 19: its first line (the label), time line and break-length line.
constexpr int firstLine(int row)
{
    return row * kLinesPerRow + 1;
}
constexpr int timeLine(int row)
{
    return firstLine(row) + 1;
}
constexpr int lengthLine(int row)
{
    return firstLine(row) + 2;
}

} // namespace ProfileLines
