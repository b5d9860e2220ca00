/*
 * Checks the round trip between a folder's List.txt and a CSV file by starting the command-line
 * tool and comparing its exit code, its output and the bytes left on disk. One temporary folder
 * serves the whole class: the texts are copied into it once, and List.txt is written afresh before
 * each test function and each data row. CSV files stay there between tests, so every test picks
 * its own file name. Most expected messages are built from the same text entries the fixture
 * provides rather than spelled out, so the tests pin which message appears and with what values.
 */
#include "platform/PlatformMessages.h"
#include "platform/TextFile.h"
#include "texts/Finding.h"
#include "texts/TextEntry.h"

#include "CliProcess.h"
#include "support/TransferFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestFiles.h"

using TestFiles::readBytes;
using TestFiles::tree;
using TestFiles::writeBytes;

// tikvora-cli list export and import, run as processes on a program folder.
class TestCliList : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so what one test leaves is still there for the next; only
    // List.txt is reset in between.
    QTemporaryDir m_dir;

    // Gives an absolute path, so the result does not depend on the working directory of the tool's
    // process.
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QString listPath() const { return file("List.txt"); }

    // Three clocks, one with a status, one with awkward text, in UTF-8.
    bool writeList()
    {
        // The file holds one field per line, five lines to a row: mark, address, description,
        // profile, status. This first group is the column titles, so clock data starts at index 5
        // and the three rows below bring the file to 20 lines.
        QStringList lines {"", "IP adresa", "Popis - umiestnenie", "Profil", "Stav"};
        lines +=
            {"1", "10.0.0.1", "Hala; \"sever\"", "Profil 1", "17.05.2024 14:00:00 -> Nastavenie odoslané"};
        lines += {"", "192.168.1.10-12", "Dvor, Šťúrova", "Profil 10", ""};
        lines += {"", "host.local", "", "Profil 2", ""};
        return TextFile::write(listPath(), lines, TextEncoding::Utf8).ok();
    }

    QByteArray header() const
    {
        // A hex escape runs on for as long as hex digits follow. It ends after BF here only
        // because 'm' is not one; a column name starting with a to f would need the literal split.
        return QByteArray("\xEF\xBB\xBFmark;address;description;profile;status\r\n");
    }

private slots:
    void initTestCase()
    {
        // Without a valid folder every later path would be meaningless, so this stops the class
        // before any test runs.
        QVERIFY(m_dir.isValid());
        QVERIFY(TransferFixture::copyTexts(m_dir.path()));
    }

    // Qt Test calls this before each data row too, so a row that replaced the list does not affect
    // the next one.
    void init() { QVERIFY(writeList()); }

    void exportThenImportChangesNothing_data()
    {
        // The export takes the separator option, the import never does: the later import must read
        // it from the header line. The last row covers the form with the value attached by '='.
        QTest::addColumn<QStringList>("separatorOption");
        QTest::addColumn<QByteArray>("firstLine");
        QTest::newRow("default ';'") << QStringList {} << QByteArray("mark;address;");
        QTest::newRow("--separator ,") << QStringList {"--separator", ","} << QByteArray("mark,address,");
        QTest::newRow("--separator=;") << QStringList {"--separator=;"} << QByteArray("mark;address;");
    }
    void exportThenImportChangesNothing()
    {
        QFETCH(QStringList, separatorOption);
        QFETCH(QByteArray, firstLine);
        // Taken as raw bytes, so the comparison at the end also covers line ends, encoding and the
        // awkward characters, not just the field values.
        const QByteArray before = readBytes(listPath());
        const QString csv = file("list.csv");

        const auto exported =
            CliProcess::run(QStringList {"list", "export", csv, "--dir", m_dir.path()} + separatorOption);
        QCOMPARE(exported.exitCode, 0);
        const TextTable texts = TransferFixture::texts();
        // Three rows, five clocks: a range row counts each of its addresses.
        QCOMPARE(exported.out, (Finding {ExportDone, {csv, "5"}, {}, 0}.text(texts)) + '\n');
        const QByteArray bytes = readBytes(csv);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF" + firstLine));
        QCOMPARE(bytes.count("\r\n"), 4);

        const auto imported = CliProcess::run({"list", "import", csv, "--dir", m_dir.path()});
        QCOMPARE(imported.err, QString());
        QCOMPARE(imported.exitCode, 0);
        QCOMPARE(imported.out, (Finding {ImportReplaced, {csv, "5"}, {}, 0}.text(texts)) + '\n');
        QCOMPARE(readBytes(listPath()), before);
        // The CSV exists already at this point, so this shows that an export overwrites an earlier
        // file.
        QCOMPARE(CliProcess::run({"list", "export", csv, "--dir", m_dir.path()}).exitCode, 0);
    }

    // The reports count clocks: a range row as each of its addresses.
    void importReplacesOrAppends()
    {
        const QString csv = file("two.csv");
        QVERIFY(writeBytes(csv, header() + "1;10.1.0.1;A;Profil 3;\r\n;10.1.0.2-4;B;Profil 4;ok\r\n"));

        const auto appended = CliProcess::run({"list", "import", csv, "--dir", m_dir.path(), "--append"});
        QCOMPARE(appended.exitCode, 0);
        QCOMPARE(appended.out,
                 (Finding {ImportAppended, {csv, "4"}, {}, 0}.text(TransferFixture::texts())) + '\n');
        auto lines = TextFile::read(listPath());
        QVERIFY(lines.ok());
        // Title row, three old rows and two new ones make 6 rows of 5 lines. The old part ends at
        // index 4 * 5 = 20, where the appended rows must begin.
        QCOMPARE(lines->lines.size(), 6 * 5);
        QCOMPARE(lines->lines.mid(5, 2), (QStringList {"1", "10.0.0.1"}));
        QCOMPARE(
            lines->lines.mid(20),
            (QStringList {"1", "10.1.0.1", "A", "Profil 3", "", "", "10.1.0.2-4", "B", "Profil 4", "ok"}));
        QCOMPARE(lines->encoding, TextEncoding::Utf8);

        // The same file without --append drops all earlier rows, those just appended included, and
        // leaves the title row plus two: 15 lines.
        const auto replaced = CliProcess::run({"list", "import", csv, "--dir", m_dir.path()});
        QCOMPARE(replaced.exitCode, 0);
        lines = TextFile::read(listPath());
        QCOMPARE(lines->lines.size(), 3 * 5);
        QCOMPARE(lines->lines.first(5),
                 (QStringList {"", "IP adresa", "Popis - umiestnenie", "Profil", "Stav"}));
        QCOMPARE(lines->lines.mid(5, 2), (QStringList {"1", "10.1.0.1"}));
        const auto exported = CliProcess::run({"list", "export", file("again.csv"), "--dir", m_dir.path()});
        QCOMPARE(exported.out,
                 (Finding {ExportDone, {file("again.csv"), "4"}, {}, 0}.text(TransferFixture::texts())) +
                     '\n');
    }

    // A problem quotes the file, control characters and line breaks in a
    // quoted field included: each is shown as <XX>, one line per problem.
    void importProblemsShowControlCharactersEscaped()
    {
        const QString csv = file("control.csv");
        QVERIFY(writeBytes(
            csv, header() + ";\"10.1.0.1\x1B[2J\r\nx\";A;Profil 3;\r\n;10.1.0.2;B;Profil\a 44;\r\n"));
        const auto run = CliProcess::run({"list", "import", csv, "--dir", m_dir.path()});
        QCOMPARE(run.exitCode, 1);
        const TextTable texts = TransferFixture::texts();
        // The address quote shows all three control characters (1B, 0D, 0A), while the finding
        // after it names only the first, as four hex digits.
        const QString expected = "tikvora-cli list: " + texts.entry(ImportRefused) + "\n" +
            "tikvora-cli list: " + texts.entry(CsvLine) + " 2: " + texts.entry(BadAddress) +
            ": \"10.1.0.1<1B>[2J<0D><0A>x\" " +
            Finding {AddressControlCharacter, {"001B"}, {}, 0}.text(texts) + "\n" +
            "tikvora-cli list: " + texts.entry(CsvLine) + " 4: " + texts.entry(UnknownProfile) +
            ": \"Profil<07> 44\"\n";
        QCOMPARE(run.err, expected);
    }

    // Every problem is printed with its line; List.txt keeps every byte.
    void importErrorsLeaveTheListUnchanged()
    {
        const QString csv = file("bad.csv");
        QVERIFY(writeBytes(csv,
                           header() +
                               "1;10.1.0.1;A;Profil 3;\r\n"
                               ";10.1.0.x-4;B;Profil 4;\r\n"
                               ";10.1.0.5;C;Profil 4\r\n"
                               ";10.1.0.6;D;Profil 44;\r\n"));
        const QByteArray before = readBytes(listPath());
        const TextTable texts = TransferFixture::texts();
        const QString expected = "tikvora-cli list: " + texts.entry(ImportRefused) + "\n" +
            "tikvora-cli list: " + texts.entry(CsvLine) + " 3: " + texts.entry(BadAddress) +
            ": \"10.1.0.x-4\" " + Finding {AddressNotDotted, {"10.1.0.x"}, {}, 0}.text(texts) + "\n" +
            "tikvora-cli list: " + texts.entry(CsvLine) + " 4: " + texts.entry(CsvFieldCount) + ": 4\n" +
            "tikvora-cli list: " + texts.entry(CsvLine) + " 5: " + texts.entry(UnknownProfile) +
            ": \"Profil 44\"\n";
        // Appending is held to the same rule as replacing: one faulty row refuses the whole file,
        // with identical messages.
        for (const QStringList &extra : {QStringList {}, QStringList {"--append"}}) {
            const auto run =
                CliProcess::run(QStringList {"list", "import", csv, "--dir", m_dir.path()} + extra);
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(run.out, QString());
            QCOMPARE(run.err, expected);
            QCOMPARE(readBytes(listPath()), before);
        }
    }

    // A file of its header alone would empty the list: only with
    // --allow-empty. Appending nothing changes nothing either way.
    void headerOnlyEmptiesTheListOnlyWhenAllowed()
    {
        const QString csv = file("header-only.csv");
        QVERIFY(writeBytes(csv, header()));
        const QByteArray before = readBytes(listPath());
        const auto refused = CliProcess::run({"list", "import", csv, "--dir", m_dir.path()});
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.err,
                 "tikvora-cli list: " + TransferFixture::texts().entry(ImportEmptyRefused) + "\n");
        QCOMPARE(readBytes(listPath()), before);

        QCOMPARE(CliProcess::run({"list", "import", csv, "--dir", m_dir.path(), "--append"}).exitCode, 0);
        QCOMPARE(readBytes(listPath()), before);

        const auto emptied = CliProcess::run({"list", "import", csv, "--dir", m_dir.path(), "--allow-empty"});
        QCOMPARE(emptied.exitCode, 0);
        // The count is 0 although a placeholder row is written, since that row is not a clock.
        QCOMPARE(emptied.out,
                 (Finding {ImportReplaced, {csv, "0"}, {}, 0}.text(TransferFixture::texts())) + "\n");
        const auto lines = TextFile::read(listPath());
        QVERIFY(lines.ok());
        QCOMPARE(lines->lines.size(), 2 * 5); // the header row and the placeholder row
    }

    // Past the first 100 problems only their count is printed.
    void manyProblemsEndWithTheirCount()
    {
        const QString csv = file("many.csv");
        QByteArray bytes = header();
        // An empty address gives exactly one problem per row, so 500 rows mean 500 problems.
        for (int i = 0; i < 500; ++i)
            bytes += ";;;Profil 1;\r\n";
        QVERIFY(writeBytes(csv, bytes));
        const auto run = CliProcess::run({"list", "import", csv, "--dir", m_dir.path()});
        QCOMPARE(run.exitCode, 1);
        const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
        // The refusal line, the first 100 problems, and the closing line with the remaining 500 -
        // 100 = 400.
        QCOMPARE(lines.size(), 1 + 100 + 1);
        QCOMPARE(lines.last(),
                 "tikvora-cli list: " + TransferFixture::texts().entry(CsvMoreProblems) + ": 400");
    }

    void failuresChangeNothing_data()
    {
        // Exit code 2 stands for a wrong command line, 1 for a file that cannot be read or
        // created.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("no action") << QStringList {"list"} << 2 << "needs export or import and a FILE";
        QTest::newRow("no file") << QStringList {"list", "export"} << 2
                                 << "needs export or import and a FILE";
        QTest::newRow("unknown action")
            << QStringList {"list", "merge", "x.csv"} << 2 << "unknown action merge";
        QTest::newRow("a third argument")
            << QStringList {"list", "export", "x.csv", "y"} << 2 << "unexpected argument y";
        QTest::newRow("--append on export")
            << QStringList {"list", "export", "x.csv", "--append"} << 2 << "--append is for import";
        QTest::newRow("--allow-empty on export")
            << QStringList {"list", "export", "x.csv", "--allow-empty"} << 2 << "--allow-empty is for import";
        QTest::newRow("tab separator") << QStringList {"list", "export", "x.csv", "--separator", "\t"} << 2
                                       << "the separator is \";\" or \",\"";
        QTest::newRow("two characters") << QStringList {"list", "export", "x.csv", "--separator", ";;"} << 2
                                        << "the separator is \";\" or \",\"";
        QTest::newRow("--separator on import") << QStringList {"list", "import", "x.csv", "--separator", ","}
                                               << 2 << "an import takes the separator from the file's header";
        const TextTable texts = TransferFixture::texts();
        // Only the wording before the %1 placeholder is compared, as the path that fills it
        // differs on each run. No test may create none.csv, because the folder is shared.
        QTest::newRow("missing csv") << QStringList {"list", "import", "none.csv"} << 1
                                     << texts.entry(CannotOpenFileText).section("%1", 0, 0);
        QTest::newRow("export into a folder") << QStringList {"list", "export", "sub"} << 1
                                              << texts.entry(CannotCreateFileText).section("%1", 0, 0);
    }
    void failuresChangeNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        // Made before the snapshot below, so it does not count as a change. A path that exists
        // already is no error to mkpath, which matters as this runs once per data row.
        QVERIFY(QDir(m_dir.path()).mkpath("sub"));
        // Bare names are turned into paths in the test folder; otherwise a stray export would land
        // in the working directory, where the tree comparison could not notice it.
        for (QString &argument : arguments) {
            if (argument.endsWith(".csv") || argument == "sub")
                argument = file(argument);
        }
        const auto before = tree(m_dir.path());
        const auto run = CliProcess::run(arguments + QStringList {"--dir", m_dir.path()});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
        QVERIFY(tree(m_dir.path()) == before);
    }

    // A mistyped --dir is not taken for an empty list: a folder without its
    // list cannot be used (status 2, as for send).
    void aFolderWithoutAListIsAnError()
    {
        QTemporaryDir empty;
        const QString csv = file("x.csv");
        // The CSV itself is present and well formed, so the missing list is the only thing that
        // can fail.
        QVERIFY(writeBytes(csv, header()));
        for (const char *action : {"export", "import"}) {
            const auto run = CliProcess::run({"list", action, csv, "--dir", empty.path()});
            QCOMPARE(run.exitCode, 2);
            // A CSV that cannot be opened gives the same wording, so the name List.txt is checked
            // as well to tell the two apart.
            QVERIFY2(
                run.err.contains(TransferFixture::texts().entry(CannotOpenFileText).section("%1", 0, 0)) &&
                    run.err.contains("List.txt"),
                qPrintable(run.err));
            // Neither action may leave a new List.txt or anything else behind in the folder.
            QVERIFY(tree(empty.path()).empty());
        }
    }
};

// Runs on a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestCliList)
#include "TestCliList.moc"
