/*
 * Compares the profile a clock holds with the one it should hold on a given day, and checks the
 * state, the names and the first differing ring that are reported. The folder, the texts and four
 * profiles are prepared once and then only read by the tests. One test hands over the held
 * profiles directly and runs in several interface languages; the other reads them from a folder in
 * which nothing was ever recorded as sent.
 */
#include "devices/DeviceList.h"
#include "plan/WeekPlan.h"
#include "platform/FolderFiles.h"
#include "platform/Wording.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "rings/HeldRings.h"
#include "texts/TextEntry.h"

#include "support/TransferFixture.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// Which clocks would ring otherwise than the profile they should hold: what
// each holds by the ledger against the day's expected profile.
class TestHeldRings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    TextTable m_texts;
    FleetRings::Profiles m_profiles;

    // Overwrites the first rows of the default schedule, one for each entry, with a start time and
    // a length; rows after them keep their defaults.
    static Profile profileWith(const QList<std::pair<const char *, int>> &entries, int volume = 5)
    {
        Profile profile = Profile::defaults();
        for (qsizetype at = 0; at < entries.size(); ++at) {
            ScheduleRow &row = profile.schedule.at(std::size_t(at));
            row.time = QLatin1String(entries.at(at).first);
            row.length = QString::number(entries.at(at).second);
        }
        // The siren settings are the same in all profiles made here, so two of them can differ
        // only in their schedule rows and in volume.
        profile.siren = {5, 5, 5, 0, 0, 10, 5, 10, 0, 0, 20, 0, 0, 0, 0};
        profile.volume = volume;
        return profile;
    }

private slots:
    void initTestCase()
    {
        m_texts = TransferFixture::texts();
        // The list has a single clock, assigned to profile 1, which makes profile 1 the expected
        // one in every row below.
        QVERIFY(TransferFixture::makeFolder(m_folder.path(), 1,
                                            {{"1", "192.168.1.10", "Hala", m_texts.profileName(1), ""}}));
        const FolderFiles files(m_folder.path());
        // Profile 2 rings as profile 1 does, only louder; profile 3 moves the second break.
        QVERIFY(ProfileFile::write(files.profile(1), profileWith({{"07:00", 10}, {"12:30", 30}})));
        QVERIFY(ProfileFile::write(files.profile(2), profileWith({{"07:00", 10}, {"12:30", 30}}, 9)));
        QVERIFY(ProfileFile::write(files.profile(3), profileWith({{"07:00", 10}, {"12:45", 30}})));
        QVERIFY(ProfileFile::write(files.profile(4), profileWith({{"07:00", 10}})));
        // Read only after the four files are written. Contents and errors are parallel and count
        // from 0, so profile 4 is found at index 3; a profile that could not be read has no
        // content but an error to show.
        m_profiles = FleetRings::readProfiles(m_texts, m_folder.path());
        for (int k = 1; k <= 4; ++k)
            QVERIFY2(m_profiles.content.at(std::size_t(k - 1)),
                     qPrintable(m_profiles.errors.at(std::size_t(k - 1))));
    }

    // The first ring that differs, as the rings window and tikvora-cli
    // rings show it: its kind and siren length as the profile editor words
    // them, in the installed table's words (the built-in Slovak for an
    // original program's file).
    void flagsWhatRingsOtherwise_data()
    {
        QTest::addColumn<int>("textFile");
        QTest::addColumn<int>("heldProfile"); // 0: never delivered
        QTest::addColumn<bool>("contentKnown");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("difference");
        using State = HeldRings::State;
        // The same six cases run for each of the three text tables, 18 rows in all, because the
        // difference is worded from the installed table and not from the one that named the
        // profiles.
        for (const auto file : {TransferFixture::TextsFile::Delivered, TransferFixture::TextsFile::English,
                                TransferFixture::TextsFile::Original}) {
            const TextTable t = TransferFixture::tableOf(file);
            const QString breakStart =
                t.entry(BreakStartLabel) + u' ' + Wording::fill(t.entry(SecondsFormat), {"1", "5"});
            const char *name = TransferFixture::nameOf(file);
            QTest::addRow("%s: it holds the expected profile", name)
                << int(file) << 1 << true << int(State::Same) << QString();
            // The morning break agrees in both profiles, so the first difference is the second
            // break. The held time stands left of the arrow and the expected one right: profile 3
            // has 12:45 where profile 1 has 12:30.
            QTest::addRow("%s: another profile that rings otherwise", name)
                << int(file) << 3 << true << int(State::Differs)
                << QStringLiteral("12:45 %1 → 12:30 %1").arg(breakStart);
            // Profile 4 has no second break, so the held side shows a dash in place of a ring.
            QTest::addRow("%s: another profile with fewer rings", name)
                << int(file) << 4 << true << int(State::Differs)
                << QStringLiteral("— → 12:30 %1").arg(breakStart);
            // Volume 9 against 5 is no difference: only the rings are compared.
            QTest::addRow("%s: another profile with the same rings", name)
                << int(file) << 2 << true << int(State::Same) << QString();
            // Profile 3 would differ, but without its recorded content the state must be Unknown
            // and no difference may be claimed.
            QTest::addRow("%s: content the ledger does not know", name)
                << int(file) << 3 << false << int(State::Unknown) << QString();
            QTest::addRow("%s: never sent", name)
                << int(file) << 0 << false << int(State::Nothing) << QString();
        }
    }
    void flagsWhatRingsOtherwise()
    {
        QFETCH(int, textFile);
        QFETCH(int, heldProfile);
        QFETCH(bool, contentKnown);
        QFETCH(int, state);
        QFETCH(QString, difference);
        TransferFixture::tableOf(TransferFixture::TextsFile(textFile)).installAsWording();
        // The installed wording is shared by the whole process. The guard puts it back even when a
        // failed check leaves the test early, so one row cannot change the language of the next.
        const auto restore = qScopeGuard([] { Wording::install({}); });
        DeviceList list;
        QVERIFY(list.loadExisting(FolderFiles(m_folder.path()).list(), m_texts));
        // Keyed by the clock's address. A clock never delivered to is simply absent from the hash,
        // which is what heldProfile 0 produces.
        QHash<QString, SendPreview::Holding> held;
        if (heldProfile > 0) {
            SendPreview::Holding holding;
            holding.profileName = m_texts.profileName(heldProfile);
            holding.held = contentKnown ? SendPreview::Held::Known : SendPreview::Held::Unknown;
            if (contentKnown)
                holding.content = m_profiles.content.at(std::size_t(heldProfile - 1));
            held.insert(QStringLiteral("192.168.1.10"), holding);
        }
        // An empty week plan leaves the clock on the profile the list assigns to it. The last
        // argument is the number of days, here a single one.
        const HeldRings found =
            HeldRings::of(list, WeekPlan {}, m_profiles, held, m_texts, QDate(2027, 1, 8), 1);
        QCOMPARE(found.clocks.size(), 1);
        const HeldRings::Clock &clock = found.clocks.first();
        QCOMPARE(clock.address, QStringLiteral("192.168.1.10"));
        QCOMPARE(clock.description, QStringLiteral("Hala"));
        QCOMPARE(int(clock.state), state);
        QCOMPARE(clock.firstDifference, difference);
        QCOMPARE(clock.expectedProfileName, m_texts.profileName(1));
        // The held profile's name is reported even when its content is unknown; it is empty only
        // if nothing was delivered.
        QCOMPARE(clock.heldProfileName, heldProfile > 0 ? m_texts.profileName(heldProfile) : QString());
        QCOMPARE(found.flagged().size(), state == int(HeldRings::State::Differs) ? 1 : 0);
    }

    // A folder without a ledger: every clock is one never delivered to.
    void readsNothingWithoutALedger()
    {
        DeviceList list;
        QVERIFY(list.loadExisting(FolderFiles(m_folder.path()).list(), m_texts));
        // A missing ledger is an empty result and not an error. One clock over two days gives two
        // entries, the second dated a day later.
        const auto found =
            HeldRings::read(list, WeekPlan {}, m_profiles, m_texts, m_folder.path(), QDate(2027, 1, 8), 2);
        QVERIFY2(found, found ? "" : qPrintable(found.error().message));
        QCOMPARE(found->clocks.size(), 2);
        QCOMPARE(int(found->clocks.at(1).state), int(HeldRings::State::Nothing));
        QCOMPARE(found->clocks.at(1).date, QDate(2027, 1, 9));
    }
};

QTEST_GUILESS_MAIN(TestHeldRings)
#include "TestHeldRings.moc"
