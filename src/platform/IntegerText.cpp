#include "platform/IntegerText.h"

#include "platform/PlatformMessages.h"

#include <limits>

namespace {

int digitValue(QChar c, int base)
{
    int value = -1;
    if (c >= u'0' && c <= u'9')
        value = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        value = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        value = c.unicode() - u'A' + 10;
    return value < base ? value : -1;
}

} // namespace

Result<qint32> IntegerText::parse(const QString &text)
{
    const auto invalid = [&] {
        return Error {PlatformMessages::notAValidInteger(text)};
    };
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    bool negative = false;
    if (i < size && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    int base = 10;
    if (i < size && (text.at(i) == u'$' || text.at(i) == u'x' || text.at(i) == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < size && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= size)
        return invalid();

    // Accumulate as a magnitude that may reach 2^31 (the negative limit).
    const qint64 limit = negative ? qint64(std::numeric_limits<qint32>::max()) + 1
                                  : qint64(std::numeric_limits<qint32>::max());
    qint64 magnitude = 0;
    for (; i < size; ++i) {
        const int digit = digitValue(text.at(i), base);
        if (digit < 0)
            return invalid();
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return invalid();
    }
    return static_cast<qint32>(negative ? -magnitude : magnitude);
}

qint32 IntegerText::parseOr(const QString &text, qint32 fallback)
{
    const auto value = parse(text);
    return value ? *value : fallback;
}
