#pragma once

#include "transfer/TransferProgress.h"
#include "transfer/TransferSummary.h"

#include <QString>
#include <QtGlobal>

// What the transfer thread tells its host on the main thread. The link
// delivers each call there, in order (TransferLink::post); the thread's side
// knows the host only through this, so the host and the thread's worker do
// not include each other.
class TransferEvents
{
public:
    // The thread is there to take a send, or has gone.
    virtual void workerReady() = 0;
    virtual void workerGone() = 0;
    virtual void deliverRunStarted() = 0;
    virtual void deliverProgress(const TransferProgress &progress) = 0;
    // A report text, as the log viewer shows it.
    virtual void deliverLogLine(const QString &text) = 0;
    // The new status cell of the clock with this row id.
    virtual void deliverStatus(quint64 rowId, const QString &text) = 0;
    virtual void deliverRunFinished(const TransferSummary &summary) = 0;
    // The clocks that are not up to date could not be worked out: the run
    // takes none.
    virtual void deliverChoiceFailed(const QString &reason) = 0;

protected:
    TransferEvents() = default;
    ~TransferEvents() = default;
    TransferEvents(const TransferEvents &) = default;
    TransferEvents &operator=(const TransferEvents &) = default;
};
