#include "texts/Finding.h"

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

    result.reserve(wording.size());
    for (qsizetype i = 0; i < wording.size(); ++i) {
        const QChar c = wording.at(i);
        if (c == u'%' && i + 1 < wording.size()) {
            const int number = wording.at(i + 1).digitValue();
            if (number >= 1 && number <= values.size()) {
                result += values.at(number - 1);
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}
