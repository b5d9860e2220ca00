#include "transfer/RowStates.h"

#include <QThread>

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
    for (int s = kStateCount - 1; s > 0; --s) {
        if (counts.at(static_cast<std::size_t>(s)) > 0)
            return static_cast<ClockState>(s);
    }
    return ClockState::UpToDate;
}

RowStates::RowStates(QObject *parent) : QObject(parent) { }

RowStates::~RowStates()
{
    if (m_thread)
        m_thread->wait();
}

void RowStates::refresh(QList<DeviceRecord> records, TextTable texts, QString folder)
{
    Request request {std::move(records), std::move(texts), std::move(folder)};
    if (m_thread) {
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
    QHash<quint64, Row> rows;
    for (const AddressState &state : states)
        ++rows[state.rowId].counts.at(static_cast<std::size_t>(state.state));
    return rows;
}

void RowStates::start(Request request)
{
    auto outcome = std::make_shared<Outcome>();
    m_outcome = outcome;
    // The thread has copies of all it reads and a ledger connection of its own.
    m_thread.reset(QThread::create([request = std::move(request), outcome] {
        const auto states = ClockStates::read(request.records, request.texts, request.folder);
        if (states)
            outcome->rows = summarise(*states);
        else
            outcome->failure = states.error().message;
    }));
    connect(m_thread.get(), &QThread::finished, this, &RowStates::finished, Qt::QueuedConnection);
    m_thread->start(QThread::LowPriority);
}

void RowStates::finished()
{
    if (!m_thread)
        return;
    m_thread->wait();
    m_thread.reset();
    const std::shared_ptr<Outcome> outcome = std::exchange(m_outcome, nullptr);
    m_failure = outcome->failure;
    if (m_failure.isEmpty())
        m_rows = std::move(outcome->rows);
    if (m_pending)
        start(*std::exchange(m_pending, std::nullopt));
    emit updated();
}

namespace {

// The states read now, and the clocks of the rows among them that `wanted` passes.
Result<ClockStates::Choice> chooseNow(const QList<DeviceRecord> &records, const TextTable &texts,
                                      const QString &folder, bool (*wanted)(ClockState),
                                      RowStates::Profiles profiles = RowStates::Profiles::Expected)
{
    const auto states = profiles == RowStates::Profiles::Named
        ? ClockStates::readAsNamed(records, texts, folder)
        : ClockStates::read(records, texts, folder);
    if (!states)
        return states.error();
    return ClockStates::choose(records, *states, wanted);
}

} // namespace

Result<QSet<quint64>> RowStates::rowsToRetry(const QList<DeviceRecord> &records, const TextTable &texts,
                                             const QString &folder)
{
    const auto failed = chooseNow(records, texts, folder, &ClockStates::isUnconfigured);
    if (!failed)
        return failed.error();
    return QSet<quint64>(failed->addresses.keyBegin(), failed->addresses.keyEnd());
}

Result<bool> RowStates::anyNeedsSending(const QList<DeviceRecord> &records, const TextTable &texts,
                                        const QString &folder, Profiles profiles)
{
    const auto needed = chooseNow(records, texts, folder, &ClockStates::needsSending, profiles);
    if (!needed)
        return needed.error();
    return !needed->records.isEmpty();
}
