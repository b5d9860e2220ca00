#include "backup/SetupBackup.h"
#include "backup/SetupFiles.h"
#include "backup/SetupRestore.h"
#include "backup/ZipReader.h"
#include "devices/DeviceList.h"
#include "ledger/Ledger.h"
#include "platform/PlatformMessages.h"
#include "platform/ReplacementJournal.h"
#include "platform/TextFile.h"
#include "platform/Wording.h"
#include "support/EnglishTexts.h"
#include "texts/TextEntry.h"
#include "transfer/TransferLog.h"

#include "support/EarlierLedger.h"
#include "support/LedgerFixture.h"
#include "support/LedgerStranger.h"
#include "support/TransferFixture.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestFiles.h"
#include <map>
#include <zlib.h>

using TestFiles::readBytes;
using TestFiles::tree;
using TestFiles::writeBytes;

namespace {

// One entry of an archive built for a test. A raw entry is stored as it is
// with the size and checksum given, which is how a hostile archive lies.
struct TestEntry
{
    QString name;
    QByteArray bytes;
    bool raw = false;
    // Used for raw entries only, as is rightChecksum; for the others the zip writer works out both
    // values.
    quint64 declaredSize = 0;
    bool rightChecksum = true;
};

// Builds the archive in memory and returns its bytes, or an empty array when a step fails, so a
// caller that needs a real archive has to check for that.
QByteArray zipOf(const QList<TestEntry> &entries)
{
    QByteArray archive;
    QBuffer buffer(&archive);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    for (const TestEntry &entry : entries) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(entry.name);
        bool opened = false;
        if (entry.raw) {
            info.uncompressedSize = entry.declaredSize;
            const auto checksum = entry.rightChecksum
                ? crc32(0, reinterpret_cast<const Bytef *>(entry.bytes.constData()), uInt(entry.bytes.size()))
                : 0UL;
            // Raw mode writes the size and checksum it is given without comparing them with the
            // data. The two zeros before it are the method and level: the bytes are stored, not
            // compressed.
            opened = file.open(QIODevice::WriteOnly, info, nullptr, quint32(checksum), 0, 0, true);
        } else {
            opened = file.open(QIODevice::WriteOnly, info);
        }
        if (!opened || file.write(entry.bytes) != entry.bytes.size())
            return {};
        // An archive has one entry open at a time, so this one must be closed before the next is
        // opened.
        file.close();
    }
    // Closing writes the zip's central directory, so the archive is complete, and its error code
    // final, only after this.
    zip.close();
    return zip.getZipError() == 0 ? archive : QByteArray();
}

// The failure's reason for QVERIFY2, which words its message even when the
// check passes.
template<typename T> QByteArray reasonOf(const Result<T> &result)
{
    return result.ok() ? QByteArray() : result.error().message.toUtf8();
}

// The names come in the map's sorted order, so equal sets of files give equal lists and QCOMPARE
// can show where two differ.
QStringList names(const std::map<QString, QByteArray> &files)
{
    QStringList result;
    for (const auto &[name, bytes] : files)
        result << name;
    return result;
}

// A ledger file of `count` attempts, closed, as its bytes; `statements` run
// on it afterwards by another program.
QByteArray ledgerBytes(int count, const QStringList &statements = {})
{
    QTemporaryDir dir;
    const QString path = FolderFiles(dir.path()).ledger();
    {
        auto opened = Ledger::openForWriting(path);
        if (!opened || !LedgerFixture::appendDeliveries(*opened->ledger, 1, 0, count))
            return {};
    }
    if (!statements.isEmpty()) {
        LedgerStranger other(path);
        for (const QString &statement : statements) {
            if (!other.exec(statement))
                return {};
        }
    }
    return readBytes(path);
}

// The attempts of the ledger inside an archive; -1 when it holds none.
int attemptsInArchive(const QString &archive)
{
    ZipReader zip(archive);
    if (!zip.open())
        return -1;
    const auto bytes = zip.read(QStringLiteral("Tikvora.db"), Ledger::kMaxArchivedBytes);
    QTemporaryDir dir;
    if (!bytes || !writeBytes(dir.filePath("copy.db"), *bytes))
        return -1;
    return LedgerFixture::attemptsIn(dir.filePath("copy.db"));
}

} // namespace

// The set-up in one zip archive: a backup and a restore reproduce every file
// byte for byte, a restore keeps what it replaced, and archives that are
// damaged or hostile are refused with nothing changed.
class TestSetupBackup : public QObject
{
    Q_OBJECT

private:
    // A fixed time makes the safety copy's name predictable: Tikvora-20240517-143005.zip.
    const QDateTime m_now {QDate(2024, 5, 17), QTime(14, 30, 5)};

    // The 13 names in a backup without the log, in the order in which the archive holds them: the
    // list, ten profiles, the settings and the text table.
    static QStringList setupNames()
    {
        QStringList result {"List.txt"};
        for (int k = 1; k <= 10; ++k)
            result << QStringLiteral("Profile%1.txt").arg(k);
        return result << "Tikvora.INI"
                      << "TikvoraText.ini";
    }

    // A complete program folder; `variant` changes every file's content.
    static bool makeSetup(const QString &folder, int variant = 0, bool withLog = true)
    {
        for (int k = 1; k <= 10; ++k) {
            Profile profile = TransferFixture::profile(k);
            profile.volume = variant % 10;
            profile.timeServer = QStringLiteral("10.0.%1.%2").arg(variant).arg(k);
            if (!ProfileFile::write(FolderFiles(folder).profile(k), profile).ok())
                return false;
        }
        const QDir dir(folder);
        QStringList list {"", "IP adresa", "Popis - umiestnenie", "Profil", "Stav"};
        list << "1" << QStringLiteral("10.0.%1.1-3").arg(variant) << "Hala š€"
             << "Profil 2"
             << "";
        const QByteArray texts = readBytes(TransferFixture::deliveredTexts()) +
            QStringLiteral("; variant %1\r\n").arg(variant).toLatin1();
        return writeBytes(dir.filePath("TikvoraText.ini"), texts) &&
            TextFile::write(dir.filePath("List.txt"), list, TextEncoding::Utf8).ok() &&
            writeBytes(dir.filePath("Tikvora.INI"),
                       QStringLiteral("[PC]\r\nPort=%1\r\n").arg(4000 + variant).toLatin1()) &&
            (!withLog ||
             writeBytes(
                 dir.filePath("Tikvora.Log"),
                 QStringLiteral("17.05.2024 14:00:0%1 -> Koniec prenosu\r\n").arg(variant).toLatin1()));
    }

    // The archive a backup of a complete folder makes, with these entries
    // replaced or added.
    static QList<TestEntry> goodEntries(const QString &folder)
    {
        // Follows the order of setupNames, so the first entry is List.txt, which some of the
        // altered archives below rely on. The log is left out.
        QList<TestEntry> entries;
        for (const QString &name : setupNames())
            entries.append({name, readBytes(QDir(folder).filePath(name))});
        return entries;
    }
    // Works on its own copy of the list, so the caller's good entries serve again for the next
    // archive. An entry of the same name is replaced where it stands; a new name goes to the end.
    static QList<TestEntry> with(QList<TestEntry> entries, const TestEntry &entry)
    {
        for (TestEntry &existing : entries) {
            if (existing.name == entry.name) {
                existing = entry;
                return entries;
            }
        }
        entries.append(entry);
        return entries;
    }
    static QList<TestEntry> without(QList<TestEntry> entries, const QString &name)
    {
        entries.removeIf([&](const TestEntry &entry) { return entry.name == name; });
        return entries;
    }

private slots:
    void initTestCase() { installEnglishTexts(); }

    void backupThenRestoreReproducesEveryFile_data()
    {
        QTest::addColumn<bool>("withLog");
        QTest::newRow("without the log") << false;
        QTest::newRow("with the log") << true;
    }
    // The archive holds variant 1 and the folder is then overwritten with variant 2. The first
    // restore must bring back variant 1, and the second, made from the safety copy of the first,
    // must bring back variant 2.
    void backupThenRestoreReproducesEveryFile()
    {
        QFETCH(bool, withLog);
        QTemporaryDir dir;
        // The archive lies in a second folder so that it does not appear in the trees compared
        // below.
        QTemporaryDir elsewhere;
        QVERIFY(makeSetup(dir.path(), 1));
        const auto original = tree(dir.path());
        const SetupFiles files = SetupFiles::inFolder(dir.path());
        const QString archive = elsewhere.filePath("backup.zip");
        QVERIFY(SetupBackup::write(files, archive, withLog).ok());

        // The archive holds the set-up under its own names, the log only
        // when asked for.
        ZipReader reader(archive);
        QVERIFY(reader.open().ok());
        // The result must outlive the loop: a range-for over *temporary()
        // would walk a list already gone.
        const auto entries = reader.entries();
        QVERIFY(entries.ok());
        QStringList entryNames;
        for (const auto &entry : *entries)
            entryNames << entry.name;
        QCOMPARE(entryNames, setupNames() + (withLog ? QStringList {"Tikvora.Log"} : QStringList {}));

        // Everything changes; the restore brings every byte back.
        QVERIFY(makeSetup(dir.path(), 2));
        const auto changed = tree(dir.path());
        const auto checked = SetupRestore::check(archive, files);
        QVERIFY2(checked.ok(), reasonOf(checked).constData());
        const auto safetyCopy = SetupRestore::apply(*checked, files, m_now);
        QVERIFY2(safetyCopy.ok(), reasonOf(safetyCopy).constData());
        QCOMPARE(*safetyCopy, dir.filePath("Backups/Tikvora-20240517-143005.zip"));

        auto restored = tree(dir.path());
        // erase returns the number of keys removed, so these two lines also prove that the folder
        // and the safety copy exist before they are taken out of the comparison.
        QCOMPARE(restored.erase("Backups"), std::size_t(1));
        QCOMPARE(restored.erase("Backups/Tikvora-20240517-143005.zip"), std::size_t(1));
        auto expected = original;
        if (!withLog) // a backup without the log leaves the current one
            expected["Tikvora.Log"] = changed.at("Tikvora.Log");
        // Comparing the names first reports a missing file clearly; at() in the loop below would
        // throw for it.
        QCOMPARE(names(restored), names(expected));
        for (const auto &[name, bytes] : expected)
            QVERIFY2(restored.at(name) == bytes, qPrintable(name));

        // The safety copy holds the set-up that was replaced, log included,
        // byte for byte: restoring it goes back to that.
        const auto back = SetupRestore::check(*safetyCopy, files);
        QVERIFY2(back.ok(), reasonOf(back).constData());
        // The 13 files of setupNames and the log.
        QCOMPARE(back->files().size(), 14);
        const auto secondCopy = SetupRestore::apply(*back, files, m_now);
        QVERIFY(secondCopy.ok());
        // The time is the same as for the first copy, so that name is taken and the new copy gets
        // the suffix -2 instead of overwriting it.
        QCOMPARE(*secondCopy, dir.filePath("Backups/Tikvora-20240517-143005-2.zip"));
        auto again = tree(dir.path());
        // Goes through the earlier tree, not the new one, because the folder now also holds
        // Backups with two archives.
        for (const auto &[name, bytes] : changed)
            QVERIFY2(again.at(name) == bytes, qPrintable(name));
    }

    // The windows name the settings and log files after the executable; the
    // archive names stay the same, so a backup moves between folders.
    void namesInsideTheArchiveDoNotDependOnTheExecutable()
    {
        QTemporaryDir from;
        QTemporaryDir to;
        QVERIFY(makeSetup(from.path(), 3));
        QVERIFY(QFile::rename(from.filePath("Tikvora.INI"), from.filePath("Clock.INI")));
        QVERIFY(QFile::rename(from.filePath("Tikvora.Log"), from.filePath("Clock.Log")));
        const SetupFiles source(FolderFiles(from.path(), QStringLiteral("/opt/Clock")));
        const QString archive = from.filePath("b.zip");
        QVERIFY(SetupBackup::write(source, archive, true).ok());

        const SetupFiles target = SetupFiles::inFolder(to.path());
        const auto checked = SetupRestore::check(archive, target);
        QVERIFY2(checked.ok(), reasonOf(checked).constData());
        QVERIFY(SetupRestore::apply(*checked, target, m_now).ok());
        QCOMPARE(readBytes(to.filePath("Tikvora.INI")), readBytes(from.filePath("Clock.INI")));
        QCOMPARE(readBytes(to.filePath("Tikvora.Log")), readBytes(from.filePath("Clock.Log")));
        QCOMPARE(readBytes(to.filePath("Profile7.txt")), readBytes(from.filePath("Profile7.txt")));
    }

    // A folder that holds none of the set-up's files has nothing to keep:
    // restoring into it leaves no empty safety copy behind.
    void restoreIntoAnEmptyFolderKeepsNoSafetyCopy()
    {
        QTemporaryDir from;
        QTemporaryDir to;
        QVERIFY(makeSetup(from.path(), 3));
        const QString archive = from.filePath("b.zip");
        QVERIFY(SetupBackup::write(SetupFiles::inFolder(from.path()), archive, false).ok());

        const SetupFiles target = SetupFiles::inFolder(to.path());
        const auto checked = SetupRestore::check(archive, target);
        QVERIFY2(checked.ok(), reasonOf(checked).constData());
        const auto safetyCopy = SetupRestore::apply(*checked, target, m_now);
        QVERIFY2(safetyCopy.ok(), reasonOf(safetyCopy).constData());
        QCOMPARE(*safetyCopy, QString());
        QVERIFY(!QFileInfo::exists(to.filePath("Backups")));
        QCOMPARE(readBytes(to.filePath("Profile7.txt")), readBytes(from.filePath("Profile7.txt")));
    }

    // A set-up without a settings file had the default port: restoring it
    // removes the settings file of the folder (the safety copy keeps it).
    void settingsFileMissingFromTheArchiveIsRemoved()
    {
        QTemporaryDir dir;
        QVERIFY(makeSetup(dir.path(), 4));
        const QString archive = dir.filePath("b.zip");
        QVERIFY(writeBytes(archive, zipOf(without(goodEntries(dir.path()), "Tikvora.INI"))));
        const SetupFiles files = SetupFiles::inFolder(dir.path());
        const auto checked = SetupRestore::check(archive, files);
        QVERIFY2(checked.ok(), reasonOf(checked).constData());
        QVERIFY(SetupRestore::apply(*checked, files, m_now).ok());
        // The archive lacks the log as well as the settings, since goodEntries leaves the log out.
        // Only the missing settings file leads to a removal; the current log stays.
        QVERIFY(!QFile::exists(dir.filePath("Tikvora.INI")));
        QVERIFY(QFile::exists(dir.filePath("Tikvora.Log")));
    }

    // The backup holds the ledger as one moment, taken while a run writes:
    // what is committed, also what only its write-ahead log holds yet, and
    // nothing of a transaction still open. A restore puts exactly that
    // back, through the same journal as the other files, and takes the
    // write-ahead log of the ledger it replaced away with it; the safety
    // copy keeps the ledger that was replaced.
    void ledgerIsASnapshotAndComesBack()
    {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        QVERIFY(makeSetup(dir.path(), 1));
        const QString path = FolderFiles(dir.path()).ledger();
        const QString wal = Ledger::companionNames(path).first();
        auto opened = Ledger::openForWriting(path);
        QVERIFY(opened);
        auto writer = std::move(opened->ledger);
        QVERIFY(LedgerFixture::appendDeliveries(*writer, 1, 0, 30));
        QVERIFY2(QFileInfo(wal).size() > 0, "the committed batch is in the write-ahead log");
        QByteArray staleWal;
        {
            // Another run, in the middle of its batch.
            LedgerStranger run(path);
            QVERIFY(run.exec("BEGIN IMMEDIATE"));
            QVERIFY(run.exec("INSERT INTO runs (started, kind) VALUES (1, 0)"));
            QVERIFY(run.exec("DELETE FROM attempts"));
            const QString archive = elsewhere.filePath("backup.zip");
            const auto written = SetupBackup::write(SetupFiles::inFolder(dir.path()), archive, false);
            QVERIFY2(written.ok(), reasonOf(written).constData());
            QCOMPARE(attemptsInArchive(archive), 30);
            QVERIFY(run.exec("ROLLBACK"));
        }
        // The ledger goes on; a kill leaves its write-ahead log behind.
        QVERIFY(LedgerFixture::appendDeliveries(*writer, 1, 30, 5));
        staleWal = readBytes(wal);
        QVERIFY(!staleWal.isEmpty());
        writer.reset();
        QVERIFY(writeBytes(wal, staleWal));

        const SetupFiles files = SetupFiles::inFolder(dir.path());
        const auto checked = SetupRestore::check(elsewhere.filePath("backup.zip"), files);
        QVERIFY2(checked.ok(), reasonOf(checked).constData());
        const auto safetyCopy = SetupRestore::apply(*checked, files, m_now);
        QVERIFY2(safetyCopy.ok(), reasonOf(safetyCopy).constData());
        for (const QString &companion : Ledger::companionNames(path))
            QVERIFY2(!QFileInfo::exists(companion), qPrintable(companion));
        QVERIFY(Ledger::checkIntegrity(path).ok());
        QCOMPARE(LedgerFixture::attemptsIn(path), 30);
        QCOMPARE(attemptsInArchive(*safetyCopy), 35);
        // The program writes on in the restored ledger.
        auto reopened = Ledger::openForWriting(path);
        QVERIFY(reopened);
        QVERIFY(reopened->movedTo.isEmpty());
        QVERIFY(LedgerFixture::appendDeliveries(*reopened->ledger, 1, 30, 1));
        QCOMPARE(reopened->ledger->attempts()->size(), 31);
    }

    // An archive made before the history was kept has no ledger. Its
    // set-up had none: the folder's ledger, which describes the set-up
    // being replaced, goes with its write-ahead log, and the safety copy
    // keeps it. An archive holding a ledger that is not a database is
    // refused like any other damaged file (in hostileArchivesChangeNothing).
    void archiveWithoutALedgerTakesTheLedgerAway()
    {
        QTemporaryDir dir;
        QVERIFY(makeSetup(dir.path(), 4));
        const QString archive = dir.filePath("old.zip");
        QVERIFY(writeBytes(archive, zipOf(goodEntries(dir.path()))));
        const QString path = FolderFiles(dir.path()).ledger();
        auto opened = Ledger::openForWriting(path);
        QVERIFY(opened);
        QVERIFY(LedgerFixture::appendDeliveries(*opened->ledger, 4, 0, 12));

        const SetupFiles files = SetupFiles::inFolder(dir.path());
        const auto checked = SetupRestore::check(archive, files);
        QVERIFY2(checked.ok(), reasonOf(checked).constData());
        const auto safetyCopy = SetupRestore::apply(*checked, files, m_now);
        QVERIFY2(safetyCopy.ok(), reasonOf(safetyCopy).constData());
        opened->ledger.reset();
        QVERIFY(!QFileInfo::exists(path));
        for (const QString &companion : Ledger::companionNames(path))
            QVERIFY2(!QFileInfo::exists(companion), qPrintable(companion));
        QCOMPARE(attemptsInArchive(*safetyCopy), 12);
        QCOMPARE(readBytes(dir.filePath("List.txt")), goodEntries(dir.path()).first().bytes);
    }

    // An archive from before the ledger's latest layout holds a ledger of
    // an earlier one: it is taken, put back as it is, and upgraded by the
    // next run, every attempt kept.
    void archiveWithAnEarlierLedgerIsRestoredAndUpgraded()
    {
        QTemporaryDir dir;
        QVERIFY(makeSetup(dir.path(), 4));
        QTemporaryDir earlier;
        const QString earlierPath = earlier.filePath("Tikvora.db");
        QVERIFY(EarlierLedger::makeLayoutOne(earlierPath));
        const QString archive = dir.filePath("earlier.zip");
        QVERIFY(writeBytes(archive,
                           zipOf(with(goodEntries(dir.path()), {"Tikvora.db", readBytes(earlierPath)}))));

        const SetupFiles files = SetupFiles::inFolder(dir.path());
        const auto checked = SetupRestore::check(archive, files);
        QVERIFY2(checked.ok(), reasonOf(checked).constData());
        const auto safetyCopy = SetupRestore::apply(*checked, files, m_now);
        QVERIFY2(safetyCopy.ok(), reasonOf(safetyCopy).constData());
        const QString path = FolderFiles(dir.path()).ledger();
        QCOMPARE(readBytes(path), readBytes(earlierPath));
        const auto opened = Ledger::openForWriting(path);
        QVERIFY(opened);
        QVERIFY2(opened->movedTo.isEmpty(), qPrintable(opened->movedBecause));
        QCOMPARE(opened->ledger->attempts()->size(), 3);
        LedgerStranger reader(path, QStringLiteral("upgraded"));
        QCOMPARE(reader.rows("PRAGMA user_version"), QStringList {QString::number(Ledger::schemaVersion())});
    }

    // Restore refuses these before it touches the folder, and says why.
    void hostileArchivesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QString>("reason");

        QTemporaryDir source;
        QVERIFY(makeSetup(source.path(), 5));
        const QList<TestEntry> good = goodEntries(source.path());
        const QByteArray goodZip = zipOf(good);
        QVERIFY(!goodZip.isEmpty());

        QTest::newRow("not a zip") << QByteArray("PK\x03\x04 this is no archive") << "is not a zip archive";
        QTest::newRow("empty file") << QByteArray() << "is not a zip archive";
        QTest::newRow("cut short") << goodZip.left(goodZip.size() / 2) << "is not a zip archive";
        QByteArray corrupted = goodZip;
        corrupted[60] = char(corrupted.at(60) ^ 0x55); // inside List.txt's deflated data
        QTest::newRow("damaged data") << corrupted << "\"List.txt\" is damaged";
        QTest::newRow("climbs out with ../")
            << zipOf(with(good, {"../x", "x"})) << "\"../x\" leads outside the program folder";
        QTest::newRow("climbs out inside a name")
            << zipOf(with(good, {"Backups/../../List.txt", "x"})) << "leads outside the program folder";
        QTest::newRow("absolute path") << zipOf(with(good, {"/tmp/List.txt", "x"})) << "leads outside";
        QTest::newRow("backslashes") << zipOf(with(good, {"..\\Profile1.txt", "x"})) << "leads outside";
        QTest::newRow("drive letter") << zipOf(with(good, {"C:List.txt", "x"})) << "leads outside";
        QTest::newRow("a name of no set-up")
            << zipOf(with(good, {"notes.txt", "x"})) << "\"notes.txt\" is not a file of the set-up";
        // A refusal of a name says which names a backup holds.
        QTest::newRow("a name of no set-up, the names it takes")
            << zipOf(with(good, {"notes.txt", "x"}))
            << "List.txt, Profile1.txt, Profile2.txt, Profile3.txt, Profile4.txt, Profile5.txt, "
               "Profile6.txt, "
               "Profile7.txt, Profile8.txt, Profile9.txt, Profile10.txt, Tikvora.INI, TikvoraText.ini, "
               "Tikvora.Log, Plan.ini, Tikvora.db.";
        // The plan and the list through their own readers: a plan the plan's
        // reader refuses used to restore, and fail every nightly send after.
        QTest::newRow("a plan of an unknown section")
            << zipOf(with(good, {"Plan.ini", "[Bogus]\r\n"}))
            << "\"Plan.ini\" cannot be used: File \"Plan.ini\", line 1: unknown section [Bogus]";
        QTest::newRow("a plan above the plan's limit")
            << zipOf(with(good, {"Plan.ini", "[Plan]\r\n" + QByteArray(628796 - 8, ';')}))
            << "\"Plan.ini\" declares 628796 bytes; at most 262144 are allowed";
        QTest::newRow("a list too short for a row") << zipOf(with(good, {"List.txt", "1\r\n2\r\n3"}))
                                                    << "\"List.txt\" cannot be used: " +
                PlatformMessages::cannotOpenFile("List.txt", Wording::format(ListTooShort, {"3"}));
        QTest::newRow("a subfolder") << zipOf(with(good, {"sub/List.txt", "x"}))
                                     << "is not a file of the set-up";
        QTest::newRow("name in other letters")
            << zipOf(with(good, {"list.txt", "x"})) << "\"list.txt\" is not a file of the set-up";
        QTest::newRow("a file twice")
            << zipOf(good + QList<TestEntry> {good.first()}) << "holds \"List.txt\" twice";
        QTest::newRow("a profile missing")
            << zipOf(without(good, "Profile7.txt")) << "lacks \"Profile7.txt\"";
        QTest::newRow("the text table missing")
            << zipOf(without(good, "TikvoraText.ini")) << "lacks \"TikvoraText.ini\"";
        QTest::newRow("only the list") << zipOf({good.first()}) << "lacks \"Profile1.txt\"";
        QTest::newRow("an archive without entries") << zipOf({}) << "is not a zip archive";
        // Declared sizes are refused before a byte is unpacked: nothing of
        // the gigabyte is ever written.
        QTest::newRow("declares 1 GB")
            << zipOf(with(good, {"Tikvora.Log", QByteArray(100, 'x'), true, 1ULL << 30}))
            << "\"Tikvora.Log\" declares 1073741824 bytes; at most 10240000 are allowed";
        QTest::newRow("2 MB of zeros in a profile")
            << zipOf(with(good, {"Profile3.txt", QByteArray(2 * 1024 * 1024, '\0')}))
            << "\"Profile3.txt\" declares 2097152 bytes; at most 65536 are allowed";
        QTest::newRow("holds more than it declares")
            << zipOf(with(good, {"List.txt", QByteArray(1000, 'x'), true, 10, false}))
            << "\"List.txt\" is damaged";
        QTest::newRow("a profile that stops part-way")
            << zipOf(with(good, {"Profile3.txt", readBytes(source.filePath("Profile3.txt")).left(300)}))
            << "\"Profile3.txt\" cannot be used: File \"Profile3.txt\", line";
        QByteArray wordInNumber = readBytes(source.filePath("Profile4.txt"));
        const qsizetype brightness = wordInNumber.indexOf("\r\n40\r\n"); // profile 4's brightness
        QVERIFY(brightness > 0);
        wordInNumber.replace(brightness, 6, "\r\nforty\r\n");
        QTest::newRow("text where a profile needs a number")
            << zipOf(with(good, {"Profile4.txt", wordInNumber}))
            << "\"Profile4.txt\" cannot be used: File \"Profile4.txt\", line";
        QTest::newRow("a text table without its section")
            << zipOf(with(good, {"TikvoraText.ini", "[OTHER]\r\nT0=x\r\n"}))
            << "\"TikvoraText.ini\" cannot be used: " +
                PlatformMessages::cannotOpenFile("TikvoraText.ini", Wording::format(NoTextSection, {"MAIN"}));
        // The ledger: within its limit, a whole database, this program's.
        const QByteArray ledger = ledgerBytes(3000);
        QVERIFY(!ledger.isEmpty());
        QTest::newRow("a ledger declaring 1 GB")
            << zipOf(with(good, {"Tikvora.db", QByteArray(100, 'x'), true, 1ULL << 30}))
            << "\"Tikvora.db\" declares 1073741824 bytes; at most 268435456 are allowed";
        QTest::newRow("a ledger that is not a database")
            << zipOf(with(good, {"Tikvora.db", QByteArray(8192, 'x')}))
            << "\"Tikvora.db\" cannot be used: Tikvora.db";
        QByteArray torn = ledger;
        // A table page's cell count, far beyond what the page holds.
        const qsizetype pageSize = (quint8(ledger.at(16)) << 8) | quint8(ledger.at(17));
        torn[3 * pageSize + 3] = char(0x7f);
        QTest::newRow("a ledger that fails its integrity check")
            << zipOf(with(good, {"Tikvora.db", torn}))
            << "\"Tikvora.db\" cannot be used: Tikvora.db: integrity check: ";
        QTest::newRow("a ledger cut short")
            << zipOf(with(good, {"Tikvora.db", ledger.left(ledger.size() / 2)}))
            << "\"Tikvora.db\" cannot be used: Tikvora.db";
        QTest::newRow("another program's database")
            << zipOf(with(good,
                          {"Tikvora.db",
                           ledgerBytes(0, {"DROP TABLE attempts", "CREATE TABLE attempts (what TEXT)"})}))
            << "\"Tikvora.db\" cannot be used: Tikvora.db: It is not a history of this program (table "
               "attempts).";
        QTest::newRow("a ledger with a trigger")
            << zipOf(with(
                   good,
                   {"Tikvora.db",
                    ledgerBytes(
                        10, {"CREATE TRIGGER t AFTER INSERT ON attempts BEGIN DELETE FROM clocks; END"})}))
            << "\"Tikvora.db\" cannot be used: Tikvora.db: It is not a history of this program (trigger t).";
        QTest::newRow("a ledger with a view")
            << zipOf(with(good, {"Tikvora.db", ledgerBytes(10, {"CREATE VIEW v AS SELECT 1"})}))
            << "(view v)";
        const int newer = Ledger::schemaVersion() + 1;
        QTest::newRow("a ledger of a newer layout")
            << zipOf(with(
                   good,
                   {"Tikvora.db", ledgerBytes(10, {QStringLiteral("PRAGMA user_version = %1").arg(newer)})}))
            << QStringLiteral("(layout %1)").arg(newer);
        // A list read back could not be saved once a send adds its statuses.
        QTest::newRow("a list without room for its statuses")
            << zipOf(with(good, {"List.txt", QByteArray("\n\n\n\n\n").repeated(500000)}))
            << "\"List.txt\" cannot be used: Cannot open file \"List.txt\". " + DeviceList::noRoomToSave();
    }
    void hostileArchivesChangeNothing()
    {
        QFETCH(QByteArray, archive);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(makeSetup(dir.path(), 6));
        const QString path = dir.filePath("hostile.zip");
        QVERIFY(writeBytes(path, archive));
        const auto before = tree(dir.path());

        const auto checked = SetupRestore::check(path, SetupFiles::inFolder(dir.path()));
        QVERIFY(!checked.ok());
        QVERIFY2(checked.error().message.contains(reason), qPrintable(checked.error().message));
        QVERIFY(tree(dir.path()) == before);
        QVERIFY(!QFile::exists(dir.filePath("x")) && !QFile::exists(dir.filePath("../x")));
    }

    // Archives an administrator's zip tool makes of a program folder: of its
    // contents or of the folder itself, taken while the program ran (the
    // ledger's write-ahead log and its index, the lock) and after a restore
    // (Backups/). The set-up is restored; the rest is left alone, and the
    // ledger's transactions still in its log come with it.
    void archivesOfAZipTool_data()
    {
        QTest::addColumn<bool>("leadingFolder");
        QTest::newRow("zip -r of the folder's contents") << false;
        QTest::newRow("zip -r of the folder") << true;
    }
    void archivesOfAZipTool()
    {
        QFETCH(bool, leadingFolder);
        QTemporaryDir source;
        const QString folder = source.filePath("Hodiny");
        QVERIFY(QDir().mkpath(folder + "/Backups"));
        QVERIFY(makeSetup(folder, 7));
        QVERIFY(writeBytes(folder + "/Backups/Tikvora-20260101-000000.zip", zipOf(goodEntries(folder))));
        QVERIFY(writeBytes(folder + "/Tikvora.lock", "4242\nTikvora\nhala\n"));
        QString archive = source.filePath("a.zip");
        {
            // The ledger open, its last attempts still in its write-ahead log.
            auto opened = Ledger::openForWriting(FolderFiles(folder).ledger());
            QVERIFY(opened);
            QVERIFY(LedgerFixture::appendDeliveries(*opened->ledger, 1, 0, 5));
            QVERIFY(QFileInfo(folder + "/Tikvora.db-wal").size() > 0);
            QProcess zip;
            zip.setWorkingDirectory(leadingFolder ? source.path() : folder);
            zip.start("zip",
                      leadingFolder ? QStringList {"-q", "-r", archive, "Hodiny"}
                                    : QStringList {"-q", "-r", archive, "."});
            QVERIFY(zip.waitForFinished(10000));
            QCOMPARE(zip.exitCode(), 0);
        }
        QVERIFY(QFile::exists(archive));

        QTemporaryDir dir;
        QVERIFY(makeSetup(dir.path(), 8));
        const SetupFiles files = SetupFiles::inFolder(dir.path());
        const auto checked = SetupRestore::check(archive, files);
        QVERIFY2(checked.ok(), reasonOf(checked).constData());
        QVERIFY(!checked->files().contains("Tikvora.lock"));
        const auto safetyCopy = SetupRestore::apply(*checked, files, m_now);
        QVERIFY2(safetyCopy.ok(), reasonOf(safetyCopy).constData());
        for (const char *name : {"List.txt", "Profile3.txt", "TikvoraText.ini", "Tikvora.INI"})
            QCOMPARE(readBytes(dir.filePath(name)), readBytes(QDir(folder).filePath(name)));
        QCOMPARE(LedgerFixture::attemptsIn(FolderFiles(dir.path()).ledger()), 5);
        QVERIFY(!QFile::exists(dir.filePath("Tikvora.lock")));
        QVERIFY(!QFile::exists(dir.filePath("Tikvora.db-wal")));
    }

    // With no file at the path the message is about opening it, unlike the "is not a zip archive"
    // given for content that cannot be read as one.
    void archiveThatCannotBeOpenedIsThePlatformError()
    {
        QTemporaryDir dir;
        const auto checked = SetupRestore::check(dir.filePath("none.zip"), SetupFiles::inFolder(dir.path()));
        QVERIFY(!checked.ok());
        QVERIFY2(checked.error().message.startsWith("Cannot open file"), qPrintable(checked.error().message));
    }

    // When a file cannot be staged, no file is replaced at all, and the
    // error says so: the staged ones are gone again and no journal is left.
    void failureWhileStagingChangesNothing()
    {
        QTemporaryDir dir;
        QVERIFY(makeSetup(dir.path(), 7));
        const QString archive = dir.filePath("b.zip");
        QVERIFY(SetupBackup::write(SetupFiles::inFolder(dir.path()), archive, false).ok());
        QVERIFY(makeSetup(dir.path(), 8));
        // The settings file is staged after the list and the profiles; a
        // folder in the place of its staged copy refuses it, whoever runs
        // the test.
        const QString staged = ReplacementJournal::stagedName("Tikvora.INI");
        QVERIFY(QDir(dir.path()).mkdir(staged));
        const SetupFiles files = SetupFiles::inFolder(dir.path());
        const auto before = tree(dir.path());

        const auto checked = SetupRestore::check(archive, files);
        QVERIFY2(checked.ok(), reasonOf(checked).constData());
        const auto applied = SetupRestore::apply(*checked, files, m_now);
        QVERIFY(!applied.ok());
        QVERIFY2(applied.error().message.contains(staged), qPrintable(applied.error().message));
        QVERIFY2(applied.error().message.contains("No file was replaced"),
                 qPrintable(applied.error().message));
        auto after = tree(dir.path());
        QCOMPARE(after.erase("Backups/Tikvora-20240517-143005.zip"), std::size_t(1));
        QCOMPARE(after.erase("Backups"), std::size_t(1));
        QVERIFY(after == before);
    }

    // A restore cut short after its journal is finished by the next opening
    // of the folder; one cut short before it is undone. Either way no staged
    // file or journal is left.
    void restoreCutShortIsFinishedOrUndone_data()
    {
        QTest::addColumn<bool>("journalWritten");
        QTest::newRow("before the journal") << false;
        QTest::newRow("after the journal") << true;
    }
    void restoreCutShortIsFinishedOrUndone()
    {
        QFETCH(bool, journalWritten);
        QTemporaryDir dir;
        QVERIFY(makeSetup(dir.path(), 7));
        const auto oldTree = tree(dir.path());
        QTemporaryDir other;
        QVERIFY(makeSetup(other.path(), 8));
        const auto newTree = tree(other.path());
        // The state a kill leaves: every file staged, the list already
        // renamed when the journal was written.
        QByteArray journal = "Tikvora replacement 1\n";
        for (auto it = newTree.begin(); it != newTree.end(); ++it) {
            QVERIFY(writeBytes(dir.filePath(ReplacementJournal::stagedName(it->first)), it->second));
            journal += "replace " + it->first.toUtf8() + "\n";
        }
        if (journalWritten) {
            QVERIFY(writeBytes(dir.filePath("List.txt"), newTree.at("List.txt")));
            QVERIFY(QFile::remove(dir.filePath(ReplacementJournal::stagedName("List.txt"))));
            QVERIFY(writeBytes(dir.filePath(ReplacementJournal::kFileName), journal));
        }
        QStringList names;
        for (const auto &entry : newTree)
            names << entry.first;
        const auto recovered = ReplacementJournal::recover(dir.path(), names);
        QVERIFY(recovered.ok());
        QCOMPARE(*recovered,
                 journalWritten ? ReplacementJournal::Recovery::Finished
                                : ReplacementJournal::Recovery::Undone);
        QVERIFY(tree(dir.path()) == (journalWritten ? newTree : oldTree));
    }

    // A backup that could not be restored is not written.
    void backupRefusesASetUpItCouldNotRestore_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("withLog");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a profile missing") << "remove Profile9.txt" << false << "Profile9.txt";
        QTest::newRow("the list missing") << "remove List.txt" << false << "List.txt";
        QTest::newRow("a profile that stops part-way")
            << "cut Profile2.txt" << false << "Profile2.txt\", line";
        QTest::newRow("a log beyond its limit")
            << "grow Tikvora.Log" << true << "It is larger than 10,240,000 bytes";
        QTest::newRow("a ledger that is not a database") << "spoil Tikvora.db" << false << "Tikvora.db";
    }
    void backupRefusesASetUpItCouldNotRestore()
    {
        QFETCH(QString, damage);
        QFETCH(bool, withLog);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(makeSetup(dir.path(), 9));
        const QString what = damage.section(' ', 0, 0);
        const QString file = dir.filePath(damage.section(' ', 1));
        if (what == "remove")
            QVERIFY(QFile::remove(file));
        else if (what == "cut")
            QVERIFY(writeBytes(file, readBytes(file).left(200)));
        else if (what == "spoil")
            QVERIFY(writeBytes(file, QByteArray(8192, 'x')));
        else
            QVERIFY(writeBytes(file, QByteArray(TransferLog::kMaxBytes + 1, 'x')));

        const QString archive = dir.filePath("b.zip");
        const auto written = SetupBackup::write(SetupFiles::inFolder(dir.path()), archive, withLog);
        QVERIFY(!written.ok());
        QVERIFY2(written.error().message.contains(reason), qPrintable(written.error().message));
        QVERIFY(!QFile::exists(archive));
    }

    // Every member is a regular file with mode 0644, made by Unix, in the
    // operator's backup and in a restore's safety copy: Info-ZIP's unzip
    // then extracts files their owner can read and write, not mode 0000.
    void membersAreReadableFilesForUnzip_data()
    {
        QTest::addColumn<bool>("safetyCopy");
        QTest::newRow("backup") << false;
        QTest::newRow("safety copy") << true;
    }
    void membersAreReadableFilesForUnzip()
    {
        QFETCH(bool, safetyCopy);
        QTemporaryDir dir;
        QVERIFY(makeSetup(dir.path(), 5));
        const SetupFiles files = SetupFiles::inFolder(dir.path());
        QString archive = dir.filePath("b.zip");
        QVERIFY(SetupBackup::write(files, archive, true).ok());
        if (safetyCopy) {
            const auto checked = SetupRestore::check(archive, files);
            QVERIFY2(checked.ok(), reasonOf(checked).constData());
            const auto copy = SetupRestore::apply(*checked, files, m_now);
            QVERIFY2(copy.ok(), reasonOf(copy).constData());
            archive = *copy;
        }

        // The archive's own attributes.
        constexpr quint16 kMadeByUnix = 3;
        constexpr quint32 kRegularFile0644 = 0100644;
        QuaZip zip(archive);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        const QList<QuaZipFileInfo64> members = zip.getFileInfoList64();
        QCOMPARE(members.size(), 14);
        for (const QuaZipFileInfo64 &member : members) {
            QVERIFY2(member.versionCreated >> 8 == kMadeByUnix, qPrintable(member.name));
            QVERIFY2(
                member.externalAttr >> 16 == kRegularFile0644,
                qPrintable(QStringLiteral("%1: %2").arg(member.name).arg(member.externalAttr >> 16, 0, 8)));
        }
        zip.close();

        // And what a standard tool makes of them.
        const QString unzip = QStandardPaths::findExecutable("unzip");
        QVERIFY2(!unzip.isEmpty(), "unzip is not installed (scripts/install-deps.sh)");
        QTemporaryDir out;
        QProcess process;
        process.start(unzip, {"-q", archive, "-d", out.path()});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const QFileDevice::Permissions expected = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
            QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const QFileDevice::Permissions shown = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
            QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QStringList extracted = setupNames() << "Tikvora.Log";
        for (const QString &name : extracted) {
            const QFileInfo file(out.filePath(name));
            QVERIFY2(file.isFile(), qPrintable(name));
            QVERIFY2((file.permissions() & shown) == expected, qPrintable(name));
            QCOMPARE(readBytes(file.filePath()), readBytes(dir.filePath(name)));
        }
    }

    void aSetUpWithoutSettingsOrLogIsBackedUp()
    {
        QTemporaryDir dir;
        QVERIFY(makeSetup(dir.path(), 1, false));
        QVERIFY(QFile::remove(dir.filePath("Tikvora.INI")));
        const QString archive = dir.filePath("b.zip");
        // The log is asked for although the folder has none, and that is not an error.
        QVERIFY(SetupBackup::write(SetupFiles::inFolder(dir.path()), archive, true).ok());
        ZipReader reader(archive);
        QVERIFY(reader.open().ok());
        // The list, ten profiles and the text table.
        QCOMPARE(reader.entries()->size(), 12);
    }
};

// Runs the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestSetupBackup)
#include "TestSetupBackup.moc"
