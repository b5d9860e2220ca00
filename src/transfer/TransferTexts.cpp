/*
 * Turns an outcome of a run into the line its report shows: the functions here choose an entry by
 * run kind or connect failure, and the lookups go through text(), so the table is read in one
 * place.
 */
#include "transfer/TransferTexts.h"

#include "texts/TextEntry.h"

QString TransferTexts::text(const TextTable &table, int entry)
{
    return table.entry(entry);
}

QString TransferTexts::withDetail(const TextTable &table, int entry, const QString &detail)
{
    return text(table, entry) + QStringLiteral(": ") + detail;
}

QString TransferTexts::start(const TextTable &table, TransferKind kind)
{
    return text(table, kind == TransferKind::Probe ? ProbeStart : RunStart);
}

QString TransferTexts::stopped(const TextTable &table, TransferKind kind)
{
    return text(table, kind == TransferKind::Probe ? ProbeStopped : RunStopped);
}

QString TransferTexts::end(const TextTable &table, TransferKind kind)
{
    return text(table, kind == TransferKind::Probe ? ProbeEnd : RunEnd);
}

QString TransferTexts::notReachable(const TextTable &table, TcpClient::ConnectFailure failure,
                                    const QString &detail)
{
    // None, AddressRefused and Other have no entry of their own and leave the switch for the
    // general text plus detail. With no default label, a compiler can warn when a new failure is
    // added but not placed here.
    switch (failure) {
    case TcpClient::ConnectFailure::Refused:
        return text(table, NotReachableRefused);
    case TcpClient::ConnectFailure::TimedOut:
        return text(table, NotReachableTimedOut);
    case TcpClient::ConnectFailure::HostNotFound:
        return text(table, NotReachableHostNotFound);
    case TcpClient::ConnectFailure::None:
    case TcpClient::ConnectFailure::AddressRefused:
    case TcpClient::ConnectFailure::Other:
        break;
    }
    return withDetail(table, NotReachable, detail);
}
