/*
 * Runs the command-line tool on temporary folders and checks that its output uses the wording of
 * the right text table. Each test first builds a folder, then loads a table itself and words the
 * lines it expects, so no message is spelled out here. The two table-driven tests choose
 * arguments, stream and expected text by the row's "what" and end in one shared run and
 * comparison. The private helpers prepare the folder, an older form of its text file, and
 * expectations that stop before an unknown value.
 */
#include "backup/ZipWriter.h"
#include "plan/PlanTimer.h"
#include "platform/FolderFiles.h"
#include "platform/FolderLock.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformText.h"
#include "platform/TextCodec.h"
#include "platform/Wording.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "texts/Finding.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include "CliProcess.h"
#include "support/ReadOnlyPath.h"
#include "support/TransferFixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "support/TestFiles.h"

// tikvora-cli speaks its folder's text table, as the window does: the
// errors of every layer, the labels of show and its confirmations. A folder
// without a text file is spoken to in the delivered texts beside the tool.
class TestCliTexts : public QObject
{
    Q_OBJECT

private:
    using Run = CliProcess::Run;

    // The wording of `entry` with `values`, up to the first value not given
    // (a code the zip library picks, a process number).
    static QString wordingUpTo(const TextTable &texts, int entry, const QStringList &values)
    {
        // The placeholder searched for is the one after the last value given. With one value,
        // size() + 1 is 2 and "%%1" becomes "%2".
        const QString wording = texts.entry(entry);
        const qsizetype unfilled = wording.indexOf(QStringLiteral("%%1").arg(values.size() + 1));
        // When no placeholder is left over, left(-1) returns the whole text, so the message is
        // then compared in full.
        return Finding {entry, values, {}, 0}.text(texts).left(unfilled < 0 ? -1 : unfilled);
    }

    // A sound folder with the given text file ("" for none) and one clock
    // that nothing answers for.
    static bool makeFolder(const QString &folder, const QString &textFile)
    {
        // The clock's profile is written by name, so the name must come from the same table the
        // folder will hold. An empty textFile falls back to the Slovak table, as the first test
        // does for its expectations.
        const TextTable texts =
            TextTable::load(PORTABLE_DIR "/" + (textFile.isEmpty() ? "TikvoraText.ini" : textFile));
        if (!TransferFixture::makeFolder(folder, 9, {{"1", "127.0.0.1", "hala", texts.profileName(1), ""}}))
            return false;
        const QString path = QDir(folder).filePath("TikvoraText.ini");
        // QFile::copy never overwrites, so the fixture's own text file has to go before another
        // can take its place.
        if (!QFile::remove(path))
            return false;
        // For an empty name the copy is skipped and the folder stays without a text file, which
        // counts as success.
        return textFile.isEmpty() || QFile::copy(PORTABLE_DIR "/" + textFile, path);
    }

    // An original program's text file: its hundred keys as the delivered
    // file has them, T83 to T99 unused placeholders.
    static QByteArray originalFile(const TextTable &delivered)
    {
        QString text = QStringLiteral("[MAIN]\r\n");
        for (int k = 0; k < kOriginalTextEntryCount; ++k) {
            // From UnknownProfile on, each key gets a filler instead of its real wording, so a
            // message taken from there would show up as "(nepoužité 83)" or the like.
            const QString value =
                k >= UnknownProfile ? QStringLiteral("(nepoužité %1)").arg(k) : delivered.entry(k);
            // The value goes in last on purpose. The first arg() turns "T%1=%2" into "T5=%2" and
            // the second inserts the wording, whose own %1 and %2 then survive into the file.
            // Filling the value first would let the key number replace them.
            text += QStringLiteral("T%1=%2\r\n").arg(k).arg(value);
        }
        return TextCodec::toAnsi(text).value();
    }

private slots:
    void messagesInTheFoldersLanguage_data()
    {
        QTest::addColumn<QString>("textFile");
        QTest::addColumn<QString>("what");
        // Two files times six situations give twelve rows. Each "what" must match a branch of the
        // test word for word, since the branch sets the arguments and the expected text.
        for (const char *file : {"TikvoraText.ini", "TikvoraText.en.ini"}) {
            for (const char *what : {"no zip archive", "entry outside", "folder in use",
                                     "integer in an import", "show's labels", "export done"})
                QTest::addRow("%s: %s", file, what) << file << what;
        }
        QTest::newRow("no text file: show's labels") << ""
                                                     << "show's labels";
        QTest::newRow("no text file: no zip archive") << ""
                                                      << "no zip archive";
    }
    void messagesInTheFoldersLanguage()
    {
        QFETCH(QString, textFile);
        QFETCH(QString, what);
        const TextTable texts =
            TextTable::load(PORTABLE_DIR "/" + (textFile.isEmpty() ? "TikvoraText.ini" : textFile));
        // An unloaded table would give empty wordings, and contains() accepts an empty string in
        // any output, so this check keeps the comparison meaningful.
        QVERIFY(!texts.entry(NotAZipArchive).isEmpty());
        QTemporaryDir dir;
        const QString folder = dir.filePath("folder");
        QVERIFY(QDir().mkpath(folder) && makeFolder(folder, textFile));
        const QString file = dir.filePath("file");
        // Declared outside the branches so that a lock taken in one of them is still held while
        // the tool runs.
        std::unique_ptr<FolderLock> held;

        QStringList arguments;
        QString stream = "err";
        QString expected;
        if (what == "no zip archive") {
            QVERIFY(TestFiles::writeBytes(file, "no zip at all"));
            arguments = {"restore", file, "--dir", folder};
            expected = wordingUpTo(texts, NotAZipArchive, {file});
        } else if (what == "entry outside") {
            // The entry name climbs one level up, so unpacking it would write beside the folder
            // instead of in it.
            const auto archive = ZipWriter::build({{"../x", "x", {}}});
            QVERIFY(archive.ok() && TestFiles::writeBytes(file, *archive));
            arguments = {"restore", file, "--dir", folder};
            expected = Finding {EntryLeadsOutside, {"../x"}, {}, 0}.text(texts);
        } else if (what == "folder in use") {
            auto lock = FolderLock::take(folder);
            QVERIFY(lock.ok() && (*lock)->isHeld());
            held = std::move(*lock);
            arguments = {"list", "export", file, "--dir", folder};
            // Only the folder is known here. The wording is cut before its next placeholder,
            // because the holder's process number differs from run to run.
            expected = wordingUpTo(texts, FolderInUseByText, {folder});
        } else if (what == "integer in an import") {
            // The address is a range whose first part ends in a letter. The message is expected to
            // quote just "10.0.0.x", without the "-3".
            QVERIFY(TestFiles::writeBytes(file,
                                          "mark;address;description;profile;status\r\n1;10.0.0.x-3;a;" +
                                              texts.profileName(1).toUtf8() + ";\r\n"));
            arguments = {"list", "import", file, "--dir", folder};
            expected = Finding {AddressNotDotted, {"10.0.0.x"}, {}, 0}.text(texts);
        } else if (what == "show's labels") {
            arguments = {"show", "--dir", folder, "1"};
            stream = "out";
            // The label must be followed directly by a first entry numbered 1 on the next line.
            expected = texts.entry(ShowSchedule) + "\n  1. ";
        } else if (what == "export done") {
            arguments = {"list", "export", file, "--dir", folder};
            stream = "out";
            // The "1" is the number of clocks exported, matching the single one makeFolder writes.
            expected = Finding {ExportDone, {file, "1"}, {}, 0}.text(texts) + '\n';
        }
        const Run result = CliProcess::run(arguments);
        const QString said = stream == "out" ? result.out : result.err;
        QVERIFY2(said.contains(expected), qPrintable(said + "\n-- expected --\n" + expected));
    }

    // The mistakes of the folder's own files, a write that fails and the
    // nightly timer's status, with the delivered Slovak file and with an
    // original program's file (T0 to T99, its T83 to T99 unused
    // placeholders), for which the built-in Slovak stands in: the text
    // table's wording, neither the English one nor a key name.
    void folderMistakesInTheTablesWords_data()
    {
        QTest::addColumn<bool>("original");
        QTest::addColumn<QString>("what");
        for (const char *what : {"plan key twice", "profile not a number", "failed write", "timer status"}) {
            QTest::addRow("delivered file: %s", what) << false << what;
            QTest::addRow("original file: %s", what) << true << what;
        }
    }
    void folderMistakesInTheTablesWords()
    {
        QFETCH(bool, original);
        QFETCH(QString, what);
        // Both tables are needed: the Slovak lines must appear in the output and the English ones
        // must not.
        const TextTable sk = TextTable::load(PORTABLE_DIR "/TikvoraText.ini");
        const TextTable en = TextTable::load(PORTABLE_DIR "/TikvoraText.en.ini");
        QTemporaryDir dir;
        const QString folder = dir.filePath("folder");
        QVERIFY(QDir().mkpath(folder) && makeFolder(folder, "TikvoraText.ini"));
        const FolderFiles files(folder);
        // Replaces the delivered file that makeFolder has just copied. The expectations still come
        // from the delivered table, so the built-in Slovak has to agree with it for the keys that
        // are fillers here.
        if (original)
            QVERIFY(TestFiles::writeBytes(files.texts(), originalFile(sk)));

        // Each line expected, worded by either table from entries and values.
        using Wordings = std::function<QStringList(const TextTable &)>;
        // A function rather than a list, so that the same lines can be worded once by each table
        // after the run.
        Wordings expected;
        QStringList arguments;
        QString stream = "err";
        // Lives until the end of the test, so the folder stays read-only during the run. Being
        // declared after dir, it is destroyed before dir removes the tree.
        std::unique_ptr<ReadOnlyPath> readOnly;
        const auto word = [](const TextTable &t, int entry, const QStringList &values) {
            return Wording::fill(t.entry(entry), values);
        };
        const QString plan = QDir::toNativeSeparators(files.plan());
        const QString profile = QDir::toNativeSeparators(files.profile(2));
        const QString output = dir.filePath("out/list.csv");
        const QString user = PlanTimer::userName();
        // A failed QVERIFY returns from the test at once, and the variables belong to the whole
        // process. The guard clears them on every way out, so they don't leak into the next row.
        auto environment = qScopeGuard([] {
            qunsetenv("XDG_CONFIG_HOME");
            qunsetenv("TIKVORA_TEST_SYSTEMCTL");
            qunsetenv("TIKVORA_TEST_LINGER_FOLDER");
        });
        if (what == "plan key twice") {
            QVERIFY(TestFiles::writeBytes(files.plan(), "[Saturday]\r\n1=9\r\n1=8\r\n"));
            arguments = {"plan", "show", "--dir", folder};
            expected = [&](const TextTable &t) {
                return QStringList {
                    word(t, ErrorInFile,
                         {plan, word(t, ErrorOnLine, {"3", word(t, PlanKeyTwice, {"1", "Saturday"})})})};
            };
        } else if (what == "profile not a number") {
            QVERIFY(ProfileFile::write(files.profile(2), Profile::defaults()).ok());
            QList<QByteArray> lines = TestFiles::readBytes(files.profile(2)).split('\n');
            QVERIFY(lines.size() >= 103);
            lines[102] = "loud\r";
            QVERIFY(TestFiles::writeBytes(files.profile(2), lines.join('\n')));
            arguments = {"show", "--dir", folder, "2"};
            expected = [&](const TextTable &t) {
                return QStringList {word(
                    t, ErrorInFile,
                    {profile,
                     word(t, ErrorOnLine, {"103", Finding {NotAnIntegerText, {"loud"}, {}, 0}.text(t)})})};
            };
        } else if (what == "failed write") {
            QVERIFY(QDir().mkpath(dir.filePath("out")));
            readOnly = std::make_unique<ReadOnlyPath>(dir.filePath("out"));
            if (!readOnly->works())
                QSKIP("this file system cannot make a folder read-only");
            arguments = {"list", "export", output, "--dir", folder};
            // The system's reason follows, in the user's language.
            expected = [&](const TextTable &t) {
                // Cuts the wording before %2, the system's reason, and only then fills in the
                // path, so nothing in the path can affect the cut.
                return QStringList {t.entry(CannotCreateFileText)
                                        .section(QStringLiteral("%2"), 0, 0)
                                        .replace(QStringLiteral("%1"), QDir::toNativeSeparators(output))};
            };
        } else if (what == "timer status") {
            qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
            // The standard command "false" always fails, so it plays a system without a service
            // manager, which the status line is expected to report as TimerNoManager.
            qputenv("TIKVORA_TEST_SYSTEMCTL", "false");
            QVERIFY(QDir().mkpath(dir.filePath("linger")));
            qputenv("TIKVORA_TEST_LINGER_FOLDER", dir.filePath("linger").toUtf8());
            const QString timer = QDir::toNativeSeparators(PlanTimer::timerPath(folder));
            const Run installed =
                CliProcess::run({"plan", "timer", "install", "--at", "23:40", "--dir", folder});
            QCOMPARE(installed.exitCode, 0);
            QVERIFY2(installed.out.startsWith(word(sk, TimerInstalled, {timer, "23:40"}) + '\n'),
                     qPrintable(installed.out));
            arguments = {"plan", "timer", "status", "--dir", folder};
            stream = "out";
            // timer is captured by copy because it is local to this branch, while the function is
            // called after the branch has ended. What is captured by reference lives as long as
            // the test.
            expected = [&, timer](const TextTable &t) {
                return QStringList {word(t, TimerFile, {timer}),
                                    word(t, TimerDailyAt, {"23:40"}),
                                    word(t, TimerEnabled, {t.entry(YesNo).section(u'|', 0, 0)}),
                                    word(t, TimerRunning, {t.entry(TimerNoManager)}),
                                    word(t, TimerLedgerLastSend, {t.entry(LedgerNoLedger)}),
                                    word(t, LingeringOff, {user})};
            };
        }
        const Run result = CliProcess::run(arguments);
        const QString said = stream == "out" ? result.out : result.err;
        // The rows cover both errors and a plain report, so only a negative exit code is ruled out
        // here.
        QVERIFY2(result.exitCode >= 0, qPrintable(result.err));
        for (const QString &line : expected(sk))
            QVERIFY2(said.contains(line), qPrintable(said + "\n-- expected --\n" + line));
        // Every expected line must differ between the two languages, or this check would reject
        // correct output.
        for (const QString &line : expected(en))
            QVERIFY2(!said.contains(line), qPrintable(said + "\n-- English --\n" + line));
        // Finds a bare key such as "T83" standing alone between spaces, brackets, quotes or
        // colons, or at either end of the output. "AT83" and "T1000" don't match.
        static const QRegularExpression key(QStringLiteral("(^|[\\s:(„\"])T\\d{1,3}([\\s:)“\"]|$)"));
        QVERIFY2(!key.match(said).hasMatch(), qPrintable(said));
    }

    // Without a text file the reports keep their labels: those of the
    // delivered texts beside the tool.
    void aFolderWithoutTextsIsSpokenToInTheDeliveredOnes()
    {
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), QString()));
        const TextTable delivered = TextTable::load(PORTABLE_DIR "/TikvoraText.ini");
        const Run result = CliProcess::run({"probe", "--dir", dir.path(), "--port", "9"});
        // Dropping empty parts removes the piece after the final newline, so last() is the summary
        // line.
        QStringList lines = result.out.split('\n', Qt::SkipEmptyParts);
        // Must come before first(), at() and last(), which need a list long enough.
        QVERIFY2(lines.size() >= 4, qPrintable(result.out + result.err));
        QCOMPARE(lines.first(), delivered.entry(ProbeStart));
        QCOMPARE(lines.at(1), delivered.entry(RunAddress) + " 127.0.0.1");
        QCOMPARE(lines.last(), TransferFixture::summaryLine(delivered, 1, 1));
    }
};

// Supplies a main() with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestCliTexts)
#include "TestCliTexts.moc"
