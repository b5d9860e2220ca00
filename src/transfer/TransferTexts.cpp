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
