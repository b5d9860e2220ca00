#include "plan/PlanSend.h"

#include "devices/DeviceList.h"
#include "plan/PlanFile.h"
#include "platform/FolderFiles.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include "support/TestFiles.h"

#include <QHash>
#include <QTemporaryDir>
#include <QTest>

// A send by the week plan as the window and `tikvora-cli send --plan` take
// it: which rows go, the profile each gets and the line that says why.
class TestPlanSend : public QObject
{
    Q_OBJECT

private:
    // A Saturday that is no holiday.
    const QDate m_saturday {2026, 12, 19};
    const TextTable m_texts = TextTable::load(QStringLiteral(PORTABLE_DIR "/TikvoraText.ini"));
    DeviceList m_list;

    // Why the row of `address` with usual profile `usual` gets `profile`.
    QString reason(const QString &address, int usual, int profile) const
    {
        QString line = address + QStringLiteral("  ") + m_texts.entry(FirstWeekdayName + 5) +
            QStringLiteral(": ") + m_texts.profileName(usual);
        if (profile != usual)
            line += QStringLiteral(" \u2192 ") + m_texts.profileName(profile);
        return line;
    }

    // The profile each address is sent.
    static QHash<QString, QString> profilesOf(const PlanSend &send)
    {
        QHash<QString, QString> profiles;
        for (const DeviceRecord &record : send.records)
            profiles.insert(record.address, record.profileName);
        return profiles;
    }
    // Each address's line of `reasons`; a row without one is not there.
    static QHash<QString, QString> reasonsOf(const PlanSend &send, const QHash<quint64, QString> &reasons)
    {
        QHash<QString, QString> byAddress;
        for (const DeviceRecord &record : send.records) {
            if (reasons.contains(record.id))
                byAddress.insert(record.address, reasons.value(record.id));
        }
        return byAddress;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!m_texts.profileName(9).isEmpty());
        // The second row is not marked; the third names no profile of the ten.
        m_list.appendRecords({{"1", "127.0.0.1", "hala", m_texts.profileName(1), ""},
                              {"", "127.0.0.2", "sklad", m_texts.profileName(2), ""},
                              {"1", "127.0.0.3", "dvor", QStringLiteral("Vlastný"), ""}});
    }

    void takesTheRowsWithTheirReasons_data()
    {
        QTest::addColumn<bool>("markedOnly");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("every row") << false << QStringList {"127.0.0.1", "127.0.0.2", "127.0.0.3"};
        QTest::newRow("the marked rows") << true << QStringList {"127.0.0.1", "127.0.0.3"};
    }
    void takesTheRowsWithTheirReasons()
    {
        QFETCH(bool, markedOnly);
        QFETCH(QStringList, addresses);
        const auto plan = PlanFile::fromBytes("[Saturday]\r\n1=9\r\n2=9\r\n*=10\r\n", {});
        QVERIFY(plan);
        const PlanSend send = PlanSend::of(m_list, *plan, m_saturday, m_texts, markedOnly);

        QStringList taken;
        for (const DeviceRecord &record : send.records) {
            taken.append(record.address);
            // Marked for the run, whatever the row's mark.
            QCOMPARE(record.mark, QStringLiteral("1"));
        }
        QCOMPARE(taken, addresses);
        const QHash<QString, QString> profiles = profilesOf(send);
        QCOMPARE(profiles.value("127.0.0.1"), m_texts.profileName(9));
        QCOMPARE(profiles.value("127.0.0.3"), QStringLiteral("Vlastný"));

        QHash<QString, QString> expected {{"127.0.0.1", reason("127.0.0.1", 1, 9)}};
        if (!markedOnly) {
            QCOMPARE(profiles.value("127.0.0.2"), m_texts.profileName(9));
            expected.insert("127.0.0.2", reason("127.0.0.2", 2, 9));
        }
        // The row of an unknown profile goes as it is, with no line.
        QCOMPARE(reasonsOf(send, send.reasons), expected);
        // The log's lines: the same, with "->" for the arrow.
        for (QString &line : expected)
            line.replace(QStringLiteral(" \u2192 "), QStringLiteral(" -> "));
        QCOMPARE(reasonsOf(send, send.logReasons()), expected);

        // The list keeps its usual profiles and its marks.
        QCOMPARE(m_list.cell(DeviceList::ProfileColumn, 1), m_texts.profileName(1));
        QVERIFY(!m_list.isMarked(2));
    }

    // The window's send reads the folder's plan file, and takes every row.
    void readsTheFoldersPlan_data()
    {
        QTest::addColumn<QByteArray>("plan"); // empty: no plan file
        QTest::addColumn<int>("first"); // the first row's profile; 0: the plan is refused
        QTest::newRow("no plan file: the usual profiles") << QByteArray() << 1;
        QTest::newRow("a plan") << QByteArray("[Saturday]\r\n1=9\r\n") << 9;
        QTest::newRow("a mistake") << QByteArray("[Plan]\r\n[Saturday]\r\n1=12\r\n") << 0;
    }
    void readsTheFoldersPlan()
    {
        QFETCH(QByteArray, plan);
        QFETCH(int, first);
        const QTemporaryDir dir;
        const FolderFiles files(dir.path());
        if (!plan.isEmpty())
            QVERIFY(TestFiles::writeBytes(files.plan(), plan));
        const auto send = PlanSend::of(m_list, m_texts, files, m_saturday);
        if (first == 0) {
            QVERIFY(!send);
            QVERIFY2(send.error().message.contains(files.plan()), qPrintable(send.error().message));
            // Worded by the folder's table: "riadok 3: ".
            QVERIFY2(send.error().message.contains(Wording::fill(m_texts.entry(ErrorOnLine), {"3", ""})),
                     qPrintable(send.error().message));
            return;
        }
        QVERIFY(send);
        QCOMPARE(send->records.size(), 3);
        QCOMPARE(profilesOf(*send).value("127.0.0.1"), m_texts.profileName(first));
        QCOMPARE(reasonsOf(*send, send->reasons).value("127.0.0.2"), reason("127.0.0.2", 2, 2));
    }
};

QTEST_GUILESS_MAIN(TestPlanSend)
#include "TestPlanSend.moc"
