#include "transfer/TransferTexts.h"

#include "texts/TextEntry.h"

QString TransferTexts::builtIn(int entry)
{
    switch (entry) {
    case UnknownProfile:
        return QStringLiteral("Neznámy profil");
    case ProfileUnreadable:
        return QStringLiteral("Profil sa nedá načítať");
    case BadAddress:
        return QStringLiteral("Chybná adresa");
    case NotSent:
        return QStringLiteral("Nastavenie sa nepodarilo odoslať");
    case LogUnwritable:
        return QStringLiteral("Protokol prenosu sa nedá zapísať");
    case RunStopped:
        return QStringLiteral("Prenos zastavený");
    case ProbeStart:
        return QStringLiteral("Začiatok testu spojenia");
    case Reachable:
        return QStringLiteral("Hodiny sú dostupné");
    case NotReachableRefused:
        return QStringLiteral("Nedostupné: spojenie odmietnuté");
    case NotReachableTimedOut:
        return QStringLiteral("Nedostupné: hodiny neodpovedali včas");
    case NotReachableHostNotFound:
        return QStringLiteral("Nedostupné: adresa sa nenašla");
    case NotReachable:
        return QStringLiteral("Nedostupné");
    case ProbeEnd:
        return QStringLiteral("Koniec testu spojenia");
    case ProbeStopped:
        return QStringLiteral("Test spojenia zastavený");
    default:
        return {};
    }
}

QString TransferTexts::text(const TextTable &table, int entry)
{
    return table.entryOr(entry, builtIn(entry));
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
