#include "plan/ExpectedProfile.h"

#include "devices/DeviceRecord.h"
#include "plan/PlanFile.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/ClockStates.h"

#include <QHash>
#include <QTest>

#include <vector>

// What a row's clocks should hold on a date, and that the clocks' states
// measure them against exactly that.
class TestExpectedProfile : public QObject
{
    Q_OBJECT

private:
    const TextTable m_texts = TextTable::load(QStringLiteral(PORTABLE_DIR "/TikvoraText.ini"));

    // Saturdays and holidays turn profile 1 into 9 and 10, the holidays
    // over New Year turn profile 3 into 8; profile 2 is never mapped.
    static WeekPlan plan()
    {
        const auto parsed = PlanFile::fromBytes("[Saturday]\r\n1=9\r\n"
                                                "[Holiday]\r\n1=10\r\n"
                                                "[Period1]\r\nName=Vianoce\r\nFrom=2026-12-23\r\n"
                                                "To=2027-01-07\r\n3=8\r\n",
                                                QStringLiteral("Plan.ini"));
        return parsed ? *parsed : WeekPlan();
    }

    // "<day>: Profil <usual>", with " → Profil <profile>" where it changes.
    QString reason(const QString &day, int usual, int profile) const
    {
        QString text = day + QStringLiteral(": ") + m_texts.profileName(usual);
        if (profile != usual)
            text += QStringLiteral(" \u2192 ") + m_texts.profileName(profile);
        return text;
    }

    QString weekday(int weekday) const { return m_texts.entry(FirstWeekdayName + weekday - 1); }
    QString holiday(int index) const { return m_texts.entry(HolidayNames).split(u'|').at(index); }

private slots:
    void initTestCase() { QVERIFY(!plan().periods.isEmpty()); }

    void ofADate_data()
    {
        QTest::addColumn<bool>("withPlan");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("usual");
        QTest::addColumn<int>("profile");
        QTest::addColumn<QString>("reason");

        const QDate friday(2026, 12, 18);
        const QDate saturday(2026, 12, 19);
        const QDate labourDay(2026, 5, 1); // a Friday
        const QDate newYear(2027, 1, 1); // a holiday and a Friday, inside the period
        const QDate newYearsEve(2026, 12, 31);
        QTest::newRow("weekday, profile the plan maps elsewhere")
            << true << friday << 1 << 1 << reason(weekday(5), 1, 1);
        QTest::newRow("weekday, profile never mapped")
            << true << friday << 2 << 2 << reason(weekday(5), 2, 2);
        QTest::newRow("Saturday, mapped") << true << saturday << 1 << 9 << reason(weekday(6), 1, 9);
        QTest::newRow("Saturday, not mapped") << true << saturday << 2 << 2 << reason(weekday(6), 2, 2);
        QTest::newRow("holiday, mapped") << true << labourDay << 1 << 10 << reason(holiday(4), 1, 10);
        QTest::newRow("holiday, not mapped") << true << labourDay << 2 << 2 << reason(holiday(4), 2, 2);
        QTest::newRow("period, old year, mapped") << true << newYearsEve << 3 << 8 << reason("Vianoce", 3, 8);
        QTest::newRow("period over New Year, mapped") << true << newYear << 3 << 8 << reason("Vianoce", 3, 8);
        // The period wins over the holiday it holds: its rule keeps profile 1.
        QTest::newRow("period over New Year, not mapped")
            << true << newYear << 1 << 1 << reason("Vianoce", 1, 1);
        QTest::newRow("day after the period")
            << true << QDate(2027, 1, 8) << 3 << 3 << reason(weekday(5), 3, 3);
        QTest::newRow("no plan, a Saturday") << false << saturday << 1 << 1 << QString();
        QTest::newRow("no plan, in the period's days") << false << newYear << 3 << 3 << QString();
    }

    void ofADate()
    {
        QFETCH(bool, withPlan);
        QFETCH(QDate, date);
        QFETCH(int, usual);
        QFETCH(int, profile);
        QFETCH(QString, reason);

        const DeviceRecord row {7, "1", "10.0.0.1-2", m_texts.profileName(usual)};
        if (withPlan) {
            const ExpectedProfile expected = ExpectedProfile::of(row, date, plan(), m_texts);
            QCOMPARE(expected.usual, usual);
            QCOMPARE(expected.profile, profile);
            QCOMPARE(expected.reason, reason);
            QCOMPARE(expected.isChanged(), profile != usual);
        }

        // The states agree: a clock that holds the expected profile is up
        // to date, one that holds another (the usual one where the day
        // changes it, else any other) is out of date, and both say why.
        std::vector<QByteArray> fingerprints;
        for (int k = 1; k <= 10; ++k)
            fingerprints.push_back("profile " + QByteArray::number(k));
        const int other = profile != usual ? usual : usual % 10 + 1;
        QHash<QString, LedgerClock> known;
        for (const auto &[address, held] : {std::pair {QStringLiteral("10.0.0.1"), profile},
                                            std::pair {QStringLiteral("10.0.0.2"), other}}) {
            LedgerClock clock;
            clock.address = address;
            clock.lastResult = LedgerAttempt::Result::Delivered;
            clock.deliveredAt = QDateTime(QDate(2026, 1, 5), QTime(8, 0));
            clock.deliveredFingerprint = fingerprints.at(static_cast<std::size_t>(held - 1));
            known.insert(address, clock);
        }
        const QList<AddressState> states = withPlan
            ? ClockStates::of({row}, m_texts, fingerprints, known, plan(), date)
            : ClockStates::of({row}, m_texts, fingerprints, known);
        QCOMPARE(states.size(), 2);
        QCOMPARE(states.at(0).state, ClockState::UpToDate);
        QCOMPARE(states.at(1).state, ClockState::OutOfDate);
        for (const AddressState &state : states) {
            QCOMPARE(state.profileNumberNow, profile);
            QCOMPARE(state.reason, reason);
        }
    }

    // A name that is none of the ten profiles: nothing to expect, nothing to say.
    void unknownProfile()
    {
        const DeviceRecord row {1, "1", "10.0.0.1", QStringLiteral("Žiadny")};
        const ExpectedProfile expected = ExpectedProfile::of(row, QDate(2026, 12, 19), plan(), m_texts);
        QCOMPARE(expected.usual, 0);
        QCOMPARE(expected.profile, 0);
        QVERIFY(expected.reason.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestExpectedProfile)
#include "TestExpectedProfile.moc"
