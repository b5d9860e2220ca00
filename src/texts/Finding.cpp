/*
 * Joins the subject's name on after filling, so a "%1" in that name stays as written.
 */
#include "texts/Finding.h"

#include "platform/Wording.h"
#include "texts/TextTable.h"

QString Finding::text(const TextTable &texts) const
{
    QString result;
    if (subject != 0)
        result = texts.entry(subject) + QStringLiteral(": ");
    return result + Wording::fill(texts.entry(entry), values);
}
