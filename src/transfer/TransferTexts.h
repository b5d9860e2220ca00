#pragma once

#include "platform/TcpClient.h"
#include "texts/TextTable.h"
#include "transfer/TransferKind.h"

#include <QString>

// The report texts of a run. The texts this program added for its own
// reports (unknown profile, unreadable profile, bad address, messages not
// taken, log not written, run stopped, and the connection test's reports)
// take the built-in Slovak wording when the text file lacks the entry, so
// that a report never shows as an empty line: an installation keeps its own,
// older text file, which has no entries 83 to 89 or 122 to 129.
class TransferTexts
{
public:
    TransferTexts() = delete;

    // The table's entry, or the built-in wording when it is empty and the
    // entry is one of this program's own.
    static QString text(const TextTable &table, int entry);
    // text(), ": " and the detail.
    static QString withDetail(const TextTable &table, int entry, const QString &detail);

    // The reports that start, stop and end a run of this kind.
    static QString start(const TextTable &table, TransferKind kind);
    static QString stopped(const TextTable &table, TransferKind kind);
    static QString end(const TextTable &table, TransferKind kind);

    // A probe's result for a clock it could not reach: the reason, and for
    // a reason without an entry of its own the socket's wording after it.
    static QString notReachable(const TextTable &table, TcpClient::ConnectFailure failure,
                                const QString &detail);
};
