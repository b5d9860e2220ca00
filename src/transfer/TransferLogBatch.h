#pragma once

#include "platform/Result.h"
#include "transfer/TransferLog.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

// The log lines of one run on their way to the log file. Rewriting the file
// costs up to its whole 10 MB, so the lines are collected and put in front of
// the file in one rewrite, and the rewrites are spaced so that a run writes
// on average at most kMaxBytesPerSecond: half a second apart while the file
// is small, up to the time a rewrite of its size is allowed (2.56 s for a
// full log) after that. Once more at the end of the run. The first rewrite
// of a run goes at once; every later one also waits until the run's bytes
// so far, its own and those of the rewrite at the end fit in the run's
// time at kMaxBytesPerSecond, so that the average holds for the whole run
// (with a full log the second rewrite comes 7.68 s after the start). Each line reaches
// the file within that spacing (the ledger has it within half a second), and
// the cost of a run grows with its length, not with its number of lines. The
// file keeps its format and every rewrite is atomic. The writing happens on
// a thread of its own, so the run's timers never wait for the disk.
//
// Lives on the run's thread, whose event loop must run.
class TransferLogBatch : public QObject
{
public:
    static constexpr int kRewriteIntervalMs = 500; // the least spacing
    static constexpr qint64 kMaxBytesPerSecond = 4000000;

    explicit TransferLogBatch(TransferLog log, QObject *parent = nullptr);
    // Writes what is still collected and waits for it.
    ~TransferLogBatch() override;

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

    // Rewrites of the file so far, and the bytes they wrote.
    [[nodiscard]] int rewrites() const;
    [[nodiscard]] qint64 bytesWritten() const;

private:
    class Writer;

    void submit();
    // How long the run's average still holds the next rewrite back.
    [[nodiscard]] qint64 budgetWaitMs() const;

    TransferLog m_log;
    QByteArrayList m_collected; // oldest first
    QTimer m_timer;
    QElapsedTimer m_sinceSubmit;
    QElapsedTimer m_sinceStart;
    qint64 m_submits = 0;
    std::optional<Error> m_encodingError;
    std::unique_ptr<Writer> m_writer;
};
