#include "ProgramRuns.h"

#include "devices/DeviceList.h"
#include "platform/IniFile.h"
#include "platform/PlatformMessages.h"
#include "platform/Wording.h"
#include "profiles/ProfileFile.h"
#include "simulator/ClockSimulator.h"
#include "texts/TextEntry.h"

#include "devices/ui/DeviceGrid.h"
#include "support/MainFormHarness.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/stat.h>

using TestFiles::readBytes;
using TestFiles::writeBytes;

// Malformed or hostile files in the program folder at start-up. The
// windows and `tikvora-cli send` both either start (and work) or say
// clearly why not, naming the file; neither crashes nor hangs, and a file
// they refuse is left as it is.
class TestMalformedFiles : public QObject
{
    Q_OBJECT

public:
    // What a case does to the folder's file.
    enum Damage
    {
        RandomBytes,
        Utf16OddByteCount,
        LineBreaks, // `size` bytes of LF
        Sparse, // a file of `size` bytes that takes no disk space
        Fifo,
        LinkToZero,
        ManyLines, // `size` lines of "0"
        LongLines, // three lines of `size` characters
        LongValue, // the INI's key gets a value of `size` characters
        WithoutSection, // an INI file without the texts' section
    };
    Q_ENUM(Damage)

private:
    static bool damage(const QString &path, Damage how, qint64 size)
    {
        switch (how) {
        case RandomBytes: {
            QRandomGenerator random(9);
            QByteArray bytes(size, Qt::Uninitialized);
            for (char &byte : bytes)
                byte = char(random.bounded(256));
            return QFile::remove(path) && writeBytes(path, bytes);
        }
        case Utf16OddByteCount: {
            QByteArray bytes("\xFF\xFE", 2);
            for (QChar c :
                 QStringLiteral("\r\nIP adresa\r\nPopis\r\nProfil\r\nStav\r\n1\r\n127.0.0.1\r\nx\r\n"))
                bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            return QFile::remove(path) && writeBytes(path, bytes + 'P');
        }
        case LineBreaks:
            return QFile::remove(path) && writeBytes(path, QByteArray(size, '\n'));
        case Sparse: {
            QFile file(path);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
        }
        case Fifo:
            return QFile::remove(path) && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        case LinkToZero:
            return QFile::remove(path) && QFile::link(QStringLiteral("/dev/zero"), path);
        case ManyLines:
            return writeBytes(path, QByteArray("0\r\n").repeated(size));
        case LongLines:
            return writeBytes(path, (QByteArray(size, '7') + "\r\n").repeated(3));
        case WithoutSection:
            return QFile::remove(path) && writeBytes(path, "[Other]\r\nT0=Tikvora\r\n");
        case LongValue: {
            QByteArray bytes = readBytes(path);
            const QByteArray key =
                path.endsWith(QLatin1String(TextTable::kFileName)) ? "\r\nT0=" : "\r\nPort=";
            const qsizetype at = bytes.indexOf(key);
            if (at < 0)
                return false;
            bytes.insert(at + key.size(), QByteArray(size, '7'));
            return writeBytes(path, bytes);
        }
        }
        return false;
    }

    // Turns the state of a path into bytes that can be compared before and after a run. Links are
    // looked at first, because isFile() follows them. A FIFO must not be opened here, as reading
    // it would wait for a writer. Above 16 MiB (1 << 24 bytes) the size stands for the content,
    // which spares reading the 3 GB files and also applies to the 30 MB list.
    static QByteArray fingerprint(const QString &path)
    {
        const QFileInfo info(path);
        if (info.isSymLink())
            return "link to " + info.symLinkTarget().toUtf8();
        if (!info.isFile())
            return "not a file";
        return info.size() > (1 << 24) ? QByteArray::number(info.size()) : readBytes(path);
    }

private slots:
    void startWithAMalformedFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<qint64>("size");
        // Empty: it starts; else the refusal's words (with the file's name).
        QTest::addColumn<QString>("refusal");
        // The window's error box after it is up, or empty for none.
        QTest::addColumn<QString>("shownError");
        // A report line of the send that names the file, or empty for none.
        QTest::addColumn<QString>("sendReports");
        QTest::addColumn<bool>("untouched"); // the file is as it was after both runs

        // Both programs speak the folder's delivered texts (and, when that
        // file is the damaged one, the delivered texts beside them): the
        // expected words are theirs.
        TransferFixture::texts().installAsWording();
        const QString notRegular = PlatformMessages::notARegularFile();
        const auto larger = [](qint64 limit) {
            return PlatformMessages::largerThan(limit);
        };
        const qint64 mib = 1 << 20;
        QTest::newRow("list of random bytes")
            << "List.txt" << RandomBytes << qint64(64 * 1024) << QString() << QString() << QString() << false;
        QTest::newRow("list in UTF-16 with an odd byte count")
            << "List.txt" << Utf16OddByteCount << qint64(0) << QString() << QString() << QString() << false;
        QTest::newRow("list of 1 MiB of line breaks")
            << "List.txt" << LineBreaks << mib << QString() << QString() << QString() << false;
        QTest::newRow("list of 30 MB of line breaks")
            << "List.txt" << LineBreaks << qint64(30000000) << DeviceList::noRoomToSave() << QString()
            << QString() << true;
        QTest::newRow("list of 512 MiB")
            << "List.txt" << Sparse << 512 * mib << larger(DeviceList::kMaxFileBytes) << QString()
            << QString() << true;
        QTest::newRow("list is a FIFO")
            << "List.txt" << Fifo << qint64(0) << notRegular << QString() << QString() << true;
        QTest::newRow("list links to /dev/zero")
            << "List.txt" << LinkToZero << qint64(0) << notRegular << QString() << QString() << true;
        QTest::newRow("profile of 10,000 lines")
            << "Profile1.txt" << ManyLines << qint64(10000) << QString() << QString() << QString() << true;
        QTest::newRow("profile with 1 MB lines")
            << "Profile1.txt" << LongLines << qint64(1000000) << QString()
            << larger(ProfileFile::kMaxFileBytes) << larger(ProfileFile::kMaxFileBytes) << true;
        QTest::newRow("profile is a FIFO")
            << "Profile1.txt" << Fifo << qint64(0) << QString() << notRegular << notRegular << true;
        QTest::newRow("settings with a 100,000-character value")
            << "Tikvora.INI" << LongValue << qint64(100000) << QString() << QString() << QString() << true;
        QTest::newRow("settings of 3 GB") << "Tikvora.INI" << Sparse << (qint64(3) << 30)
                                          << larger(IniFile::kMaxFileBytes) << QString() << QString() << true;
        QTest::newRow("texts with a 100,000-character value")
            << "TikvoraText.ini" << LongValue << qint64(100000) << QString() << QString() << QString()
            << true;
        QTest::newRow("texts of 2 MiB") << "TikvoraText.ini" << Sparse << 2 * mib
                                        << larger(IniFile::kMaxFileBytes) << QString() << QString() << true;
        // Every text of the windows would be blank, and every clock's
        // profile unknown to a send.
        QTest::newRow("texts without their section")
            << "TikvoraText.ini" << WithoutSection << qint64(0) << Wording::format(NoTextSection, {"MAIN"})
            << QString() << QString() << true;
        QTest::newRow("texts are a FIFO")
            << "TikvoraText.ini" << Fifo << qint64(0) << notRegular << QString() << QString() << true;
        // The log's head is read and the log goes on, cut at its limit.
        QTest::newRow("log of 3 GB") << "Tikvora.Log" << Sparse << (qint64(3) << 30) << QString() << QString()
                                     << QString() << false;
        QTest::newRow("log is a FIFO")
            << "Tikvora.Log" << Fifo << qint64(0) << QString() << QString() << notRegular << true;
    }
    void startWithAMalformedFile()
    {
        QFETCH(QString, file);
        QFETCH(Damage, damage);
        QFETCH(qint64, size);
        QFETCH(QString, refusal);
        QFETCH(QString, shownError);
        QFETCH(QString, sendReports);
        QFETCH(bool, untouched);

        ClockSimulator clock;
        QVERIFY(clock.listen(QHostAddress::LocalHost, 0).ok());
        const auto prepare = [&](const QString &folder) {
            QVERIFY(ProgramRuns::makeFolder(folder, clock.port(), 1));
            QVERIFY(writeBytes(QDir(folder).filePath("Tikvora.Log"), "01.01.2025 10:00:00 -> starý\r\n"));
            QVERIFY(this->damage(QDir(folder).filePath(file), damage, size));
        };

        // The windows, in this process.
        {
            MainFormHarness h;
            prepare(h.folder());
            const QByteArray before = fingerprint(h.file(file));
            const bool started = h.start();
            QCOMPARE(started, refusal.isEmpty());
            if (started) {
                QCOMPARE(h.errors.size(), shownError.isEmpty() ? 0 : 1);
                if (!shownError.isEmpty())
                    QVERIFY2(h.errors.first().contains(file) && h.errors.first().endsWith(shownError),
                             qPrintable(h.errors.first()));
                QVERIFY(h.main()->close());
            } else {
                QCOMPARE(h.errors.size(), 1);
                QCOMPARE(h.errors.first(), PlatformMessages::cannotOpenFile(h.file(file), refusal));
            }
            if (untouched)
                QCOMPARE(fingerprint(h.file(file)), before);
        }

        // tikvora-cli send, as a process.
        QTemporaryDir dir;
        prepare(dir.path());
        const QString path = dir.filePath(file);
        const QByteArray before = fingerprint(path);
        QProcess send;
        ProgramRuns::start(send, ProgramRuns::cli(), {"send", "--dir", dir.path()});
        QVERIFY(ProgramRuns::finish(send));
        QCOMPARE(send.exitStatus(), QProcess::NormalExit);
        const QString said = QString::fromUtf8(send.readAllStandardError());
        if (refusal.isEmpty()) {
            QVERIFY2(send.exitCode() == 0 || send.exitCode() == 1, qPrintable(said));
            QCOMPARE(said, QString());
            const QString printed = QString::fromUtf8(send.readAllStandardOutput());
            if (!sendReports.isEmpty())
                QVERIFY2(
                    printed.contains(PlatformMessages::cannotOpenFile(path, sendReports).section(path, 1)),
                    qPrintable(printed));
        } else {
            QCOMPARE(send.exitCode(), 2);
            QCOMPARE(said, "tikvora-cli send: " + PlatformMessages::cannotOpenFile(path, refusal) + '\n');
        }
        if (untouched)
            QCOMPARE(fingerprint(path), before);
    }

    // A week plan that cannot be read is said in the status bar at start,
    // under the plan's heading, naming the file and the line; the window
    // works on, each row going by its own profile's state unknown.
    void anUnreadablePlanIsSaidAtStart_data()
    {
        QTest::addColumn<QByteArray>("plan");
        QTest::newRow("an unknown section") << QByteArray("[Bogus]\r\n");
        QTest::newRow("a key given twice") << QByteArray("[Plan]\r\n[Saturday]\r\n1=9\r\n01=8\r\n");
    }
    void anUnreadablePlanIsSaidAtStart()
    {
        QFETCH(QByteArray, plan);
        MainFormHarness h;
        QVERIFY(ProgramRuns::makeFolder(h.folder(), 1, 1));
        QVERIFY(writeBytes(h.file("Plan.ini"), plan));
        QVERIFY(h.start());
        const QString heading = TransferFixture::texts().entry(PlanReadFailed) + u' ';
        QTRY_VERIFY2(h.main()->statusPanel(0)->text().startsWith(heading),
                     qPrintable(h.main()->statusPanel(0)->text()));
        QVERIFY2(h.main()->statusPanel(0)->text().contains(QDir::toNativeSeparators(h.file("Plan.ini"))),
                 qPrintable(h.main()->statusPanel(0)->text()));
        QVERIFY(h.errors.isEmpty());
        QVERIFY(h.main()->close());
        QCOMPARE(readBytes(h.file("Plan.ini")), plan);
    }

    // A list file too short for its header row (an empty file, or one cut
    // short) gets the headings of a new list from texts 29 to 32, in the
    // window and in the file both programs save; the texts are read before
    // the list.
    void aListTooShortForItsHeaderGetsTheHeadings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one blank line") << QByteArray("\r\n");
        // Four lines, the first one empty and the last without a line break: one fewer than the
        // five headings.
        QTest::newRow("cut after 4 lines") << QByteArray("\r\nIP\r\nPo\r\nPro");
    }
    void aListTooShortForItsHeaderGetsTheHeadings()
    {
        QFETCH(QByteArray, bytes);
        const TextTable texts = TransferFixture::texts();
        const QStringList headings {QString(), texts.entry(AddressHeading), texts.entry(DescriptionHeading),
                                    texts.entry(ProfileHeading), texts.entry(StatusHeading)};
        // With empty texts the comparisons below would also accept blank headings.
        QVERIFY(!headings.at(1).isEmpty());
        // The file holds one cell per line, so a heading row and one blank row are expected.
        const QStringList saved = headings + QStringList(DeviceList::kColumns, QString());

        {
            MainFormHarness h;
            QVERIFY(ProgramRuns::makeFolder(h.folder(), 1, 0));
            QVERIFY(writeBytes(h.file("List.txt"), bytes));
            QVERIFY(h.start());
            QCOMPARE(h.rowCells(0), headings);
            // The heading has to reach the grid's column header as well, not only row 0 of the
            // list.
            QCOMPARE(h.main()->grid()->model()->headerData(1, Qt::Horizontal).toString(), headings.at(1));
            QVERIFY(h.main()->close());
            QCOMPARE(TextFile::read(h.file("List.txt"))->lines, saved);
        }

        QTemporaryDir dir;
        QVERIFY(ProgramRuns::makeFolder(dir.path(), 1, 0));
        QVERIFY(writeBytes(dir.filePath("List.txt"), bytes));
        QProcess send;
        ProgramRuns::start(send, ProgramRuns::cli(), {"send", "--dir", dir.path()});
        QVERIFY(ProgramRuns::finish(send));
        // Stricter than the test above: the list has no clock to send to, so nothing may be
        // reported as failed.
        QCOMPARE(send.exitCode(), 0);
        QCOMPARE(TextFile::read(dir.filePath("List.txt"))->lines, saved);
    }
};

// The windows need a GUI application object, which this macro creates before the tests run.
QTEST_MAIN(TestMalformedFiles)
#include "TestMalformedFiles.moc"
