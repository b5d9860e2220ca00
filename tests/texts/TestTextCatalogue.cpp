/*
 * Runs the build's text generator as a separate process on a scratch copy of the catalogue, then
 * checks what it writes or why it refuses. Each test gets its run from generate(), which returns
 * the exit code and the error text, and looks for results in its own temporary folder. Two added
 * rows are followed into the generated sources and text files, an unchanged copy must give the
 * delivered files again, and broken rows are tried one at a time.
 */
#include "texts/TextTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestFiles.h"

using TestFiles::readBytes;

// The catalogue of texts is the one source of an entry: a row added to a
// scratch copy of it reaches every file the build writes from it, and a row
// that would break one of them is refused, naming its line.
class TestTextCatalogue : public QObject
{
    Q_OBJECT

private:
    // The outcome of one run. generate() returns a default one when a file cannot be opened or the
    // process does not finish: -1 with no error text, which cannot pass for success (0).
    struct Generated
    {
        int exitCode = -1;
        QString errors;
    };

    // Runs the build's generator on a copy of the catalogue with `rows`
    // appended, into dir's src/ and data/.
    static Generated generate(const QTemporaryDir &dir, const QByteArray &rows)
    {
        QFile catalogue(QStringLiteral(TEXT_CATALOGUE));
        if (!catalogue.open(QIODevice::ReadOnly))
            return {};
        QFile copy(dir.filePath(QStringLiteral("catalogue.tsv")));
        if (!copy.open(QIODevice::WriteOnly))
            return {};
        copy.write(catalogue.readAll() + rows);
        // Closing writes out what QFile still buffers; the generator is another process and could
        // otherwise read a cut-off copy.
        copy.close();
        QProcess python;
        python.start(QStringLiteral(PYTHON_EXECUTABLE),
                     {QStringLiteral(TEXT_SCRIPT), copy.fileName(), dir.filePath(QStringLiteral("src")),
                      dir.filePath(QStringLiteral("data"))});
        // False both when the interpreter does not start and when the run outlasts Qt's default
        // wait of 30 seconds.
        if (!python.waitForFinished())
            return {};
        // An exit code means something only after a normal exit, so a crash counts as -1.
        return {python.exitStatus() == QProcess::NormalExit ? python.exitCode() : -1,
                QString::fromUtf8(python.readAllStandardError())};
    }

    // Decodes UTF-8, as the generated sources are checked; the text files are in an 8-bit code
    // page and go through readBytes() instead. A file that cannot be opened reads as empty.
    static QString read(const QTemporaryDir &dir, const QString &name)
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void newEntryReachesEveryGeneratedFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // One row of kind platform (T498) and one of kind own (T499), so that a single run shows
        // where each kind goes.
        const Generated run = generate(
            dir,
            "\nT498\tScratchPlatformText\tplatform\tDisk \xC5\xA1tuduje\tDisk studies\n"
            "\n# A scratch comment.\n"
            "T499\tScratchEntry\town\tSk\xC3\xBA\xC5\xA1ka \xC4\x8D. %1\tTrial no. %1\tthe number\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));

        const QString entries = read(dir, QStringLiteral("src/texts/TextEntry.h"));
        // Both notes must arrive: the comment line above the row, and the row's last column behind
        // the enumerator.
        QVERIFY(entries.contains(
            QStringLiteral("    // A scratch comment.\n    ScratchEntry = 499, // the number\n")));
        // Absence proves something only after the check above: a header that was not written would
        // read as empty and lack the name too.
        QVERIFY(!entries.contains(QStringLiteral("ScratchPlatformText")));
        QVERIFY(entries.contains(QStringLiteral("    UnknownProfile = 83,\n")));

        const QString platform = read(dir, QStringLiteral("src/platform/PlatformText.h"));
        QVERIFY(platform.contains(QStringLiteral("    ScratchPlatformText = 498,\n")));
        QVERIFY(!platform.contains(QStringLiteral("ScratchEntry")));

        // Here both kinds meet, each with its number, its origin and the Slovak wording.
        const QString compiled = read(dir, QStringLiteral("src/platform/BuiltInTexts.inc"));
        QVERIFY(compiled.contains(QStringLiteral("{499, TextOrigin::Own, \"Skúška č. %1\"},\n")));
        QVERIFY(compiled.contains(QStringLiteral("{498, TextOrigin::Own, \"Disk študuje\"},\n")));
        QVERIFY(compiled.contains(QStringLiteral("{0, TextOrigin::Original, \"Zelkor - Tikvora\"},\n")));

        // The text files, in their code page and read as the program reads
        // them; the required set of the delivered files' test is the
        // compiled-in table, so it holds the entry too.
        const QByteArray slovak = readBytes(dir.filePath(QStringLiteral("data/TikvoraText.ini")));
        // The UTF-8 input is now one byte a letter: \xC5\xA1 became \x9A and \xC4\x8D became \xE8.
        // The line break in front ties the match to a whole line.
        QVERIFY(slovak.contains("\r\nT499=Sk\xFA\x9Aka \xE8. %1\r\n"));
        // Entries are asked for by number, since the scratch names exist only in the header just
        // generated, not in the one this test is compiled with.
        const TextTable sk = TextTable::load(dir.filePath(QStringLiteral("data/TikvoraText.ini")));
        QCOMPARE(sk.entry(499), QStringLiteral("Skúška č. %1"));
        QCOMPARE(sk.entry(498), QStringLiteral("Disk študuje"));
        const TextTable en = TextTable::load(dir.filePath(QStringLiteral("data/TikvoraText.en.ini")));
        QCOMPARE(en.entry(499), QStringLiteral("Trial no. %1"));
        QCOMPARE(en.entry(498), QStringLiteral("Disk studies"));
    }

    // The delivered catalogue is what the build wrote the program from.
    void deliveredFilesAreTheCatalogues()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const Generated run = generate(dir, {});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        for (const char *name : {"TikvoraText.ini", "TikvoraText.en.ini"}) {
            QCOMPARE(readBytes(dir.filePath(QStringLiteral("data/") + QLatin1String(name))),
                     readBytes(QStringLiteral(PORTABLE_DIR "/") + QLatin1String(name)));
        }
    }

    // Each reason is a fragment of the generator's own message, so rewording a message there means
    // changing it here. Most rows use T499, the highest number allowed and one that a sound row
    // can take, which leaves the named flaw as the cause of the refusal.
    void brokenRowIsRefused_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("reason");
        QTest::newRow("number taken") << QByteArray("T370\tOther\town\ta\tb\n") << "T370 is already row";
        QTest::newRow("name taken") << QByteArray("T499\tUnknownProfile\town\ta\tb\n") << "already the name";
        QTest::newRow("out of order") << QByteArray("T360\tLate\town\ta\tb\n") << "in the order";
        QTest::newRow("one language") << QByteArray("T499\tHalf\town\ta\n") << "one language only";
        QTest::newRow("no wording") << QByteArray("T499\tSilent\town\n") << "has no text";
        QTest::newRow("original above T99") << QByteArray("T499\tOld\toriginal\ta\tb\n") << "T0 to T99";
        QTest::newRow("no such kind") << QByteArray("T499\tOdd\tmine\ta\tb\n") << "kind";
        QTest::newRow("zero-padded key") << QByteArray("T0499\tPadded\town\ta\tb\n") << "is not a key";
        QTest::newRow("past the table") << QByteArray("T500\tBeyond\town\ta\tb\n") << "above T499";
        QTest::newRow("blank at an end") << QByteArray("T499\tBlank\town\ta \tb\n") << "blanks";
        // The three bytes are U+2603, valid UTF-8 that has no place in Windows-1250.
        QTest::newRow("not in the code page")
            << QByteArray("T499\tEmoji\town\t\xE2\x98\x83\tsnow\n") << "Windows-1250";
    }
    void brokenRowIsRefused()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const Generated run = generate(dir, rows);
        QVERIFY(run.exitCode != 0);
        // The exit code alone would not do: a generator that never ran also gives a non-zero code
        // (-1), but with no reason in its errors.
        QVERIFY2(run.errors.contains(reason), qPrintable(run.errors));
        // The other rows must be refused with the catalogue's file name in the message; the code
        // page row is held to its reason alone.
        if (QByteArray(QTest::currentDataTag()) != "not in the code page")
            QVERIFY2(run.errors.contains(QStringLiteral("catalogue.tsv:")), qPrintable(run.errors));
    }
};

QTEST_GUILESS_MAIN(TestTextCatalogue)
#include "TestTextCatalogue.moc"
