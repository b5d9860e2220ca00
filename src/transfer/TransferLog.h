#pragma once

#include "platform/AtomicFile.h"
#include "platform/FolderFiles.h"
#include "platform/Result.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

// The transfer log file (the executable's path with ".Log", Tikvora.Log):
// one line per report, each the time stamp and the report text, newest
// first, in the 8-bit code page, at most kMaxBytes long. Also forms the
// time-stamped text of a device list status cell.
class TransferLog
{
public:
    static constexpr qint64 kMaxBytes = FolderFiles::kMaxLogBytes;
    // The log file of the program in the portable folder.
    static constexpr const char *kFileName = FolderFiles::kLogName;

    explicit TransferLog(QString path);

    const QString &path() const;

    // Replaces the local clock, for tests.
    void setClock(std::function<QDateTime()> now);
    // The log's lines as the log viewer shows them: at most kMaxBytes,
    // decoded as every text file. A larger file is the platform's "Cannot
    // open file" error naming it (a run still cuts it to its limit).
    static Result<QStringList> read(const QString &path);

    // The text of the line a rewrite adds when it finds the file above
    // kMaxBytes; none by default.
    void setCutNote(const QString &text);

    // "dd.MM.yyyy hh:mm:ss -> ": 23 characters, 24-hour clock, the minutes
    // after the hour.
    static QString timeStamp(const QDateTime &when);
    // The time of a stamp alone, "dd.MM.yyyy hh:mm:ss": how the windows
    // show a time to the operator.
    static QString timeText(const QDateTime &when);

    // The time stamp of now followed by the text: a status cell's content.
    QString stamped(const QString &text) const;

    // The report text of a time-stamped text; nullopt when the text does not
    // begin with a time stamp (a status no run has written).
    static std::optional<QString> reportText(const QString &stamped);

    // Puts the time-stamped text in front of the file as one line ending in
    // CR LF, keeps the file's first kMaxBytes bytes, and replaces the file
    // atomically, so a crash leaves the old or the new file, never an empty
    // or half one. A file that cannot be read or written is returned as the
    // error, the file untouched; the caller goes on. A file larger than
    // kMaxBytes (grown by hand or by another program) is read only up to
    // kMaxBytes, which is all that the cut keeps, and the cut note goes
    // below the new lines to say that the rest was dropped.
    Result<void> writeLine(const QString &text);

    // A line as the file holds it: the time-stamped text in the 8-bit code
    // page, CR LF at its end.
    Result<QByteArray> lineBytes(const QString &text) const;

    // Puts lines (lineBytes(), newest first) in front of the file in one
    // rewrite, as writeLine() does for one.
    Result<void> prepend(const QByteArray &lines);

    // The file step of prepend() on given devices: the lines go in front of
    // what `old` holds (nullptr: no file yet), the result is cut to
    // kMaxBytes and written through `target`; when `old` is larger than
    // kMaxBytes, `cutNote` (a line as lineBytes() makes it) goes between.
    // `path` names the file in errors.
    static Result<void> prepend(const QByteArray &lines, QIODevice *old, AtomicFile::Target &target,
                                const QString &path, const QByteArray &cutNote = {});

private:
    QString m_path;
    std::function<QDateTime()> m_now;
    QString m_cutNote;
};
