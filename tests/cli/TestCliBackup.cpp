/*
 * Drives the built command-line tool as a child process on temporary folders and judges it by exit
 * code, output and the files it leaves. makeSetup fills a folder whose contents depend on a
 * variant number, so two variants give two distinguishable set-ups. The tests take a tree of the
 * folder after preparing it and before starting the tool, then compare it with the tree
 * afterwards; anything added to the folder in between would spoil that comparison. Expected
 * messages are built from the delivered texts, the same ones makeSetup copies into the folder.
 */
#include "backup/ZipReader.h"
#include "backup/ZipWriter.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformText.h"
#include "platform/TextFile.h"
#include "platform/Wording.h"
#include "texts/Finding.h"
#include "texts/TextEntry.h"

#include "CliProcess.h"
#include "support/LedgerFixture.h"
#include "support/TransferFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestFiles.h"

using TestFiles::readBytes;
using TestFiles::tree;
using TestFiles::writeBytes;

// tikvora-cli backup and restore, run as processes: the set-up goes into one
// archive and comes back byte for byte; a bad archive changes nothing.
class TestCliBackup : public QObject
{
    Q_OBJECT

private:
    // A program folder; `variant` changes the list, the port, the log and
    // profile 5.
    static bool makeSetup(const QString &folder, int variant)
    {
        const QDir dir(folder);
        Profile changed = TransferFixture::profile(5);
        changed.brightness = variant;
        const QStringList list {
            "",     "IP adresa", "Popis", "Profil", "Stav", "1", QStringLiteral("10.0.0.%1").arg(variant),
            "Hala", "Profil 5",  ""};
        // The chain stops at the first step that fails. Texts are copied when absent, so a second
        // call on the same folder rewrites the rest with the new variant. Profile 5 has to follow
        // writeProfiles, which would otherwise put its own profile over the changed one.
        return (QFile::exists(dir.filePath("TikvoraText.ini")) || TransferFixture::copyTexts(folder)) &&
            TransferFixture::writeProfiles(folder) &&
            ProfileFile::write(FolderFiles(folder).profile(5), changed).ok() &&
            TextFile::write(dir.filePath("List.txt"), list).ok() &&
            writeBytes(dir.filePath("Tikvora.INI"),
                       QStringLiteral("[PC]\r\nPort=%1\r\n").arg(variant).toLatin1()) &&
            writeBytes(dir.filePath("Tikvora.Log"), QStringLiteral("log %1\r\n").arg(variant).toLatin1());
    }

private slots:
    void backupThenRestoreReproducesEveryFile()
    {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        QVERIFY(makeSetup(dir.path(), 1));
        const auto original = tree(dir.path());
        // The archive lies outside the folder, so that the backup can be shown to leave the
        // folder's own tree as it was.
        const QString archive = elsewhere.filePath("set-up.zip");

        // The final comparison covers the whole tree, Tikvora.Log included. A backup leaves the
        // log out unless told otherwise, so without --with-log the log of variant 1 could not come
        // back.
        const auto backup = CliProcess::run({"backup", archive, "--with-log", "--dir", dir.path()});
        // Comparing the error output before the exit code makes a failing run show the tool's own
        // message in the test log.
        QCOMPARE(backup.err, QString());
        QCOMPARE(backup.exitCode, 0);
        const TextTable texts = TransferFixture::texts();
        QCOMPARE(backup.out, (Finding {BackupDone, {archive}, {}, 0}.text(texts)) + '\n');
        QVERIFY(tree(dir.path()) == original);

        QVERIFY(makeSetup(dir.path(), 2));
        const auto changed = tree(dir.path());
        // Guards the test itself: if both variants gave the same files, the restore would seem to
        // work without doing anything.
        QVERIFY(changed != original);
        const auto restore = CliProcess::run({"restore", archive, "--dir", dir.path()});
        QCOMPARE(restore.err, QString());
        QCOMPARE(restore.exitCode, 0);
        // Where it came from, and where the set-up it replaced went.
        const QStringList said = restore.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(said.size(), 2);
        QCOMPARE(said.at(0), (Finding {RestoreDone, {archive}, {}, 0}.text(texts)));
        QVERIFY2(said.at(1).startsWith(texts.entry(SafetyBackupNote) + ' '), qPrintable(restore.out));
        // The second line is the note, one space and the path. Skipping the note's length plus one
        // leaves the path whole, even if it contains spaces.
        const QString safetyCopy = said.at(1).mid(texts.entry(SafetyBackupNote).size() + 1);
        QVERIFY2(safetyCopy.startsWith(dir.filePath("Backups/Tikvora-")), qPrintable(restore.out));

        // The restore adds the Backups folder and the copy in it to the tree. Both are taken out
        // first, each erase having to remove exactly one entry, so that what remains must equal
        // the original with no file extra or missing.
        auto restored = tree(dir.path());
        QCOMPARE(restored.erase("Backups"), std::size_t(1));
        QCOMPARE(restored.erase(QDir(dir.path()).relativeFilePath(safetyCopy)), std::size_t(1));
        QVERIFY(restored == original);

        // The safety copy takes the folder back to the changed set-up.
        QCOMPARE(CliProcess::run({"restore", safetyCopy, "--dir", dir.path()}).exitCode, 0);
        // Compared file by file from the changed set-up, not as whole trees, because Backups is
        // still in the folder and was not part of that set-up.
        for (const auto &[name, bytes] : changed)
            QVERIFY2(readBytes(dir.filePath(name)) == bytes, qPrintable(name));
    }

    // The ledger goes into the backup and comes back with the set-up, so
    // that `status` and `history` describe the set-up restored. An archive
    // from before the ledger takes the folder's ledger away (into the
    // safety copy).
    void ledgerGoesWithTheSetUp()
    {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        QVERIFY(makeSetup(dir.path(), 1));
        const QString older = elsewhere.filePath("older.zip");
        // This archive has to be made before addDeliveries creates the ledger; it stands for a
        // backup from before there was one.
        QCOMPARE(CliProcess::run({"backup", older, "--dir", dir.path()}).exitCode, 0);
        QVERIFY(LedgerFixture::addDeliveries(dir.path(), 1, 0, 2));
        const QString archive = elsewhere.filePath("with-ledger.zip");
        const auto backup = CliProcess::run({"backup", archive, "--dir", dir.path()});
        QCOMPARE(backup.err, QString());
        QCOMPARE(backup.exitCode, 0);
        // These three deliveries come after the backup. The history has 2 + 3 = 5 of them now and
        // must fall back to 2 once the archive is restored.
        QVERIFY(LedgerFixture::addDeliveries(dir.path(), 1, 2, 3));
        // Counts the lines of the CSV history, heading included, so n deliveries give n + 1. A
        // failed run gives -1, which no expected count can match.
        const auto historyLines = [&dir] {
            const auto history = CliProcess::run({"history", "--dir", dir.path(), "--format", "csv"});
            return history.exitCode == 0 ? int(history.out.count('\n')) : -1;
        };
        QCOMPARE(historyLines(), 1 + 5);

        const auto restore = CliProcess::run({"restore", archive, "--dir", dir.path()});
        QCOMPARE(restore.err, QString());
        QCOMPARE(restore.exitCode, 0);
        QCOMPARE(historyLines(), 1 + 2);

        const auto fromOlder = CliProcess::run({"restore", older, "--dir", dir.path()});
        QCOMPARE(fromOlder.err, QString());
        QCOMPARE(fromOlder.exitCode, 0);
        QVERIFY(!QFile::exists(FolderFiles(dir.path()).ledger()));
        // With no ledger in the folder, history still succeeds and prints the heading alone.
        QCOMPARE(historyLines(), 1);
        // Takes the second line of the output and its last word, the path of the copy. This relies
        // on the temporary path having no space in it.
        const QString safetyCopy = fromOlder.out.section('\n', 1, 1).section(' ', -1);
        ZipReader zip(safetyCopy);
        QVERIFY2(zip.open().ok(), qPrintable(safetyCopy));
        const auto entries = zip.entries();
        QVERIFY(entries.ok());
        QVERIFY(std::any_of(entries->begin(), entries->end(),
                            [](const ZipReader::EntryInfo &entry) { return entry.name == "Tikvora.db"; }));
    }

    // A backup or an export onto one of the folder's own files is refused
    // and changes nothing (it replaced the list with an archive, and the
    // next send saved the list over the archive). The paths are compared
    // as the system resolves them.
    void outputOntoAProgramFileIsRefused_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("target"); // FOLDER and OTHER stand for the paths
        QTest::addColumn<QString>("ownFile");
        const QStringList backup {"backup"};
        const QStringList exportCsv {"list", "export"};
        QTest::newRow("backup onto the list") << backup << "FOLDER/List.txt"
                                              << "List.txt";
        QTest::newRow("backup onto a profile") << backup << "FOLDER/Profile3.txt"
                                               << "Profile3.txt";
        QTest::newRow("backup onto the settings") << backup << "FOLDER/Tikvora.INI"
                                                  << "Tikvora.INI";
        QTest::newRow("backup onto the texts") << backup << "FOLDER/TikvoraText.ini"
                                               << "TikvoraText.ini";
        QTest::newRow("backup onto the log") << backup << "FOLDER/Tikvora.Log"
                                             << "Tikvora.Log";
        // Its text differs from the list's plain path, so comparing the strings alone would miss
        // that both name the same file.
        QTest::newRow("backup through a roundabout path") << backup << "FOLDER/./Backups/../List.txt"
                                                          << "List.txt";
        // Here neither the folder nor the file name gives the list away; the link has to be
        // followed to find it.
        QTest::newRow("backup through a link") << backup << "OTHER/link.zip"
                                               << "List.txt";
        QTest::newRow("export onto the list") << exportCsv << "FOLDER/List.txt"
                                              << "List.txt";
        QTest::newRow("export onto the lock") << exportCsv << "FOLDER/Tikvora.lock"
                                              << "Tikvora.lock";
        QTest::newRow("export onto a profile") << exportCsv << "FOLDER/Profile10.txt"
                                               << "Profile10.txt";
    }
    void outputOntoAProgramFileIsRefused()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, target);
        QFETCH(QString, ownFile);
        QTemporaryDir dir;
        QTemporaryDir other;
        QVERIFY(makeSetup(dir.path(), 1));
        // The roundabout path goes through Backups, so that folder must exist for the system to
        // resolve it. It is made before the tree is taken, to count as part of the starting state.
        QVERIFY(QDir(dir.path()).mkdir("Backups"));
        QVERIFY(QFile::link(dir.filePath("List.txt"), other.filePath("link.zip")));
        const auto before = tree(dir.path());
        // The placeholders are replaced in target itself, because the message expected below must
        // repeat the path just as it was given on the command line.
        target.replace("FOLDER", dir.path()).replace("OTHER", other.path());

        const auto run = CliProcess::run(command + QStringList {target, "--dir", dir.path()});
        QCOMPARE(run.exitCode, 1);
        // The folder's texts are the delivered Slovak ones.
        QVERIFY2(run.err.contains(Wording::format(OwnFileAsOutputText, {target, ownFile, dir.path()})),
                 qPrintable(run.err));
        QCOMPARE(run.out, QString());
        QVERIFY(tree(dir.path()) == before);
    }

    // Taking the set-up to another PC: a folder with nothing of it yet.
    void restoreIntoAnotherFolder()
    {
        QTemporaryDir from;
        QTemporaryDir to;
        QVERIFY(makeSetup(from.path(), 3));
        const QString archive = from.filePath("b.zip");
        QCOMPARE(CliProcess::run({"backup", archive, "--dir", from.path()}).exitCode, 0);
        QCOMPARE(CliProcess::run({"restore", archive, "--dir", to.path()}).exitCode, 0);
        // Named files are compared instead of whole trees, since the source folder also holds the
        // archive and its log.
        for (const char *name : {"List.txt", "Profile5.txt", "Tikvora.INI", "TikvoraText.ini"})
            QVERIFY2(readBytes(to.filePath(name)) == readBytes(from.filePath(name)), qPrintable(name));
        QVERIFY(!QFile::exists(to.filePath("Tikvora.Log"))); // left out without --with-log
    }

    void badArchivesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QString>("reason");
        // In the words of the folder's (delivered) texts.
        const TextTable texts = TransferFixture::texts();
        // Keeps the part of the text between %1 and %2: "A %1 B %2 C" would give " B ". That part
        // can be looked for without knowing the values filled in around it.
        QTest::newRow("not a zip") << QByteArray("just text\r\n")
                                   << texts.entry(NotAZipArchive).section("%2", 0, 0).section("%1", 1);
        const auto climbing = ZipWriter::build({{"List.txt", "x", {}}, {"../x", "x", {}}});
        QVERIFY(climbing.ok());
        QTest::newRow("../x") << *climbing << Finding {EntryLeadsOutside, {"../x"}, {}, 0}.text(texts);
        // Five empty lines are a row of headings with no clock. The archive opens and has its
        // list, so the refusal must come from the first profile it lacks.
        const auto partial = ZipWriter::build({{"List.txt", "\r\n\r\n\r\n\r\n\r\n", {}}});
        QTest::newRow("only the list")
            << *partial << Finding {EntryMissing, {"Profile1.txt"}, {}, 0}.text(texts);
    }
    void badArchivesChangeNothing()
    {
        QFETCH(QByteArray, archive);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        QVERIFY(makeSetup(dir.path(), 4));
        const QString path = elsewhere.filePath("bad.zip");
        QVERIFY(writeBytes(path, archive));
        const auto before = tree(dir.path());

        const auto run = CliProcess::run({"restore", path, "--dir", dir.path()});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        // The error output opens with the command and the general refusal on one line; the
        // particular reason follows and is looked for separately.
        QVERIFY2(run.err.startsWith("tikvora-cli restore: " + TransferFixture::texts().entry(RestoreRefused) +
                                    '\n'),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QVERIFY(tree(dir.path()) == before);
        QVERIFY(!QFile::exists(elsewhere.filePath("x")));
    }

    // Status 2 stands for a command line that is wrong in itself, status 1 for a well-formed
    // command that could not be carried out.
    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("backup without FILE") << QStringList {"backup"} << 2 << "needs the FILE to write";
        QTest::newRow("restore without FILE") << QStringList {"restore"} << 2 << "needs the FILE to restore";
        QTest::newRow("restore with --with-log")
            << QStringList {"restore", "b.zip", "--with-log"} << 2 << "unexpected argument --with-log";
        QTest::newRow("backup of a folder without profile 7")
            << QStringList {"backup", "b.zip"} << 1 << "Profile7.txt";
        QTest::newRow("restore of a missing archive")
            << QStringList {"restore", "none.zip"} << 1
            << TransferFixture::texts().entry(CannotOpenFileText).section("%1", 0, 0);
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        QVERIFY(makeSetup(dir.path(), 5));
        // Profile 7 is removed for all rows, though one row alone depends on it. The tree is taken
        // afterwards, so the gap belongs to the expected state.
        QVERIFY(QFile::remove(dir.filePath("Profile7.txt")));
        // Archive names are moved into the second folder, away from the test's working directory.
        // That folder must be empty at the end, which shows that a failed backup leaves no partial
        // archive behind.
        for (QString &argument : arguments) {
            if (argument.endsWith(".zip"))
                argument = elsewhere.filePath(argument);
        }
        const auto before = tree(dir.path());
        const auto run = CliProcess::run(arguments + QStringList {"--dir", dir.path()});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
        QVERIFY(tree(dir.path()) == before);
        QVERIFY(tree(elsewhere.path()).empty());
    }

    // An existing empty folder is a valid target, as restoreIntoAnotherFolder shows, but a missing
    // one is refused with status 2 and not created. A mistyped --dir thus cannot produce a new
    // set-up in the wrong place.
    void restoreIntoAFolderThatDoesNotExist()
    {
        QTemporaryDir dir;
        QVERIFY(makeSetup(dir.path(), 6));
        const QString archive = dir.filePath("b.zip");
        QCOMPARE(CliProcess::run({"backup", archive, "--dir", dir.path()}).exitCode, 0);
        const auto run = CliProcess::run({"restore", archive, "--dir", dir.filePath("typo")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains((Finding {FolderNotUsable, {dir.filePath("typo")}, {}, 0}.text(
                     TransferFixture::texts()))),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(dir.filePath("typo")));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestCliBackup)
#include "TestCliBackup.moc"
