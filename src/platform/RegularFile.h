#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

class QIODevice;

// How the program reads its own files. Only a regular file is read: a FIFO,
// a device or a folder in a file's place is refused at once, since a FIFO
// would keep the program waiting for a writer and a device never ends. And no
// file is read beyond the limit its reader gives, so that memory stays in
// proportion to what a sound file of that kind holds and a file that is too
// large is refused, never taken for an empty one.
class RegularFile
{
public:
    RegularFile() = delete;

    // The file open for reading, or the platform's "Cannot open file" text
    // with the reason (a missing file included).
    static Result<std::unique_ptr<QFile>> open(const QString &path);

    // All of an open device; one that holds more than maxBytes is refused
    // without reading more than maxBytes + 1 bytes. A read error gives the
    // "Cannot open file" text with the device's reason; `path` names the
    // file in both.
    static Result<QByteArray> readAll(QIODevice &device, const QString &path, qint64 maxBytes);
    // open() and readAll().
    static Result<QByteArray> readAll(const QString &path, qint64 maxBytes);

    // Up to `count` bytes from where the device stands; fewer at its end.
    static Result<QByteArray> readHead(QIODevice &device, const QString &path, qint64 count);
    // The same, appended to `bytes` (one buffer for what it holds and what
    // is read).
    static Result<void> appendHead(QIODevice &device, const QString &path, qint64 count, QByteArray &bytes);

    // The refusal of a file above its limit: names the file and the limit.
    static Error tooLarge(const QString &path, qint64 maxBytes);
};
