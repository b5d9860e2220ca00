/*
 * Runs the command-line tool as a separate process through CliProcess and checks its exit status,
 * standard output and standard error. Each test with a _data function runs once for each row that
 * function adds. The rows carry argument lists in which FOLDER and FILE stand for paths, since the
 * temporary folder exists only once the test body has made it. soundFolderAndFile builds the
 * folder, filledIn puts the real paths in, and lines and errorsNameTheCommand judge the output.
 * Each run that needs a folder gets a fresh one, so rows don't depend on each other.
 */
#include "platform/FolderLock.h"
#include "platform/TextFile.h"

#include "CliProcess.h"
#include "support/TransferFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "support/TestFiles.h"

// What every command of tikvora-cli does alike: --version, --help that
// states the conventions, a usage error of one line and a hint, exit status
// 2 for a folder that cannot be used, and every error line naming the
// command.
class TestCliConventions : public QObject
{
    Q_OBJECT

private:
    using Run = CliProcess::Run;

    // A name added here gets a row in the version, help and unknown option tests. The folder tests
    // have their own list in folderCommands().
    static QStringList commands()
    {
        return {"messages", "send", "probe", "clock", "list", "backup", "restore", "show", "check"};
    }

    static QStringList lines(const QString &text)
    {
        QStringList result = text.split(u'\n');
        // Text that ends in a newline splits into one empty piece too many: "a\nb\n" gives "a",
        // "b" and "", and counts as two lines. Just one piece is dropped, so a blank line printed
        // at the end still counts and fails a size check. Empty text gives an empty list.
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }

    // A sound program folder "folder" with one clock in `dir`, and a file
    // "file" beside it with these bytes.
    struct Place
    {
        QString folder;
        QString file;
    };
    // Gives nullopt as soon as a step fails, so callers check the result before using it. Place
    // holds plain paths, and the temporary folder is deleted with its QTemporaryDir, so `dir` must
    // outlive the commands run on them.
    static std::optional<Place> soundFolderAndFile(const QTemporaryDir &dir, const QByteArray &fileBytes)
    {
        const Place place {dir.filePath("folder"), dir.filePath("file")};
        const TextTable texts = TransferFixture::texts();
        // One step a statement: the temporaries of a chain of || would be
        // destroyed on some paths only, which the optimiser takes for
        // strings used uninitialised.
        if (!QDir().mkpath(place.folder))
            return std::nullopt;
        const QList<TransferFixture::ListRow> rows {{"1", "127.0.0.1", "hala", texts.profileName(1), ""}};
        if (!TransferFixture::makeFolder(place.folder, 10001, rows))
            return std::nullopt;
        if (!TestFiles::writeBytes(place.file, fileBytes))
            return std::nullopt;
        return place;
    }

    // The arguments of each command that works on a folder, with FOLDER for
    // the folder and FILE for a file beside it.
    static QList<QPair<QString, QStringList>> folderCommands()
    {
        // The first of each pair is the name the error lines must carry, the second the whole
        // argument list, which starts with that same name. The command list appears twice because
        // export and import are separate jobs under one name.
        return {
            {"messages", {"messages", "--dir", "FOLDER", "1"}},
            {"send", {"send", "--dir", "FOLDER"}},
            {"probe", {"probe", "--dir", "FOLDER"}},
            {"list", {"list", "export", "FILE", "--dir", "FOLDER"}},
            {"list", {"list", "import", "FILE", "--dir", "FOLDER"}},
            {"backup", {"backup", "FILE", "--dir", "FOLDER"}},
            {"restore", {"restore", "FILE", "--dir", "FOLDER"}},
            {"show", {"show", "--dir", "FOLDER", "1"}},
            {"check", {"check", "--dir", "FOLDER"}},
            {"init", {"init", "--dir", "FOLDER"}},
        };
    }

    // Takes the list by value, so the caller's row stays as it was. Only an argument that is the
    // whole word is replaced: "FOLDER/no/such/b.zip" comes back unchanged, and
    // failuresNameTheCommand fills it in itself.
    static QStringList filledIn(QStringList arguments, const QString &folder, const QString &file)
    {
        for (QString &argument : arguments) {
            if (argument == QLatin1String("FOLDER"))
                argument = folder;
            else if (argument == QLatin1String("FILE"))
                argument = file;
        }
        return arguments;
    }

    // Every line of standard error names the command.
    static bool errorsNameTheCommand(const QString &command, const QString &err)
    {
        // The colon and space are part of the match, so for list a line must start with
        // "tikvora-cli list: ". The hint line of a usage error starts with "Try" and would not
        // pass, so this check suits failures without a hint.
        const QString prefix = QStringLiteral("tikvora-cli %1: ").arg(command);
        for (const QString &line : lines(err)) {
            if (!line.startsWith(prefix))
                return false;
        }
        // With no output the loop has nothing to reject, so a command that fails silently is
        // caught here.
        return !err.isEmpty();
    }

private slots:
    // Also supplies the rows of the --help test, so a change here changes both.
    void versionOfEveryCommand_data()
    {
        QTest::addColumn<QString>("command");
        for (const QString &command : commands())
            QTest::newRow(qPrintable(command)) << command;
    }
    void versionOfEveryCommand()
    {
        QFETCH(QString, command);
        const Run result = CliProcess::run({command, "--version"});
        QCOMPARE(result.err, QString());
        // The GNU style: the program, its package and version, then the
        // copyright and the licence.
        const QStringList said = lines(result.out);
        // Must come before the at() calls below, which need an index within the list. QVERIFY2
        // leaves the function when it fails. More than three lines are allowed.
        QVERIFY2(said.size() >= 3, qPrintable(result.out));
        QCOMPARE(said.at(0), QStringLiteral("tikvora-cli (Tikvora) " TIKVORA_VERSION));
        QVERIFY2(said.at(1).startsWith(QLatin1String("Copyright (C) ")), qPrintable(said.at(1)));
        QVERIFY2(said.at(2).startsWith(QLatin1String("License")), qPrintable(said.at(2)));
        QCOMPARE(result.exitCode, 0);
    }

    // Each --help says what every command does alike.
    void helpOfEveryCommandStatesTheConventions_data() { versionOfEveryCommand_data(); }
    void helpOfEveryCommandStatesTheConventions()
    {
        QFETCH(QString, command);
        const Run result = CliProcess::run({command, "--help"});
        QCOMPARE(result.exitCode, 0);
        // Both sides go through simplified(), which turns each run of white space, line breaks
        // included, into one space. A phrase that the help text wraps over two lines is therefore
        // still found.
        for (const QString &said : {QStringLiteral("tikvora-cli %1 --version").arg(command),
                                    QStringLiteral("starts with \"tikvora-cli %1:\"").arg(command),
                                    QStringLiteral("Exit status 2"), QStringLiteral("standard output")})
            QVERIFY2(result.out.simplified().contains(said.simplified()), qPrintable(said));
    }

    // One line that says what is wrong, and one that points to --help.
    void usageErrorIsOneLineAndAHint_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Kept without the colon because it is used twice: "tikvora-cli send" must begin the error
        // line as "tikvora-cli send: " and appear in the hint as 'tikvora-cli send --help'. Where
        // no known command was given, it is the program's name alone.
        QTest::addColumn<QString>("prefix");
        QTest::newRow("no command") << QStringList {} << "tikvora-cli";
        QTest::newRow("unknown command") << QStringList {"frob"} << "tikvora-cli";
        QTest::newRow("unknown option of the tool") << QStringList {"--frob"} << "tikvora-cli";
        for (const QString &command : commands())
            QTest::addRow("%s --frob", qPrintable(command))
                << QStringList {command, "--frob"} << "tikvora-cli " + command;
        QTest::newRow("messages without a number") << QStringList {"messages"} << "tikvora-cli messages";
        QTest::newRow("show 11") << QStringList {"show", "11"} << "tikvora-cli show";
        QTest::newRow("send --connections 0")
            << QStringList {"send", "--connections", "0"} << "tikvora-cli send";
        QTest::newRow("probe --port x") << QStringList {"probe", "--port", "x"} << "tikvora-cli probe";
        QTest::newRow("clock --listen x") << QStringList {"clock", "--listen", "x"} << "tikvora-cli clock";
        QTest::newRow("list without a file") << QStringList {"list", "export"} << "tikvora-cli list";
        QTest::newRow("list frob") << QStringList {"list", "frob", "a.csv"} << "tikvora-cli list";
        QTest::newRow("backup without a file") << QStringList {"backup"} << "tikvora-cli backup";
        QTest::newRow("restore two files") << QStringList {"restore", "a", "b"} << "tikvora-cli restore";
        QTest::newRow("check with an argument") << QStringList {"check", "x"} << "tikvora-cli check";
    }
    void usageErrorIsOneLineAndAHint()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, prefix);
        const Run result = CliProcess::run(arguments);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QString());
        const QStringList said = lines(result.err);
        // Status 2 is also what folderThatCannotBeUsed expects. The second line, the hint, is what
        // tells a usage error apart.
        QCOMPARE(said.size(), 2);
        QVERIFY2(said.at(0).startsWith(prefix + ": "), qPrintable(said.at(0)));
        QCOMPARE(said.at(1), QStringLiteral("Try '%1 --help' for more information.").arg(prefix));
    }

    // The documents' example of a usage error is what the tool prints.
    void documentedUsageErrorIsTheToolsOwn()
    {
        QFile page(QStringLiteral(SOURCE_DIR "/docs/command-line.md"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        // Lets the example match even where the page breaks it over two lines.
        const QString text = QString::fromUtf8(page.readAll()).simplified();
        // Captures two spans in backquotes, joined by "and" inside one pair of parentheses: first
        // the error line, then the hint. [^`]* keeps each capture from running past its closing
        // backquote.
        static const QRegularExpression example(
            QStringLiteral("\\(`(tikvora-cli send: [^`]*)` and `(Try [^`]*)`\\)"));
        const QRegularExpressionMatch match = example.match(text);
        QVERIFY2(match.hasMatch(), "docs/command-line.md has no example of a usage error");
        const Run result = CliProcess::run({"send", "--frob"});
        // Comparing whole lists also demands exactly two lines. The page's example must be the
        // error for --frob, the option used here.
        QCOMPARE(lines(result.err), (QStringList {match.captured(1), match.captured(2)}));
    }

    // A folder that is not there, is a file, or is held by another program
    // is refused the same way by every command: status 2, nothing done.
    void folderThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder");
        for (const auto &[command, arguments] : folderCommands()) {
            // Two words for list, "list export" and "list import", so that its rows can be told
            // apart; one word for the others.
            const QByteArray name = arguments.mid(0, command == "list" ? 2 : 1).join(' ').toUtf8();
            // The last column is a key, not a path: the test turns "missing", "file" or "held"
            // into a path in its temporary folder.
            QTest::addRow("%s: no such folder", name.constData()) << command << arguments << "missing";
            QTest::addRow("%s: a file", name.constData()) << command << arguments << "file";
            // Only the commands that change the folder take its lock.
            if (!QStringList {"messages", "show", "check"}.contains(command))
                QTest::addRow("%s: held by another program", name.constData())
                    << command << arguments << "held";
        }
    }
    void folderThatCannotBeUsed()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        QTemporaryDir dir;
        const auto place = soundFolderAndFile(dir, "mark;address;description;profile;status\r\n");
        QVERIFY(place);
        const QString &sound = place->folder;
        const QString &file = place->file;
        // Declared outside the branch so that the lock outlives it and is still held while the
        // command runs.
        std::unique_ptr<FolderLock> held;
        QString path = dir.filePath("missing");
        if (folder == "file") {
            path = file;
        } else if (folder == "held") {
            path = sound;
            auto lock = FolderLock::take(sound);
            // A result that is ok is not enough: the lock must really be held, or the command
            // would meet a free folder.
            QVERIFY(lock.ok() && (*lock)->isHeld());
            held = std::move(*lock);
        }
        // Taken after the lock, so that anything locking leaves in the folder is in both
        // snapshots. It covers the whole temporary folder, so a created "missing" folder or an
        // overwritten FILE shows up as well.
        const auto before = TestFiles::tree(dir.path());

        const Run result = CliProcess::run(filledIn(arguments, path, file));
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(errorsNameTheCommand(command, result.err), qPrintable(result.err));
        QCOMPARE(lines(result.err).size(), 1);
        QVERIFY(TestFiles::tree(dir.path()) == before);
    }

    // A job that fails says so in lines that all name the command.
    void failuresNameTheCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("fileBytes");
        const QByteArray badCsv = "mark;address;description;profile;status\r\nx;1.2.3.4;a;Profil 1;\r\n"
                                  "1;;a;Profil 9;\r\n";
        QTest::newRow("messages of a cut profile")
            << "messages" << QStringList {"messages", "--file", "FILE"} << QByteArray("07:00\r\n");
        QTest::newRow("show of a cut profile")
            << "show" << QStringList {"show", "--file", "FILE"} << QByteArray("07:00\r\n");
        QTest::newRow("import with problems")
            << "list" << QStringList {"list", "import", "FILE", "--dir", "FOLDER"} << badCsv;
        QTest::newRow("restore of no archive")
            << "restore" << QStringList {"restore", "FILE", "--dir", "FOLDER"} << QByteArray("no zip");
        // The target lies in a subfolder that does not exist. FILE is not used by this row, so its
        // bytes are empty.
        QTest::newRow("backup into no folder")
            << "backup" << QStringList {"backup", "FOLDER/no/such/b.zip", "--dir", "FOLDER"} << QByteArray();
    }
    void failuresNameTheCommand()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, fileBytes);
        QTemporaryDir dir;
        const auto place = soundFolderAndFile(dir, fileBytes);
        QVERIFY(place);
        const QString &folder = place->folder;
        const QString &file = place->file;
        QStringList filled = filledIn(arguments, folder, file);
        // Fills in FOLDER where it is only the start of an argument. The match is case-sensitive,
        // so the "folder/" in a path already filled in is left alone.
        for (QString &argument : filled)
            argument.replace("FOLDER/", folder + '/');
        const Run result = CliProcess::run(filled);
        // Status 1 is for a job that failed, against 2 for a usage error or an unusable folder.
        // The number of lines is left open here.
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(errorsNameTheCommand(command, result.err), qPrintable(result.err));
    }
};

// Runs the tests without a GUI application, so no display is needed. The .moc include below has to
// follow the class, as Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(TestCliConventions)
#include "TestCliConventions.moc"
