#pragma once

#include "transfer/RowStates.h"

#include <QWidget>

#include <array>

class QLabel;
class TextTable;

// The device list at a glance, for the status bar: how many rows, clocks
// and marked rows it has, and its clocks counted by state, each count beside
// its state's mark (up to date, out of date, failed or not reached, never
// sent), the state's word as its tooltip.
class ListSummary : public QWidget
{
    Q_OBJECT

public:
    explicit ListSummary(QWidget *parent = nullptr);

    // The states shown, left to right.
    static constexpr std::array<ClockState, 4> kShownStates {ClockState::UpToDate, ClockState::OutOfDate,
                                                             ClockState::Failed, ClockState::NeverSent};

    void setTexts(const TextTable &texts);
    // `states`: the clocks counted by state, or none while they are not
    // read yet (the counts then show no number).
    void setCounts(int rows, int marked, const std::optional<RowStates::Row> &states);

    [[nodiscard]] QString countsText() const;
    // The count beside a shown state's mark ("" while not read).
    [[nodiscard]] QString stateCount(ClockState state) const;

private:
    static int shownCount(const RowStates::Row &states, ClockState state);

    QLabel *m_counts;
    std::array<QLabel *, kShownStates.size()> m_stateCounts {};
    std::array<QLabel *, kShownStates.size()> m_stateMarks {};
    QString m_format;
    int m_rows = 0;
    int m_marked = 0;
    std::optional<RowStates::Row> m_states;
};
