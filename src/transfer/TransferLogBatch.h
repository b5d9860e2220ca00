#pragma once

#include "platform/Result.h"
#include "transfer/TransferLog.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// The log lines of one run on their way to the log file. Rewriting the file
// costs up to its whole 10 MB, so the lines are collected and put in front of
// the file in one rewrite, and the rewrites follow the log's growth: spaced
// so that a run writes on average at most kMaxBytesPerSecond, a full log's
// worth a minute. A small log is rewritten half a second apart; a larger one
// waits the time a rewrite of its size is allowed (a minute for a full log).
// A rewrite also waits until the run's bytes so far, its own and those of
// the rewrite at the end fit in the run's time at kMaxBytesPerSecond, so the
// average holds for the whole run: with a full log the first rewrite comes
// two minutes after the start, then one a minute, and once more at the end
// of the run. A serial run with a full log thus writes about 270 kB per
// clock; the cost of a run grows with its length, not with its number of
// lines. The file keeps its format and every rewrite is atomic. The writing
// happens on a thread of its own, so the run's timers never wait for the
// disk.
//
// Every line is also appended to the log journal beside the log
// (Tikvora.Log.journal) as it comes, and the journal goes when the log holds
// them all. A run that was killed leaves it behind; the next holder of the
// folder's lock (ProgramFolder), and failing that the next run's batch, puts
// the lines that the log lacks in front of it, so a kill loses no line (one
// being appended at the very moment aside).
//
// Lives on the run's thread, whose event loop must run.
class TransferLogBatch : public QObject
{
public:
    static constexpr int kRewriteIntervalMs = 500; // the least spacing
    static constexpr int kFullLogIntervalMs = 60000; // the spacing of a full log's rewrites
    static constexpr qint64 kMaxBytesPerSecond = TransferLog::kMaxBytes * 1000 / kFullLogIntervalMs;

    // Puts what an earlier run's journal holds and the log lacks into the
    // log first.
    explicit TransferLogBatch(TransferLog log, QObject *parent = nullptr);
    // Writes what is still collected and waits for it.
    ~TransferLogBatch() override;

    // Replaces the monotonic clock that spaces the rewrites (milliseconds),
    // for tests.
    void setClock(std::function<qint64()> elapsedMs);

    // Stamps the text with the time of now and collects it.
    void add(const QString &text);

    // Writes everything collected so far and returns when it is in the file.
    void flush();

    // The first write that failed since the last call, if any.
    [[nodiscard]] std::optional<Error> takeError();

    // The spacing after the last rewrite (before any, the file as it is):
    // long enough for its bytes at kMaxBytesPerSecond, at least
    // kRewriteIntervalMs.
    [[nodiscard]] qint64 spacingMs() const;

    // Rewrites of the file so far, and the bytes they wrote (the journal's
    // recovery at the start included).
    [[nodiscard]] int rewrites() const;
    [[nodiscard]] qint64 bytesWritten() const;

    // Puts the lines of the journal beside `log` that the log does not hold
    // in front of it, and removes the journal. The lines written before the
    // kill sit at the top of the log, newest first; those after them are
    // the ones missing. Returns the bytes the rewrite wrote (0: none was
    // needed); on an error the journal stays for the next time.
    static Result<qint64> recoverJournal(const TransferLog &log);

private:
    class Writer;

    void submit();
    void appendToJournal(const QByteArray &line);
    [[nodiscard]] qint64 now() const;
    // How long the run's average still holds the next rewrite back.
    [[nodiscard]] qint64 budgetWaitMs() const;

    TransferLog m_log;
    QByteArrayList m_collected; // oldest first
    QTimer m_timer;
    QElapsedTimer m_monotonic;
    std::function<qint64()> m_clock;
    qint64 m_startMs = 0;
    std::optional<qint64> m_lastSubmitMs;
    qint64 m_submits = 0;
    std::optional<Error> m_ownError; // a line that cannot be encoded
    std::optional<Error> m_journalError; // a journal that cannot be read or written
    std::unique_ptr<QFile> m_journal;
    qint64 m_recoveredBytes = 0;
    std::unique_ptr<Writer> m_writer;
};
