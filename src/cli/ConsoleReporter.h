#pragma once

#include "transfer/TransferProgress.h"
#include "transfer/TransferReporter.h"

#include <QTextStream>

class DeviceList;

// Prints a run's reports as they come and writes the status cells into the
// list. On a terminal, standard error shows one line that counts the clocks
// done; it is taken away while a report is printed, so the two never mix.
// A terminal that takes no control sequences (TERM=dumb) is sent none.
class ConsoleReporter : public TransferReporter
{
public:
    ConsoleReporter(DeviceList &list, bool showProgress);
    ~ConsoleReporter() override;

    ConsoleReporter(const ConsoleReporter &) = delete;
    ConsoleReporter &operator=(const ConsoleReporter &) = delete;

    void logLine(const QString &text) override;
    void statusCell(quint64 rowId, const QString &text) override;
    void progress(const TransferProgress &progress) override;
    // Also to standard error, which a nightly job's mail or journal shows.
    void alert(const QString &text) override;

private:
    void eraseProgress();
    void drawProgress();

    DeviceList &m_list;
    QTextStream m_out;
    QTextStream m_err;
    bool m_showProgress;
    bool m_plain; // a terminal without control sequences
    bool m_progressShown = false;
    qsizetype m_shownWidth = 0; // the longest progress line shown
    TransferProgress m_progress;
};
