#include "devices/DeviceCsv.h"
#include "devices/DeviceList.h"
#include "devices/DeviceListCheck.h"
#include "devices/ui/VlozForm.h"
#include "simulator/ClockSimulator.h"
#include "texts/TextEntry.h"
#include "transfer/TransferRun.h"

#include "support/FakeLookup.h"
#include "support/HeldPause.h"
#include "support/TransferFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

// Every place that judges an address cell, on one table of cells: the
// check, the CSV import, the record dialog, a send and the connection test.
// They used to disagree: the check refused blanks around an address and a
// range that runs backwards, both of which a send reached, and a send went
// to 127.0.0.8 for "127.0.0.010" while nothing warned.
class TestAddressCells : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    TextTable m_texts;
    ClockSimulator m_clock;

    // Whether a run of the given kind refused the cell without contacting
    // anybody, as its log says.
    bool runRefuses(const QString &cell, TransferKind kind)
    {
        TransferFixture::Recorder recorder;
        TransferRun run(
            TransferOrder {
                {DeviceRecord {1, "1", cell, m_texts.profileName(1)}}, m_texts, m_dir.path(), {}, 1, kind},
            recorder);
        TransferTiming timing;
        timing.messagePauseMs = 0;
        timing.passPauseMs = 0;
        run.setTiming(timing);
        run.setPause(HeldPause::instant());
        const quint16 port = m_clock.port();
        run.setPortSource([port] { return port; });
        run.setLookup(FakeLookup::answering({{"hala-2.example", {QHostAddress("127.0.0.1")}}}));
        run.run();
        const QStringList lines = recorder.lines();
        const QString refused = m_texts.entry(BadAddress);
        return std::any_of(lines.begin(), lines.end(),
                           [&refused](const QString &line) { return line.startsWith(refused); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(TransferFixture::writeProfiles(m_dir.path()));
        m_texts = TransferFixture::texts();
        QVERIFY(m_clock.listen(QHostAddress::LocalHost, 0).ok());
    }

    void everyJudgeAgrees_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("taken");
        QTest::newRow("address") << "127.0.0.1" << true;
        QTest::newRow("blanks around, as spreadsheets leave them") << " 127.0.0.1 " << true;
        QTest::newRow("blanks around a range's parts") << " 127.0.0.1 - 1 " << true;
        QTest::newRow("range running backwards: its first address") << "127.0.0.5-3" << true;
        QTest::newRow("name with a dash") << "hala-2.example" << true;
        QTest::newRow("zero-padded number: ambiguous") << "127.0.0.010" << false;
        QTest::newRow("zero-padded range") << "127.0.0.010-012" << false;
        QTest::newRow("short form") << "127.1" << false;
        QTest::newRow("this computer") << "0.0.0.0" << false;
        QTest::newRow("letter in a range") << "127.0.0.x-3" << false;
        QTest::newRow("range end above 255") << "127.0.0.1-256" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank inside a name") << "hala 2" << false;
    }
    void everyJudgeAgrees()
    {
        QFETCH(QString, cell);
        QFETCH(bool, taken);

        DeviceList list;
        list.setRows(2);
        list.setCell(DeviceList::MarkColumn, 1, QStringLiteral("1"));
        list.setCell(DeviceList::AddressColumn, 1, cell);
        list.setCell(DeviceList::ProfileColumn, 1, m_texts.profileName(1));
        list.setHasRecords(true);
        const QList<Finding> findings = DeviceListCheck::check(list, m_texts);
        const bool checkRefuses = std::any_of(findings.begin(), findings.end(),
                                              [](const Finding &f) { return f.entry == AddressNotValid; });
        QCOMPARE(checkRefuses, !taken);

        const QByteArray csv = QStringLiteral("mark;address;description;profile;status\r\n1;%1;hala;%2;\r\n")
                                   .arg(cell, m_texts.profileName(1))
                                   .toUtf8();
        QCOMPARE(DeviceCsv::parse(QByteArray("\xEF\xBB\xBF") + csv, m_texts).problems.isEmpty(), taken);

        TVlozForm dialog;
        dialog.setAddressWarningText(QStringLiteral("%1"));
        dialog.addressEdit()->clear();
        QTest::keyClicks(dialog.addressEdit(), cell);
        QCOMPARE(dialog.addressEdit()->text(), cell);
        QCOMPARE(dialog.addressWarning()->text().isEmpty(), taken);

        QCOMPARE(runRefuses(cell, TransferKind::Send), !taken);
        QCOMPARE(runRefuses(cell, TransferKind::Probe), !taken);
    }

    // The dialog names the reason, worded from the text table, and forgets
    // it once the address is mended. A new record's 0.0.0.0 is a place to
    // type, not a mistake: no warning until the operator types.
    void dialogWarnsWhileTyping()
    {
        TVlozForm dialog;
        dialog.setAddressWarningText(m_texts.entry(RecordAddressRefused));
        dialog.presetNew();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.addressWarning()->text(), QString());
        const auto refused = AddressRange::parse(QStringLiteral("0.0.0.0"));
        QVERIFY(!refused);
        QTest::keyClick(dialog.addressEdit(), Qt::Key_End);
        QTest::keyClick(dialog.addressEdit(), Qt::Key_Backspace);
        QTest::keyClicks(dialog.addressEdit(), QStringLiteral("0"));
        QCOMPARE(dialog.addressWarning()->text(),
                 m_texts.entry(RecordAddressRefused).arg(refused.error().message));
        dialog.addressEdit()->selectAll();
        QTest::keyClicks(dialog.addressEdit(), QStringLiteral("192.168.1.010"));
        QVERIFY(dialog.addressWarning()->text().contains(QLatin1String("010")));
        QTest::keyClick(dialog.addressEdit(), Qt::Key_Backspace);
        QTest::keyClick(dialog.addressEdit(), Qt::Key_Backspace);
        QTest::keyClick(dialog.addressEdit(), Qt::Key_Backspace);
        QTest::keyClicks(dialog.addressEdit(), QStringLiteral("10"));
        QCOMPARE(dialog.addressWarning()->text(), QString());

        // The next new record starts without a warning again.
        dialog.presetNew();
        QCOMPARE(dialog.addressWarning()->text(), QString());
    }
};

QTEST_MAIN(TestAddressCells)
#include "TestAddressCells.moc"
