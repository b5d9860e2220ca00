#include "backup/ZipWriter.h"

#include "platform/Wording.h"
#include "texts/TextEntry.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QBuffer>
#include <QFileDevice>

Result<QByteArray> ZipWriter::build(const QList<Entry> &entries)
{
    QByteArray archive;
    QBuffer buffer(&archive);
    QuaZip zip(&buffer);
    const auto failure = [](const QString &what, int code) {
        return Error {Wording::format(ZipCannotBeBuilt, {what, QString::number(code)})};
    };
    if (!zip.open(QuaZip::mdCreate))
        return failure(QStringLiteral("no archive"), zip.getZipError());
    for (const Entry &entry : entries) {
        QuaZipNewInfo info(entry.name);
        if (entry.modified.isValid())
            info.dateTime = entry.modified;
        // A regular file, rw-r--r--. The archive says "made by Unix", so
        // unzip and bsdtar apply these bits: left at 0 they would extract
        // files that not even their owner can read.
        info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                            QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, info))
            return failure(entry.name, file.getZipError());
        const bool written = file.write(entry.bytes) == entry.bytes.size();
        file.close();
        if (!written || file.getZipError() != 0)
            return failure(entry.name, file.getZipError());
    }
    zip.close();
    if (zip.getZipError() != 0)
        return failure(QStringLiteral("central directory"), zip.getZipError());
    return archive;
}
