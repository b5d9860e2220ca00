#pragma once

#include "platform/Result.h"
#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A text file as a list of lines, read and written whole. CR LF, a lone CR and
// a lone LF each end a line on reading; every line ends with CR LF on writing.
class TextFile
{
public:
    TextFile() = delete;

    struct Lines
    {
        QStringList lines;
        TextEncoding encoding = TextEncoding::Ansi;
    };

    // Reads and decodes a file. A file that cannot be opened or read gives
    // the platform's "Cannot open file" text with the reason.
    static Result<Lines> read(const QString &path);

    // What read() makes of the file's bytes: decoded, then split.
    static Result<Lines> fromBytes(const QByteArray &bytes);

    // Splits text into lines; a break at the very end adds no empty line.
    static QStringList splitLines(const QString &text);

    // The lines joined with CR LF after each one, the last one included.
    static QString joinLines(const QStringList &lines);

    // Encodes the lines (mark included where the encoding has one) and writes
    // them atomically.
    static Result<void> write(const QString &path, const QStringList &lines,
                              TextEncoding encoding = TextEncoding::Ansi);
};
