#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Builds a zip archive in memory (deflated entries), so that it reaches the
// disk in one atomic write like every other file of the program. Every entry
// is a regular file with the Unix mode 0644.
class ZipWriter
{
public:
    ZipWriter() = delete;

    struct Entry
    {
        QString name;
        QByteArray bytes;
        QDateTime modified;
    };

    static Result<QByteArray> build(const QList<Entry> &entries);
};
