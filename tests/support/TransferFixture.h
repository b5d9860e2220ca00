#pragma once

// A program folder for transfer tests: the ten profile files (profile k with
// brightness 10 * k, so that each sends its own bytes) and the delivered
// Slovak texts; plus a reporter that records what a run says.

#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/ClockMessages.h"
#include "transfer/TransferReporter.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

namespace TransferFixture {

inline Profile profile(int number)
{
    Profile profile = Profile::defaults();
    profile.brightness = 10 * number;
    return profile;
}

inline bool writeProfiles(const QString &folder)
{
    for (int k = 1; k <= ProfileFile::kProfileCount; ++k) {
        if (!ProfileFile::write(FolderFiles(folder).profile(k), profile(k)).ok())
            return false;
    }
    return true;
}

// The three messages of profile k, as a clock should receive them.
inline QByteArray bytesOf(int number)
{
    const auto messages = ClockMessages::build(profile(number).toLines());
    return messages ? messages->schedule + messages->settings + messages->brightness : QByteArray();
}

inline QString deliveredTexts()
{
    return QStringLiteral(PORTABLE_DIR "/") + QLatin1String(TextTable::kFileName);
}

inline TextTable texts()
{
    return TextTable::load(deliveredTexts());
}

// The summary line that ends a run's log, as the operator reads it.
inline QString summaryLine(const TextTable &texts, qint64 attempts, qint64 failures)
{
    return texts.entry(SummaryAttempts) + QLatin1Char(' ') + QString::number(attempts) +
        texts.entry(SummaryFailures) + QLatin1Char(' ') + QString::number(failures);
}

// The line after a stopped run's summary: the clocks it did not reach.
inline QString notReachedLine(const TextTable &texts, qint64 count)
{
    return texts.entry(NotReachedSummary) + QLatin1Char(' ') + QString::number(count);
}

inline bool copyTexts(const QString &folder)
{
    return QFile::copy(deliveredTexts(), folder + QLatin1Char('/') + QLatin1String(TextTable::kFileName));
}

// An original program's text file: the delivered entries T0 to T82, the
// unused placeholders T83 to T99 as that program's file has them, and
// nothing after them, in the 8-bit code page.
inline QByteArray originalTexts()
{
    const TextTable delivered = texts();
    QString text = QStringLiteral("[MAIN]\r\n");
    for (int k = 0; k < kOriginalTextEntryCount; ++k) {
        const QString value =
            k >= UnknownProfile ? QStringLiteral("(nepoužité %1)").arg(k) : delivered.entry(k);
        text += QStringLiteral("T%1=%2\r\n").arg(k).arg(value);
    }
    const auto bytes = TextCodec::toAnsi(text);
    return bytes ? *bytes : QByteArray();
}

// The text files a folder may hold: the delivered Slovak one, the delivered
// English one, and an original program's.
enum class TextsFile
{
    Delivered,
    English,
    Original,
};

inline const char *nameOf(TextsFile file)
{
    switch (file) {
    case TextsFile::Delivered:
        return "delivered texts";
    case TextsFile::English:
        return "English texts";
    case TextsFile::Original:
        break;
    }
    return "original program's texts";
}

// The English file keeps the delivered profile names, so that one list
// names the same profiles under each file.
inline QByteArray bytesOf(TextsFile file)
{
    if (file == TextsFile::Original)
        return originalTexts();
    QFile delivered(file == TextsFile::English ? QStringLiteral(PORTABLE_DIR "/TikvoraText.en.ini")
                                               : deliveredTexts());
    if (!delivered.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = delivered.readAll();
    if (file == TextsFile::English) {
        const TextTable slovak = texts();
        for (int k = 1; k <= TextTable::kProfileCount; ++k) {
            const QByteArray key = TextTable::keyOf(FirstProfileName + k - 1).toLatin1() + '=';
            const qsizetype at = bytes.indexOf("\n" + key);
            const qsizetype end = bytes.indexOf('\r', at + 1);
            if (at < 0 || end < 0)
                return {};
            bytes.replace(at + 1 + key.size(), end - at - 1 - key.size(), slovak.profileName(k).toLatin1());
        }
    }
    return bytes;
}

// The table that a folder holding `file` is worded from.
inline TextTable tableOf(TextsFile file)
{
    QTemporaryDir dir;
    QFile written(dir.filePath(QLatin1String(TextTable::kFileName)));
    if (!written.open(QIODevice::WriteOnly) || written.write(bytesOf(file)) < 0)
        return {};
    written.close();
    return TextTable::load(written.fileName());
}

// One clock of a test folder's "List.txt".
struct ListRow
{
    QString mark, address, description, profile, status;
};

// A program folder: the delivered texts, the port in "Tikvora.INI", the
// list, and the ten profiles unless told otherwise.
inline bool makeFolder(const QString &folder, quint16 port, const QList<ListRow> &rows,
                       bool withProfiles = true)
{
    if (!copyTexts(folder) || (withProfiles && !writeProfiles(folder)))
        return false;
    const QDir dir(folder);
    if (!TextFile::write(dir.filePath("Tikvora.INI"), {"[PC]", QStringLiteral("Port=%1").arg(port)}))
        return false;
    QStringList lines {"", "IP adresa", "Popis - umiestnenie", "Profil", "Stav"};
    for (const ListRow &row : rows)
        lines << row.mark << row.address << row.description << row.profile << row.status;
    return TextFile::write(dir.filePath("List.txt"), lines).ok();
}

// Records reports from any thread; events() keeps log lines and status cells
// in one sequence ("status <id>: text" for a status cell).
class Recorder : public TransferReporter
{
public:
    void logLine(const QString &text) override
    {
        QMutexLocker lock(&m_mutex);
        m_lines << text;
        m_events << text;
    }
    void statusCell(quint64 rowId, const QString &text) override
    {
        QMutexLocker lock(&m_mutex);
        m_statuses << qMakePair(rowId, text);
        m_events << QStringLiteral("status %1: %2").arg(rowId).arg(text);
    }
    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    QStringList events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    QList<QPair<quint64, QString>> statuses() const
    {
        QMutexLocker lock(&m_mutex);
        return m_statuses;
    }
    void progress(const TransferProgress &progress) override
    {
        QMutexLocker lock(&m_mutex);
        m_progress << progress;
    }
    QList<TransferProgress> progressReports() const
    {
        QMutexLocker lock(&m_mutex);
        return m_progress;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
    QStringList m_events;
    QList<QPair<quint64, QString>> m_statuses;
    QList<TransferProgress> m_progress;
};

} // namespace TransferFixture
