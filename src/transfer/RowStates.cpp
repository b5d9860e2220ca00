/*
 * Counts the addresses of each device row by clock state, away from the window's thread, and
 * answers queries from the last good result. refresh() starts a reading, or parks the request
 * while one runs; start() hands the work to m_reads, and finished() stores the outcome and starts
 * the parked request. The queries look only at m_rows, so after a failed reading they go on
 * answering from the rows before it. readApart() stands outside this cycle and changes none of
 * these members.
 */
#include "transfer/RowStates.h"

#include "plan/PlanFile.h"
#include "platform/FolderFiles.h"
#include "texts/TextEntry.h"

#include <algorithm>

#include <utility>

int RowStates::Row::total() const
{
    int sum = 0;
    for (int count : counts)
        sum += count;
    return sum;
}

ClockState RowStates::Row::worst() const
{
    // Searches from the highest value down, so the values of ClockState must rise with severity:
    // counts {5, 0, 2, 0, 0} give the state of value 2. Value 0 is not tested; it is the answer
    // left over, also for a row without addresses.
    for (int s = kStateCount - 1; s > 0; --s) {
        if (counts.at(static_cast<std::size_t>(s)) > 0)
            return static_cast<ClockState>(s);
    }
    return ClockState::UpToDate;
}

RowStates::RowStates(QObject *parent) : QObject(parent) { }

RowStates::~RowStates() = default;

void RowStates::refresh(QList<DeviceRecord> records, TextTable texts, QString folder)
{
    Request request {std::move(records), std::move(texts), std::move(folder)};
    if (isReading()) {
        // Overwrites a request already waiting: if B and then C arrive while A is read, B is never
        // read.
        m_pending = std::move(request);
        return;
    }
    start(std::move(request));
}

std::optional<RowStates::Row> RowStates::of(quint64 rowId) const
{
    const auto found = m_rows.constFind(rowId);
    if (found == m_rows.constEnd())
        return std::nullopt;
    return *found;
}

QHash<quint64, RowStates::Row> RowStates::summarise(const QList<AddressState> &states)
{
    // operator[] makes a zeroed Row when an id first appears. at() throws for a state outside the
    // array, so kStateCount has to grow with ClockState.
    QHash<quint64, Row> rows;
    for (const AddressState &state : states)
        ++rows[state.rowId].counts.at(static_cast<std::size_t>(state.state));
    return rows;
}

void RowStates::start(Request request)
{
    // The read has copies of all it reads and a ledger connection of its own.
    m_reads.start(
        [request = std::move(request)] {
            Outcome outcome;
            const auto states = ClockStates::read(request.records, request.texts, request.folder);
            if (states) {
                outcome.rows = summarise(*states);
                return outcome;
            }
            outcome.failure = states.error().message;
            // The plan is read first; when it is what failed, its reader says
            // so again, naming the file and the line.
            const bool planFailed = !PlanFile::load(FolderFiles(request.folder).plan());
            outcome.failureHeading = planFailed ? PlanReadFailed : HistoryUnreadable;
            return outcome;
        },
        [this](const Outcome &outcome) { finished(outcome); });
}

void RowStates::finished(const Outcome &outcome)
{
    m_failure = outcome.failure;
    m_failureHeading = outcome.failureHeading;
    // An empty message is the sign of success. A failure without text would replace the good rows
    // with the empty ones of its outcome.
    if (m_failure.isEmpty())
        m_rows = outcome.rows;
    // The exchange empties m_pending, so the request cannot start twice. Starting it before the
    // signal lets a slot of updated() see through isReading() that another reading is under way.
    if (m_pending)
        start(*std::exchange(m_pending, std::nullopt));
    emit updated();
}

namespace {

// A row that the last reading did not have: its clocks are not known to
// have been sent.
bool passesUnread(bool (*wanted)(ClockState))
{
    return wanted(ClockState::NeverSent);
}

// One address in a wanted state is enough, whatever the others are: counts {4, 0, 1, 0, 0} pass if
// `wanted` accepts value 2.
bool rowPasses(const RowStates::Row &row, bool (*wanted)(ClockState))
{
    for (int s = 0; s < RowStates::kStateCount; ++s) {
        if (row.counts.at(static_cast<std::size_t>(s)) > 0 && wanted(static_cast<ClockState>(s)))
            return true;
    }
    return false;
}

} // namespace

QSet<quint64> RowStates::rowsWith(const QList<quint64> &rowIds, bool (*wanted)(ClockState)) const
{
    QSet<quint64> ids;
    for (quint64 id : rowIds) {
        const auto found = m_rows.constFind(id);
        if (found == m_rows.constEnd() ? passesUnread(wanted) : rowPasses(*found, wanted))
            ids.insert(id);
    }
    return ids;
}

bool RowStates::anyWith(const QList<quint64> &rowIds, bool (*wanted)(ClockState)) const
{
    // The same test as in rowsWith(), ending at the first match. The two must stay in step, or an
    // action could be offered that then finds no rows.
    return std::ranges::any_of(rowIds, [this, wanted](quint64 id) {
        const auto found = m_rows.constFind(id);
        return found == m_rows.constEnd() ? passesUnread(wanted) : rowPasses(*found, wanted);
    });
}

RowStates::Row RowStates::totals(const QList<quint64> &rowIds) const
{
    Row sum;
    for (quint64 id : rowIds) {
        const auto found = m_rows.constFind(id);
        // Unlike rowsWith(), which takes an unread row as NeverSent, this adds nothing for it, so
        // a row can pass there and be missing from this sum.
        if (found == m_rows.constEnd())
            continue;
        for (std::size_t s = 0; s < sum.counts.size(); ++s)
            sum.counts.at(s) += found->counts.at(s);
    }
    return sum;
}

void RowStates::readApart(ApartReads &reads, QList<DeviceRecord> records, TextTable texts, QString folder,
                          StatesDone done)
{
    reads.start([records = std::move(records), texts = std::move(texts),
                 folder = std::move(folder)] { return ClockStates::readAsNamed(records, texts, folder); },
                std::move(done));
}
