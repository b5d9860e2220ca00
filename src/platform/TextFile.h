#pragma once

#include "platform/AtomicFile.h"
#include "platform/Result.h"
#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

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

    // The most the program reads of any text file. A reader of a known kind
    // of file passes the smaller limit that fits that kind.
    static constexpr qint64 kMaxBytes = qint64 {64} * 1024 * 1024;

    // Reads and decodes a regular file of at most maxBytes. A file that
    // cannot be opened or read, or that is larger, gives the platform's
    // "Cannot open file" text with the reason (RegularFile).
    static Result<Lines> read(const QString &path, qint64 maxBytes = kMaxBytes);
    // The same from a device open for reading; `path` names it in errors.
    static Result<Lines> read(QIODevice &device, const QString &path, qint64 maxBytes = kMaxBytes);

    // What read() makes of the file's bytes: decoded, then split.
    static Result<Lines> fromBytes(const QByteArray &bytes);

    // Splits text into lines; a break at the very end adds no empty line.
    static QStringList splitLines(const QString &text);

    // The lines joined with CR LF after each one, the last one included.
    static QString joinLines(const QStringList &lines);

    // Encodes the lines (mark included where the encoding has one) and writes
    // them atomically. More than maxBytes is not written, since it would not
    // be read back: the old file stays and the error names the limit.
    static Result<void> write(const QString &path, const QStringList &lines,
                              TextEncoding encoding = TextEncoding::Ansi, qint64 maxBytes = kMaxBytes);
    // The same through a given target; `path` names the file in errors.
    static Result<void> write(AtomicFile::Target &target, const QString &path, const QStringList &lines,
                              TextEncoding encoding = TextEncoding::Ansi, qint64 maxBytes = kMaxBytes);
};
