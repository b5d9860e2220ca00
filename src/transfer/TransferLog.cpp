#include "transfer/TransferLog.h"

#include "platform/FileNames.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

QString TransferLog::logPath(const QString &executablePath)
{
    return FileNames::changeExtension(executablePath, QLatin1String(kExtension));
}

TransferLog::TransferLog(QString path)
    : m_path(std::move(path)), m_now([] { return QDateTime::currentDateTime(); })
{ }

const QString &TransferLog::path() const
{
    return m_path;
}

void TransferLog::setClock(std::function<QDateTime()> now)
{
    m_now = now ? std::move(now) : [] {
        return QDateTime::currentDateTime();
    };
}

QString TransferLog::timeStamp(const QDateTime &when)
{
    return when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + QStringLiteral(" -> ");
}

QString TransferLog::stamped(const QString &text) const
{
    return timeStamp(m_now()) + text;
}

Result<void> TransferLog::writeLine(const QString &text)
{
    auto line = TextCodec::toAnsi(stamped(text));
    if (!line)
        return line.error();

    std::unique_ptr<QFile> old;
    if (QFileInfo::exists(m_path)) {
        auto opened = RegularFile::open(m_path);
        if (!opened)
            return opened.error();
        old = std::move(*opened);
    }
    const auto target = AtomicFile::saveFile(m_path);
    return prepend(*line + "\r\n", old.get(), *target, m_path);
}

Result<void> TransferLog::prepend(const QByteArray &lines, QIODevice *old, AtomicFile::Target &target,
                                  const QString &path)
{
    QByteArray bytes = lines;
    if (old) {
        if (!old->isSequential() && old->size() > kMaxBytes)
            return RegularFile::tooLarge(path, kMaxBytes);
        // Only what can survive the cut is worth reading.
        auto kept = RegularFile::readHead(*old, path, std::max<qint64>(0, kMaxBytes - bytes.size()));
        if (!kept)
            return kept.error();
        bytes += *kept;
    }
    if (bytes.size() > kMaxBytes)
        bytes.truncate(kMaxBytes);
    return AtomicFile::write(target, path, bytes);
}
