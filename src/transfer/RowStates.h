#pragma once

#include "devices/DeviceRecord.h"
#include "platform/Result.h"
#include "texts/TextTable.h"
#include "transfer/ClockStates.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class QThread;

// The state of every row of the device list for the main window: how many of
// its addresses are in each state, and the worst of them. Worked out from the
// ledger (read only) and the profile files on a thread of its own, so that a
// list of 100,000 clocks never holds up the window; what the window paints
// comes from here, never from the database.
class RowStates : public QObject
{
    Q_OBJECT

public:
    static constexpr int kStateCount = 5;

    // One row: its addresses counted by state (indexed by ClockState).
    struct Row
    {
        std::array<int, kStateCount> counts {};

        [[nodiscard]] int total() const;
        // The worst state of its addresses (the severity order of ClockState).
        [[nodiscard]] ClockState worst() const;
        [[nodiscard]] int count(ClockState state) const { return counts.at(static_cast<std::size_t>(state)); }
    };

    explicit RowStates(QObject *parent = nullptr);
    // Waits for a reading under way: it holds no lock and ends soon.
    ~RowStates() override;
    RowStates(const RowStates &) = delete;
    RowStates &operator=(const RowStates &) = delete;

    // Starts working out the states of these rows. A reading under way
    // finishes first; then one more follows, with the rows of the last call.
    void refresh(QList<DeviceRecord> records, TextTable texts, QString folder);

    // The row's states from the last reading; none for a row it did not have.
    [[nodiscard]] std::optional<Row> of(quint64 rowId) const;
    [[nodiscard]] bool isReading() const { return m_thread != nullptr; }
    // Why the last reading failed; empty when it did not.
    [[nodiscard]] const QString &failure() const { return m_failure; }

    // Counts each row's addresses by state.
    static QHash<quint64, Row> summarise(const QList<AddressState> &states);

    // What the rows' clocks are measured against: what they should hold
    // today (ExpectedProfile), or the profiles the rows name, where they
    // name their day's profile already (a send by the plan's).
    enum class Profiles
    {
        Expected,
        Named,
    };

    // Read at once, for an action that goes by them: the ids of the rows
    // that hold a clock that is failed, not tried or never sent (the rows
    // a retry marks), and whether any clock of the rows is not up to date.
    static Result<QSet<quint64>> rowsToRetry(const QList<DeviceRecord> &records, const TextTable &texts,
                                             const QString &folder);
    static Result<bool> anyNeedsSending(const QList<DeviceRecord> &records, const TextTable &texts,
                                        const QString &folder, Profiles profiles = Profiles::Expected);

signals:
    // A reading has ended: its rows are in, or failure() says why not.
    void updated();

private:
    struct Request
    {
        QList<DeviceRecord> records;
        TextTable texts;
        QString folder;
    };
    struct Outcome
    {
        QHash<quint64, Row> rows;
        QString failure;
    };

    void start(Request request);
    void finished();

    QHash<quint64, Row> m_rows;
    QString m_failure;
    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<Outcome> m_outcome;
    std::optional<Request> m_pending;
};
