/*
 * Runs the strict integer parser on the input as text and compares it with a second implementation
 * of the same rules. Both must accept the same texts and give the same value. A value that was
 * accepted must also survive being printed in decimal and parsed again.
 */
#include "FuzzCheck.h"
#include "FuzzTargets.h"

#include "platform/IntegerText.h"
#include "platform/PlatformMessages.h"

#include <limits>
#include <optional>

namespace {
constexpr int kDecimal = 10;
constexpr int kHexadecimal = 16;

bool isDigitOf(QChar c, int base)
{
    if (c >= u'0' && c <= u'9')
        return true;
    return base == kHexadecimal && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
}

// The same rules written another way, on Qt's own conversion, to compare with.
std::optional<qint32> reference(const QString &text)
{
    // Blanks are skipped only here, before the sign; one after the sign or at the end fails the
    // digit check below.
    QStringView rest(text);
    while (!rest.isEmpty() && (rest.front() == u' ' || rest.front() == u'\t'))
        rest = rest.sliced(1);
    bool negative = false;
    if (!rest.isEmpty() && (rest.front() == u'+' || rest.front() == u'-')) {
        negative = rest.front() == u'-';
        rest = rest.sliced(1);
    }
    int base = kDecimal;
    // The prefix comes after the sign, so "-$10" gives -16.
    if (rest.startsWith(u'$') || rest.startsWith(u'x', Qt::CaseInsensitive)) {
        base = kHexadecimal;
        rest = rest.sliced(1);
    } else if (rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = kHexadecimal;
        rest = rest.sliced(2);
    }
    // Nothing is left of an empty text, a lone sign or a bare prefix such as "0x".
    if (rest.isEmpty())
        return std::nullopt;
    // Checked before Qt converts, since its conversion skips white space itself and would take "+
    // 5".
    for (QChar c : rest) {
        if (!isDigitOf(c, base))
            return std::nullopt;
    }
    // Leading zeros can make the text long without making the number big.
    while (rest.size() > 1 && rest.front() == u'0')
        rest = rest.sliced(1);
    bool ok = false;
    const qulonglong magnitude = rest.toULongLong(&ok, base);
    // The negative side reaches one further: "-2147483648" is valid, "2147483648" is not.
    const qulonglong limit = qulonglong(std::numeric_limits<qint32>::max()) + (negative ? 1 : 0);
    if (!ok || magnitude > limit)
        return std::nullopt;
    // Negated in 64 bits, because the magnitude 2147483648 does not fit a qint32.
    return static_cast<qint32>(negative ? -qint64(magnitude) : qint64(magnitude));
}
} // namespace

int FuzzTargets::integerText(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzzText(data, size);
    const auto value = IntegerText::parse(text);
    const auto expected = reference(text);
    // Once this holds, a parsed value means that the reference has one too, so both can be
    // dereferenced below.
    fuzzCheck(value.ok() == expected.has_value(), "valid exactly when the rules say so");
    if (!value) {
        fuzzCheck(value.error().message == PlatformMessages::notAValidInteger(text),
                  "the error is the conversion's own");
        return 0;
    }
    fuzzCheck(*value == *expected, "the value the rules give");
    const auto back = IntegerText::parse(QString::number(*value));
    fuzzCheck(back.ok() && *back == *value, "a number reads back");
    return 0;
}
