#include "backup/SetupFiles.h"
#include "devices/DeviceList.h"
#include "ledger/Ledger.h"
#include "plan/PlanFile.h"
#include "platform/FolderFiles.h"
#include "platform/TextCodec.h"
#include "platform/Wording.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "settings/Settings.h"
#include "texts/TextTable.h"
#include "transfer/ProgramFolder.h"
#include "transfer/TransferLog.h"

#include "support/EarlierLedger.h"
#include "support/TestFiles.h"
#include "support/TransferFixture.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

using TestFiles::readBytes;
using TestFiles::writeBytes;

// What a restore takes of an archive's file, and tikvora-cli check of the
// folder's, is what the program itself reads: the same bytes, put in a
// folder under the file's name and read by the function that the window's
// start and the commands call, are taken by all or refused by all, and a
// refusal names the file. The one exception is named in its case.
class TestReadersAgree : public QObject
{
    Q_OBJECT

public:
    using Kind = SetupFiles::Kind;

private:
    static QString otherFixture(const QString &path) { return QStringLiteral(SOURCE_DIR "/tests/") + path; }

    static const SetupFiles::Member &memberOf(const SetupFiles &files, Kind kind)
    {
        for (const SetupFiles::Member &member : files.members()) {
            if (member.kind == kind)
                return member;
        }
        return files.members().constFirst();
    }

    static qint64 limitOf(Kind kind)
    {
        const SetupFiles files = SetupFiles::inFolder(QStringLiteral("/p"));
        return memberOf(files, kind).maxBytes;
    }

    // `bytes` padded with `filler` lines to exactly `size` bytes.
    static QByteArray padded(QByteArray bytes, qint64 size, char comment = ';')
    {
        const qint64 room = size - bytes.size() - 3;
        if (room < 0)
            return bytes;
        bytes += comment + QByteArray(room, 'x') + "\r\n";
        return bytes;
    }

    static QByteArray profileBytes(const QStringList &lines)
    {
        const auto bytes = TextCodec::toAnsi(TextFile::joinLines(lines));
        return bytes ? *bytes : QByteArray();
    }

    static QByteArray validPlan()
    {
        return "[Plan]\r\nHolidays=1\r\nAutoSend=00:05\r\n[Saturday]\r\n1=9\r\n[Holiday]\r\n*=10\r\n";
    }

    // A ledger file's bytes as `make` leaves it at `path`, closed.
    template<typename Make> static QByteArray ledgerBytes(Make make)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tikvora.db"));
        if (!make(path))
            return {};
        return readBytes(path);
    }

    struct Reading
    {
        bool taken = false;
        QString error;
    };

    // tikvora-cli check's reading, then the program's own, of the folder's
    // file of `kind` holding `bytes`.
    static std::pair<Reading, Reading> folderReads(Kind kind, const QByteArray &bytes)
    {
        QTemporaryDir dir;
        const FolderFiles files(dir.path());
        const SetupFiles setup(files);
        const SetupFiles::Member &member = memberOf(setup, kind);
        if (!writeBytes(member.path, bytes))
            return {};
        const auto checked = SetupFiles::checkInFolder(member);
        return {checked ? Reading {true, {}} : Reading {false, checked.error().message},
                programReads(files, kind, member.path)};
    }

    static Reading programReads(const FolderFiles &files, Kind kind, const QString &path)
    {
        const auto outcome = [](const auto &result) {
            return result ? Reading {true, {}} : Reading {false, result.error().message};
        };
        switch (kind) {
        case Kind::DeviceList: {
            DeviceList list;
            return outcome(list.loadExisting(path, TextTable::builtIn()));
        }
        case Kind::Profile: {
            const auto read = ProfileFile::read(path, Profile::defaults());
            return read.error ? Reading {false, read.error->message} : Reading {true, {}};
        }
        case Kind::Settings:
            return outcome(Settings::load(path));
        case Kind::Texts: {
            const auto uninstall = qScopeGuard([] { Wording::install({}); });
            return outcome(ProgramFolder::readTexts(files, ProgramFolder::Texts::MustRead));
        }
        case Kind::Plan:
            return outcome(PlanFile::load(path));
        case Kind::Log:
            // The log viewer; a run only puts lines in front of the log.
            return outcome(TransferLog::read(path));
        case Kind::Ledger: {
            // The window's reading of the clocks' states, and a run's
            // opening of it, which moves aside what it cannot use.
            const auto reading = Ledger::openForReading(path);
            const bool readable = reading && (!*reading || (*reading)->clocks());
            const auto opened = Ledger::openForWriting(path);
            if (readable != (opened && opened->movedTo.isEmpty()))
                return {false, QStringLiteral("the ledger's reader and writer disagree")};
            if (!opened)
                return {false, opened.error().message};
            if (!opened->movedTo.isEmpty())
                return {false, opened->movedTo + QStringLiteral(": ") + opened->movedBecause};
            return {true, {}};
        }
        }
        return {};
    }

    // What a restore takes of an archive's member of `kind`: within its
    // limit, then through its reader.
    static Reading restoreTakes(Kind kind, const QByteArray &bytes, const QString &name)
    {
        if (bytes.size() > limitOf(kind))
            return {false, name + QStringLiteral(": too large")};
        const auto usable = SetupFiles::checkReadable(kind, bytes, name);
        return usable ? Reading {true, {}} : Reading {false, usable.error().message};
    }

private slots:
    void restoreTakesWhatTheProgramReads_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("taken");
        // Refused by a restore (and check) although the program reads it.
        QTest::addColumn<bool>("restoreStricter");

        const QStringList defaults = Profile::defaults().toLines();

        QTest::newRow("list of an original program")
            << Kind::DeviceList << readBytes(otherFixture("devices/fixtures/one-clock-ansi.txt")) << true
            << false;
        QTest::newRow("list in UTF-8 with a mark")
            << Kind::DeviceList << readBytes(otherFixture("devices/fixtures/utf8-mark.txt")) << true << false;
        QTest::newRow("empty list") << Kind::DeviceList << QByteArray() << true << false;
        // Too short for its header row, it reads as a new list without a clock,
        // as the original program's did; put in place by a restore, it would
        // replace the operator's list with none, so restore refuses it.
        QTest::newRow("list of 1, 2, 3") << Kind::DeviceList << QByteArray("1\r\n2\r\n3") << true << true;
        QTest::newRow("list at its limit, no room to save")
            << Kind::DeviceList << QByteArray(limitOf(Kind::DeviceList), 'x') << false << false;
        QTest::newRow("list one byte over its limit")
            << Kind::DeviceList << QByteArray(limitOf(Kind::DeviceList) + 1, 'x') << false << false;

        QTest::newRow("profile of an original program")
            << Kind::Profile << readBytes(otherFixture("cli/fixtures/worked-example.txt")) << true << false;
        QTest::newRow("default profile") << Kind::Profile << profileBytes(defaults) << true << false;
        QTest::newRow("profile that stops part-way")
            << Kind::Profile << profileBytes(defaults.mid(0, 60)) << false << false;
        QTest::newRow("profile at its limit")
            << Kind::Profile << padded(profileBytes(defaults), limitOf(Kind::Profile), 'x') << true << false;
        QTest::newRow("profile one byte over its limit")
            << Kind::Profile << padded(profileBytes(defaults), limitOf(Kind::Profile) + 1, 'x') << false
            << false;

        const QByteArray settings = "[PC]\r\nPort=10001\r\n";
        QTest::newRow("settings") << Kind::Settings << settings << true << false;
        QTest::newRow("settings of no bytes") << Kind::Settings << QByteArray() << true << false;
        QTest::newRow("settings of random bytes")
            << Kind::Settings << QByteArray("\x00\xff\x13[", 4) << true << false;
        QTest::newRow("settings in UTF-16 with an odd byte count")
            << Kind::Settings << QByteArray("\xff\xfe[\0P\0C\0]\0x", 11) << true << false;
        QTest::newRow("settings at its limit")
            << Kind::Settings << padded(settings, limitOf(Kind::Settings)) << true << false;
        QTest::newRow("settings one byte over its limit, an unreadable INI")
            << Kind::Settings << padded(settings, limitOf(Kind::Settings) + 1) << false << false;

        const QByteArray original = TransferFixture::originalTexts();
        QTest::newRow("texts of an original program (T0 to T99)") << Kind::Texts << original << true << false;
        QTest::newRow("texts as delivered")
            << Kind::Texts << readBytes(TransferFixture::deliveredTexts()) << true << false;
        QTest::newRow("texts without their section")
            << Kind::Texts << QByteArray("[Other]\r\nT0=Tikvora\r\n") << false << false;
        QTest::newRow("texts of no bytes") << Kind::Texts << QByteArray() << false << false;
        QTest::newRow("texts at their limit")
            << Kind::Texts << padded(original, limitOf(Kind::Texts)) << true << false;
        QTest::newRow("texts one byte over their limit")
            << Kind::Texts << padded(original, limitOf(Kind::Texts) + 1) << false << false;

        QTest::newRow("plan") << Kind::Plan << validPlan() << true << false;
        QTest::newRow("plan of no bytes") << Kind::Plan << QByteArray() << true << false;
        QTest::newRow("plan [Bogus]") << Kind::Plan << QByteArray("[Bogus]\r\n") << false << false;
        QTest::newRow("plan with 1=9 and 01=8")
            << Kind::Plan << QByteArray("[Plan]\r\n[Saturday]\r\n1=9\r\n01=8\r\n") << false << false;
        QTest::newRow("plan at its limit")
            << Kind::Plan << padded(validPlan(), limitOf(Kind::Plan)) << true << false;
        QTest::newRow("plan one byte over its limit")
            << Kind::Plan << padded(validPlan(), limitOf(Kind::Plan) + 1) << false << false;

        const QByteArray log = "01.01.2025 10:00:00 -> starý\r\n";
        QTest::newRow("log") << Kind::Log << log << true << false;
        // Every byte decodes in the 8-bit code page, and a malformed
        // sequence after a mark shows as a replacement character.
        QTest::newRow("log of malformed UTF-8")
            << Kind::Log << QByteArray("\xef\xbb\xbf\xc3\x28\xff\r\n") << true << false;
        QTest::newRow("log at its limit")
            << Kind::Log << padded(log, limitOf(Kind::Log), 'x') << true << false;
        QTest::newRow("log one byte over its limit")
            << Kind::Log << padded(log, limitOf(Kind::Log) + 1, 'x') << false << false;

        QTest::newRow("ledger of this program") << Kind::Ledger << ledgerBytes([](const QString &path) {
            const auto opened = Ledger::openForWriting(path);
            return opened && opened->movedTo.isEmpty();
        }) << true << false;
        QTest::newRow("ledger of the earlier layout") << Kind::Ledger << ledgerBytes([](const QString &path) {
            return EarlierLedger::makeLayoutOne(path);
        }) << true << false;
        // An SQLite database of no bytes: a ledger whose first run ended
        // before it made its tables.
        QTest::newRow("ledger of no bytes") << Kind::Ledger << QByteArray() << true << false;
        QTest::newRow("ledger of garbage")
            << Kind::Ledger << QByteArray("SQLite format 3").append(QByteArray(4096, '\x5a')) << false
            << false;
        QTest::newRow("ledger of another program") << Kind::Ledger << ledgerBytes([](const QString &path) {
            LedgerStranger stranger(path);
            return stranger.exec(QStringLiteral("CREATE TABLE notes (text TEXT)"));
        }) << false << false;
    }
    void restoreTakesWhatTheProgramReads()
    {
        QFETCH(Kind, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, taken);
        QFETCH(bool, restoreStricter);

        const SetupFiles files = SetupFiles::inFolder(QStringLiteral("/p"));
        const QString name = memberOf(files, kind).entryName;
        const auto [check, program] = folderReads(kind, bytes);
        const Reading restore = restoreTakes(kind, bytes, name);
        QVERIFY2(program.taken == taken, qPrintable("the program: " + program.error));
        QVERIFY2(restore.taken == (taken && !restoreStricter), qPrintable("restore: " + restore.error));
        QVERIFY2(check.taken == restore.taken, qPrintable("check: " + check.error));
        if (!program.taken)
            QVERIFY2(program.error.contains(name), qPrintable(program.error));
        if (!restore.taken)
            QVERIFY2(restore.error.contains(name), qPrintable(restore.error));
        if (!check.taken)
            QVERIFY2(check.error.contains(name), qPrintable(check.error));
    }
};

QTEST_GUILESS_MAIN(TestReadersAgree)
#include "TestReadersAgree.moc"
