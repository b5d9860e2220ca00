/*
 * Builds a row of labels for the list's totals and, for four clock states, an icon with a count.
 * The last values are kept as members: setCounts stores and writes them, and setTexts calls it
 * again, so new wording shows the same numbers. The labels must exist before either runs.
 */
#include "devices/ui/ListSummary.h"

#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "widgets/StateMark.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
// Object names of the count labels, matched to kShownStates by position; both must keep the same
// order and length.
constexpr const char *kStateNames[] = {"SummaryUpToDate", "SummaryOutOfDate", "SummaryFailed",
                                       "SummaryNeverSent"};
} // namespace

ListSummary::ListSummary(QWidget *parent) : QWidget(parent), m_counts(new QLabel(this))
{
    setObjectName(QStringLiteral("ListSummary"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    m_counts->setObjectName(QStringLiteral("SummaryPanel"));
    m_counts->setTextFormat(Qt::PlainText);
    layout->addWidget(m_counts);
    for (std::size_t i = 0; i < kShownStates.size(); ++i) {
        auto *mark = new QLabel(this);
        mark->setPixmap(StateMark::icon(kShownStates.at(i)).pixmap(StateMark::kSize, StateMark::kSize));
        auto *count = new QLabel(this);
        count->setObjectName(QLatin1String(kStateNames[i]));
        count->setTextFormat(Qt::PlainText);
        layout->addSpacing(6);
        layout->addWidget(mark);
        layout->addWidget(count);
        m_stateMarks.at(i) = mark;
        m_stateCounts.at(i) = count;
    }
    // Comes after the loop because it writes to every label made there. Until the first setCounts
    // it shows 0 rows, 0 marked and no clock counts.
    setTexts(TextTable::builtIn());
}

void ListSummary::setTexts(const TextTable &texts)
{
    m_format = texts.entry(SummaryCounts);
    for (std::size_t i = 0; i < kShownStates.size(); ++i) {
        QString tip = StateMark::word(kShownStates.at(i), texts);
        // The stopped runs' clocks not reached count with the failed ones.
        if (kShownStates.at(i) == ClockState::Failed)
            tip += QStringLiteral(", ") + StateMark::word(ClockState::NotTried, texts);
        m_stateMarks.at(i)->setToolTip(tip);
        m_stateCounts.at(i)->setToolTip(tip);
    }
    setCounts(m_rows, m_marked, m_states);
}

int ListSummary::shownCount(const RowStates::Row &states, ClockState state)
{
    // Clocks not tried have no mark of their own: 2 failed and 3 not tried show as 5.
    if (state == ClockState::Failed)
        return states.count(ClockState::Failed) + states.count(ClockState::NotTried);
    return states.count(state);
}

void ListSummary::setCounts(int rows, int marked, const std::optional<RowStates::Row> &states)
{
    m_rows = rows;
    m_marked = marked;
    m_states = states;
    const QString clocks = states ? QString::number(states->total()) : QStringLiteral("…");
    // Each arg fills the lowest numbered marker left, so %1 is the rows, %2 the clocks and %3 the
    // marked rows in whatever order the format has them.
    m_counts->setText(m_format.arg(rows).arg(clocks).arg(marked));
    for (std::size_t i = 0; i < kShownStates.size(); ++i)
        m_stateCounts.at(i)->setText(states ? QString::number(shownCount(*states, kShownStates.at(i)))
                                            : QString());
}

QString ListSummary::countsText() const
{
    return m_counts->text();
}

QString ListSummary::stateCount(ClockState state) const
{
    for (std::size_t i = 0; i < kShownStates.size(); ++i) {
        if (kShownStates.at(i) == state)
            return m_stateCounts.at(i)->text();
    }
    // A state without a mark of its own, such as NotTried, ends here, although its clocks are in
    // the failed count.
    return {};
}
