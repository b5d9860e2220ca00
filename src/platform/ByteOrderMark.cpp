#include "platform/ByteOrderMark.h"

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16LEMark[] = "\xFF\xFE";
constexpr char kUtf16BEMark[] = "\xFE\xFF";

// The marks in the order they are tried.
constexpr TextEncoding kMarked[] = {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE};

} // namespace

ByteOrderMark::Found ByteOrderMark::detect(QByteArrayView bytes)
{
    for (TextEncoding encoding : kMarked) {
        const QByteArray mark = of(encoding);
        if (bytes.startsWith(mark))
            return Found {encoding, mark.size()};
    }
    return Found {};
}

QByteArray ByteOrderMark::of(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QByteArray(kUtf8Mark);
    case TextEncoding::Utf16LE:
        return QByteArray(kUtf16LEMark);
    case TextEncoding::Utf16BE:
        return QByteArray(kUtf16BEMark);
    case TextEncoding::Ansi:
        break;
    }
    return {};
}
