#include "texts/Finding.h"

#include "platform/Wording.h"
#include "texts/TextTable.h"

QString Finding::text(const TextTable &texts) const
{
    const QString &wording = texts.entry(entry);
    if (wording.isEmpty())
        return TextTable::keyOf(entry) + QLatin1Char(' ') + values.join(QStringLiteral(", "));

    return Wording::fill(wording, values);
}
