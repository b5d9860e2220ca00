#include "support/EnglishTexts.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/TransferLog.h"
#include "transfer/TransferLogBatch.h"

#include "support/FailingDevice.h"
#include "support/TestFiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using TestFiles::readBytes;
using TestFiles::writeBytes;

class TestTransferLog : public QObject
{
    Q_OBJECT

private:
    static QDateTime at(int year, int month, int day, int hour, int minute, int second)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
    }
    // The clock keeps its own copy of the time: the log outlives this call, so a captured
    // reference could dangle.
    static TransferLog logAt(const QString &path, const QDateTime &when)
    {
        TransferLog log(path);
        log.setClock([when] { return when; });
        return log;
    }

private slots:
    void initTestCase() { installEnglishTexts(); }

    // Qt Test calls the _data method first, then runs the method of the same name once per row.
    void timeStamp_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("afternoon") << at(2024, 3, 5, 14, 7, 9) << "05.03.2024 14:07:09 -> ";
        // Month 02 and minute 05 differ, so a format that mixes the two up cannot pass. The single
        // digits also show that each part is padded to two places.
        QTest::newRow("minutes after the hour") << at(2025, 2, 1, 9, 5, 3) << "01.02.2025 09:05:03 -> ";
        QTest::newRow("midnight") << at(2024, 12, 31, 0, 0, 0) << "31.12.2024 00:00:00 -> ";
        QTest::newRow("last second") << at(2024, 12, 31, 23, 59, 59) << "31.12.2024 23:59:59 -> ";
    }
    void timeStamp()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, stamp);
        QCOMPARE(TransferLog::timeStamp(when), stamp);
        // 10 for the date, 1 blank, 8 for the time and 4 for the arrow with its blanks make 23.
        // The size sums further down rely on this.
        QCOMPARE(stamp.size(), 23);
    }

    void statusCellText()
    {
        const TransferLog log = logAt("unused", at(2024, 3, 5, 14, 7, 9));
        const QString sent = TextTable::builtIn().entry(Sent);
        QCOMPARE(log.stamped(sent), "05.03.2024 14:07:09 -> " + sent);
    }

    // The text of a status cell a run wrote; none for a cell no run wrote.
    void reportText_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("stamped");
        QTest::addColumn<QString>("text");
        const QString failed = TextTable::builtIn().entry(ConnectFailed);
        QTest::newRow("a report") << "05.03.2024 14:07:09 -> " + failed << true << failed;
        QTest::newRow("the stamp alone") << "05.03.2024 14:07:09 -> " << true << "";
        QTest::newRow("an arrow in the text") << "05.03.2024 14:07:09 -> a -> b" << true << "a -> b";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("typed by hand") << "old status" << false << "";
        QTest::newRow("no such day") << "31.02.2024 14:07:09 -> x" << false << "";
        QTest::newRow("no arrow") << "05.03.2024 14:07:09 :: x" << false << "";
        QTest::newRow("cut short") << "05.03.2024 14:07:09 ->" << false << "";
    }
    void reportText()
    {
        QFETCH(QString, cell);
        QFETCH(bool, stamped);
        QFETCH(QString, text);
        const auto report = TransferLog::reportText(cell);
        QCOMPARE(report.has_value(), stamped);
        if (stamped)
            QCOMPARE(*report, text);
        QCOMPARE(TransferLog::reportText(TransferLog::timeStamp(QDateTime::currentDateTime()) + "x"),
                 std::optional<QString>("x"));
    }

    void linesGoInFrontInTheCodePage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.Log");
        TransferLog log = logAt(path, at(2025, 2, 1, 9, 5, 3));
        QVERIFY(log.writeLine(QStringLiteral("Začiatok prenosu")).ok());
        // In the file č is the single byte E8, where UTF-8 would need two. The escape ends at the
        // "i", which is no hexadecimal digit.
        const QByteArray first("01.02.2025 09:05:03 -> Za\xE8iatok prenosu\r\n");
        QCOMPARE(readBytes(path), first);

        log.setClock([] { return at(2025, 2, 1, 9, 5, 4); });
        QVERIFY(log.writeLine(QString()).ok()); // an empty report: the stamp alone
        // This letter has no place in the code page and is written as "?", yet the write still
        // succeeds.
        QVERIFY(log.writeLine(QStringLiteral("Ж")).ok());
        QCOMPARE(readBytes(path),
                 QByteArray("01.02.2025 09:05:04 -> ?\r\n01.02.2025 09:05:04 -> \r\n") + first);
    }

    // A full log keeps its first kMaxBytes bytes: the new line and the old
    // content without as many bytes at its end.
    void fullLogIsCut()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.Log");
        QByteArray old(TransferLog::kMaxBytes, 'o');
        // The last 40 bytes differ from the rest, so a cut in the wrong place would leave an "e"
        // behind or lose an "o".
        old.replace(old.size() - 40, 40, QByteArray(40, 'e'));
        QVERIFY(writeBytes(path, old));

        TransferLog log = logAt(path, at(2025, 2, 1, 9, 5, 3));
        const QString text = QStringLiteral("0123456789abcde"); // 23 + 15 + CR LF = 40 bytes
        QVERIFY(log.writeLine(text).ok());
        const QByteArray bytes = readBytes(path);
        QCOMPARE(bytes.size(), TransferLog::kMaxBytes);
        QVERIFY(bytes == "01.02.2025 09:05:03 -> 0123456789abcde\r\n" + old.left(old.size() - 40));

        // Just below the limit nothing is cut.
        QVERIFY(writeBytes(path, QByteArray(TransferLog::kMaxBytes - 40, 'o')));
        QVERIFY(log.writeLine(text).ok());
        QCOMPARE(readBytes(path).size(), TransferLog::kMaxBytes);
        // 40 new bytes and kMaxBytes - 40 old ones fill the log exactly, so the old content must
        // still be there to its last byte.
        QVERIFY(readBytes(path).endsWith("\r\n" + QByteArray(TransferLog::kMaxBytes - 40, 'o')));
    }

    // A log above its limit, grown by hand or by another program, no longer
    // stops the logging: only its first kMaxBytes bytes are read (a sparse
    // file of 3 GB costs no more), the cut keeps what it always keeps, and
    // the note between says so, in the first rewrite only.
    void logAboveItsLimitIsCutOnceWithANote_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("one byte above") << qint64(TransferLog::kMaxBytes + 1);
        QTest::newRow("3 GB") << (qint64(3) << 30);
    }
    void logAboveItsLimitIsCutOnceWithANote()
    {
        QFETCH(qint64, size);
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.Log");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("old head\r\n") == 10);
            QVERIFY(file.resize(size));
        }
        TransferLog log = logAt(path, at(2025, 2, 1, 9, 5, 3));
        log.setCutNote("cut");
        const auto written = log.writeLine("first");
        QVERIFY2(written.ok(), qPrintable(written.ok() ? QString() : written.error().message));
        const QByteArray head("01.02.2025 09:05:03 -> first\r\n01.02.2025 09:05:03 -> cut\r\nold head\r\n");
        QByteArray bytes = readBytes(path);
        QCOMPARE(bytes.size(), TransferLog::kMaxBytes);
        QCOMPARE(bytes.left(head.size()), head);

        QVERIFY(log.writeLine("second").ok());
        bytes = readBytes(path);
        QCOMPARE(bytes.size(), TransferLog::kMaxBytes);
        QCOMPARE(bytes.left(head.size() + 31), "01.02.2025 09:05:03 -> second\r\n" + head);
        QCOMPARE(bytes.count("-> cut\r\n"), 1);
    }

    // A burst of lines costs the file two rewrites at most, not one per
    // line: the first line at once, the rest together (or all together when
    // the first rewrite had not begun). The format is the same.
    void batchWritesABurstInTwoRewrites()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.Log");
        QVERIFY(writeBytes(path, "earlier\r\n"));
        TransferLogBatch batch(logAt(path, at(2025, 2, 1, 9, 5, 3)));
        for (int i = 1; i <= 1000; ++i)
            batch.add(QStringLiteral("line %1").arg(i));
        // The file and the counters are read only after this, when no line is waiting any more.
        batch.flush();
        QVERIFY2(batch.rewrites() >= 1 && batch.rewrites() <= 2,
                 qPrintable(QString::number(batch.rewrites())));
        QVERIFY(!batch.takeError());
        const QByteArray bytes = readBytes(path);
        const qint64 firstRewrite =
            batch.rewrites() == 2 ? qint64(QByteArray("earlier\r\n").size()) + 23 + 8 : 0;
        QCOMPARE(batch.bytesWritten(), bytes.size() + firstRewrite);
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), 1002); // and the empty piece after the last break
        QCOMPARE(lines.at(0), QByteArray("01.02.2025 09:05:03 -> line 1000\r"));
        QCOMPARE(lines.at(999), QByteArray("01.02.2025 09:05:03 -> line 1\r"));
        QCOMPARE(lines.at(1000), QByteArray("earlier\r"));
    }

    // Without a flush each line still reaches the file, within the interval.
    void batchWritesWithoutBeingAsked()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.Log");
        TransferLogBatch batch(logAt(path, at(2025, 2, 1, 9, 5, 3)));
        batch.add("first");
        batch.add("second");
        // Reads the file again and again while events are served, until it matches or the wait
        // runs out; a single read could come before the rewrite.
        QTRY_COMPARE(readBytes(path),
                     QByteArray("01.02.2025 09:05:03 -> second\r\n"
                                "01.02.2025 09:05:03 -> first\r\n"));
        QCOMPARE(batch.rewrites(), 2);
    }

    // The rewrites are spaced by what they write: a run writes on average
    // at most a full log's worth a minute. A small log is rewritten every
    // half second, a full one (before: every 2.56 s, 6.4 MB per clock of a
    // serial run) once a minute; the last line goes with the flush.
    void batchSpacesRewritesByTheirSize_data()
    {
        QTest::addColumn<qint64>("logBytes");
        QTest::addColumn<qint64>("spacingMs");
        QTest::newRow("no log") << qint64(0) << qint64(500);
        QTest::newRow("small log") << qint64(1000) << qint64(500);
        QTest::newRow("2 MB") << qint64(2000000) << qint64(11718);
        QTest::newRow("full log") << TransferLog::kMaxBytes << qint64(60000);
    }
    void batchSpacesRewritesByTheirSize()
    {
        QFETCH(qint64, logBytes);
        QFETCH(qint64, spacingMs);
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.Log");
        if (logBytes > 0) {
            QByteArray line(99, 'x');
            line += "\r\n";
            QByteArray bytes;
            while (bytes.size() < logBytes)
                bytes += line;
            QVERIFY(writeBytes(path, bytes.left(logBytes)));
        }
        TransferLogBatch batch(logAt(path, at(2025, 2, 1, 9, 5, 3)));
        QCOMPARE(batch.spacingMs(), spacingMs);
        batch.add("first");
        batch.flush();
        QCOMPARE(batch.rewrites(), 1);
        QCOMPARE(batch.spacingMs(), spacingMs);
        batch.add("second");
        batch.add("third");
        // Not yet: the spacing after the first rewrite holds them.
        QCOMPARE(batch.rewrites(), 1);
        batch.flush();
        QCOMPARE(batch.rewrites(), 2);
        QVERIFY(
            readBytes(path).startsWith("01.02.2025 09:05:03 -> third\r\n01.02.2025 09:05:03 -> second\r\n"));
    }

    // With a full log the first rewrite waits until it and the one at the
    // end fit in the run's time (two minutes), the next ones come a minute
    // apart; the ledger has the lines meanwhile. On the batch's own clock.
    void batchRewritesAFullLogOnceAMinute()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.Log");
        QVERIFY(writeBytes(path, QByteArray(TransferLog::kMaxBytes - 2, 'x') + "\r\n"));
        TransferLogBatch batch(logAt(path, at(2025, 2, 1, 9, 5, 3)));
        qint64 now = 0;
        batch.setClock([&now] { return now; });
        const auto addAt = [&](qint64 seconds) {
            now = seconds * 1000;
            batch.add(QStringLiteral("at %1 s").arg(seconds));
        };
        addAt(0);
        addAt(60);
        addAt(119);
        QCOMPARE(batch.rewrites(), 0);
        addAt(121);
        QTRY_COMPARE(batch.rewrites(), 1);
        QVERIFY(readBytes(path).startsWith("01.02.2025 09:05:03 -> at 121 s\r\n"));
        addAt(150);
        addAt(180);
        QCOMPARE(batch.rewrites(), 1);
        addAt(182);
        QTRY_COMPARE(batch.rewrites(), 2);
        addAt(200);
        batch.flush();
        QCOMPARE(batch.rewrites(), 3);
        const QByteArray bytes = readBytes(path);
        QCOMPARE(bytes.size(), TransferLog::kMaxBytes);
        QVERIFY(bytes.startsWith("01.02.2025 09:05:03 -> at 200 s\r\n01.02.2025 09:05:03 -> at 182 s\r\n"));
    }

    // Every line is in the journal beside the log as soon as it is added;
    // the journal goes when the batch has put them all into the log.
    void batchKeepsAJournalUntilTheLogHoldsAll()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.Log");
        const QString journal = path + ".journal";
        QVERIFY(writeBytes(path, QByteArray(TransferLog::kMaxBytes - 2, 'x') + "\r\n"));
        {
            TransferLogBatch batch(logAt(path, at(2025, 2, 1, 9, 5, 3)));
            batch.add("first");
            batch.add("second");
            QCOMPARE(batch.rewrites(), 0);
            QCOMPARE(readBytes(journal),
                     QByteArray("30:01.02.2025 09:05:03 -> first\r\n"
                                "31:01.02.2025 09:05:03 -> second\r\n"));
        }
        QVERIFY(!QFileInfo::exists(journal));
        QVERIFY(
            readBytes(path).startsWith("01.02.2025 09:05:03 -> second\r\n01.02.2025 09:05:03 -> first\r\n"));
    }

    // A run killed before its lines all reached the log left them in the
    // journal: the next batch puts in front of the log those that the log
    // lacks, before its own, and no line twice.
    void batchRecoversWhatAKillLeftInTheJournal_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QByteArray>("journal");
        QTest::addColumn<QByteArray>("expected"); // the log before the new run's line
        const QByteArray a = "01.02.2025 09:00:00 -> a\r\n";
        const QByteArray b = "01.02.2025 09:00:01 -> b\r\n";
        const QByteArray c = "01.02.2025 09:00:02 -> c\r\n";
        const QByteArray earlier = "31.01.2025 22:00:00 -> earlier\r\n";
        const auto entry = [](const QByteArray &line) {
            return QByteArray::number(line.size()) + ':' + line;
        };
        const QByteArray all = entry(a) + entry(b) + entry(c);
        QTest::newRow("killed before any rewrite") << earlier << all << c + b + a + earlier;
        QTest::newRow("killed after a rewrite") << b + a + earlier << all << c + b + a + earlier;
        QTest::newRow("killed after the last rewrite") << c + b + a + earlier << all << c + b + a + earlier;
        QTest::newRow("killed while appending")
            << earlier << entry(a) + entry(b) + QByteArray("25:01.02") << b + a + earlier;
        QTest::newRow("a line repeated") << a + earlier << entry(a) + entry(a) << a + a + earlier;
        QTest::newRow("no log yet") << QByteArray() << all << c + b + a;
        // Only the newest lines can survive the log's cut: the journal's
        // oldest beyond that are not read into it.
        QByteArray long1(TransferLog::kMaxBytes / 2, 'x');
        QByteArray long2(TransferLog::kMaxBytes / 2, 'y');
        long1.replace(long1.size() - 2, 2, "\r\n");
        long2.replace(long2.size() - 2, 2, "\r\n");
        QTest::newRow("a journal larger than the log")
            << earlier << entry(a) + entry(long1) + entry(long2) + entry(b) << b + long2 + earlier;
    }
    void batchRecoversWhatAKillLeftInTheJournal()
    {
        QFETCH(QByteArray, log);
        QFETCH(QByteArray, journal);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.Log");
        if (!log.isEmpty())
            QVERIFY(writeBytes(path, log));
        QVERIFY(writeBytes(path + ".journal", journal));
        {
            TransferLogBatch batch(logAt(path, at(2025, 2, 1, 9, 5, 3)));
            QVERIFY(!batch.takeError());
            batch.add("new");
        }
        QCOMPARE(readBytes(path), "01.02.2025 09:05:03 -> new\r\n" + expected);
        QVERIFY(!QFileInfo::exists(path + ".journal"));
    }

    // Lines still collected when the batch goes are written first.
    void batchWritesWhatIsLeftWhenItGoes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.Log");
        {
            // The inner block destroys the batch while the temporary folder still exists, so the
            // file can be read afterwards.
            TransferLogBatch batch(logAt(path, at(2025, 2, 1, 9, 5, 3)));
            batch.add("first");
            batch.add("second");
        }
        QCOMPARE(readBytes(path),
                 QByteArray("01.02.2025 09:05:03 -> second\r\n"
                            "01.02.2025 09:05:03 -> first\r\n"));
    }

    void batchTellsAFailedRewriteOnce()
    {
        QTemporaryDir dir;
        // Nothing creates the folder "missing", so no rewrite can succeed.
        TransferLogBatch batch(logAt(dir.filePath("missing/Tikvora.Log"), at(2025, 2, 1, 9, 5, 3)));
        batch.add("first");
        batch.add("second");
        batch.flush();
        // Taking the error also clears it: the second call finds none, although two lines were
        // lost. Failed attempts do not count in rewrites().
        const auto error = batch.takeError();
        QVERIFY(error);
        QVERIFY(error->message.startsWith(QStringLiteral("Cannot create file \"")));
        QVERIFY(!batch.takeError());
        QCOMPARE(batch.rewrites(), 0);
    }

    // The caller is told and goes on; nothing half-written is left behind.
    void unreadableOrUnwritableLogIsAnError()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.Log");
        QVERIFY(writeBytes(path, "old\r\n"));
        // An old log that breaks off while it is read: nothing is written.
        FailingDevice old(FailingDevice::ReadFails, "01.01.2025 10:00:00 -> old\r\n");
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The target has no fault of its own, so the error can only come from reading the old log.
        // That it was never opened shows that the old content is read before the target is
        // touched.
        FailingTarget target(FailingDevice::None);
        auto written = TransferLog::prepend("new\r\n", &old, target, path);
        QVERIFY(!written.ok());
        QCOMPARE(written.error().message,
                 QStringLiteral("Cannot open file \"%1\". Input/output error").arg(path));
        QVERIFY(!target.opened());

        // This log keeps its default clock: the write fails, so no stamp is compared.
        TransferLog unwritable(dir.filePath("missing/Tikvora.Log"));
        written = unwritable.writeLine("x");
        QVERIFY(!written.ok());
        QVERIFY(written.error().message.startsWith(QStringLiteral("Cannot create file \"")));
        QVERIFY(!QFile::exists(dir.filePath("missing/Tikvora.Log")));
        // Neither failure touched the real log: prepend() got its devices from the test and used
        // the path for the message, and the second log had a path of its own.
        QCOMPARE(readBytes(path), QByteArray("old\r\n"));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTransferLog)
#include "TestTransferLog.moc"
