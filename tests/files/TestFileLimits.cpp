#include "devices/DeviceList.h"
#include "ledger/Ledger.h"
#include "platform/IniFile.h"
#include "platform/RegularFile.h"
#include "platform/Wording.h"
#include "profiles/ProfileFile.h"
#include "settings/Settings.h"
#include "support/EnglishTexts.h"
#include "texts/TextTable.h"
#include "transfer/TransferLog.h"

#include "support/TestFiles.h"
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using TestFiles::readBytes;
using TestFiles::writeBytes;

// Every reader of the program's files reads only a regular file, and only up
// to the limit that fits its kind of file: a FIFO, a device or a file above
// the limit is refused at once with an error that names the file (and the
// limit), never waited on, never read as empty. A file above its limit is
// not replaced either.
class TestFileLimits : public QObject
{
    Q_OBJECT

public:
    enum Reader
    {
        ListReader,
        ProfileReader,
        SettingsReader,
        TextsReader,
        LogReader, // the log's writer reads the old log first
        LedgerReader, // status, history
        LedgerWriter, // a run
    };
    enum Shape
    {
        Fifo,
        LinkToZero,
        JustAboveLimit, // sparse: no disk space taken
        ThreeGigabytes, // sparse
        Folder,
    };
    // The enumerator names become the names of the data rows, such as "ListReader, Fifo", so
    // renaming one also renames its rows.
    Q_ENUM(Reader)
    Q_ENUM(Shape)

private:
    static QString fileName(Reader reader)
    {
        switch (reader) {
        case ListReader:
            return QString::fromLatin1(DeviceList::kFileName);
        case ProfileReader:
            return FolderFiles::profileName(1);
        case SettingsReader:
            return QString::fromLatin1(Settings::kFileName);
        case TextsReader:
            return QString::fromLatin1(TextTable::kFileName);
        case LogReader:
            return QString::fromLatin1(TransferLog::kFileName);
        case LedgerReader:
        case LedgerWriter:
            return QString::fromLatin1(Ledger::kFileName);
        }
        return {};
    }
    static qint64 limit(Reader reader)
    {
        switch (reader) {
        case ListReader:
            return DeviceList::kMaxFileBytes;
        case ProfileReader:
            return ProfileFile::kMaxFileBytes;
        case SettingsReader:
        case TextsReader:
            return IniFile::kMaxFileBytes;
        case LogReader:
            return TransferLog::kMaxBytes;
        case LedgerReader:
        case LedgerWriter:
            return Ledger::kMaxArchivedBytes;
        }
        return 0;
    }
    static Result<void> readWith(Reader reader, const QString &path)
    {
        const auto asVoid = [](const auto &result) {
            return result ? Result<void>() : Result<void>(result.error());
        };
        switch (reader) {
        case ListReader: {
            DeviceList list;
            return list.load(path, TextTable());
        }
        case ProfileReader:
            return asVoid(ProfileFile::readLines(path));
        case SettingsReader:
            return asVoid(Settings::loadPort(path));
        case TextsReader:
            return asVoid(TextTable::read(path));
        case LogReader:
            return TransferLog(path).writeLine(QStringLiteral("x"));
        case LedgerReader:
            return asVoid(Ledger::openForReading(path));
        case LedgerWriter:
            return asVoid(Ledger::openForWriting(path));
        }
        return {};
    }
    static bool makeShape(Shape shape, const QString &path, qint64 limit)
    {
        switch (shape) {
        case Fifo:
            return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        case LinkToZero:
            return QFile::link(QStringLiteral("/dev/zero"), path);
        case JustAboveLimit:
        case ThreeGigabytes: {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) &&
                file.resize(shape == JustAboveLimit ? limit + 1 : qint64(3) << 30);
        }
        case Folder:
            return QDir().mkdir(path);
        }
        return false;
    }

private slots:
    void initTestCase() { installEnglishTexts(); }

    void everyReaderRefusesWhatIsNotItsFile_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<Shape>("shape");
        for (Reader reader : {ListReader, ProfileReader, SettingsReader, TextsReader, LogReader, LedgerReader,
                              LedgerWriter}) {
            for (Shape shape : {Fifo, LinkToZero, JustAboveLimit, ThreeGigabytes, Folder}) {
                // The log's writer reads the head of a log above its limit
                // and goes on (TestTransferLog); the ledger, a database,
                // is read by page, as much as it holds.
                const bool sizeless = reader == LogReader || reader == LedgerReader || reader == LedgerWriter;
                if (sizeless && (shape == JustAboveLimit || shape == ThreeGigabytes))
                    continue;
                QTest::addRow("%s, %s", QMetaEnum::fromType<Reader>().valueToKey(reader),
                              QMetaEnum::fromType<Shape>().valueToKey(shape))
                    << reader << shape;
            }
        }
    }
    void everyReaderRefusesWhatIsNotItsFile()
    {
        QFETCH(Reader, reader);
        QFETCH(Shape, shape);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName(reader));
        QVERIFY(makeShape(shape, path, limit(reader)));

        const Result<void> read = readWith(reader, path);
        QVERIFY(!read.ok());
        // The log, which every run rewrites, is not even read through a link
        // that leads out of the folder.
        const QString reason = shape == JustAboveLimit || shape == ThreeGigabytes
            ? RegularFile::tooLarge(path, limit(reader)).message
            : reader == LogReader && shape == LinkToZero
            ? Wording::format(LinkLeadsOutText, {path, QStringLiteral("/dev/zero")})
            : QStringLiteral("Cannot open file \"%1\". It is not a regular file.").arg(path);
        QCOMPARE(read.error().message, reason);
        // Nothing was put in its place.
        QCOMPARE(QFileInfo(path).isSymLink(), shape == LinkToZero);
        if (shape == JustAboveLimit)
            QCOMPARE(QFileInfo(path).size(), limit(reader) + 1);
    }

    void limitsNameTheirBytes()
    {
        QCOMPARE(
            RegularFile::tooLarge("/p/List.txt", DeviceList::kMaxFileBytes).message,
            QStringLiteral("Cannot open file \"/p/List.txt\". It is larger than 67,108,864 bytes, the limit "
                           "for this file."));
    }

    // A file of exactly its limit is still read, when saving adds nothing
    // to it: CR LF line ends, and statuses as long as a run writes.
    void aFileAtItsLimitIsRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("List.txt");
        const QByteArray line = QByteArray(DeviceList::kMaxStatusBytes, 'x') + "\r\n";
        const qsizetype lines =
            DeviceList::kMaxFileBytes / line.size() / DeviceList::kColumns * DeviceList::kColumns;
        QByteArray bytes = line.repeated(lines);
        bytes.prepend(QByteArray(DeviceList::kMaxFileBytes - bytes.size(), 'x'));
        QCOMPARE(bytes.size(), DeviceList::kMaxFileBytes);
        QVERIFY(writeBytes(path, bytes));
        DeviceList list;
        const auto loaded = list.load(path, TextTable());
        QVERIFY2(loaded.ok(), qPrintable(loaded.ok() ? QString() : loaded.error().message));
        QCOMPARE(list.rows(), int(lines / DeviceList::kColumns));
        QVERIFY(list.save(path).ok());
        QCOMPARE(readBytes(path).size(), DeviceList::kMaxFileBytes);
    }

    // The writers that read the old file first leave one above its limit as
    // it is, and say why. (The log is cut at its limit anyway: its writer
    // keeps the head and goes on, TestTransferLog.)
    void aFileAboveItsLimitIsNeverReplaced_data()
    {
        QTest::addColumn<Reader>("writer");
        QTest::newRow("settings") << SettingsReader;
        QTest::newRow("profile") << ProfileReader;
    }
    void aFileAboveItsLimitIsNeverReplaced()
    {
        QFETCH(Reader, writer);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName(writer));
        QByteArray bytes(limit(writer) + 1, ' ');
        bytes.replace(0, 10, "[PC]\r\nP=1\r\n");
        QVERIFY(writeBytes(path, bytes));

        Result<void> written;
        switch (writer) {
        case SettingsReader:
            written = Settings::writePort(path, 4000);
            break;
        case ProfileReader:
            written = ProfileFile::write(path, Profile::defaults());
            break;
        default:
            QFAIL("no such writer");
        }
        QVERIFY(!written.ok());
        QCOMPARE(written.error().message, RegularFile::tooLarge(path, limit(writer)).message);
        QVERIFY(readBytes(path) == bytes);
    }
};

QTEST_GUILESS_MAIN(TestFileLimits)
#include "TestFileLimits.moc"
