#include "transfer/TransferLog.h"

#include "platform/AtomicFile.h"
#include "platform/FileNames.h"
#include "platform/PlatformMessages.h"
#include "platform/TextCodec.h"

#include <QFile>

#include <algorithm>
#include <iterator>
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

namespace {
const QString kStampFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");
const QString kStampArrow = QStringLiteral(" -> ");
} // namespace

QString TransferLog::timeStamp(const QDateTime &when)
{
    return when.toString(kStampFormat) + kStampArrow;
}

std::optional<QString> TransferLog::reportText(const QString &stamped)
{
    const qsizetype dateTimeLength = kStampFormat.size();
    if (stamped.size() < dateTimeLength + kStampArrow.size() ||
        QStringView(stamped).mid(dateTimeLength, kStampArrow.size()) != kStampArrow ||
        !QDateTime::fromString(stamped.left(dateTimeLength), kStampFormat).isValid())
        return std::nullopt;
    return stamped.mid(dateTimeLength + kStampArrow.size());
}

QString TransferLog::stamped(const QString &text) const
{
    return timeStamp(m_now()) + text;
}

Result<QByteArray> TransferLog::lineBytes(const QString &text) const
{
    auto line = TextCodec::toAnsi(stamped(text));
    if (!line)
        return line.error();
    return *line + "\r\n";
}

Result<void> TransferLog::writeLine(const QString &text)
{
    auto line = lineBytes(text);
    if (!line)
        return line.error();
    return prepend(*line);
}

Result<void> TransferLog::prepend(const QByteArray &lines)
{
    QByteArray bytes = lines.left(kMaxBytes);
    QFile file(m_path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return Error {PlatformMessages::cannotOpenFile(m_path, file.errorString())};
        // Only what can survive the cut is worth reading, and it is read
        // straight behind the new lines: one buffer of the file's size.
        const qint64 wanted = std::min(file.size(), kMaxBytes - bytes.size());
        const qsizetype front = bytes.size();
        bytes.resize(front + wanted);
        const qint64 read = wanted > 0 ? file.read(std::next(bytes.data(), front), wanted) : 0;
        if (read < 0 || file.error() != QFileDevice::NoError)
            return Error {PlatformMessages::cannotOpenFile(m_path, file.errorString())};
        bytes.truncate(front + read);
    }
    return AtomicFile::write(m_path, bytes);
}
