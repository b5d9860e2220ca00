#include "app/StartOptions.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestStartOptions : public QObject
{
    Q_OBJECT

private slots:
    void programFolderAndFileNames()
    {
        QTemporaryDir dir;
        const QString exe = QStringLiteral("/opt/tikvora/Tikvora");

        auto plain = StartOptions::parse({}, exe);
        QVERIFY(plain.ok());
        QCOMPARE(plain->programFolder, QString("/opt/tikvora"));
        QCOMPARE(plain->executablePath, exe);
        QCOMPARE(plain->dataFile("List.txt"), QString("/opt/tikvora/List.txt"));

        // Another folder takes the settings and log files too, named after the program.
        auto other = StartOptions::parse({"--dir", dir.path() + "/"}, exe);
        QVERIFY(other.ok());
        QCOMPARE(other->programFolder, dir.path());
        QCOMPARE(other->executablePath, dir.path() + "/Tikvora");

        // The root keeps its separator, and names are not doubled onto it.
        auto root = StartOptions::parse({"--dir", "/"}, exe);
        QVERIFY(root.ok());
        QCOMPARE(root->programFolder, QString("/"));
        QCOMPARE(root->dataFile("List.txt"), QString("/List.txt"));

        auto relative = StartOptions::parse({"--dir", "."}, exe);
        QVERIFY(relative.ok());
        QCOMPARE(relative->programFolder, QDir::currentPath());

        auto shot = StartOptions::parse({"--screenshot", "shot.png"}, exe);
        QVERIFY(shot.ok());
        QCOMPARE(shot->screenshotPath, QDir::current().absoluteFilePath("shot.png"));
        QCOMPARE(shot->screenshotWindow, QString("MainForm"));
        auto editor = StartOptions::parse({"--window", "ProfilForm", "--screenshot", "editor.png"}, exe);
        QVERIFY(editor.ok());
        QCOMPARE(editor->screenshotWindow, QString("ProfilForm"));
        QVERIFY(StartOptions::parse({"--help"}, exe)->helpRequested);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("folder missing") << QStringList {"--dir"};
        QTest::newRow("no such folder") << QStringList {"--dir", "/no/such/folder/here"};
        QTest::newRow("file instead of folder") << QStringList {"--dir", QString(SOURCE_DIR "/README.md")};
        QTest::newRow("screenshot without file") << QStringList {"--screenshot"};
        QTest::newRow("unknown option") << QStringList {"--port", "1"};
        QTest::newRow("window without name") << QStringList {"--screenshot", "a.png", "--window"};
        QTest::newRow("no such window") << QStringList {"--screenshot", "a.png", "--window", "Profil"};
        QTest::newRow("window without screenshot") << QStringList {"--window", "CasForm"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const auto options = StartOptions::parse(arguments, "/opt/tikvora/Tikvora");
        QVERIFY(!options.ok());
        QVERIFY(!options.error().message.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStartOptions)
#include "TestStartOptions.moc"
