#pragma once

#include "platform/Result.h"

#include <QString>

// The program's one strict text-to-integer conversion: optional leading
// blanks, an optional sign, then up to the end of the text either decimal
// digits or hexadecimal digits after "$", "x" or "0x", within the signed
// 32-bit range. Used wherever typed or stored text must be a whole number.
class IntegerText
{
public:
    IntegerText() = delete;

    // Fails with "'<text>' is not a valid integer value".
    static Result<qint32> parse(const QString &text);

    // The value, or the fallback when the text is not a valid integer.
    static qint32 parseOr(const QString &text, qint32 fallback);
};
