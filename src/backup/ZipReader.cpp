#include "backup/ZipReader.h"

#include "platform/RegularFile.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

namespace {

// Read in slices so that a lying entry is stopped soon after its limit.
constexpr qint64 kReadSlice = qint64 {64} * 1024;

Error damaged(const QString &name, int code)
{
    return Error {Wording::format(EntryDamaged, {name, QString::number(code)})};
}

} // namespace

ZipReader::ZipReader(QString path) : m_path(std::move(path)) { }

ZipReader::~ZipReader() = default;

Result<void> ZipReader::open()
{
    // The platform's words for a file that is missing or unreadable; a FIFO
    // or a device is refused before the archive code would wait on it.
    if (auto file = RegularFile::open(m_path); !file)
        return file.error();
    m_zip = std::make_unique<QuaZip>(m_path);
    if (!m_zip->open(QuaZip::mdUnzip)) {
        const int code = m_zip->getZipError();
        m_zip.reset();
        return Error {Wording::format(NotAZipArchive, {m_path, QString::number(code)})};
    }
    return {};
}

Result<QList<ZipReader::EntryInfo>> ZipReader::entries() const
{
    if (!m_zip)
        return Error {QStringLiteral("\"%1\" is not open.").arg(m_path)};
    QList<EntryInfo> list;
    for (bool more = m_zip->goToFirstFile(); more; more = m_zip->goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!m_zip->getCurrentFileInfo(&info))
            return damaged(m_zip->getCurrentFileName(), m_zip->getZipError());
        list.append({info.name, info.uncompressedSize});
    }
    // The end of the list is UNZ_OK; anything else is a broken directory.
    if (m_zip->getZipError() != UNZ_OK)
        return Error {Wording::format(DirectoryDamaged, {m_path, QString::number(m_zip->getZipError())})};
    return list;
}

Result<QByteArray> ZipReader::read(const QString &name, qint64 maxBytes)
{
    if (!m_zip)
        return Error {QStringLiteral("\"%1\" is not open.").arg(m_path)};
    if (!m_zip->setCurrentFile(name, QuaZip::csSensitive))
        return Error {QStringLiteral("The archive has no entry \"%1\".").arg(name)};
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly))
        return damaged(name, file.getZipError());
    QByteArray bytes;
    QByteArray slice(kReadSlice, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(slice.data(), slice.size());
        if (got < 0) {
            const int code = file.getZipError();
            file.close();
            return damaged(name, code);
        }
        if (got == 0)
            break;
        bytes.append(slice.constData(), got);
        if (bytes.size() > maxBytes) {
            file.close();
            return Error {Wording::format(EntryHoldsMore, {name, QString::number(maxBytes)})};
        }
    }
    const qint64 declared = file.usize();
    file.close();
    // Closing checks the checksum of what was read.
    if (file.getZipError() != UNZ_OK)
        return damaged(name, file.getZipError());
    if (declared >= 0 && bytes.size() != declared)
        return damaged(name, UNZ_BADZIPFILE);
    return bytes;
}
