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
// the file in one rewrite at most twice a second, and once more at the end of
// the run: each line goes to the writer within half a second and is in the
// file when that rewrite ends (up to a full log's read and write later), and
// the cost of a run grows with its length, not with its number of lines. The
// file keeps its format and every rewrite is atomic. The writing happens on a thread of its
// own, so the run's timers never wait for the disk.
//
// Lives on the run's thread, whose event loop must run.
class TransferLogBatch : public QObject
{
public:
    static constexpr int kRewriteIntervalMs = 500;

    explicit TransferLogBatch(TransferLog log, QObject *parent = nullptr);
    // Writes what is still collected and waits for it.
    ~TransferLogBatch() override;

    // Stamps the text with the time of now and collects it.
    void add(const QString &text);

    // Writes everything collected so far and returns when it is in the file.
    void flush();

    // The first write that failed since the last call, if any.
    [[nodiscard]] std::optional<Error> takeError();

    // Rewrites of the file so far, and the bytes they wrote.
    [[nodiscard]] int rewrites() const;
    [[nodiscard]] qint64 bytesWritten() const;

private:
    class Writer;

    void submit();

    TransferLog m_log;
    QByteArrayList m_collected; // oldest first
    QTimer m_timer;
    QElapsedTimer m_sinceSubmit;
    std::optional<Error> m_encodingError;
    std::unique_ptr<Writer> m_writer;
};
