#include "ledger/Ledger.h"

#include "platform/Wording.h"
#include "texts/TextEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <optional>

namespace {

// The layout this program writes; a ledger with a newer one is foreign.
constexpr int kSchemaVersion = 1;

const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS runs ("
    " id INTEGER PRIMARY KEY, started INTEGER NOT NULL, kind INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS attempts ("
    " id INTEGER PRIMARY KEY, run INTEGER NOT NULL, address TEXT NOT NULL, row_address TEXT NOT NULL,"
    " description TEXT NOT NULL, profile_number INTEGER NOT NULL, profile_name TEXT NOT NULL,"
    " fingerprint BLOB, result INTEGER NOT NULL, failure_kind TEXT, failure_text TEXT, at INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS attempts_by_address ON attempts (address, id)",
    "CREATE INDEX IF NOT EXISTS attempts_by_time ON attempts (at)",
    "CREATE TABLE IF NOT EXISTS clocks ("
    " address TEXT PRIMARY KEY, last_result INTEGER NOT NULL, last_at INTEGER NOT NULL,"
    " last_run INTEGER NOT NULL, delivered_fingerprint BLOB, delivered_at INTEGER,"
    " delivered_profile_number INTEGER, delivered_profile_name TEXT) WITHOUT ROWID",
};

const char *const kInsertAttempt =
    "INSERT INTO attempts (run, address, row_address, description, profile_number, profile_name,"
    " fingerprint, result, failure_kind, failure_text, at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char *const kClockTried =
    "INSERT INTO clocks (address, last_result, last_at, last_run) VALUES (?, ?, ?, ?)"
    " ON CONFLICT (address) DO UPDATE SET last_result = excluded.last_result,"
    " last_at = excluded.last_at, last_run = excluded.last_run";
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

} // namespace

// One Qt SQL connection of its own, named uniquely, removed with it.
class Ledger::Connection
{
public:
    Connection(const QString &path, bool readOnly)
        : m_name(QStringLiteral("tikvora-ledger-%1").arg(s_next.fetch_add(1)))
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db->setDatabaseName(path);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
        if (readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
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

    Result<void> failure(const QSqlError &error) const
    {
        QString text = error.databaseText();
        if (text.isEmpty())
            text = error.text();
        return Error {QDir::toNativeSeparators(m_db->databaseName()) + QStringLiteral(": ") + text};
    }

private:
    static inline std::atomic<int> s_next {0};
    QString m_name;
    std::optional<QSqlDatabase> m_db;
};

namespace {

// Sets up (or checks) a ledger for writing: WAL, the integrity check, the
// tables, and a write lock taken once to see that no other program holds it.
Result<void> prepareForWriting(auto &connection)
{
    if (auto opened = connection.open(); !opened)
        return opened.error();
    auto check = connection.exec(QStringLiteral("PRAGMA quick_check"));
    if (!check)
        return check.error();
    if (!check->next() || check->value(0).toString() != QLatin1String("ok"))
        return Error {QStringLiteral("integrity check: ") + check->value(0).toString()};
    check->finish();
    auto version = connection.exec(QStringLiteral("PRAGMA user_version"));
    if (!version)
        return version.error();
    const int found = version->next() ? version->value(0).toInt() : 0;
    version->finish();
    if (found > kSchemaVersion)
        return Error {QStringLiteral("made by a newer program (layout %1)").arg(found)};
    auto wal = connection.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    if (!wal)
        return wal.error();
    if (!wal->next() || wal->value(0).toString() != QLatin1String("wal"))
        return Error {QStringLiteral("cannot use write-ahead logging")};
    wal->finish();
    // Committed batches survive a kill of the program; only a power cut
    // may take the last ones back.
    if (auto sync = connection.exec(QStringLiteral("PRAGMA synchronous = NORMAL")); !sync)
        return sync.error();
    if (auto begin = connection.exec(QStringLiteral("BEGIN IMMEDIATE")); !begin)
        return begin.error();
    for (const char *statement : kSchema) {
        if (auto made = connection.exec(QLatin1String(statement)); !made) {
            (void)connection.exec(QStringLiteral("ROLLBACK"));
            return made.error();
        }
    }
    (void)connection.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    if (auto commit = connection.exec(QStringLiteral("COMMIT")); !commit) {
        (void)connection.exec(QStringLiteral("ROLLBACK"));
        return commit.error();
    }
    // Tables of the same names but other columns are foreign.
    for (const char *statement : {kInsertAttempt, kClockTried, kClockDelivered}) {
        if (auto prepared = connection.prepare(statement); !prepared)
            return prepared.error();
    }
    return {};
}

Result<void> moveAside(const QString &path, const QString &to)
{
    if (!QFile::rename(path, to))
        return Error {QStringLiteral("%1: cannot be moved aside to %2")
                          .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(to))};
    // Its write-ahead log belongs to it: it goes along, renamed as SQLite
    // would look for it beside the moved file.
    const QStringList from = Ledger::companionNames(path);
    const QStringList into = Ledger::companionNames(to);
    for (qsizetype i = 0; i < from.size(); ++i) {
        if (QFileInfo::exists(from.at(i)) && !QFile::rename(from.at(i), into.at(i)))
            QFile::remove(from.at(i));
    }
    return {};
}

// The integrity check on an open connection; `path` names the file.
Result<void> checkIntegrityOf(auto &connection, const QString &path)
{
    // The first few findings are enough to say why.
    constexpr int kFindingsShown = 3;
    auto check = connection.exec(QStringLiteral("PRAGMA integrity_check(%1)").arg(kFindingsShown + 1));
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
        findings.append(QStringLiteral("no result, the file is damaged"));
    return Error {QDir::toNativeSeparators(path) + QStringLiteral(": integrity check: ") +
                  findings.mid(0, kFindingsShown).join(QStringLiteral("; "))};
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

} // namespace

QStringList Ledger::companionNames(const QString &fileName)
{
    return {fileName + QLatin1String("-wal"), fileName + QLatin1String("-shm")};
}

Ledger::Ledger(std::unique_ptr<Connection> connection, QString path)
    : m_connection(std::move(connection)), m_path(std::move(path))
{ }

Ledger::~Ledger() = default;

Result<Ledger::Opened> Ledger::openForWriting(const QString &path)
{
    Opened opened;
    if (QFileInfo::exists(path)) {
        auto connection = std::make_unique<Connection>(path, false);
        const auto prepared = prepareForWriting(*connection);
        if (prepared) {
            opened.ledger.reset(new Ledger(std::move(connection), path));
            return opened;
        }
        connection.reset();
        const QString to = brokenPath(path);
        if (auto moved = moveAside(path, to); !moved)
            return Error {prepared.error().message + QStringLiteral("; ") + moved.error().message};
        opened.movedTo = to;
        opened.movedBecause = prepared.error().message;
    }
    // A new ledger; left-over WAL files of a vanished one would be applied to it.
    for (const QString &companion : companionNames(path))
        QFile::remove(companion);
    auto connection = std::make_unique<Connection>(path, false);
    if (auto prepared = prepareForWriting(*connection); !prepared)
        return prepared.error();
    opened.ledger.reset(new Ledger(std::move(connection), path));
    return opened;
}

namespace {

// A read-only connection to an existing file, its first read done. After a
// writer was killed, SQLite must rebuild the index of the write-ahead log
// before anyone reads, and a read-only connection may not: a connection
// that may write does that once (it changes no record), and the read-only
// one is opened again.
template<typename Connection> Result<std::unique_ptr<Connection>> openReadOnly(const QString &path)
{
    const auto attempt = [&path]() -> Result<std::unique_ptr<Connection>> {
        auto connection = std::make_unique<Connection>(path, true);
        if (auto opened = connection->open(); !opened)
            return opened.error();
        if (auto read = connection->exec(QStringLiteral("SELECT count(*) FROM sqlite_schema")); !read)
            return read.error();
        return connection;
    };
    auto first = attempt();
    if (first)
        return first;
    {
        Connection recovering(path, false);
        if (!recovering.open() || !recovering.exec(QStringLiteral("SELECT count(*) FROM sqlite_schema")))
            return first;
    }
    return attempt();
}

} // namespace

Result<std::unique_ptr<Ledger>> Ledger::openForReading(const QString &path)
{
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
    return std::unique_ptr<Ledger>(new Ledger(std::move(connection), path));
}

Result<qint64> Ledger::beginRun(LedgerAttempt::Kind kind, const QDateTime &started)
{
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
    QSqlDatabase &db = m_connection->db();
    if (!db.transaction())
        return m_connection->failure(db.lastError());
    const auto fail = [&](const QSqlQuery &query) -> Result<void> {
        auto error = m_connection->failure(query.lastError());
        db.rollback();
        return error;
    };
    auto insert = m_connection->prepare(kInsertAttempt);
    auto tried = m_connection->prepare(kClockTried);
    auto delivered = m_connection->prepare(kClockDelivered);
    for (auto *query : {&insert, &tried, &delivered}) {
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
    }
    if (!db.commit()) {
        auto error = m_connection->failure(db.lastError());
        db.rollback();
        return error;
    }
    return {};
}

Result<qint64> Ledger::removeBefore(const QDateTime &cutoff)
{
    QSqlDatabase &db = m_connection->db();
    if (!db.transaction())
        return m_connection->failure(db.lastError()).error();
    auto remove = m_connection->prepare("DELETE FROM attempts WHERE at < ?");
    if (!remove) {
        db.rollback();
        return remove.error();
    }
    remove->addBindValue(msecs(cutoff));
    if (!remove->exec()) {
        auto error = m_connection->failure(remove->lastError());
        db.rollback();
        return error.error();
    }
    const qint64 removed = remove->numRowsAffected();
    auto runs = m_connection->prepare("DELETE FROM runs WHERE started < ? AND NOT EXISTS (SELECT 1 FROM "
                                      "attempts WHERE attempts.run = runs.id)");
    if (!runs) {
        db.rollback();
        return runs.error();
    }
    runs->addBindValue(msecs(cutoff));
    if (!runs->exec() || !db.commit()) {
        auto error = m_connection->failure(runs->lastError());
        db.rollback();
        return error.error();
    }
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
    auto connection = openReadOnly<Connection>(path);
    if (!connection)
        return connection.error();
    return checkIntegrityOf(**connection, path);
}

Result<void> Ledger::checkForeignCopy(const QString &path)
{
    Connection connection(path, true);
    if (auto opened = connection.open(); !opened)
        return opened;
    // Nothing that the file's schema names runs while it is checked.
    (void)connection.exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
    if (auto whole = checkIntegrityOf(connection, path); !whole)
        return whole;
    const auto notOurs = [&path](const QString &why) {
        return Error {QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                      Wording::format(LedgerNotOurs,
                                      QStringLiteral("It is not a history of this program (%1)."), {why})};
    };
    auto version = connection.exec(QStringLiteral("PRAGMA user_version"));
    if (!version)
        return version.error();
    const int found = version->next() ? version->value(0).toInt() : -1;
    version->finish();
    if (found != kSchemaVersion)
        return notOurs(QStringLiteral("layout %1").arg(found));
    const auto schema = schemaOf(connection);
    if (!schema)
        return schema.error();
    // What this program makes, made afresh in memory to compare with.
    Connection fresh(QStringLiteral(":memory:"), false);
    if (auto opened = fresh.open(); !opened)
        return opened;
    for (const char *statement : kSchema) {
        if (auto made = fresh.exec(QLatin1String(statement)); !made)
            return made.error();
    }
    const auto ours = schemaOf(fresh);
    if (!ours)
        return ours.error();
    for (const QString &object : *schema) {
        if (!ours->contains(object))
            return notOurs(object.section(u'|', 0, 0) + u' ' + object.section(u'|', 1, 1));
    }
    if (schema->size() != ours->size())
        return notOurs(QStringLiteral("tables missing"));
    return {};
}
