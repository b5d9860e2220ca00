/*
 * Turns control characters into visible codes, for a single text or, through the same function,
 * for each cell of a list in its order.
 */
#include "platform/ControlCharacters.h"

#include <algorithm>

namespace {
constexpr int kHexadecimal = 16;
constexpr int kCodeDigits = 2; // every control character is below U+0100
} // namespace

QString ControlCharacters::escaped(const QString &text)
{
    // Most texts have none: they are shared, not copied.
    if (std::none_of(text.cbegin(), text.cend(),
                     [](QChar c) { return c.category() == QChar::Other_Control; }))
        return text;
    QString shown;
    shown.reserve(text.size());
    for (QChar c : text) {
        // ESC (U+001B) becomes <1B> and a line feed <0A>: the zero pads to two digits, and
        // toUpper() is needed because arg() writes hexadecimal letters in lower case.
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("<%1>")
                         .arg(c.unicode(), kCodeDigits, kHexadecimal, QLatin1Char('0'))
                         .toUpper();
        else
            shown += c;
    }
    return shown;
}

QStringList ControlCharacters::escaped(const QStringList &cells)
{
    QStringList shown;
    shown.reserve(cells.size());
    for (const QString &cell : cells)
        shown << escaped(cell);
    return shown;
}
