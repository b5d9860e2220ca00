/*
 * Maps encodings to their byte-order marks and back; detect() compares the input with what of()
 * gives for each encoding in the table.
 */
#include "platform/ByteOrderMark.h"

#include <array>

namespace {

// The marks in the order they are tried.
constexpr std::array kMarked {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE};

} // namespace

ByteOrderMark::Found ByteOrderMark::detect(QByteArrayView bytes)
{
    for (TextEncoding encoding : kMarked) {
        const QByteArray mark = of(encoding);
        // Ansi must stay out of the table: its mark is empty, and any input starts with an empty
        // one.
        if (bytes.startsWith(mark))
            return {encoding, mark.size()};
    }
    return {};
}

QByteArray ByteOrderMark::of(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QByteArrayLiteral("\xEF\xBB\xBF");
    case TextEncoding::Utf16LE:
        return QByteArrayLiteral("\xFF\xFE");
    case TextEncoding::Utf16BE:
        return QByteArrayLiteral("\xFE\xFF");
    case TextEncoding::Ansi:
        break;
    }
    return {};
}
