/*
 * Checks how command line arguments become start options: the program's folder and file names, the
 * screenshot request, and the help and version flags. parse() gives either the options or an error
 * with a message, so the tests look at ok() before they read a value. It can be called with the
 * executable's path, or without it and followed by locate(), and both ways have to agree. Most
 * tests call the parser directly; programAnswersWithoutADisplay() starts the built programs as
 * separate processes.
 */
#include "app/StartOptions.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestStartOptions : public QObject
{
    Q_OBJECT

private slots:
    void programFolderAndFileNames()
    {
        QTemporaryDir dir;
        // Only the text of this path is used: /opt/tikvora becomes the folder, and Tikvora the
        // name that is carried over to another folder.
        const QString exe = QStringLiteral("/opt/tikvora/Tikvora");

        auto plain = StartOptions::parse({}, exe);
        QVERIFY(plain.ok());
        QCOMPARE(plain->programFolder, QString("/opt/tikvora"));
        QCOMPARE(plain->executablePath, exe);
        QCOMPARE(plain->files().list(), QString("/opt/tikvora/List.txt"));
        QCOMPARE(plain->files().settings(), QString("/opt/tikvora/Tikvora.INI"));

        // Another folder takes the settings and log files too, named after the program.
        auto other = StartOptions::parse({"--dir", dir.path() + "/"}, exe);
        QVERIFY(other.ok());
        // The slash added to the argument is dropped again, so paths built from the folder do not
        // get two separators.
        QCOMPARE(other->programFolder, dir.path());
        // The path is put together from the folder given with --dir and the file name of the
        // executable; it need not point to an existing program.
        QCOMPARE(other->executablePath, dir.path() + "/Tikvora");

        // The root keeps its separator, and names are not doubled onto it.
        auto root = StartOptions::parse({"--dir", "/"}, exe);
        QVERIFY(root.ok());
        QCOMPARE(root->programFolder, QString("/"));
        QCOMPARE(root->files().list(), QString("/List.txt"));

        // A relative folder is made absolute while parsing, so a later change of the current
        // directory does not move it.
        auto relative = StartOptions::parse({"--dir", "."}, exe);
        QVERIFY(relative.ok());
        QCOMPARE(relative->programFolder, QDir::currentPath());

        auto shot = StartOptions::parse({"--screenshot", "shot.png"}, exe);
        QVERIFY(shot.ok());
        QCOMPARE(shot->screenshotPath, QDir::current().absoluteFilePath("shot.png"));
        // Without --window the main window is the one pictured. The next case also puts --window
        // before --screenshot, so the order of the two does not matter.
        QCOMPARE(shot->screenshotWindow, QString("MainForm"));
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
        auto plain = StartOptions::parse({});
        QVERIFY(plain.ok());
        QCOMPARE(plain->programFolder, QString());
        plain->locate("/opt/tikvora/Tikvora");
        QCOMPARE(plain->programFolder, QString("/opt/tikvora"));
        QCOMPARE(plain->executablePath, QString("/opt/tikvora/Tikvora"));

        auto other = StartOptions::parse({"--dir", dir.path()});
        QVERIFY(other.ok());
        // The folder from --dir is already known before locate(), which then takes only the name
        // Tikvora from the executable and leaves the folder alone.
        QCOMPARE(other->programFolder, dir.path());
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
        // The flag is also found after another option. The parser only records it; nothing is
        // printed at this level.
        QTest::newRow("with a folder") << QStringList {"--dir", "/", "--version"} << false << true;
        QTest::newRow("neither") << QStringList {"--dir", "/"} << false << false;
    }
    void helpAndVersion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, help);
        QFETCH(bool, version);
        const auto options = StartOptions::parse(arguments);
        QVERIFY(options.ok());
        QCOMPARE(options->helpRequested, help);
        QCOMPARE(options->versionRequested, version);
    }

    // The built program answers these on a terminal without any display:
    // no platform plugin is loaded for them.
    void programAnswersWithoutADisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("output");
        // TIKVORA_VERSION is a string literal defined by the build, so the expected output follows
        // the version number without a change here.
        const QByteArray version = QByteArray(TIKVORA_VERSION) + '\n';
        QTest::newRow("Tikvora --help")
            << "Tikvora" << QStringList {"--help"} << QByteArray(StartOptions::kUsage);
        QTest::newRow("Tikvora -h") << "Tikvora" << QStringList {"-h"} << QByteArray(StartOptions::kUsage);
        QTest::newRow("Tikvora --version") << "Tikvora" << QStringList {"--version"} << "Tikvora " + version;
        QTest::newRow("tikvora-cli --version")
            << "tikvora-cli" << QStringList {"--version"} << "tikvora-cli " + version;
    }
    void programAnswersWithoutADisplay()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, output);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes as well as the display names: a test run often sets it to
        // offscreen, and a program that wrongly started its windows would then get away with it.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(PORTABLE_DIR "/") + program, arguments);
        // Also false when the program could not be started at all; otherwise it has up to 30
        // seconds to finish.
        QVERIFY(process.waitForFinished(30000));
        // Checked before the exit code, which means something only after a normal exit. Standard
        // error must be empty because Qt would report a missing display or plugin there.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.readAllStandardOutput(), output);
        QCOMPARE(process.exitCode(), 0);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("folder missing") << QStringList {"--dir"};
        QTest::newRow("no such folder") << QStringList {"--dir", "/no/such/folder/here"};
        // The path exists but is a file, which separates this case from the missing folder above.
        QTest::newRow("file instead of folder") << QStringList {"--dir", QString(SOURCE_DIR "/README.md")};
        QTest::newRow("screenshot without file") << QStringList {"--screenshot"};
        QTest::newRow("unknown option") << QStringList {"--port", "1"};
        QTest::newRow("window without name") << QStringList {"--screenshot", "a.png", "--window"};
        // "Profil" is only the beginning of the valid name ProfilForm, so window names have to
        // match in full.
        QTest::newRow("no such window") << QStringList {"--screenshot", "a.png", "--window", "Profil"};
        QTest::newRow("window without screenshot") << QStringList {"--window", "CasForm"};
        QTest::newRow("plain argument") << QStringList {"List.txt"};
        // The folder / is valid by itself, as other rows show; it is the repetition that is
        // refused.
        QTest::newRow("folder twice") << QStringList {"--dir", "/", "--dir", "/"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const auto options = StartOptions::parse(arguments, "/opt/tikvora/Tikvora");
        QVERIFY(!options.ok());
        // The same arguments must fail without the executable's path too, since errors have to be
        // found before locate() is called.
        QVERIFY(!StartOptions::parse(arguments).ok());
        QVERIFY(!options.error().message.isEmpty());
    }
};

// Runs with a QCoreApplication only, so these tests need no display themselves.
QTEST_GUILESS_MAIN(TestStartOptions)
#include "TestStartOptions.moc"
