#pragma once

#include "platform/Result.h"

#include <QString>

// The program's one reading of whole numbers in text. The places that read
// numbers have always read them by different rules, and the files and clocks
// depend on each, so each rule is a named mode here. Every mode stays within
// the signed 32-bit range.
class IntegerText
{
public:
    IntegerText() = delete;

    enum class Mode
    {
        // Typed or stored numbers (ports, profile numbers, address ranges):
        // optional leading blanks and tabs, an optional sign, then up to the
        // end either decimal digits or hexadecimal digits after "$", "x" or
        // "0x". Fails with "'<text>' is not a valid integer value".
        Strict,
        // A profile line that goes to a clock as a number: an optional sign
        // and decimal digits, nothing else. Fails with "'<text>' is not a
        // valid decimal integer".
        Decimal,
        // A number of the time server's dotted address: leading white space,
        // a sign, then digits as far as they go; no digits is 0, and too
        // many stop at the 32-bit limit instead of wrapping. Never fails.
        LeadingNumber,
        // A number on the command line: decimal digits only, no sign, no
        // blanks. Fails with "'<text>' is not a number".
        CommandLine,
    };

    static Result<qint32> parse(const QString &text, Mode mode = Mode::Strict);

    // The value, or the fallback when the text is not a valid integer
    // (strict mode).
    static qint32 parseOr(const QString &text, qint32 fallback);
};
