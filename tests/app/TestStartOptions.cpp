/*
 * Checks how a command line turns into folders, file names and modes, first by calling the parser
 * directly and then by starting the built program as a child process. In the direct tests parse()
 * returns a result whose ok() is checked before its fields are read. When parse() gets no
 * executable path, locate() fills in the folder afterwards. The process tests look at how the
 * program ended and what it wrote, to its output streams or into a folder. The class holds no
 * fields, so the tests hand nothing to one another and can run singly.
 */
#include "app/StartOptions.h"
#include "platform/VersionText.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

class TestStartOptions : public QObject
{
    Q_OBJECT

private:
    // A built program of the portable folder, with no display to be had.
    static void startWithoutADisplay(QProcess &process, const QString &program, const QStringList &arguments)
    {
        // The child gets a copy of this environment with the three display variables taken out.
        // Left in, they would let a program that loads a platform plugin too early succeed on a
        // desktop and fail only on a terminal.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        // Has to come before start(), because the child receives its environment when it is
        // launched.
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(PORTABLE_DIR "/") + program, arguments);
    }

private slots:
    void programFolderAndFileNames()
    {
        QTemporaryDir dir;
        // A portable program folder: the program beside its text file.
        QTemporaryDir portable;
        // An empty file is enough: its presence beside the program marks the folder as portable,
        // and nothing here reads its contents.
        QFile texts(portable.filePath("TikvoraText.ini"));
        QVERIFY(texts.open(QIODevice::WriteOnly));
        texts.close();
        // Only a path. No program is put there, so parsing must work from the name alone.
        const QString exe = portable.filePath("Tikvora");

        auto plain = StartOptions::parse({}, exe);
        QVERIFY(plain.ok());
        QCOMPARE(plain->programFolder, portable.path());
        QCOMPARE(plain->executablePath, exe);
        QCOMPARE(plain->files().list(), portable.filePath("List.txt"));
        QCOMPARE(plain->files().settings(), portable.filePath("Tikvora.INI"));
        QCOMPARE(plain->deliveredTexts, portable.filePath("TikvoraText.ini"));

        // Another folder takes the settings and log files too, named after the program.
        auto other = StartOptions::parse({"--dir", dir.path() + "/"}, exe);
        // The folder was given with a trailing slash and is expected without it, so that joining
        // "/Tikvora" gives one separator.
        QVERIFY(other.ok());
        QCOMPARE(other->programFolder, dir.path());
        QCOMPARE(other->executablePath, dir.path() + "/Tikvora");

        // The root keeps its separator, and names are not doubled onto it.
        auto root = StartOptions::parse({"--dir", "/"}, exe);
        // The root is the exception to dropping the trailing slash: without it the folder would be
        // an empty string, and with a plain join the list would be "//List.txt".
        QVERIFY(root.ok());
        QCOMPARE(root->programFolder, QString("/"));
        QCOMPARE(root->files().list(), QString("/List.txt"));

        auto relative = StartOptions::parse({"--dir", "."}, exe);
        QVERIFY(relative.ok());
        // A relative folder is made absolute while parsing, so a later change of the working
        // folder can't move it.
        QCOMPARE(relative->programFolder, QDir::currentPath());

        auto shot = StartOptions::parse({"--screenshot", "shot.png"}, exe);
        QVERIFY(shot.ok());
        // The picture's path is resolved against the working folder, not the program folder. With
        // no --window given, the window is MainForm.
        QCOMPARE(shot->screenshotPath, QDir::current().absoluteFilePath("shot.png"));
        QCOMPARE(shot->screenshotWindow, QString("MainForm"));
        // Here --window stands before the --screenshot it depends on. The rule that a window needs
        // a screenshot can therefore be judged only after the whole command line is read.
        auto editor = StartOptions::parse({"--window", "ProfilForm", "--screenshot", "editor.png"}, exe);
        QVERIFY(editor.ok());
        QCOMPARE(editor->screenshotWindow, QString("ProfilForm"));
        auto shotWithEquals = StartOptions::parse({"--screenshot=shot.png"}, exe);
        QVERIFY(shotWithEquals.ok());
        QCOMPARE(shotWithEquals->screenshotPath, shot->screenshotPath);
    }

    // Before the application object exists the folder is not known yet;
    // locate() fills it from the executable unless --dir named one.
    void locateAfterParsing()
    {
        QTemporaryDir dir;
        QFile texts(dir.filePath("TikvoraText.ini"));
        QVERIFY(texts.open(QIODevice::WriteOnly));
        texts.close();
        auto plain = StartOptions::parse({});
        QVERIFY(plain.ok());
        QCOMPARE(plain->programFolder, QString());
        // The text file lies beside this path, so its folder is taken as it is.
        plain->locate(dir.filePath("Tikvora"));
        QCOMPARE(plain->programFolder, dir.path());
        QCOMPARE(plain->executablePath, dir.filePath("Tikvora"));

        // Installed (no text file beside it): the user's own folder, whose
        // settings are named after the executable as in any other folder.
        QTemporaryDir dataHome;
        // Must be set before locate(), which picks the user's data folder. Pointing it at a
        // temporary folder keeps the expected paths independent of the account that runs the test.
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        auto installed = StartOptions::parse({});
        QVERIFY(installed.ok());
        installed->locate("/opt/tikvora/Tikvora");
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(installed->programFolder, dataHome.filePath("Tikvora"));
        // The executable path is rebuilt from the chosen folder and the program's own name:
        // "/opt/tikvora/Tikvora" becomes "Tikvora/Tikvora" under the data folder.
        QCOMPARE(installed->executablePath, dataHome.filePath("Tikvora/Tikvora"));

        auto other = StartOptions::parse({"--dir", dir.path()});
        QVERIFY(other.ok());
        QCOMPARE(other->programFolder, dir.path());
        // The folder from --dir stays, and locate() adds only the program's name to it.
        other->locate("/opt/tikvora/Tikvora");
        QCOMPARE(other->programFolder, dir.path());
        QCOMPARE(other->executablePath, dir.path() + "/Tikvora");
    }

    void helpAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("version");
        QTest::newRow("--help") << QStringList {"--help"} << true << false;
        QTest::newRow("-h") << QStringList {"-h"} << true << false;
        QTest::newRow("--version") << QStringList {"--version"} << false << true;
        QTest::newRow("with a folder") << QStringList {"--dir", "/", "--version"} << false << true;
        QTest::newRow("neither") << QStringList {"--dir", "/"} << false << false;
    }
    void helpAndVersion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, help);
        QFETCH(bool, version);
        const auto options = StartOptions::parse(arguments);
        // Asking for help or the version is a successful parse that sets a flag, not an error.
        QVERIFY(options.ok());
        QCOMPARE(options->helpRequested, help);
        QCOMPARE(options->versionRequested, version);
    }

    // The help says in one line what the program is, and lists every
    // option it takes, --help among them.
    void helpSaysWhatTheProgramIs()
    {
        const QStringList lines = QString::fromLatin1(StartOptions::kUsage).split(u'\n');
        QVERIFY(lines.size() > 2);
        QVERIFY2(lines.at(0).startsWith(QLatin1String("Usage: Tikvora ")), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).startsWith(QLatin1String("Configure networked wall clocks")),
                 qPrintable(lines.at(1)));
        // Every window --window takes is named.
        for (const QString &window : StartOptions::windowNames())
            QVERIFY2(QString::fromLatin1(StartOptions::kUsage).contains(u' ' + window + u' ') ||
                         QString::fromLatin1(StartOptions::kUsage).contains(u' ' + window + u'\n'),
                     qPrintable(window));
        for (const char *option : {"--dir", "--screenshot", "--window", "-h, --help", "--version"}) {
            // The two leading spaces and the one after the option pin down a whole entry in the
            // list. "  --dir " is not satisfied by a longer option that merely begins with --dir,
            // nor by a mention inside a sentence.
            const QString start = QStringLiteral("  %1 ").arg(QLatin1String(option));
            QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                                 [&](const QString &line) { return line.startsWith(start); }),
                     option);
        }
    }

    // The built program answers these on a terminal without any display:
    // no platform plugin is loaded for them.
    void programAnswersWithoutADisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("output");
        // Builds the expected text from the version set at build time, so a new version needs no
        // change here.
        const auto version = [](const char *program) {
            return VersionText::of(QLatin1String(program), QStringLiteral(TIKVORA_VERSION)).toUtf8();
        };
        QTest::newRow("Tikvora --help")
            << "Tikvora" << QStringList {"--help"} << QByteArray(StartOptions::kUsage);
        QTest::newRow("Tikvora -h") << "Tikvora" << QStringList {"-h"} << QByteArray(StartOptions::kUsage);
        QTest::newRow("Tikvora --version") << "Tikvora" << QStringList {"--version"} << version("Tikvora");
        QTest::newRow("tikvora-cli --version")
            << "tikvora-cli" << QStringList {"--version"} << version("tikvora-cli");
    }
    void programAnswersWithoutADisplay()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, output);
        QProcess process;
        startWithoutADisplay(process, program, arguments);
        QVERIFY(process.waitForFinished(30000));
        // Checked before the exit code, which means nothing if the process crashed.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // Must stay empty: a complaint about a missing display or plugin would show up here.
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.readAllStandardOutput(), output);
        QCOMPARE(process.exitCode(), 0);
    }

    // The built program started on an empty folder copies its delivered
    // texts there first, so the list it saves at close has the headings.
    void programGivesAnEmptyFolderTheDeliveredTexts()
    {
        QTemporaryDir dir;
        // A folder inside the temporary one, so that the screenshot lands beside it and not among
        // the files being checked.
        const QString folder = dir.filePath("new");
        QVERIFY(QDir().mkpath(folder));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Unlike the help and version runs, this one has to draw a window, and the offscreen
        // plugin lets it do so on a machine with no display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(PORTABLE_DIR "/Tikvora", {"--dir", folder, "--screenshot", dir.filePath("shot.png")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

        QFile delivered(PORTABLE_DIR "/TikvoraText.ini");
        QFile copied(folder + "/TikvoraText.ini");
        QVERIFY(delivered.open(QIODevice::ReadOnly) && copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), delivered.readAll());
        QFile list(folder + "/List.txt");
        QVERIFY(list.open(QIODevice::ReadOnly));
        const TextTable texts = TextTable::load(PORTABLE_DIR "/TikvoraText.ini");
        // Without this check, an empty heading would let the comparison below pass on a blank
        // line.
        QVERIFY(!texts.entry(AddressHeading).isEmpty());
        // The headings are on the second line. Lines end in CR LF, so splitting at the line feed
        // leaves the carriage return to be matched. value(1) gives an empty array for a shorter
        // file, which fails the comparison instead of reading out of range.
        QCOMPARE(list.readAll().split('\n').value(1), texts.entry(AddressHeading).toLatin1() + '\r');
    }

    // A wrong command line is answered on the terminal with the usage and
    // status 2, without a display, whatever Qt options come with it.
    void programRefusesAWrongCommandLineWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList {"--frob"};
        QTest::newRow("no such folder") << QStringList {"--dir", "/no/such/folder/here"};
        // The Qt option is itself valid, so the refusal has to come from --frob.
        QTest::newRow("with a Qt option") << QStringList {"-style", "fusion", "--frob"};
        // Would fail if the program started Qt's platform first, since xcb cannot connect without
        // a display.
        QTest::newRow("with a joined Qt option") << QStringList {"--platform=xcb", "--frob"};
    }
    void programRefusesAWrongCommandLineWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QProcess process;
        startWithoutADisplay(process, "Tikvora", arguments);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QByteArray err = process.readAllStandardError();
        // The reason stands between the program's name and the usage text, and its wording is left
        // open.
        QVERIFY2(err.startsWith("Tikvora: ") && err.endsWith(StartOptions::kUsage), err.constData());
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        QCOMPARE(process.exitCode(), 2);
    }

    void qtOptionsAreLeftToQt_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("none") << QStringList {"--dir", "/x"} << QStringList {"--dir", "/x"};
        // An option that takes its value as the next argument is removed together with it. Left
        // behind, "offscreen" would be refused as a plain argument.
        QTest::newRow("platform and its value")
            << QStringList {"-platform", "offscreen", "--dir", "/x"} << QStringList {"--dir", "/x"};
        QTest::newRow("two dashes, joined value")
            << QStringList {"--style=fusion", "--version"} << QStringList {"--version"};
        // -reverse takes no value, so the argument after it must survive. Swallowing --frob here
        // would hide a wrong option.
        QTest::newRow("option without a value")
            << QStringList {"-reverse", "--frob"} << QStringList {"--frob"};
        // An option Qt doesn't know is kept along with what follows it, and the parser can then
        // refuse it.
        QTest::newRow("unknown stays") << QStringList {"-frob", "x"} << QStringList {"-frob", "x"};
    }
    void qtOptionsAreLeftToQt()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, kept);
        QCOMPARE(StartOptions::withoutQtOptions(arguments), kept);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("folder missing") << QStringList {"--dir"};
        QTest::newRow("no such folder") << QStringList {"--dir", "/no/such/folder/here"};
        // The path exists but is not a folder, so testing for existence alone would not be enough.
        QTest::newRow("file instead of folder") << QStringList {"--dir", QString(SOURCE_DIR "/README.md")};
        QTest::newRow("screenshot without file") << QStringList {"--screenshot"};
        QTest::newRow("unknown option") << QStringList {"--port", "1"};
        QTest::newRow("window without name") << QStringList {"--screenshot", "a.png", "--window"};
        // "Profil" is only the beginning of the valid name ProfilForm; window names must match in
        // full.
        QTest::newRow("no such window") << QStringList {"--screenshot", "a.png", "--window", "Profil"};
        QTest::newRow("window without screenshot") << QStringList {"--window", "CasForm"};
        QTest::newRow("plain argument") << QStringList {"List.txt"};
        // A repeated option is refused even when both values are valid and equal, so neither
        // silently wins.
        QTest::newRow("folder twice") << QStringList {"--dir", "/", "--dir", "/"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const auto options = StartOptions::parse(arguments, "/opt/tikvora/Tikvora");
        QVERIFY(!options.ok());
        // The same arguments must also fail without an executable path, as when parsing comes
        // before the application object.
        QVERIFY(!StartOptions::parse(arguments).ok());
        QVERIFY(!options.error().message.isEmpty());
    }
};

// Creates a QCoreApplication rather than a GUI one, so these tests themselves need no display.
QTEST_GUILESS_MAIN(TestStartOptions)
#include "TestStartOptions.moc"
