#include "ledger/Ledger.h"

#include "platform/ApartReads.h"
#include "platform/PlatformMessages.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// The layouts of the ledger, oldest first: step N takes a ledger of layout
// N - 1 (0: an empty database) to layout N, and PRAGMA user_version says
// which a file has. A step only adds (tables, columns with defaults,
// indexes, views) and keeps every row, so a ledger of any earlier layout,
// also one out of an old backup, is upgraded in place at its next open. A
// new layout is one more step at the end of this list; nothing else counts
// the versions.
struct Migration
{
    std::vector<const char *> statements;
};

const std::vector<Migration> &migrations()
{
    static const std::vector<Migration> steps {
        // 1: the runs, their attempts, each address's last state.
        {{
            "CREATE TABLE IF NOT EXISTS runs ("
            " id INTEGER PRIMARY KEY, started INTEGER NOT NULL, kind INTEGER NOT NULL)",
            "CREATE TABLE IF NOT EXISTS attempts ("
            " id INTEGER PRIMARY KEY, run INTEGER NOT NULL, address TEXT NOT NULL, row_address TEXT NOT NULL,"
            " description TEXT NOT NULL, profile_number INTEGER NOT NULL, profile_name TEXT NOT NULL,"
            " fingerprint BLOB, result INTEGER NOT NULL, failure_kind TEXT, failure_text TEXT,"
            " at INTEGER NOT NULL)",
            "CREATE INDEX IF NOT EXISTS attempts_by_address ON attempts (address, id)",
            "CREATE INDEX IF NOT EXISTS attempts_by_time ON attempts (at)",
            "CREATE TABLE IF NOT EXISTS clocks ("
            " address TEXT PRIMARY KEY, last_result INTEGER NOT NULL, last_at INTEGER NOT NULL,"
            " last_run INTEGER NOT NULL, delivered_fingerprint BLOB, delivered_at INTEGER,"
            " delivered_profile_number INTEGER, delivered_profile_name TEXT) WITHOUT ROWID",
        }},
        // 2: the attempts of a run found by index (the purge's empty runs),
        // and views in words for people who read the file themselves.
        {{
            "CREATE INDEX attempts_by_run ON attempts (run)",
            "CREATE VIEW run_list AS SELECT id AS run,"
            " strftime('%Y-%m-%dT%H:%M:%S', started / 1000, 'unixepoch', 'localtime') AS started,"
            " CASE kind WHEN 0 THEN 'send' WHEN 1 THEN 'probe' END AS kind FROM runs",
            "CREATE VIEW attempt_list AS SELECT a.id AS attempt,"
            " strftime('%Y-%m-%dT%H:%M:%S', a.at / 1000, 'unixepoch', 'localtime') AS at, a.run AS run,"
            " strftime('%Y-%m-%dT%H:%M:%S', r.started / 1000, 'unixepoch', 'localtime') AS run_started,"
            " CASE r.kind WHEN 0 THEN 'send' WHEN 1 THEN 'probe' END AS kind, a.address AS address,"
            " a.row_address AS row_address, a.description AS description,"
            " nullif(a.profile_number, 0) AS profile_number, a.profile_name AS profile_name,"
            " lower(hex(a.fingerprint)) AS fingerprint,"
            " CASE a.result WHEN 0 THEN 'delivered' WHEN 1 THEN 'failed' WHEN 2 THEN 'not-tried' END AS "
            "result,"
            " a.failure_kind AS failure_kind, a.failure_text AS failure_text"
            " FROM attempts a LEFT JOIN runs r ON r.id = a.run",
            "CREATE VIEW clock_list AS SELECT address,"
            " CASE last_result WHEN 0 THEN 'delivered' WHEN 1 THEN 'failed' WHEN 2 THEN 'not-tried' END"
            " AS last_result,"
            " strftime('%Y-%m-%dT%H:%M:%S', last_at / 1000, 'unixepoch', 'localtime') AS last_at,"
            " last_run, lower(hex(delivered_fingerprint)) AS delivered_fingerprint,"
            " strftime('%Y-%m-%dT%H:%M:%S', delivered_at / 1000, 'unixepoch', 'localtime') AS delivered_at,"
            " delivered_profile_number, delivered_profile_name FROM clocks",
        }},
        // 3: what was delivered: the bytes of each distinct delivery once,
        // by its fingerprint, so that what a clock holds can be read back.
        // Clocks delivered before it have a fingerprint without content
        // until their next delivery.
        {{
            "CREATE TABLE deliveries (fingerprint BLOB PRIMARY KEY, content BLOB NOT NULL) WITHOUT ROWID",
        }},
    };
    return steps;
}

int latestVersion()
{
    return static_cast<int>(migrations().size());
}

// The page cache of the purge, in KiB: every page a slice changes.
constexpr int kPurgeCacheKiB = 64 * 1024;
// The pages of the write-ahead log after which the purge's commits copy it
// into the ledger (SQLite's own default: 1000, the other writes keep it):
// some slices' worth, so that the file is synced to the disk a few times
// in a purge rather than after every slice. 64 MiB of log at most.
constexpr int kPurgeCheckpointPages = 16384;
constexpr int kCheckpointPages = 1000;
constexpr int kPageBytes = 4096; // SQLite's default page, the ledger's

// SQLite's primary result codes: a statement refused (for a migration step,
// tables of another program's making), a file damaged or not a database.
constexpr int kSqliteError = 1;
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteNotADatabase = 26;

const char *const kInsertAttempt =
    "INSERT INTO attempts (run, address, row_address, description, profile_number, profile_name,"
    " fingerprint, result, failure_kind, failure_text, at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char *const kClockTried =
    "INSERT INTO clocks (address, last_result, last_at, last_run) VALUES (?, ?, ?, ?)"
    " ON CONFLICT (address) DO UPDATE SET last_result = excluded.last_result,"
    " last_at = excluded.last_at, last_run = excluded.last_run";
const char *const kDelivery = "INSERT OR IGNORE INTO deliveries (fingerprint, content) VALUES (?, ?)";
const char *const kClockDelivered =
    "INSERT INTO clocks (address, last_result, last_at, last_run, delivered_fingerprint, delivered_at,"
    " delivered_profile_number, delivered_profile_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (address) DO UPDATE SET last_result = excluded.last_result,"
    " last_at = excluded.last_at, last_run = excluded.last_run,"
    " delivered_fingerprint = excluded.delivered_fingerprint, delivered_at = excluded.delivered_at,"
    " delivered_profile_number = excluded.delivered_profile_number,"
    " delivered_profile_name = excluded.delivered_profile_name";

qint64 msecs(const QDateTime &time)
{
    return time.toMSecsSinceEpoch();
}

QDateTime timeOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    return QDateTime::fromMSecsSinceEpoch(value.toLongLong());
}

// Binds the values to the placeholders in their order. By index: a
// prepared query run again binds from the first placeholder, whatever was
// bound before.
void bind(QSqlQuery &query, std::initializer_list<QVariant> values)
{
    int index = 0;
    for (const QVariant &value : values)
        query.bindValue(index++, value);
}

QString nonNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// The path a broken ledger moves to: beside it, named by the time.
QString brokenPath(const QString &path)
{
    const QString base = path + QLatin1String(Ledger::kBrokenSuffix) +
        QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss");
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

// Whether a Ledger::BriefWaits lives on this thread.
thread_local bool t_briefWaits = false;

// A read apart from a window (ApartReads) stops when it is asked to: it
// asks while it waits for another program's lock, every kStopPollMs, and
// every kStepsBetweenAsks of SQLite's steps while a statement runs.
constexpr int kStopPollMs = 10;
constexpr int kStepsBetweenAsks = 1000;

// SQLite's busy handler: waits for the lock as the connection's busy
// timeout (`timeoutMs`) would, but gives up at once when the read is asked
// to stop.
int waitUnlessStopped(void *timeoutMs, int tries)
{
    if (ApartReads::stopAsked() || tries * kStopPollMs >= *static_cast<const int *>(timeoutMs))
        return 0;
    sqlite3_sleep(kStopPollMs);
    return 1;
}

// SQLite's progress handler: interrupts the statement of a read asked to stop.
int interruptWhenStopped(void * /*unused*/)
{
    return ApartReads::stopAsked() ? 1 : 0;
}

} // namespace

namespace {

// How a connection opens its file.
enum class Access
{
    Write,
    ReadOnly,
    // The main file alone, taken as unchanging: no lock, no write-ahead log.
    Immutable,
};

} // namespace

// One Qt SQL connection of its own, named uniquely, removed with it.
class Ledger::Connection
{
public:
    // `busyTimeoutMs` 0: a writer's or a reader's own.
    Connection(const QString &path, Access access, int busyTimeoutMs = 0)
        : m_name(QStringLiteral("tikvora-ledger-%1").arg(s_next.fetch_add(1))), m_path(path),
          m_timeoutMs(busyTimeoutMs > 0             ? busyTimeoutMs
                          : access == Access::Write ? kBusyTimeoutMs
                                                    : kLongBusyTimeoutMs)
    {
        if (t_briefWaits)
            m_timeoutMs = std::min(m_timeoutMs, int(kBusyTimeoutMs));
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_timeoutMs);
        if (access != Access::Write)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        if (access == Access::Immutable) {
            options += QStringLiteral(";QSQLITE_OPEN_URI");
            m_db->setDatabaseName(
                QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                QStringLiteral("?immutable=1"));
        } else {
            m_db->setDatabaseName(path);
        }
        m_db->setConnectOptions(options);
    }

    ~Connection()
    {
        m_db->close();
        m_db.reset();
        QSqlDatabase::removeDatabase(m_name);
    }

    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QSqlDatabase &db() { return *m_db; }

    Result<void> open()
    {
        if (!m_db->open())
            return failure(m_db->lastError());
        if (ApartReads::onReadThread())
            hearStop();
        return {};
    }

    // Runs one statement; the error names the file.
    Result<QSqlQuery> exec(const QString &sql)
    {
        QSqlQuery query(*m_db);
        // Before the statement runs: every reader here walks its rows once.
        query.setForwardOnly(true);
        if (!query.exec(sql))
            return Error {failure(query.lastError()).error()};
        return query;
    }

    Result<QSqlQuery> prepare(const char *sql)
    {
        QSqlQuery query(*m_db);
        if (!query.prepare(QLatin1String(sql)))
            return Error {failure(query.lastError()).error()};
        return query;
    }

    // The error, naming the file; its SQLite result code is kept for
    // lastCode(). The reasons an operator can act on (another program's
    // lock, a full disk) are worded by the text table, the rest as SQLite
    // says them.
    Result<void> failure(const QSqlError &error) const
    {
        m_lastCode = error.nativeErrorCode().toInt() & 0xff;
        QString text;
        if (m_lastCode == kSqliteBusy || m_lastCode == kSqliteLocked)
            text = Wording::text(LedgerLocked);
        else if (m_lastCode == kSqliteFull)
            text = PlatformMessages::diskFull();
        else
            text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
        return Error {QDir::toNativeSeparators(m_path) + QStringLiteral(": ") + text};
    }

    // SQLite's primary result code of the last failure.
    [[nodiscard]] int lastCode() const { return m_lastCode; }

private:
    // On a read's thread, apart from a window: its waits for a lock and its
    // statements end when the read is asked to stop (SQLite's own busy
    // timeout would wait on).
    void hearStop()
    {
        const QVariant handle = m_db->driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return;
        auto *database = *static_cast<sqlite3 *const *>(handle.constData());
        if (database == nullptr)
            return;
        sqlite3_busy_handler(database, waitUnlessStopped, &m_timeoutMs);
        sqlite3_progress_handler(database, kStepsBetweenAsks, interruptWhenStopped, nullptr);
    }

    static inline std::atomic<int> s_next {0};
    QString m_name;
    QString m_path;
    std::optional<QSqlDatabase> m_db;
    int m_timeoutMs = 0;
    mutable int m_lastCode = 0;
};

namespace {

// Why a writer's set-up failed.
enum class Fault
{
    // Not a sound ledger of this program: moved aside.
    Unsound,
    // A sound ledger that cannot be written now (a lock, a full disk, a
    // read-only file): it stays, and a later write tries again.
    Passing,
};

struct SetUpFailure
{
    Fault fault;
    Error error;
};

SetUpFailure fromDatabase(const auto &connection, const Error &error)
{
    const int code = connection.lastCode();
    const bool unsound = code == kSqliteCorrupt || code == kSqliteNotADatabase;
    return {unsound ? Fault::Unsound : Fault::Passing, error};
}

// The integrity check on an open connection; `path` names the file.
// `quick`: SQLite's quick check (no index against its table).
Result<void> checkIntegrityOf(auto &connection, const QString &path, bool quick = false)
{
    // The first few findings are enough to say why.
    constexpr int kFindingsShown = 3;
    auto check = connection.exec(QStringLiteral("PRAGMA %1(%2)")
                                     .arg(quick ? "quick_check" : "integrity_check")
                                     .arg(kFindingsShown + 1));
    if (!check)
        return check.error();
    QStringList findings;
    while (check->next()) {
        const QString finding = check->value(0).toString();
        // A heading, not a finding.
        if (!finding.startsWith(QLatin1String("*** ")))
            findings.append(finding);
    }
    // SQLite stops the check at some damage with an error of its own.
    if (const QSqlError error = check->lastError(); error.isValid())
        findings.append(error.databaseText().isEmpty() ? error.text() : error.databaseText());
    if (findings == QStringList {QStringLiteral("ok")})
        return {};
    // Damage that stops SQLite before its first finding ends the check
    // without a row.
    if (findings.isEmpty())
        findings.append(Wording::text(LedgerCheckNoResult));
    return Error {Wording::format(
        LedgerCheckFindings,
        {QDir::toNativeSeparators(path), findings.mid(0, kFindingsShown).join(QStringLiteral("; "))})};
}

// Every object of a database's schema, in one text: kind, name, table and
// the statement that made it.
Result<QStringList> schemaOf(auto &connection)
{
    auto query = connection.exec(
        QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name"));
    if (!query)
        return query.error();
    QStringList objects;
    while (query->next()) {
        objects.append(QStringList {query->value(0).toString(), query->value(1).toString(),
                                    query->value(2).toString(), query->value(3).toString()}
                           .join(u'|'));
    }
    return objects;
}

// The layout number of an open database, -1 when it cannot be read.
int versionOf(auto &connection)
{
    auto version = connection.exec(QStringLiteral("PRAGMA user_version"));
    if (!version || !version->next())
        return -1;
    return version->value(0).toInt();
}

// Runs the migrations after `from` up to the latest, and records the
// layout; inside the caller's transaction.
Result<void> migrate(auto &connection, int from)
{
    const auto &steps = migrations();
    for (auto step = steps.begin() + from; step != steps.end(); ++step) {
        for (const char *statement : step->statements) {
            if (auto made = connection.exec(QLatin1String(statement)); !made)
                return made.error();
        }
    }
    if (from == latestVersion())
        return {};
    if (auto set = connection.exec(QStringLiteral("PRAGMA user_version = %1").arg(latestVersion())); !set)
        return set.error();
    return {};
}

// Sets up a ledger for writing: WAL, the integrity check when `check`,
// the layout brought up to date under the write lock, the statements of
// a write prepared once to see that the tables are this program's.
std::optional<SetUpFailure> prepareForWriting(auto &connection, const QString &path, bool check)
{
    if (auto opened = connection.open(); !opened)
        return fromDatabase(connection, opened.error());
    if (check) {
        if (auto whole = checkIntegrityOf(connection, path, true); !whole) {
            // A check that could not run (a lock) says nothing of the file.
            auto failed = fromDatabase(connection, whole.error());
            if (connection.lastCode() == 0)
                failed.fault = Fault::Unsound;
            return failed;
        }
    }
    auto wal = connection.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    if (!wal)
        return fromDatabase(connection, wal.error());
    if (!wal->next() || wal->value(0).toString() != QLatin1String("wal"))
        return SetUpFailure {
            Fault::Passing, Error {Wording::format(LedgerNoWriteAheadLog, {QDir::toNativeSeparators(path)})}};
    wal->finish();
    // Committed batches survive a kill of the program; only a power cut
    // may take the last ones back.
    if (auto sync = connection.exec(QStringLiteral("PRAGMA synchronous = NORMAL")); !sync)
        return fromDatabase(connection, sync.error());
    if (auto begin = connection.exec(QStringLiteral("BEGIN IMMEDIATE")); !begin)
        return fromDatabase(connection, begin.error());
    const auto rollback = [&connection] {
        (void)connection.exec(QStringLiteral("ROLLBACK"));
    };
    const int found = versionOf(connection);
    if (found < 0) {
        auto failed = fromDatabase(connection,
                                   Error {Wording::format(LedgerNoLayout, {QDir::toNativeSeparators(path)})});
        rollback();
        return failed;
    }
    if (found > latestVersion()) {
        rollback();
        return SetUpFailure {Fault::Unsound,
                             Error {Wording::format(LedgerNewerLayout, {QString::number(found)})}};
    }
    // This program records its layout in the transaction that makes its
    // tables: a database of layout 0 that holds anything is another's.
    if (found == 0) {
        const auto objects = schemaOf(connection);
        if (!objects || !objects->isEmpty()) {
            rollback();
            return SetUpFailure {
                Fault::Unsound,
                Error {Wording::format(LedgerNotOurs,
                                       {Wording::format(LedgerLayoutNumber, {QStringLiteral("0")})})}};
        }
    }
    if (auto migrated = migrate(connection, found); !migrated) {
        auto failed = fromDatabase(connection, migrated.error());
        rollback();
        // A step that SQLite refuses for the file's tables (a column or an
        // index of another program's): a foreign layout.
        if (connection.lastCode() == kSqliteError)
            failed.fault = Fault::Unsound;
        return failed;
    }
    if (auto commit = connection.exec(QStringLiteral("COMMIT")); !commit) {
        auto failed = fromDatabase(connection, commit.error());
        rollback();
        return failed;
    }
    // Tables of the same names but other columns are foreign.
    for (const char *statement : {kInsertAttempt, kClockTried, kClockDelivered}) {
        if (auto prepared = connection.prepare(statement); !prepared)
            return SetUpFailure {Fault::Unsound, prepared.error()};
    }
    return std::nullopt;
}

Result<void> moveAside(const QString &path, const QString &to)
{
    if (!QFile::rename(path, to))
        return Error {Wording::format(LedgerCannotMoveAside,
                                      {QDir::toNativeSeparators(path), QDir::toNativeSeparators(to)})};
    // Its write-ahead log belongs to it: it goes along, renamed as SQLite
    // would look for it beside the moved file.
    const QStringList from = Ledger::companionNames(path);
    const QStringList into = Ledger::companionNames(to);
    for (qsizetype i = 0; i < from.size(); ++i) {
        if (QFileInfo::exists(from.at(i)) && !QFile::rename(from.at(i), into.at(i)))
            QFile::remove(from.at(i));
    }
    QFile::remove(path + QLatin1String(Ledger::kUnclosedSuffix));
    return {};
}

// Whether something else than a regular file (a FIFO, a device, a folder, or
// a link to one) is in the ledger's place; SQLite would wait on a FIFO.
Result<void> refuseIrregular(const QString &path)
{
    struct stat status
    { };
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return Error {PlatformMessages::cannotOpenFile(path, PlatformMessages::notARegularFile())};
    return {};
}

} // namespace

Ledger::BriefWaits::BriefWaits() : m_outer(!t_briefWaits)
{
    t_briefWaits = true;
}

Ledger::BriefWaits::~BriefWaits()
{
    if (m_outer)
        t_briefWaits = false;
}

QStringList Ledger::companionNames(const QString &fileName)
{
    return {fileName + QLatin1String("-wal"), fileName + QLatin1String("-shm")};
}

int Ledger::schemaVersion()
{
    return latestVersion();
}

Ledger::Ledger(std::unique_ptr<Connection> connection, QString path, bool ready)
    : m_connection(std::move(connection)), m_path(std::move(path)), m_ready(ready)
{ }

Ledger::~Ledger()
{
    const bool marked = m_markedUnclosed;
    m_connection.reset();
    // Closed cleanly: the next open needs no check.
    if (marked)
        QFile::remove(m_path + QLatin1String(kUnclosedSuffix));
}

void Ledger::keepMarkOfDamage()
{
    // Damage found on the way: the mark of an unclean end stays, so the
    // next open checks the whole file (and moves it aside).
    const int code = m_connection->lastCode();
    if (code == kSqliteCorrupt || code == kSqliteNotADatabase)
        m_markedUnclosed = false;
}

void Ledger::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = milliseconds;
    (void)m_connection->exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds));
}

Result<void> Ledger::ensureReady()
{
    if (m_ready)
        return {};
    const QString marker = m_path + QLatin1String(kUnclosedSuffix);
    m_connection = std::make_unique<Connection>(m_path, Access::Write, m_busyTimeoutMs);
    if (auto failed = prepareForWriting(*m_connection, m_path, QFileInfo::exists(marker)))
        return failed->error;
    m_ready = true;
    // An empty file; when even that cannot be made, the next open after an
    // unclean end goes without its check.
    QFile file(marker);
    m_markedUnclosed = file.open(QIODevice::WriteOnly);
    return {};
}

Result<Ledger::Opened> Ledger::openForWriting(const QString &path)
{
    if (auto regular = refuseIrregular(path); !regular)
        return regular.error();
    Opened opened;
    const QString marker = path + QLatin1String(kUnclosedSuffix);
    if (QFileInfo::exists(path)) {
        auto connection = std::make_unique<Connection>(path, Access::Write);
        const auto failed = prepareForWriting(*connection, path, QFileInfo::exists(marker));
        if (!failed || failed->fault == Fault::Passing) {
            opened.ledger.reset(new Ledger(std::move(connection), path, !failed));
            if (failed)
                opened.waiting = failed->error.message;
            else
                opened.ledger->m_markedUnclosed = QFile(marker).open(QIODevice::WriteOnly);
            return opened;
        }
        connection.reset();
        const QString to = brokenPath(path);
        if (auto moved = moveAside(path, to); !moved)
            return Error {failed->error.message + QStringLiteral("; ") + moved.error().message};
        opened.movedTo = to;
        opened.movedBecause = failed->error.message;
    }
    // A new ledger; left-over WAL files of a vanished one would be applied to it.
    for (const QString &companion : companionNames(path))
        QFile::remove(companion);
    auto connection = std::make_unique<Connection>(path, Access::Write);
    if (auto failed = prepareForWriting(*connection, path, false))
        return failed->error;
    opened.ledger.reset(new Ledger(std::move(connection), path, true));
    opened.ledger->m_markedUnclosed = QFile(marker).open(QIODevice::WriteOnly);
    return opened;
}

namespace {

// A read-only connection to an existing file, its first read done. After a
// writer was killed, SQLite must rebuild the index of the write-ahead log
// before anyone reads, and a read-only connection may not: a connection
// that may write does that once (it changes no record), and the read-only
// one is opened again. A user who may not write the folder or the index
// reads the main file alone.
template<typename Connection> Result<std::unique_ptr<Connection>> openReadOnly(const QString &path)
{
    const auto attempt = [&path](Access access) -> Result<std::unique_ptr<Connection>> {
        auto connection = std::make_unique<Connection>(path, access);
        if (auto opened = connection->open(); !opened)
            return opened.error();
        if (auto read = connection->exec(QStringLiteral("SELECT count(*) FROM sqlite_schema")); !read)
            return read.error();
        return connection;
    };
    auto first = attempt(Access::ReadOnly);
    if (first)
        return first;
    const bool recovered = [&path] {
        Connection recovering(path, Access::Write);
        return recovering.open() && recovering.exec(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
    }();
    if (recovered) {
        if (auto again = attempt(Access::ReadOnly))
            return again;
    }
    if (auto immutable = attempt(Access::Immutable))
        return immutable;
    return first;
}

} // namespace

Result<std::unique_ptr<Ledger>> Ledger::openForReading(const QString &path)
{
    if (auto regular = refuseIrregular(path); !regular)
        return regular.error();
    if (!QFileInfo::exists(path))
        return std::unique_ptr<Ledger>();
    auto reading = openReadOnly<Connection>(path);
    if (!reading)
        return reading.error();
    auto connection = std::move(*reading);
    // Fails here on a file that is not a ledger.
    if (auto probe = connection->exec(QStringLiteral("SELECT count(*) FROM clocks")); !probe) {
        // A ledger whose first run was killed before its tables were made
        // is empty: no ledger yet, as before that run. The next run makes
        // its tables.
        auto objects = connection->exec(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        if (objects && objects->next() && objects->value(0).toInt() == 0)
            return std::unique_ptr<Ledger>();
        return probe.error();
    }
    return std::unique_ptr<Ledger>(new Ledger(std::move(connection), path, true));
}

Result<qint64> Ledger::beginRun(LedgerAttempt::Kind kind, const QDateTime &started)
{
    if (auto ready = ensureReady(); !ready)
        return ready.error();
    auto query = m_connection->prepare("INSERT INTO runs (started, kind) VALUES (?, ?)");
    if (!query)
        return query.error();
    query->addBindValue(msecs(started));
    query->addBindValue(static_cast<int>(kind));
    if (!query->exec())
        return m_connection->failure(query->lastError()).error();
    return query->lastInsertId().toLongLong();
}

Result<void> Ledger::append(const std::vector<LedgerAttempt> &attempts)
{
    if (attempts.empty())
        return {};
    if (auto ready = ensureReady(); !ready)
        return ready;
    QSqlDatabase &db = m_connection->db();
    if (!db.transaction())
        return m_connection->failure(db.lastError());
    const auto fail = [&](const QSqlQuery &query) -> Result<void> {
        auto error = m_connection->failure(query.lastError());
        db.rollback();
        keepMarkOfDamage();
        return error;
    };
    auto insert = m_connection->prepare(kInsertAttempt);
    auto tried = m_connection->prepare(kClockTried);
    auto delivered = m_connection->prepare(kClockDelivered);
    auto delivery = m_connection->prepare(kDelivery);
    for (auto *query : {&insert, &tried, &delivered, &delivery}) {
        if (!*query) {
            db.rollback();
            return query->error();
        }
    }
    for (const LedgerAttempt &attempt : attempts) {
        const qint64 at = msecs(attempt.at);
        bind(*insert,
             {attempt.runId, attempt.address, nonNull(attempt.rowAddress), nonNull(attempt.description),
              attempt.profileNumber, nonNull(attempt.profileName),
              attempt.fingerprint.isEmpty() ? QVariant() : QVariant(attempt.fingerprint),
              static_cast<int>(attempt.result),
              attempt.failureKind.isEmpty() ? QVariant() : QVariant(attempt.failureKind),
              attempt.failureText.isEmpty() ? QVariant() : QVariant(attempt.failureText), at});
        if (!insert->exec())
            return fail(*insert);
        if (attempt.kind != LedgerAttempt::Kind::Send)
            continue;
        const bool wasDelivered = attempt.result == LedgerAttempt::Result::Delivered;
        QSqlQuery &clock = wasDelivered ? *delivered : *tried;
        if (wasDelivered)
            bind(clock,
                 {attempt.address, static_cast<int>(attempt.result), at, attempt.runId, attempt.fingerprint,
                  at, attempt.profileNumber, nonNull(attempt.profileName)});
        else
            bind(clock, {attempt.address, static_cast<int>(attempt.result), at, attempt.runId});
        if (!clock.exec())
            return fail(clock);
        if (wasDelivered && !attempt.content.isEmpty() && !attempt.fingerprint.isEmpty()) {
            bind(*delivery, {attempt.fingerprint, attempt.content});
            if (!delivery->exec())
                return fail(*delivery);
        }
    }
    if (!db.commit()) {
        auto error = m_connection->failure(db.lastError());
        db.rollback();
        keepMarkOfDamage();
        return error;
    }
    return {};
}

Result<Ledger::Removed> Ledger::removeBefore(const QDateTime &cutoff, const std::function<bool()> &stop,
                                             int slice)
{
    if (auto ready = ensureReady(); !ready)
        return ready.error();
    const auto prepared = [this](const char *sql,
                                 std::initializer_list<QVariant> values) -> Result<QSqlQuery> {
        auto query = m_connection->prepare(sql);
        if (!query)
            return query.error();
        bind(*query, values);
        if (!query->exec())
            return m_connection->failure(query->lastError()).error();
        return query;
    };
    Removed removed;
    // The attempts are appended in the order of their times, so the last
    // one to go by the time's index has the highest id of those to go; one
    // step down that index (a maximum of the ids would walk all of them).
    // Only a clock set back while a run wrote makes a later id older: the
    // slices by address keep the time's test, and what they leave old (id
    // above this one) is removed at the end by the time's index, where by
    // then nothing else is older than the cutoff.
    auto newest = prepared("SELECT id FROM attempts INDEXED BY attempts_by_time WHERE at < ?"
                           " ORDER BY at DESC, id DESC LIMIT 1",
                           {msecs(cutoff)});
    if (!newest)
        return newest.error();
    const QVariant last = newest->next() ? newest->value(0) : QVariant();
    newest->finish();
    // Room for every page a slice changes, so that none is written to the
    // write-ahead log before the slice's commit; and the pages freed are not
    // overwritten on the disk (SQLite's secure delete, on in some builds,
    // writes every freed page once more).
    (void)m_connection->exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kPurgeCacheKiB));
    (void)m_connection->exec(QStringLiteral("PRAGMA secure_delete = FAST"));
    (void)m_connection->exec(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(kPurgeCheckpointPages));
    const auto restore = qScopeGuard([this] {
        (void)m_connection->exec(QStringLiteral("PRAGMA cache_size = -2000"));
        (void)m_connection->exec(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(kCheckpointPages));
        // The log, grown for the purge, shrinks back when it starts over.
        (void)m_connection->exec(
            QStringLiteral("PRAGMA journal_size_limit = %1").arg(qint64 {kCheckpointPages} * kPageBytes));
    });
    const auto stopAsked = [&] {
        removed.stopped = stop && stop();
        return removed.stopped;
    };
    // Slices by address, each its own transaction: a clock's old attempts
    // lie side by side in the address index, and a run's attempts side by
    // side in the table, so a slice touches few pages of either (slices by
    // time would write every page of the address index again for each run
    // removed).
    QVariant from = QStringLiteral("");
    while (!last.isNull()) {
        auto boundary =
            prepared("SELECT address FROM attempts INDEXED BY attempts_by_address WHERE address > ?"
                     " ORDER BY address LIMIT 1 OFFSET ?",
                     {from, std::max(slice, 1) - 1});
        if (!boundary)
            return boundary.error();
        const QVariant to = boundary->next() ? boundary->value(0) : QVariant();
        boundary->finish();
        auto removing = to.isNull()
            ? prepared("DELETE FROM attempts INDEXED BY attempts_by_address WHERE address > ? AND id <= ?"
                       " AND at < ?",
                       {from, last, msecs(cutoff)})
            : prepared(
                  "DELETE FROM attempts INDEXED BY attempts_by_address WHERE address > ? AND address <= ?"
                  " AND id <= ? AND at < ?",
                  {from, to, last, msecs(cutoff)});
        if (!removing)
            return removing.error();
        removed.attempts += removing->numRowsAffected();
        if (to.isNull() || stopAsked())
            break;
        from = to;
    }
    // Those left older than the cutoff, a later id with an earlier time, by
    // the time's index in slices of their own: usually none.
    while (!last.isNull() && !removed.stopped) {
        auto removing = prepared("DELETE FROM attempts WHERE id IN (SELECT id FROM attempts INDEXED BY"
                                 " attempts_by_time WHERE at < ? LIMIT ?)",
                                 {msecs(cutoff), std::max(slice, 1)});
        if (!removing)
            return removing.error();
        const int count = removing->numRowsAffected();
        removed.attempts += count;
        if (count == 0 || stopAsked())
            break;
    }
    // The runs left without attempts, by the run's index.
    if (auto runs =
            prepared("DELETE FROM runs WHERE started < ? AND NOT EXISTS (SELECT 1 FROM attempts WHERE "
                     "attempts.run = runs.id)",
                     {msecs(cutoff)});
        !runs)
        return runs.error();
    // The bytes of deliveries that no clock holds any longer: what a clock
    // holds is all they are read for, and the attempts keep the fingerprint.
    if (removed.attempts > 0) {
        if (auto contents =
                prepared("DELETE FROM deliveries WHERE fingerprint NOT IN (SELECT"
                         " delivered_fingerprint FROM clocks WHERE delivered_fingerprint IS NOT NULL)",
                         {});
            !contents)
            return contents.error();
    }
    // The log the slices left, into the ledger now rather than at the run's
    // first batch; a stopped purge leaves it to the close. Passive: a
    // reader is never waited for, and what it still reads stays in the log.
    if (!removed.stopped && removed.attempts > 0)
        (void)m_connection->exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    return removed;
}

Result<QHash<QString, LedgerClock>> Ledger::clocks() const
{
    auto query = m_connection->exec(
        QStringLiteral("SELECT address, last_result, last_at, last_run, delivered_fingerprint, delivered_at,"
                       " delivered_profile_number, delivered_profile_name FROM clocks"));
    if (!query)
        return query.error();
    QHash<QString, LedgerClock> clocks;
    if (auto count = m_connection->exec(QStringLiteral("SELECT count(*) FROM clocks"));
        count && count->next())
        clocks.reserve(count->value(0).toLongLong());
    while (query->next()) {
        LedgerClock clock;
        clock.address = query->value(0).toString();
        clock.lastResult = static_cast<LedgerAttempt::Result>(query->value(1).toInt());
        clock.lastAt = timeOf(query->value(2));
        clock.lastRunId = query->value(3).toLongLong();
        clock.deliveredFingerprint = query->value(4).toByteArray();
        clock.deliveredAt = timeOf(query->value(5));
        clock.deliveredProfileNumber = query->value(6).toInt();
        clock.deliveredProfileName = query->value(7).toString();
        clocks.insert(clock.address, clock);
    }
    return clocks;
}

Result<QHash<QByteArray, QByteArray>> Ledger::deliveries() const
{
    QHash<QByteArray, QByteArray> contents;
    // A ledger of an earlier layout read without upgrading it holds none.
    auto table = m_connection->exec(
        QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'deliveries'"));
    if (!table)
        return table.error();
    if (!table->next() || table->value(0).toInt() == 0)
        return contents;
    auto query = m_connection->exec(QStringLiteral("SELECT fingerprint, content FROM deliveries"));
    if (!query)
        return query.error();
    while (query->next())
        contents.insert(query->value(0).toByteArray(), query->value(1).toByteArray());
    return contents;
}

namespace {

// The attempts newest first. Each filter has an index that also gives the
// order, so that no query sorts or scans more than it returns: the whole
// table by its key, one address by attempts_by_address (address, id), a
// time on by attempts_by_time (at, id). Times of a run rise with its ids, so
// the orders agree.
QString attemptsQuery(bool byAddress, bool since, int limit)
{
    QString sql = QStringLiteral(
        "SELECT a.run, r.started, r.kind, a.address, a.row_address, a.description, a.profile_number,"
        " a.profile_name, a.fingerprint, a.result, a.failure_kind, a.failure_text, a.at"
        " FROM attempts a LEFT JOIN runs r ON r.id = a.run WHERE 1");
    if (byAddress)
        sql += QStringLiteral(" AND a.address = ?");
    if (since)
        sql += QStringLiteral(" AND a.at >= ?");
    if (since && !byAddress)
        sql += QStringLiteral(" ORDER BY a.at DESC, a.id DESC");
    else
        sql += QStringLiteral(" ORDER BY a.id DESC");
    if (limit >= 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    return sql;
}

} // namespace

Result<QList<LedgerAttempt>> Ledger::attempts(const QString &address, const QDateTime &since, int limit) const
{
    QList<LedgerAttempt> attempts;
    if (limit == 0)
        return attempts;
    auto read = forEachAttempt(address, since, [&](const LedgerAttempt &attempt) {
        attempts.append(attempt);
        return limit < 0 || attempts.size() < limit;
    });
    if (!read)
        return read.error();
    return attempts;
}

Result<void> Ledger::forEachAttempt(const QString &address, const QDateTime &since,
                                    const std::function<bool(const LedgerAttempt &)> &each) const
{
    QSqlQuery query(m_connection->db());
    query.setForwardOnly(true);
    if (!query.prepare(attemptsQuery(!address.isEmpty(), since.isValid(), -1)))
        return m_connection->failure(query.lastError());
    if (!address.isEmpty())
        query.addBindValue(address);
    if (since.isValid())
        query.addBindValue(msecs(since));
    if (!query.exec())
        return m_connection->failure(query.lastError());
    LedgerAttempt attempt;
    while (query.next()) {
        attempt.runId = query.value(0).toLongLong();
        attempt.runStarted = timeOf(query.value(1));
        attempt.kind = static_cast<LedgerAttempt::Kind>(query.value(2).toInt());
        attempt.address = query.value(3).toString();
        attempt.rowAddress = query.value(4).toString();
        attempt.description = query.value(5).toString();
        attempt.profileNumber = query.value(6).toInt();
        attempt.profileName = query.value(7).toString();
        attempt.fingerprint = query.value(8).toByteArray();
        attempt.result = static_cast<LedgerAttempt::Result>(query.value(9).toInt());
        attempt.failureKind = query.value(10).toString();
        attempt.failureText = query.value(11).toString();
        attempt.at = timeOf(query.value(12));
        if (!each(attempt))
            return {};
    }
    // A read that failed halfway (a damaged page) ends the rows early.
    if (const QSqlError error = query.lastError(); error.isValid())
        return m_connection->failure(error);
    return {};
}

Result<QStringList> Ledger::attemptsPlan(const QString &address, const QDateTime &since) const
{
    QSqlQuery query(m_connection->db());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") +
                       attemptsQuery(!address.isEmpty(), since.isValid(), -1)))
        return m_connection->failure(query.lastError()).error();
    if (!address.isEmpty())
        query.addBindValue(address);
    if (since.isValid())
        query.addBindValue(msecs(since));
    if (!query.exec())
        return m_connection->failure(query.lastError()).error();
    QStringList steps;
    // Rows: id, parent, unused, detail.
    constexpr int kDetail = 3;
    while (query.next())
        steps.append(query.value(kDetail).toString());
    return steps;
}

Result<std::optional<LedgerRun>> Ledger::lastRun() const
{
    auto latest =
        m_connection->exec(QStringLiteral("SELECT id, kind, started FROM runs ORDER BY id DESC LIMIT 1"));
    if (!latest)
        return latest.error();
    if (!latest->next())
        return std::optional<LedgerRun>();
    LedgerRun run;
    run.id = latest->value(0).toLongLong();
    run.kind = static_cast<LedgerAttempt::Kind>(latest->value(1).toInt());
    run.started = timeOf(latest->value(2));
    latest->finish();
    // One run at a time holds the folder, so a run's attempts are the
    // newest ones: read back from the newest until another run's, which
    // costs the run's size, not the ledger's.
    auto attempts =
        m_connection->exec(QStringLiteral("SELECT run, result, at FROM attempts ORDER BY id DESC"));
    if (!attempts)
        return attempts.error();
    while (attempts->next() && attempts->value(0).toLongLong() == run.id) {
        const auto result = static_cast<LedgerAttempt::Result>(attempts->value(1).toInt());
        ++run.attempts;
        run.failures += result == LedgerAttempt::Result::Failed ? 1 : 0;
        run.notTried += result == LedgerAttempt::Result::NotTried ? 1 : 0;
        if (!run.lastAt.isValid())
            run.lastAt = timeOf(attempts->value(2));
    }
    if (const QSqlError error = attempts->lastError(); error.isValid())
        return m_connection->failure(error).error();
    return std::optional<LedgerRun>(run);
}

Result<void> Ledger::readAtOnce(const std::function<Result<void>()> &work) const
{
    QSqlDatabase &db = m_connection->db();
    if (!db.transaction())
        return m_connection->failure(db.lastError());
    Result<void> done = work();
    // Nothing was written: ending the transaction only lets the snapshot go.
    db.commit();
    return done;
}

Result<void> Ledger::snapshot(const QString &target) const
{
    QSqlQuery query(m_connection->db());
    if (!query.prepare(QStringLiteral("VACUUM INTO ?")))
        return m_connection->failure(query.lastError());
    query.addBindValue(target);
    if (!query.exec())
        return m_connection->failure(query.lastError());
    return {};
}

Result<void> Ledger::checkIntegrity(const QString &path)
{
    if (auto regular = refuseIrregular(path); !regular)
        return regular;
    auto connection = openReadOnly<Connection>(path);
    if (!connection)
        return connection.error();
    return checkIntegrityOf(**connection, path);
}

Result<void> Ledger::checkForeignCopy(const QString &path)
{
    Connection connection(path, Access::ReadOnly);
    if (auto opened = connection.open(); !opened)
        return opened;
    return checkOurs(connection, path);
}

Result<void> Ledger::checkInPlace(const QString &path)
{
    if (auto regular = refuseIrregular(path); !regular)
        return regular;
    if (!QFileInfo::exists(path))
        return {};
    // As a reader that may not write the folder opens it: read-only, or
    // the main file alone when SQLite cannot share the write-ahead log's
    // index. Never a connection that may write: its close could
    // checkpoint, and a recovery would write the index.
    for (const Access access : {Access::ReadOnly, Access::Immutable}) {
        Connection connection(path, access);
        if (auto opened = connection.open(); !opened)
            return opened;
        if (!connection.exec(QStringLiteral("SELECT count(*) FROM sqlite_schema")) &&
            access == Access::ReadOnly)
            continue;
        return checkOurs(connection, path);
    }
    return {};
}

Result<void> Ledger::checkOurs(Connection &connection, const QString &path)
{
    // Nothing that the file's schema names runs while it is checked.
    (void)connection.exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
    if (auto whole = checkIntegrityOf(connection, path); !whole)
        return whole;
    const auto notOurs = [&path](const QString &why) {
        return Error {QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                      Wording::format(LedgerNotOurs, {why})};
    };
    const int found = versionOf(connection);
    const auto schema = schemaOf(connection);
    if (!schema)
        return schema.error();
    // Nothing in it at all: a ledger whose first run ended before it made
    // its tables, which the next open makes, as the program takes it.
    if (found == 0 && schema->isEmpty())
        return {};
    if (found < 1 || found > latestVersion())
        return notOurs(Wording::format(LedgerLayoutNumber, {QString::number(found)}));
    // What this program made at that layout, made afresh in memory to
    // compare with.
    Connection fresh(QStringLiteral(":memory:"), Access::Write);
    if (auto opened = fresh.open(); !opened)
        return opened;
    for (int step = 0; step < found; ++step) {
        for (const char *statement : migrations().at(static_cast<std::size_t>(step)).statements) {
            if (auto made = fresh.exec(QLatin1String(statement)); !made)
                return made.error();
        }
    }
    const auto ours = schemaOf(fresh);
    if (!ours)
        return ours.error();
    for (const QString &object : *schema) {
        if (!ours->contains(object))
            return notOurs(object.section(u'|', 0, 0) + u' ' + object.section(u'|', 1, 1));
    }
    if (schema->size() != ours->size())
        return notOurs(Wording::text(LedgerTablesMissing));
    return {};
}
