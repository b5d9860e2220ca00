#include "platform/TextCodec.h"

#include "platform/ByteOrderMark.h"
#include "platform/PlatformText.h"
#include "platform/Wording.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

Error missingCodePage()
{
    return Error {Wording::format(CodePageUnsupportedText, {QLatin1String(TextCodec::kAnsiCodePage)})};
}

// The code page's encoder, made once per thread: making one looks the code
// page up, which costs more than encoding a log line.
QStringEncoder &ansiEncoder()
{
    thread_local QStringEncoder encoder(TextCodec::kAnsiCodePage);
    encoder.resetState();
    return encoder;
}

// ICU stands in 0x1A for a character the code page lacks. A reused encoder
// does not reliably report that as an error, so the stand-in itself is
// looked for.
constexpr char kIcuStandIn = '\x1A';

// Goes through the text one character (a surrogate pair as one) at a time,
// handing each with its code page bytes, empty for one the code page lacks,
// to `use`; stops early when `use` returns false.
template<typename Use> void encodeAnsiEach(const QString &text, Use use)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            length = 2;
        const QStringView one = QStringView(text).mid(i, length);
        QByteArray bytes = ansiEncoder().encode(one);
        if (bytes == QByteArray(1, kIcuStandIn) && one != QStringView(u"\x1A"))
            bytes.clear();
        if (!use(i, bytes))
            return;
        i += length - 1;
    }
}

// The program has always written "?" for such a character: encode again one
// character at a time.
QByteArray encodeAnsiReplacing(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    encodeAnsiEach(text, [&out](qsizetype, const QByteArray &bytes) {
        out += bytes.isEmpty() ? QByteArray("?") : bytes;
        return true;
    });
    return out;
}

bool isAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

Result<void> TextCodec::checkAnsiCodePage()
{
    QStringDecoder decoder(kAnsiCodePage);
    QStringEncoder encoder(kAnsiCodePage);
    if (!decoder.isValid() || !encoder.isValid())
        return missingCodePage();
    // A known Slovak letter must come out right, not merely "something".
    const QString decoded = decoder.decode(QByteArray("\x9A", 1));
    if (decoded != QString(QChar(0x0161)))
        return missingCodePage();
    return {};
}

QStringDecoder TextCodec::decoder(TextEncoding encoding)
{
    // Only a file's first bytes can be a mark, and the callers skip those: a
    // U+FEFF that the decoder sees is text and stays.
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    case TextEncoding::Utf16LE:
        return QStringDecoder(QStringConverter::Utf16LE, QStringConverter::Flag::ConvertInitialBom);
    case TextEncoding::Utf16BE:
        return QStringDecoder(QStringConverter::Utf16BE, QStringConverter::Flag::ConvertInitialBom);
    case TextEncoding::Ansi:
        break;
    }
    return QStringDecoder(kAnsiCodePage);
}

Result<TextCodec::Decoded> TextCodec::decode(const QByteArray &bytes)
{
    const ByteOrderMark::Found mark = ByteOrderMark::detect(bytes);
    QStringDecoder textDecoder = decoder(mark.encoding);
    if (!textDecoder.isValid())
        return missingCodePage();
    // Malformed bytes become replacement characters, as a Windows reader would
    // show them; the file is still usable.
    return Decoded {textDecoder.decode(QByteArrayView(bytes).sliced(mark.size)), mark.encoding};
}

Result<TextCodec::Decoded> TextCodec::decodePreferringUtf8(const QByteArray &bytes)
{
    if (ByteOrderMark::detect(bytes).size == 0) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return Decoded {std::move(text), TextEncoding::Utf8};
    }
    return decode(bytes);
}

Result<QByteArray> TextCodec::encode(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Ansi:
        return toAnsi(text);
    case TextEncoding::Utf8:
        return QByteArray(ByteOrderMark::of(encoding) + text.toUtf8());
    case TextEncoding::Utf16LE: {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return QByteArray(ByteOrderMark::of(encoding) + QByteArray(encoder.encode(text)));
    }
    case TextEncoding::Utf16BE: {
        QStringEncoder encoder(QStringConverter::Utf16BE);
        return QByteArray(ByteOrderMark::of(encoding) + QByteArray(encoder.encode(text)));
    }
    }
    return Error {Wording::text(UnknownEncodingText)};
}

Result<QByteArray> TextCodec::toAnsi(const QString &text)
{
    QStringEncoder &encoder = ansiEncoder();
    if (!encoder.isValid())
        return missingCodePage();
    QByteArray bytes = encoder.encode(text);
    if (bytes.contains(kIcuStandIn))
        bytes = encodeAnsiReplacing(text);
    return bytes;
}

qsizetype TextCodec::firstUnencodable(const QString &text, TextEncoding encoding)
{
    if (encoding != TextEncoding::Ansi || isAscii(text))
        return -1;
    const QByteArray whole = ansiEncoder().encode(text);
    if (!whole.contains(kIcuStandIn))
        return -1;
    qsizetype found = -1;
    encodeAnsiEach(text, [&found](qsizetype at, const QByteArray &bytes) {
        if (!bytes.isEmpty())
            return true;
        found = at;
        return false;
    });
    return found;
}
