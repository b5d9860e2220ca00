#pragma once

#include "platform/Result.h"
#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// Turns file bytes into text and back. Every file the program reads or writes
// passes through here, so inside the program all text is QString.
class TextCodec
{
public:
    TextCodec() = delete;

    // The 8-bit code page of files without a byte-order mark.
    static constexpr const char *kAnsiCodePage = "windows-1250";

    // Confirms at start-up that this Qt can convert the 8-bit code page; a
    // build without it would silently garble every Slovak text.
    static Result<void> checkAnsiCodePage();

    struct Decoded
    {
        QString text;
        TextEncoding encoding = TextEncoding::Ansi;
    };
    // Detects a byte-order mark (UTF-8, UTF-16 LE or BE) and drops it; no mark
    // means the 8-bit code page.
    static Result<Decoded> decode(const QByteArray &bytes);
    // As decode(), but text without a mark that is valid UTF-8 is read as
    // UTF-8 (and said to be so): spreadsheets write UTF-8 without a mark.
    // Anything else without a mark is the 8-bit code page.
    static Result<Decoded> decodePreferringUtf8(const QByteArray &bytes);

    // A decoder for text in `encoding` after its mark; for the 8-bit code
    // page it is invalid when this Qt lacks the code page.
    static QStringDecoder decoder(TextEncoding encoding);

    // Encodes text, with the mark for the encodings that have one. A
    // character the 8-bit code page lacks becomes "?".
    static Result<QByteArray> encode(const QString &text, TextEncoding encoding);

    // The text in the 8-bit code page, without a mark.
    static Result<QByteArray> toAnsi(const QString &text);

    // The position of the first character that `encoding` cannot hold (the
    // first of a surrogate pair), or -1 when it holds them all. Only the
    // 8-bit code page lacks characters.
    static qsizetype firstUnencodable(const QString &text, TextEncoding encoding);
};
