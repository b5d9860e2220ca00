#include "platform/IntegerText.h"

#include "platform/PlatformMessages.h"
#include "platform/PlatformText.h"
#include "platform/Wording.h"

#include <limits>

namespace {

constexpr int kDecimal = 10;
constexpr int kHexadecimal = 16;

// The base is checked last, so the same ranges serve both bases: 'a' gives 10, which passes for
// base 16 and becomes -1 for base 10.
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

// The blanks a mode skips before the number.
bool isLeadingBlank(QChar c, IntegerText::Mode mode)
{
    switch (mode) {
    case IntegerText::Mode::Strict:
        return c == u' ' || c == u'\t';
    case IntegerText::Mode::LeadingNumber:
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    case IntegerText::Mode::Decimal:
    case IntegerText::Mode::CommandLine:
        break;
    }
    return false;
}

Error invalid(const QString &text, IntegerText::Mode mode)
{
    switch (mode) {
    case IntegerText::Mode::Decimal:
        return Error {Wording::format(NotADecimalIntegerText, {text})};
    case IntegerText::Mode::CommandLine:
        return Error {QStringLiteral("'%1' is not a number").arg(text)};
    case IntegerText::Mode::Strict:
    case IntegerText::Mode::LeadingNumber:
        break;
    }
    return Error {PlatformMessages::notAValidInteger(text)};
}

} // namespace

Result<qint32> IntegerText::parse(const QString &text, Mode mode)
{
    const bool leading = mode == Mode::LeadingNumber;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && isLeadingBlank(text.at(i), mode))
        ++i;
    bool negative = false;
    if (mode != Mode::CommandLine && i < size && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    int base = kDecimal;
    if (mode == Mode::Strict) {
        // The prefix follows the sign, so "-$1F" gives -31. A bare "0x" leaves no digits and fails
        // at the size check below.
        if (i < size && (text.at(i) == u'$' || text.at(i) == u'x' || text.at(i) == u'X')) {
            base = kHexadecimal;
            ++i;
        } else if (i + 1 < size && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
            base = kHexadecimal;
            i += 2;
        }
    }
    // In LeadingNumber mode an empty rest goes on to the end and gives 0, the untouched magnitude.
    if (i >= size && !leading)
        return invalid(text, mode);

    // Accumulate as a magnitude that may reach 2^31 (the negative limit).
    const qint64 limit = qint64(std::numeric_limits<qint32>::max()) + (negative ? 1 : 0);
    qint64 magnitude = 0;
    for (; i < size; ++i) {
        const int digit = digitValue(text.at(i), base);
        if (digit < 0) {
            if (leading)
                break;
            return invalid(text, mode);
        }
        magnitude = magnitude * base + digit;
        // Checking after each digit keeps the 64-bit product far from overflow, however long the
        // text is.
        if (magnitude > limit) {
            if (!leading)
                return invalid(text, mode);
            // The loop goes on, and each further digit is clamped again: "-99999999999" ends at
            // -2147483648.
            magnitude = limit;
        }
    }
    return static_cast<qint32>(negative ? -magnitude : magnitude);
}

qint32 IntegerText::parseOr(const QString &text, qint32 fallback)
{
    const auto value = parse(text);
    return value ? *value : fallback;
}
