#pragma once

#include "devices/DeviceRecord.h"
#include "platform/ApartReads.h"
#include "platform/Result.h"
#include "texts/TextTable.h"
#include "transfer/ClockStates.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <optional>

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
    // A reading under way is stopped and waited for (ApartReads).
    ~RowStates() override;
    RowStates(const RowStates &) = delete;
    RowStates &operator=(const RowStates &) = delete;

    // Starts working out the states of these rows. A reading under way
    // finishes first; then one more follows, with the rows of the last call.
    void refresh(QList<DeviceRecord> records, TextTable texts, QString folder);

    // The row's states from the last reading; none for a row it did not have.
    [[nodiscard]] std::optional<Row> of(quint64 rowId) const;
    [[nodiscard]] bool isReading() const { return m_reads.running() > 0; }
    // Why the last reading failed; empty when it did not.
    [[nodiscard]] const QString &failure() const { return m_failure; }
    // The text-table entry of the heading above failure(): the week plan's
    // when Plan.ini could not be read, else the history's.
    [[nodiscard]] int failureHeading() const { return m_failureHeading; }

    // Counts each row's addresses by state.
    static QHash<quint64, Row> summarise(const QList<AddressState> &states);

    // From the last reading, for an action that goes by the states: the
    // ids of the rows that hold a clock whose state passes `wanted` (a
    // retry marks those that are failed, not tried or never sent), and
    // whether any row does. Rows the reading did not have count as never
    // sent.
    [[nodiscard]] QSet<quint64> rowsWith(const QList<quint64> &rowIds, bool (*wanted)(ClockState)) const;
    [[nodiscard]] bool anyWith(const QList<quint64> &rowIds, bool (*wanted)(ClockState)) const;
    // The rows' clocks counted by state; rows not read yet are left out.
    [[nodiscard]] Row totals(const QList<quint64> &rowIds) const;

    // Reads the states of rows that the list does not hold as they are (a
    // send by the week plan gives its rows the profile of the day), each
    // against the profile it names (ClockStates::readAsNamed), as one of
    // `reads`, which hands them to `done` while their owner lives.
    using StatesDone = std::function<void(const Result<QList<AddressState>> &)>;
    static void readApart(ApartReads &reads, QList<DeviceRecord> records, TextTable texts, QString folder,
                          StatesDone done);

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
        int failureHeading = 0;
    };

    void start(Request request);
    void finished(const Outcome &outcome);

    QHash<quint64, Row> m_rows;
    QString m_failure;
    int m_failureHeading = 0;
    std::optional<Request> m_pending;
    ApartReads m_reads;
};
