/*
 * Pins the file names that FolderFiles builds from a data folder and an executable's path, the
 * absolute form of a folder, and the lists used for backup, restore and cleaning. The settings and
 * log names follow the executable, while the names inside an archive do not; the last three tests
 * use an executable called Hodiny to tell the two apart. The tests create no files, and the
 * folders they name need not exist.
 */
#include "platform/FolderFiles.h"

#include <QDir>
#include <QSet>
#include <QTest>

using File = FolderFiles::File;
using Backup = FolderFiles::Backup;

class TestFolderFiles : public QObject
{
    Q_OBJECT

private slots:
    // The windows name the settings and log files after their executable.
    void namedAfterTheExecutable_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("log");
        QTest::newRow("no extension") << "/opt/tikvora/Tikvora"
                                      << "Tikvora.INI"
                                      << "Tikvora.Log";
        QTest::newRow("extension replaced") << "/opt/tikvora/Tikvora.exe"
                                            << "Tikvora.INI"
                                            << "Tikvora.Log";
        // The part after the last dot goes, and no more: "Tikvora.old.exe" becomes "Tikvora.old",
        // then takes ".INI" or ".Log".
        QTest::newRow("only the last extension") << "/opt/Tikvora.old.exe"
                                                 << "Tikvora.old.INI"
                                                 << "Tikvora.old.Log";
        // The dot is looked for in the file name alone. Searched over the whole path, the one in
        // "v1.2" would cut the name short.
        QTest::newRow("dot in a folder name") << "/opt/v1.2/Tikvora"
                                              << "Tikvora.INI"
                                              << "Tikvora.Log";
        QTest::newRow("renamed executable") << "/opt/t/Hodiny"
                                            << "Hodiny.INI"
                                            << "Hodiny.Log";
    }
    void namedAfterTheExecutable()
    {
        QFETCH(QString, executable);
        QFETCH(QString, settings);
        QFETCH(QString, log);
        // The data folder differs from the executable's, so the checks also show that the
        // executable lends its name and not its place.
        const FolderFiles files(QStringLiteral("/data/clocks"), executable);
        QCOMPARE(files.settings(), "/data/clocks/" + settings);
        QCOMPARE(files.log(), "/data/clocks/" + log);
        // The other files keep their names whatever the executable is called.
        QCOMPARE(files.list(), QStringLiteral("/data/clocks/List.txt"));
    }

    void portableNames()
    {
        // With no executable given, the settings and log are named after Tikvora, the same names
        // an archive uses.
        const FolderFiles files(QStringLiteral("/data"));
        QCOMPARE(files.texts(), QStringLiteral("/data/TikvoraText.ini"));
        QCOMPARE(files.settings(), QStringLiteral("/data/Tikvora.INI"));
        QCOMPARE(files.list(), QStringLiteral("/data/List.txt"));
        QCOMPARE(files.profile(1), QStringLiteral("/data/Profile1.txt"));
        QCOMPARE(files.profile(10), QStringLiteral("/data/Profile10.txt"));
        QCOMPARE(files.log(), QStringLiteral("/data/Tikvora.Log"));
        QCOMPARE(files.lock(), QStringLiteral("/data/Tikvora.lock"));
        QCOMPARE(files.ledger(), QStringLiteral("/data/Tikvora.db"));
        QCOMPARE(files.plan(), QStringLiteral("/data/Plan.ini"));
        // Names are not doubled onto the root's separator.
        QCOMPARE(FolderFiles(QStringLiteral("/")).list(), QStringLiteral("/List.txt"));
    }

    void absoluteFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("absolute");
        QTest::newRow("trailing separator") << "/opt/t/"
                                            << "/opt/t";
        // The root keeps its separator; stripping it as in the row above would leave an empty
        // path.
        QTest::newRow("root") << "/"
                              << "/";
        // "." is dropped and "t/.." cancels out, so "/opt/./t/../u" becomes "/opt/u".
        QTest::newRow("dots") << "/opt/./t/../u"
                              << "/opt/u";
        // A relative folder is resolved against the process's current folder, so the expected
        // value has to be worked out at run time.
        QTest::newRow("relative") << "sub" << QDir::current().filePath(QStringLiteral("sub"));
    }
    void absoluteFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, absolute);
        QCOMPARE(FolderFiles::absoluteFolder(folder), absolute);
    }

    // A backup's names inside the archive are the portable ones, so that
    // it restores into a folder whatever its executable is called.
    void archiveNamesArePortable()
    {
        const FolderFiles files(QStringLiteral("/data"), QStringLiteral("/opt/Hodiny"));
        QSet<QString> archived;
        for (const FolderFiles::Member &member : files.members()) {
            // A member's path is built from its name on disk, not from its archive name; the two
            // differ for the settings file here.
            QCOMPARE(member.path, QDir(QStringLiteral("/data")).filePath(member.name));
            if (member.file == File::Settings) {
                QCOMPARE(member.name, QStringLiteral("Hodiny.INI"));
                QCOMPARE(member.archiveName, QStringLiteral("Tikvora.INI"));
            }
            // Any backup value other than No counts as archived. The names go into a set, so two
            // members sharing an archive name would make the count below fall short.
            if (member.backup != Backup::No)
                archived.insert(member.archiveName);
        }
        QCOMPARE(archived.size(), 16);
        QVERIFY(archived.contains(QStringLiteral("Tikvora.Log")));
        QVERIFY(archived.contains(QStringLiteral("Plan.ini")));
        QVERIFY(archived.contains(QStringLiteral("Tikvora.db")));
        QVERIFY(!archived.contains(QStringLiteral("Tikvora.lock")));
    }

    // A restore stages every file a backup holds, the ledger too: the
    // lock's holder undoes the staged copies of a restore cut short.
    void restoredNamesAreTheArchivedFiles()
    {
        const FolderFiles files(QStringLiteral("/data"), QStringLiteral("Hodiny"));
        const QStringList names = files.restoredNames();
        // As many names as the archive holds, but given as they are on disk: the settings come
        // back as Hodiny.INI, not Tikvora.INI. A file newly added to the backup changes both
        // counts.
        QCOMPARE(names.size(), 16);
        QVERIFY(names.contains(QStringLiteral("Tikvora.db")));
        QVERIFY(names.contains(QStringLiteral("Hodiny.INI")));
        QVERIFY(!names.contains(QStringLiteral("Tikvora.lock")));
        QVERIFY(!names.contains(QStringLiteral("Tikvora.restore")));
    }

    // Every file the program writes has its cut-short writes cleaned, except
    // the ledger, whose database journal must stay for its recovery.
    void leftoversOfWrittenFiles()
    {
        const FolderFiles files(QStringLiteral("/data"), QStringLiteral("Hodiny"));
        const QStringList names = files.leftoverNames();
        // The same number as in the archive, but not the same files: the ledger is archived and
        // yet left out here.
        QCOMPARE(names.size(), 16);
        // The check works both ways: a written file missing from the list fails, and so does a
        // listed file that is not written.
        for (const FolderFiles::Member &member : files.members())
            QCOMPARE(names.contains(member.name), member.written && member.file != File::Ledger);
        QVERIFY(names.contains(QStringLiteral("Hodiny.INI")));
        QVERIFY(names.contains(QStringLiteral("Profile10.txt")));
        QVERIFY(!names.contains(QStringLiteral("Tikvora.lock")));
    }
};

QTEST_GUILESS_MAIN(TestFolderFiles)
#include "TestFolderFiles.moc"
