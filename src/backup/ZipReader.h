#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QuaZip;

// Reads a zip archive without trusting it: the names and the sizes its
// directory declares come first, so that a caller can refuse the archive
// before anything is unpacked, and no entry is read past a limit, whatever
// it declares.
class ZipReader
{
public:
    explicit ZipReader(QString path);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    // Fails for a file that cannot be opened or is not a zip archive.
    Result<void> open();

    struct EntryInfo
    {
        QString name;
        quint64 declaredSize = 0;
    };
    // The directory, in archive order.
    [[nodiscard]] Result<QList<EntryInfo>> entries() const;

    // The bytes of the entry with this exact name. Fails when it holds more
    // than maxBytes or than it declares, or when it is damaged (its checksum
    // does not match, it is encrypted, its data is cut short).
    Result<QByteArray> read(const QString &name, qint64 maxBytes);

private:
    QString m_path;
    std::unique_ptr<QuaZip> m_zip;
};
