#include "texts/Finding.h"

#include "platform/Wording.h"
#include "texts/TextTable.h"

QString Finding::text(const TextTable &texts) const
{
    QString result;
    if (subject != 0) {
        const QString &name = texts.entry(subject);
        result = (name.isEmpty() ? TextTable::keyOf(subject) : name) + QStringLiteral(": ");
    }
    const QString &wording = texts.entry(entry);
    if (wording.isEmpty())
        return result + TextTable::keyOf(entry) + QLatin1Char(' ') + values.join(QStringLiteral(", "));

    return result + Wording::fill(wording, values);
}
