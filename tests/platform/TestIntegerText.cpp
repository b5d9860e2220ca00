#include "platform/IntegerText.h"

#include <QTest>

class TestIntegerText : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "10001" << true << 10001;
        QTest::newRow("leading blanks") << "  42" << true << 42;
        QTest::newRow("plus sign") << "+7" << true << 7;
        QTest::newRow("negative") << "-1" << true << -1;
        QTest::newRow("dollar hex") << "$2711" << true << 10001;
        QTest::newRow("0x hex") << "0x2711" << true << 10001;
        QTest::newRow("x hex") << "x1F" << true << 31;
        QTest::newRow("negative hex") << "-$10" << true << -16;
        QTest::newRow("int max") << "2147483647" << true << 2147483647;
        QTest::newRow("int min") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("beyond int max") << "2147483648" << false << 0;
        QTest::newRow("beyond int min") << "-2147483649" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blanks only") << "   " << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("prefix only") << "0x" << false << 0;
        QTest::newRow("trailing letter") << "12a" << false << 0;
        QTest::newRow("trailing blank") << "12 " << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("decimal point") << "1.5" << false << 0;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const auto result = IntegerText::parse(text);
        QCOMPARE(result.ok(), valid);
        if (valid)
            QCOMPARE(*result, value);
        else
            QCOMPARE(result.error().message, QStringLiteral("'%1' is not a valid integer value").arg(text));
    }

    void parseOrFallsBack()
    {
        QCOMPARE(IntegerText::parseOr(QStringLiteral("abc"), 10001), 10001);
        QCOMPARE(IntegerText::parseOr(QStringLiteral("0x2711"), 5), 10001);
    }
};

QTEST_GUILESS_MAIN(TestIntegerText)
#include "TestIntegerText.moc"
