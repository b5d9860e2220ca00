/*
 * Keeps a newest-first log by rewriting the file for each addition. A text is stamped, encoded,
 * then joined in memory with the head of the old contents before the write starts. writeLine()
 * passes through lineBytes() to the member prepend(), which checks the path and opens the old
 * file, and the static prepend() builds and writes the result. Rewrites of one file must run one
 * after another, since each starts from the contents it read.
 */
#include "transfer/TransferLog.h"

#include "platform/RegularFile.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

Result<QStringList> TransferLog::read(const QString &path)
{
    auto file = TextFile::read(path, kMaxBytes);
    if (!file)
        return file.error();
    return std::move(file->lines);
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
    // An empty function brings the system clock back, so stamped() can call m_now unchecked.
    m_now = now ? std::move(now) : [] {
        return QDateTime::currentDateTime();
    };
}

void TransferLog::setCutNote(const QString &text)
{
    m_cutNote = text;
}

namespace {
// reportText() also takes this pattern's length, 19, as the length of a formatted time, so every
// field must stay fixed in width.
const QString kStampFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");
const QString kStampArrow = QStringLiteral(" -> ");
} // namespace

QString TransferLog::timeText(const QDateTime &when)
{
    return when.toString(kStampFormat);
}

QString TransferLog::timeStamp(const QDateTime &when)
{
    return timeText(when) + kStampArrow;
}

std::optional<QString> TransferLog::reportText(const QString &stamped)
{
    const qsizetype dateTimeLength = kStampFormat.size();
    // The length and arrow tests come before the costlier date parse, which rejects digits that
    // form no real date. A bare 23-character stamp passes and yields an empty text, not nullopt.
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
    if (auto inside = FolderFiles::refuseLinkOut(m_path); !inside)
        return inside;
    std::unique_ptr<QFile> old;
    if (QFileInfo::exists(m_path)) {
        auto opened = RegularFile::open(m_path);
        if (!opened)
            return opened.error();
        old = std::move(*opened);
    }
    QByteArray cutNote;
    if (old && old->size() > kMaxBytes && !m_cutNote.isEmpty()) {
        // A note that cannot be encoded is left out; the new lines are still written.
        if (auto note = lineBytes(m_cutNote))
            cutNote = *note;
    }
    const auto target = AtomicFile::saveFile(m_path);
    return prepend(lines, old.get(), *target, m_path, cutNote);
}

Result<void> TransferLog::prepend(const QByteArray &lines, QIODevice *old, AtomicFile::Target &target,
                                  const QString &path, const QByteArray &cutNote)
{
    // Cutting the new lines first keeps the room computed below from going negative. With 100
    // bytes of lines and no note, the old file keeps at most kMaxBytes - 100.
    QByteArray bytes = lines.left(kMaxBytes);
    if (old) {
        // A log above the limit was not written by this program. The cut
        // keeps its head anyway, so only that is read, and the log goes on;
        // the note says once that the rest is gone.
        if (!old->isSequential() && old->size() > kMaxBytes)
            bytes += cutNote.left(kMaxBytes - bytes.size());
        // Only what can survive the cut is worth reading, and it is read
        // straight behind the new lines: one buffer of the limit's size.
        if (auto kept = RegularFile::appendHead(*old, path, kMaxBytes - bytes.size(), bytes); !kept)
            return kept;
    }
    return AtomicFile::write(target, path, bytes);
}
