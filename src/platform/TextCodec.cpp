#include "platform/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LEMark("\xFF\xFE", 2);
const QByteArray kUtf16BEMark("\xFE\xFF", 2);

Error missingCodePage()
{
    return Error {QStringLiteral("This build of Qt cannot convert the code page %1.")
                      .arg(QLatin1String(TextCodec::kAnsiCodePage))};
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

// The program has always written "?" for such a character: encode again one
// character at a time.
QByteArray encodeAnsiReplacing(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            length = 2;
        const QStringView one = QStringView(text).mid(i, length);
        const QByteArray bytes = ansiEncoder().encode(one);
        const bool standIn = bytes == QByteArray(1, kIcuStandIn) && one != QStringView(u"\x1A");
        out += standIn ? QByteArray("?") : bytes;
        i += length - 1;
    }
    return out;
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

Result<TextCodec::Decoded> TextCodec::decode(const QByteArray &bytes)
{
    Decoded result;
    QStringDecoder decoder;
    QByteArrayView body(bytes);
    if (bytes.startsWith(kUtf8Mark)) {
        result.encoding = TextEncoding::Utf8;
        decoder = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        body = body.sliced(kUtf8Mark.size());
    } else if (bytes.startsWith(kUtf16LEMark)) {
        result.encoding = TextEncoding::Utf16LE;
        decoder = QStringDecoder(QStringConverter::Utf16LE, QStringConverter::Flag::ConvertInitialBom);
        body = body.sliced(kUtf16LEMark.size());
    } else if (bytes.startsWith(kUtf16BEMark)) {
        result.encoding = TextEncoding::Utf16BE;
        decoder = QStringDecoder(QStringConverter::Utf16BE, QStringConverter::Flag::ConvertInitialBom);
        body = body.sliced(kUtf16BEMark.size());
    } else {
        decoder = QStringDecoder(kAnsiCodePage);
    }
    if (!decoder.isValid())
        return missingCodePage();
    // Malformed bytes become replacement characters, as a Windows reader would
    // show them; the file is still usable.
    result.text = decoder.decode(body);
    return result;
}

Result<QByteArray> TextCodec::encode(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Ansi:
        return toAnsi(text);
    case TextEncoding::Utf8:
        return QByteArray(kUtf8Mark + text.toUtf8());
    case TextEncoding::Utf16LE: {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return QByteArray(kUtf16LEMark + QByteArray(encoder.encode(text)));
    }
    case TextEncoding::Utf16BE: {
        QStringEncoder encoder(QStringConverter::Utf16BE);
        return QByteArray(kUtf16BEMark + QByteArray(encoder.encode(text)));
    }
    }
    return Error {QStringLiteral("Unknown text encoding")};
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
