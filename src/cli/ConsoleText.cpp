/*
 * Copies a text and swaps each control character for its code. Line breaks are among them, so
 * callers add their own line ends after escaping.
 */
#include "cli/ConsoleText.h"

namespace {
constexpr int kHexadecimal = 16;
constexpr int kCodeDigits = 2; // every control character is below U+0100
} // namespace

QString ConsoleText::escaped(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (QChar c : text) {
        // ESC (U+001B) becomes <1B> and BEL (U+0007) becomes <07>.
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("<%1>")
                         .arg(c.unicode(), kCodeDigits, kHexadecimal, QLatin1Char('0'))
                         .toUpper();
        else
            shown += c;
    }
    return shown;
}
