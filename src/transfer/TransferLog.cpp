#include "transfer/TransferLog.h"

#include "platform/AtomicFile.h"
#include "platform/FileNames.h"
#include "platform/PlatformMessages.h"
#include "platform/TextCodec.h"

#include <QFile>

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
    QByteArray bytes = *line + "\r\n";

    QFile file(m_path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return Error {PlatformMessages::cannotOpenFile(m_path, file.errorString())};
        // Only what can survive the cut is worth reading.
        const qint64 wanted = std::max<qint64>(0, kMaxBytes - bytes.size());
        const QByteArray old = file.read(wanted);
        if (file.error() != QFileDevice::NoError)
            return Error {PlatformMessages::cannotOpenFile(m_path, file.errorString())};
        bytes += old;
    }
    if (bytes.size() > kMaxBytes)
        bytes.truncate(kMaxBytes);
    return AtomicFile::write(m_path, bytes);
}
