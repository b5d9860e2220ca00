#pragma once

#include "transfer/ClockStates.h"
#include "transfer/RowStates.h"

#include <QColor>
#include <QIcon>
#include <QString>

class TextTable;

// How the windows show a clock's state: a small round mark of the state's
// colour beside its word. The main window's status cells and the history
// window use the same marks and words.
class StateMark
{
public:
    StateMark() = delete;

    // The mark's diameter in pixels.
    static constexpr int kSize = 10;

    static QColor colour(ClockState state);
    // The mark as an icon, for a cell's decoration.
    static QIcon icon(ClockState state);
    // The state's word from the text table, or the command line's word
    // when an older text file lacks it.
    static QString word(ClockState state, const TextTable &texts);
    // A row's tooltip: the state's word for a single address; for a range,
    // a heading and its addresses counted by state, worst first.
    static QString toolTip(const RowStates::Row &row, const TextTable &texts);
};
