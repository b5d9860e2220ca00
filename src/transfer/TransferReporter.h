#pragma once

#include "transfer/TransferProgress.h"

#include <QString>

// Where the reports of a run go: the log viewer, the command line's output
// or a test. Calls come in the order of the run, from the thread that runs it.
class TransferReporter
{
public:
    virtual ~TransferReporter() = default;

    // A report text as the log viewer shows it (no time stamp).
    virtual void logLine(const QString &text) = 0;

    // The new content of the status cell of the row with this id: the time
    // stamp and the report text. A row that is gone by now is left alone.
    virtual void statusCell(quint64 rowId, const QString &text) = 0;

    // After the start report and after every address; not a report, so it
    // reaches neither the log nor a status cell.
    virtual void progress(const TransferProgress &progress) { Q_UNUSED(progress); }

    // A report that must not pass unseen where the log lines go to a
    // place the operator may not watch (the command line's standard output
    // sent to a file): records of the run the ledger could not keep. Also
    // given to logLine().
    virtual void alert(const QString &text) { Q_UNUSED(text); }
};
