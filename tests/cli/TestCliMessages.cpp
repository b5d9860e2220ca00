#include "platform/PlatformMessages.h"
#include "platform/PlatformText.h"
#include "platform/VersionText.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include "support/TransferFixture.h"

#include "support/TestFiles.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using TestFiles::writeBytes;

// tikvora-cli messages, run as a technician runs it: the built executable.
class TestCliMessages : public QObject
{
    Q_OBJECT

private:
    // What one process left behind. The exit code starts at -1, which no test expects, so a
    // program that did not start, hung or crashed fails the comparison and cannot pass for 0.
    struct Run
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    // PORTABLE_DIR and FIXTURES_DIR must be string literals set by the build, since they are
    // joined to the text beside them at compile time.
    static QString executable() { return QStringLiteral(PORTABLE_DIR "/tikvora-cli"); }
    static QString fixture(const QString &name) { return QStringLiteral(FIXTURES_DIR "/") + name; }

    // Blocks until the program ends. That is possible here because nothing in this process has to
    // answer the program meanwhile.
    static Run run(const QStringList &arguments, const QString &program = executable())
    {
        QProcess process;
        process.start(program, arguments);
        Run result;
        // waitForFinished() is false when the program did not start or still runs after 30
        // seconds. The default Run then goes back, and the QProcess destructor kills a program
        // that is still running.
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return result;
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    // toHex(' ') puts the blank between bytes only, so no blank trails and callers can add '\n'
    // directly: 02, FF and '$' become "02 FF 24". It gives lower-case digits, hence toUpper().
    static QByteArray hex(const QByteArray &bytes) { return bytes.toHex(' ').toUpper(); }

    // The worked example: three lines of upper-case hexadecimal bytes.
    static QByteArray workedExampleOutput()
    {
        // Twenty groups of six digits stand between $X and the closing 03: 070010, 123030 and
        // 140000, then seventeen times 240000, the group that defaultOutput() expects for a row
        // without a time.
        const QByteArray schedule =
            hex("\x02\xFF$X070010123030140000" + QByteArray("240000").repeated(17) + "\x03");
        // Already hexadecimal text, so it does not pass through hex(). The bytes 2B 30 31 30 30
        // before the final 03 are the characters +0100, at the place where defaultOutput() puts
        // its offset.
        const QByteArray settings =
            "02 FF 24 56 37 30 35 30 35 30 35 30 30 30 30 31 30 30 35 31 30 30 30 30 30 32 "
            "30 30 30 30 30 30 30 30 30 31 39 32 31 36 38 30 30 31 30 31 30 31 2B 30 31 30 "
            "30 03";
        return schedule + '\n' + settings + '\n' + "02 FF 24 42 31 B2 03\n";
    }

    // The default profile's file, as the program writes it.
    static QByteArray defaultFile()
    {
        QByteArray bytes;
        for (int row = 1; row <= 20; ++row)
            bytes += QByteArray::number(row) + ".\r\n__:__\r\n0\r\n-\r\n\r\n";
        return bytes + "50\r\n" + QByteArray("5\r\n").repeated(16) +
            "0.0.0.0\r\n1\r\n(GMT0:00) GMT\r\n301\r\n";
    }
    // The messages expected for defaultFile(). Only the zone offset varies between the tests; an
    // empty one leaves nothing between the digits and the closing 03.
    static QByteArray defaultOutput(const QByteArray &offset = "+0000")
    {
        return hex("\x02\xFF$X" + QByteArray("240000").repeated(20) + "\x03") + '\n' +
            hex("\x02\xFF$V5" + QByteArray("05").repeated(15) + "0000000000001" + offset + "\x03") + '\n' +
            "02 FF 24 42 31 B2 03\n";
    }

    // A number line's reason in the delivered table's words, as the tool
    // shows it in a folder without a text file.
    static QByteArray notDecimal(const char *shown)
    {
        return Wording::fill(TransferFixture::texts().entry(NotADecimalIntegerText),
                             {QString::fromUtf8(shown)})
            .toUtf8();
    }

private slots:
    void workedExampleFromAFile()
    {
        const Run result = run({"messages", "--file", fixture("worked-example.txt")});
        // Standard error is compared first: QCOMPARE leaves the test at the first mismatch, so a
        // refusal appears in the log with the program's own message.
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.out, workedExampleOutput());
        QCOMPARE(result.exitCode, 0);
    }

    void profileNumberInAFolder_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The @ stands for the temporary folder, which exists only once the test itself runs.
        QTest::newRow("--dir FOLDER N") << QStringList {"messages", "--dir", "@", "7"};
        QTest::newRow("N --dir FOLDER") << QStringList {"messages", "7", "--dir", "@"};
        QTest::newRow("--dir=FOLDER N") << QStringList {"messages", "--dir=@", "7"};
    }
    void profileNumberInAFolder()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        QVERIFY(QFile::copy(fixture("worked-example.txt"), dir.filePath("Profile7.txt")));
        // Replaces inside each argument, not just whole ones, so "--dir=@" becomes "--dir="
        // followed by the path.
        arguments.replaceInStrings(QStringLiteral("@"), dir.path());
        const Run result = run(arguments);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.out, workedExampleOutput());
        QCOMPARE(result.exitCode, 0);
    }

    // Without --dir the profiles are those beside the executable, in a
    // portable folder (one that holds the text file).
    void defaultFolderIsTheExecutablesFolder()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath("tikvora-cli");
        QVERIFY(QFile::copy(executable(), program));
        QVERIFY(QFile::setPermissions(program, QFile::permissions(executable())));
        QVERIFY(QFile::copy(PORTABLE_DIR "/TikvoraText.ini", dir.filePath("TikvoraText.ini")));
        QVERIFY(QFile::copy(fixture("worked-example.txt"), dir.filePath("Profile10.txt")));
        const Run result = run({"messages", "10"}, program);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.out, workedExampleOutput());
        QCOMPARE(result.exitCode, 0);
    }

    // How the file is stored must not change what the clock receives.
    void fileShapes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("output");
        const QByteArray file = defaultFile();
        QTest::newRow("as written") << file << defaultOutput();
        // replace() changes the array in place, so each variation works on a copy and leaves file
        // as it was for the later rows.
        QTest::newRow("lone LF endings") << QByteArray(file).replace("\r\n", "\n") << defaultOutput();
        QTest::newRow("no break after the last line") << file.chopped(2) << defaultOutput();
        QTest::newRow("UTF-8 mark") << "\xEF\xBB\xBF" + file << defaultOutput();
        const QByteArray zoneLine = "(GMT0:00) GMT\r\n301\r\n";
        const QByteArray upTo119 = file.chopped(zoneLine.size());
        // A label that is absent counts as +0000, while the empty label two rows below gives no
        // offset at all. Hours are padded to two digits: (GMT-3:30) gives -0330.
        QTest::newRow("119 lines") << upTo119 << defaultOutput("+0000");
        QTest::newRow("120 lines") << upTo119 + "(GMT-3:30) America/St_Johns\r\n" << defaultOutput("-0330");
        QTest::newRow("empty zone label") << upTo119 + "\r\n301\r\n" << defaultOutput("");
    }
    void fileShapes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, output);
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath("p.txt"), bytes));
        const Run result = run({"messages", "--file", dir.filePath("p.txt")});
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.out, output);
        QCOMPARE(result.exitCode, 0);
    }

    void unusableProfile_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
        QTest::addColumn<QString>("error"); // %1: the file's path
        const QByteArray file = defaultFile();
        // The folder has no text file: the delivered texts beside the tool word it.
        QTest::newRow("missing file")
            << QByteArray() << TransferFixture::texts().entry(CannotOpenFileText).section("%2", 0, 0);
        // The file and the line, then the reason: all in the delivered table's words.
        const TextTable texts = TransferFixture::texts();
        const auto inFile = [&](const QString &where) {
            return Wording::fill(texts.entry(ErrorInFile), {QStringLiteral("%1"), where});
        };
        const auto onLine = [&](const char *line, const QString &reason) {
            return inFile(Wording::fill(texts.entry(ErrorOnLine), {QString::fromLatin1(line), reason}));
        };
        QTest::newRow("too few lines")
            << file.left(file.indexOf("\r\n50\r\n") + 2)
            << inFile(Wording::fill(texts.entry(ProfileLineMissing), {"119", "100"}));
        QTest::newRow("brightness not a number") << QByteArray(file).replace("\r\n50\r\n", "\r\nfifty\r\n")
                                                 << onLine("101", QString::fromUtf8(notDecimal("fifty")));
        QTest::newRow("time server too long")
            << QByteArray(file).replace("0.0.0.0", "0.0.0.0.0.0.0.0.0.0.0.0.0")
            << onLine("118",
                      Wording::fill(texts.entry(TimeServerTooLong), {"0.0.0.0.0.0.0.0.0.0.0.0.0", "24"}));
    }
    void unusableProfile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath("Profile2.txt");
        if (!bytes.isEmpty())
            QVERIFY(writeBytes(path, bytes));
        const Run result = run({"messages", "--dir", dir.path(), "2"});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.out, QByteArray());
        const QString message = QString::fromUtf8(result.err);
        QVERIFY2(message.startsWith("tikvora-cli messages: " + error.arg(QDir::toNativeSeparators(path))),
                 qPrintable(message));
        QVERIFY2(message.endsWith(u'\n') && message.count(u'\n') == 1, qPrintable(message));
    }

    // Control characters from a file or the command line would drive the
    // terminal (ESC starts its commands, BEL rings, NUL hides what follows):
    // every one is shown as <XX>.
    void controlCharactersAreShownEscaped_data()
    {
        QTest::addColumn<QByteArray>("brightness"); // the bytes of line 101
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("ESC") << QByteArray("\x1B[2J\x1B[31m") << QByteArray("Profile2.txt")
                             << notDecimal("<1B>[2J<1B>[31m");
        QTest::newRow("BEL") << QByteArray("5\a") << QByteArray("Profile2.txt") << notDecimal("5<07>");
        QTest::newRow("NUL") << QByteArray("5\0hidden", 8) << QByteArray("Profile2.txt")
                             << notDecimal("5<00>hidden");
        QTest::newRow("DEL and tab") << QByteArray("\x7F\t") << QByteArray("Profile2.txt")
                                     << notDecimal("<7F><09>");
        // U+009B, a one-character ESC [ for some terminals, from a UTF-8 file.
        QTest::newRow("C1 control") << QByteArray("\xC2\x9B"
                                                  "31m")
                                    << QByteArray("Profile2.txt") << notDecimal("<9B>31m");
        QTest::newRow("in the file's name")
            << QByteArray("50") << QByteArray("\x1B]0;title\a.txt") << QByteArray("<1B>]0;title<07>.txt");
    }
    void controlCharactersAreShownEscaped()
    {
        QFETCH(QByteArray, brightness);
        QFETCH(QByteArray, fileName);
        QFETCH(QByteArray, shown);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromUtf8(fileName));
        const QByteArray mark = brightness.startsWith("\xC2") ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        QVERIFY(writeBytes(
            path, mark + QByteArray(defaultFile()).replace("\r\n50\r\n", "\r\n" + brightness + "\r\n")));
        const QString named = fileName == "Profile2.txt" ? path : path + "x";
        const Run result = run({"messages", "--file", named});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(shown), result.err.constData());
        QVERIFY(result.err.endsWith('\n'));
        for (char c : result.err.chopped(1))
            QVERIFY2(static_cast<unsigned char>(c) >= 0x20, result.err.constData());
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("unknown command") << QStringList {"sendall"};
        QTest::newRow("no profile") << QStringList {"messages"};
        QTest::newRow("profile 0") << QStringList {"messages", "0"};
        QTest::newRow("profile 11") << QStringList {"messages", "11"};
        QTest::newRow("profile not a number") << QStringList {"messages", "one"};
        QTest::newRow("profile with a sign") << QStringList {"messages", "+1"};
        QTest::newRow("two profiles") << QStringList {"messages", "1", "2"};
        QTest::newRow("--file without a path") << QStringList {"messages", "--file"};
        QTest::newRow("--dir without a folder") << QStringList {"messages", "1", "--dir"};
        QTest::newRow("--file and a profile") << QStringList {"messages", "--file", "x.txt", "3"};
        QTest::newRow("--file and --dir") << QStringList {"messages", "--file", "x.txt", "--dir", "."};
        QTest::newRow("--dir twice") << QStringList {"messages", "--dir", ".", "--dir", ".", "1"};
        QTest::newRow("unknown option") << QStringList {"messages", "--verbose", "1"};
        QTest::newRow("unknown option, one dash") << QStringList {"messages", "-verbose", "1"};
        QTest::newRow("unknown tool option") << QStringList {"--verbose", "messages", "1"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        // One line that says what is wrong, one that points to --help.
        QCOMPARE(result.err.count('\n'), 2);
        QVERIFY2(result.err.contains("\nTry 'tikvora-cli"), result.err.constData());
    }

    void help_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("tool") << QStringList {"--help"};
        QTest::newRow("tool, short") << QStringList {"-h"};
        QTest::newRow("command") << QStringList {"messages", "--help"};
        QTest::newRow("command, short") << QStringList {"messages", "-h"};
        // Help wins even when the rest of the line is a complete request.
        QTest::newRow("command with its options") << QStringList {"messages", "--dir", ".", "3", "--help"};
    }
    void help()
    {
        QFETCH(QStringList, arguments);
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, 0);
        // Help that was asked for goes to standard output with status 0; the same usage after an
        // error goes to standard error with status 2.
        QCOMPARE(result.err, QByteArray());
        QVERIFY(result.out.contains("tikvora-cli messages [--dir FOLDER] N"));
        QVERIFY(result.out.contains("tikvora-cli messages --file PATH"));
    }

    // The usage error names the argument that is wrong.
    void usageErrorNamesTheFault_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("unknown option")
            << QStringList {"messages", "--verbose", "1"}
            << QByteArray("tikvora-cli messages: unexpected argument --verbose\n");
        QTest::newRow("second profile") << QStringList {"messages", "1", "2"}
                                        << QByteArray("tikvora-cli messages: unexpected argument 2\n");
        QTest::newRow("value missing") << QStringList {"messages", "1", "--dir"}
                                       << QByteArray("tikvora-cli messages: --dir needs a value\n");
        // The two spellings, --dir=. and --dir ., count as the same option, and equal values do
        // not excuse the repetition.
        QTest::newRow("option twice") << QStringList {"messages", "--dir=.", "--dir", ".", "1"}
                                      << QByteArray("tikvora-cli messages: --dir given twice\n");
        QTest::newRow("unknown command")
            << QStringList {"sendall"} << QByteArray("tikvora-cli: unknown command sendall\n");
    }
    void usageErrorNamesTheFault()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, error);
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, 2);
        // Only the start is compared because the usage text follows the error line.
        QVERIFY2(result.err.startsWith(error), result.err.constData());
    }

    void version()
    {
        const Run result = run({"--version"});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.out, VersionText::of("tikvora-cli", TIKVORA_VERSION).toUtf8());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc file has to be
// included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCliMessages)
#include "TestCliMessages.moc"
