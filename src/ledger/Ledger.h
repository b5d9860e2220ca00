#pragma once

#include "ledger/LedgerAttempt.h"
#include "ledger/LedgerClock.h"
#include "ledger/LedgerRun.h"
#include "platform/FolderFiles.h"
#include "platform/Result.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The ledger of transfers: Tikvora.db in the program folder, an SQLite
// database (through Qt SQL) that keeps every attempt of every run, one record
// per address, and for every address its last send attempt and last delivery
// (LedgerClock). It adds to the device list's status cells and the log file
// and replaces neither.
//
// The database is in WAL mode: readers (the window, `tikvora-cli status` and
// `history`) never hold up the run that writes, and a writer never holds them
// up. Every append is one transaction, so a kill leaves every committed batch
// whole. A ledger is used on the thread that opened it (Qt SQL's rule); each
// Ledger has a connection of its own.
class Ledger
{
public:
    static constexpr const char *kFileName = FolderFiles::kLedgerName;
    // Inserted before the time of a ledger moved aside: Tikvora.db.broken-<time>.
    static constexpr const char *kBrokenSuffix = ".broken-";
    // Beside the ledger while a writer has it open; its clean close removes
    // it. Found at the next open, it tells of an unclean end (a kill, a power
    // cut): only then is the whole file checked before it is used.
    static constexpr const char *kUnclosedSuffix = ".unclosed";
    // How long one write waits for a lock that another program holds. A run
    // keeps its batch and tries again later rather than stall its clocks.
    static constexpr int kBusyTimeoutMs = 200;
    // How long readers, and a run's last write, wait for a lock.
    static constexpr int kLongBusyTimeoutMs = 5000;

    // While one lives, the readers this thread opens wait for another
    // program's lock no longer than a write does (kBusyTimeoutMs): for what
    // a run reads as the program closes, which the window waits for.
    class BriefWaits
    {
    public:
        BriefWaits();
        ~BriefWaits();
        BriefWaits(const BriefWaits &) = delete;
        BriefWaits &operator=(const BriefWaits &) = delete;

    private:
        bool m_outer;
    };
    // The attempts the purge looks at in one transaction (those of a run of
    // addresses), the most it removes in one: a slice takes well under a
    // second, so a stop is heard between two.
    static constexpr int kPurgeSlice = 250000;
    // The most a backup archive holds of the ledger, and the most a restore
    // unpacks.
    static constexpr qint64 kMaxArchivedBytes = FolderFiles::kMaxLedgerBytes;

    // The files SQLite keeps beside the ledger named `fileName` (its
    // write-ahead log and that log's index): they belong to that one file,
    // and would be applied to another put in its place.
    static QStringList companionNames(const QString &fileName);

    // A ledger opened for writing, and what was done to get it.
    struct Opened
    {
        std::unique_ptr<Ledger> ledger;
        // The path a broken, foreign or locked ledger was moved to (empty
        // when there was none), and why it was moved, as the database said.
        QString movedTo;
        QString movedBecause;
        // Why the ledger, sound, cannot be written now (another program
        // holds its lock, the disk is full); empty when it can. Its writes
        // fail until the cause is gone, and each tries to set it up again.
        QString waiting;
    };

    // Opens the ledger for writing, made (with its tables) when missing, and
    // brought up to this program's layout (migrations, under the write
    // lock; every attempt stays). Only a file that is not a sound ledger of
    // this program (not a database, failing its integrity check, of a
    // foreign or newer layout) is moved aside as Tikvora.db.broken-<time>
    // (with its WAL files), and a new one is started. A sound ledger that
    // cannot be written now (locked, a full disk) stays: it is returned with
    // `waiting` set. The integrity check runs only after an unclean end.
    // Fails when no ledger can be had at all (something else than a regular
    // file in its place, a new one that cannot be made in a read-only folder,
    // a move that failed): the caller goes on without.
    static Result<Opened> openForWriting(const QString &path);

    // Opens the ledger for reading only, taking no lock that holds up a run
    // and writing nothing: a user who may only read the folder can. When
    // SQLite cannot share the write-ahead log's index with such a user, the
    // ledger is read as its main file holds it (the state of the last
    // checkpoint, which a clean close makes whole). nullptr (no error) when
    // there is no ledger yet: no file, or one whose tables were never made
    // (its first run killed at its very start). Something else than a
    // regular file in its place (a FIFO, a device) is refused at once.
    static Result<std::unique_ptr<Ledger>> openForReading(const QString &path);

    ~Ledger();
    Ledger(const Ledger &) = delete;
    Ledger &operator=(const Ledger &) = delete;

    [[nodiscard]] const QString &filePath() const { return m_path; }

    // How long each following write waits for another program's lock.
    void setBusyTimeout(int milliseconds);

    // A new run; its id goes into every attempt of the run.
    Result<qint64> beginRun(LedgerAttempt::Kind kind, const QDateTime &started);

    // Writes the attempts in one transaction: all or none. A send attempt
    // also updates its address's LedgerClock.
    Result<void> append(const std::vector<LedgerAttempt> &attempts);

    // What the purge did.
    struct Removed
    {
        qint64 attempts = 0;
        bool stopped = false; // `stop` said so before the end
    };

    // Removes the attempts made before `cutoff` (and runs left without
    // attempts) in slices of addresses, each its own transaction; each
    // address's last attempt and delivery stay known, and the bytes of a
    // delivery stay while a clock holds it. `stop` is asked
    // between two slices: what was removed so far stays removed, and the
    // next purge goes on from there.
    // `slice`: the attempts looked at in one transaction.
    Result<Removed> removeBefore(const QDateTime &cutoff, const std::function<bool()> &stop = {},
                                 int slice = kPurgeSlice);

    // Every address the sends have reached or tried, by address.
    [[nodiscard]] Result<QHash<QString, LedgerClock>> clocks() const;
    // The bytes of every distinct delivery, by fingerprint: what a clock
    // holds is the content of its delivered fingerprint; a clock delivered
    // before the ledger kept contents has none here.
    [[nodiscard]] Result<QHash<QByteArray, QByteArray>> deliveries() const;

    // The attempts, newest first: of one address (empty: all), from `since`
    // on (invalid: all), at most `limit` (negative: all).
    [[nodiscard]] Result<QList<LedgerAttempt>> attempts(const QString &address = {},
                                                        const QDateTime &since = {}, int limit = -1) const;

    // The latest run and its attempts; nullopt when there was none.
    [[nodiscard]] Result<std::optional<LedgerRun>> lastRun() const;

    // The attempts as attempts() selects them, handed to `each` one at a
    // time as they are read, so that no size of ledger costs memory; `each`
    // returns false to stop.
    [[nodiscard]] Result<void> forEachAttempt(const QString &address, const QDateTime &since,
                                              const std::function<bool(const LedgerAttempt &)> &each) const;

    // SQLite's plan for the query of attempts(): one line per step, as
    // EXPLAIN QUERY PLAN says it ("SEARCH a USING INDEX ...").
    [[nodiscard]] Result<QStringList> attemptsPlan(const QString &address, const QDateTime &since) const;

    // Runs `work` in one read transaction: every read in it sees the ledger
    // as it was at its first, whatever a run writes meanwhile.
    Result<void> readAtOnce(const std::function<Result<void>()> &work) const;

    // A consistent copy of the whole ledger into a new file `target` (which
    // must not exist), taken while runs may write.
    [[nodiscard]] Result<void> snapshot(const QString &target) const;

    // SQLite's integrity check of the file at `path`: ok, or what it found.
    static Result<void> checkIntegrity(const QString &path);

    // Whether the file at `path`, from outside (a backup archive), is a
    // ledger this program can take in place of its own: a database that
    // passes the integrity check, of this program's layout exactly, with
    // nothing else in it (no trigger or view that a write would run).
    // Any earlier layout of this program is taken (the next open upgrades
    // it).
    static Result<void> checkForeignCopy(const QString &path);
    // The same check of the folder's own ledger where it is, while runs may
    // write it: read-only, taking no lock that holds up a run, writing
    // nothing (not even the write-ahead log's index by a recovery) and
    // never upgrading it. No file is no finding.
    static Result<void> checkInPlace(const QString &path);

    // The layout this program writes, counted by its migrations.
    static int schemaVersion();

private:
    class Connection;

    Ledger(std::unique_ptr<Connection> connection, QString path, bool ready);

    // checkForeignCopy() on an open connection; `path` names the file.
    static Result<void> checkOurs(Connection &connection, const QString &path);

    // A writer's set-up, done at open or, when it could not be then, before
    // the next write.
    Result<void> ensureReady();
    // After a failed write.
    void keepMarkOfDamage();

    std::unique_ptr<Connection> m_connection;
    QString m_path;
    bool m_ready = true; // a writer set up for writing (a reader: always)
    bool m_markedUnclosed = false;
    int m_busyTimeoutMs = 0; // 0: the connection's own
};
