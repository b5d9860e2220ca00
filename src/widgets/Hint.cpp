/*
 * Cuts a hint at its first separator: "Add|Add a clock|now" gives "Add" and "Add a clock|now".
 */
#include "widgets/Hint.h"

namespace {
constexpr QChar kSeparator = u'|';
}

QString Hint::shortPart(const QString &hint)
{
    const qsizetype at = hint.indexOf(kSeparator);
    return at < 0 ? hint : hint.left(at);
}

QString Hint::longPart(const QString &hint)
{
    const qsizetype at = hint.indexOf(kSeparator);
    return at < 0 ? hint : hint.mid(at + 1);
}
