#include "devices/AddressRange.h"

#include <QTest>

class TestAddressRange : public QObject
{
    Q_OBJECT

private:
    static QStringList walk(AddressRange range, int limit = 100)
    {
        QStringList addresses;
        do {
            addresses << range.address();
        } while (range.advance() && addresses.size() < limit);
        return addresses;
    }

private slots:
    void addresses_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("one address") << "10.0.0.7" << QStringList {"10.0.0.7"};
        QTest::newRow("range of three")
            << "192.168.1.10-12" << QStringList {"192.168.1.10", "192.168.1.11", "192.168.1.12"};
        QTest::newRow("range 7-9") << "10.0.0.7-9" << QStringList {"10.0.0.7", "10.0.0.8", "10.0.0.9"};
        QTest::newRow("end below start: base once") << "10.0.0.9-7" << QStringList {"10.0.0.9"};
        QTest::newRow("end below start by far") << "192.168.1.20-5" << QStringList {"192.168.1.20"};
        QTest::newRow("end equal to start") << "10.0.0.5-5" << QStringList {"10.0.0.5"};
        QTest::newRow("no dot in last four: end + 1 passes, same address")
            << "clock-2" << QStringList {"clock", "clock", "clock"};
        QTest::newRow("dot too far back") << "10.0.0.12345-1" << QStringList {"10.0.0.12345", "10.0.0.12345"};
        QTest::newRow("leading zeros dropped")
            << "10.0.0.08-10" << QStringList {"10.0.0.08", "10.0.0.9", "10.0.0.10"};
        QTest::newRow("into three digits")
            << "10.0.0.99-101" << QStringList {"10.0.0.99", "10.0.0.100", "10.0.0.101"};
        QTest::newRow("four digits lose the dot")
            << "1.2.3.998-1001" << QStringList {"1.2.3.998", "1.2.3.999", "1.2.3.1000", "1.2.3.1000"};
        QTest::newRow("second dash: end is no number") << "10.0.0.1-3-5" << QStringList();
        QTest::newRow("negative end") << "10.0.0.1--4" << QStringList {"10.0.0.1"};
        QTest::newRow("hexadecimal end") << "10.0.0.1-$3" << QStringList {"10.0.0.1", "10.0.0.2", "10.0.0.3"};
        QTest::newRow("empty cell") << "" << QStringList {""};
        QTest::newRow("name without range") << "clock.example" << QStringList {"clock.example"};
    }
    void addresses()
    {
        QFETCH(QString, cell);
        QFETCH(QStringList, addresses);
        const auto range = AddressRange::parse(cell);
        if (addresses.isEmpty()) {
            QVERIFY(!range.ok());
            return;
        }
        QVERIFY2(range.ok(), qPrintable(range.ok() ? QString() : range.error().message));
        QCOMPARE(walk(*range), addresses);
        QCOMPARE(range->passCount(), addresses.size());
        QCOMPARE(range->isRange(), cell.contains('-'));
    }

    void numbersThatAreNotNumbers_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("message");
        QTest::newRow("end not a number") << "10.0.0.1-x"
                                          << "'x' is not a valid integer value";
        QTest::newRow("empty end") << "10.0.0.1-"
                                   << "'' is not a valid integer value";
        QTest::newRow("end with a trailing blank") << "10.0.0.1-3 "
                                                   << "'3 ' is not a valid integer value";
        QTest::newRow("start not a number") << "10.0.0.a-3"
                                            << "'a' is not a valid integer value";
        QTest::newRow("dot last") << "10.0.0.-3"
                                  << "'' is not a valid integer value";
    }
    void numbersThatAreNotNumbers()
    {
        QFETCH(QString, cell);
        QFETCH(QString, message);
        const auto range = AddressRange::parse(cell);
        QVERIFY(!range.ok());
        QCOMPARE(range.error().message, message);
    }

    void hugeRangeIsCountedNotListed()
    {
        const auto range = AddressRange::parse(QStringLiteral("10.0.0.1-2147483647"));
        QVERIFY(range.ok());
        QCOMPARE(range->passCount(), qint64(2147483647));
    }
};

QTEST_GUILESS_MAIN(TestAddressRange)
#include "TestAddressRange.moc"
