/*
 * Runs IntegerText::parse over one table to show where its four modes part ways on blanks, signs,
 * hexadecimal, trailing characters and numbers beyond an int. A result holds either the number or
 * an error that quotes the text, worded according to the mode. The last two tests cover the mode
 * used when none is given, and parseOr, which returns a fallback where parse would fail.
 */
#include "platform/IntegerText.h"
#include "support/EnglishTexts.h"

#include <QTest>

using Mode = IntegerText::Mode;
// Makes the mode known to Qt's type system, so that it can be a column of the test table.
Q_DECLARE_METATYPE(IntegerText::Mode)

// Every way the program reads a whole number, in one table: the same text
// read by each rule that meets it.
class TestIntegerText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installEnglishTexts(); }

    void parse_data()
    {
        // In rows that are not valid the value 0 only fills the column; the test does not compare
        // it.
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");

        // Strict: what is typed or stored.
        QTest::newRow("strict: decimal") << Mode::Strict << "10001" << true << 10001;
        QTest::newRow("strict: leading blanks") << Mode::Strict << "  42" << true << 42;
        QTest::newRow("strict: leading tab") << Mode::Strict << "\t42" << true << 42;
        QTest::newRow("strict: plus sign") << Mode::Strict << "+7" << true << 7;
        QTest::newRow("strict: negative") << Mode::Strict << "-1" << true << -1;
        // Both prefixes mean base 16: 2711 is 2*4096 + 7*256 + 1*16 + 1 = 10001.
        QTest::newRow("strict: dollar hex") << Mode::Strict << "$2711" << true << 10001;
        QTest::newRow("strict: 0x hex") << Mode::Strict << "0x2711" << true << 10001;
        QTest::newRow("strict: x hex") << Mode::Strict << "x1F" << true << 31;
        // The sign comes before the prefix, so "-$10" is minus sixteen.
        QTest::newRow("strict: negative hex") << Mode::Strict << "-$10" << true << -16;
        QTest::newRow("strict: int max") << Mode::Strict << "2147483647" << true << 2147483647;
        // 2147483648 does not fit an int before the minus is applied, so the literal is written as
        // a long long and then narrowed.
        QTest::newRow("strict: int min") << Mode::Strict << "-2147483648" << true << int(-2147483648LL);
        // One past either end of int is an error; the number is neither wrapped round nor held at
        // the limit.
        QTest::newRow("strict: beyond int max") << Mode::Strict << "2147483648" << false << 0;
        QTest::newRow("strict: beyond int min") << Mode::Strict << "-2147483649" << false << 0;
        QTest::newRow("strict: empty") << Mode::Strict << "" << false << 0;
        QTest::newRow("strict: blanks only") << Mode::Strict << "   " << false << 0;
        QTest::newRow("strict: sign only") << Mode::Strict << "-" << false << 0;
        QTest::newRow("strict: prefix only") << Mode::Strict << "0x" << false << 0;
        QTest::newRow("strict: trailing letter") << Mode::Strict << "12a" << false << 0;
        // Blanks are accepted in front of a number but not behind it, and a line feed, unlike a
        // tab, is not accepted in front either.
        QTest::newRow("strict: trailing blank") << Mode::Strict << "12 " << false << 0;
        QTest::newRow("strict: line feed first") << Mode::Strict << "\n12" << false << 0;
        QTest::newRow("strict: letters") << Mode::Strict << "abc" << false << 0;
        QTest::newRow("strict: decimal point") << Mode::Strict << "1.5" << false << 0;

        // Decimal: a profile line that goes to a clock as a number.
        QTest::newRow("decimal: digits") << Mode::Decimal << "50" << true << 50;
        QTest::newRow("decimal: leading zeros") << Mode::Decimal << "007" << true << 7;
        QTest::newRow("decimal: plus sign") << Mode::Decimal << "+5" << true << 5;
        QTest::newRow("decimal: negative") << Mode::Decimal << "-5" << true << -5;
        QTest::newRow("decimal: int max") << Mode::Decimal << "2147483647" << true << 2147483647;
        QTest::newRow("decimal: int min") << Mode::Decimal << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("decimal: beyond int max") << Mode::Decimal << "2147483648" << false << 0;
        // This mode takes no blanks at either end, where Strict would skip the leading one.
        QTest::newRow("decimal: leading blank") << Mode::Decimal << " 50" << false << 0;
        QTest::newRow("decimal: trailing blank") << Mode::Decimal << "50 " << false << 0;
        // Strict reads the same text as 16; here the prefix makes it invalid.
        QTest::newRow("decimal: hexadecimal") << Mode::Decimal << "$10" << false << 0;
        QTest::newRow("decimal: 0x") << Mode::Decimal << "0x10" << false << 0;
        QTest::newRow("decimal: empty") << Mode::Decimal << "" << false << 0;
        QTest::newRow("decimal: sign only") << Mode::Decimal << "-" << false << 0;
        QTest::newRow("decimal: decimal point") << Mode::Decimal << "1.5" << false << 0;

        // Leading number: a part of the time server's dotted address.
        QTest::newRow("leading: digits") << Mode::LeadingNumber << "192" << true << 192;
        // Reading stops at the first character that is not a digit and keeps what it has: "12abc"
        // gives 12.
        QTest::newRow("leading: up to a letter") << Mode::LeadingNumber << "12abc" << true << 12;
        QTest::newRow("leading: white space first") << Mode::LeadingNumber << " \t\n\v\f\r7" << true << 7;
        QTest::newRow("leading: sign") << Mode::LeadingNumber << "-5x" << true << -5;
        // Text without a number gives 0 and not an error, so a caller cannot tell "abc" from "0"
        // in this mode.
        QTest::newRow("leading: no digits") << Mode::LeadingNumber << "abc" << true << 0;
        QTest::newRow("leading: empty") << Mode::LeadingNumber << "" << true << 0;
        QTest::newRow("leading: sign only") << Mode::LeadingNumber << "-" << true << 0;
        // The 0 is read and the x ends the number, so the result is 0 and not 31.
        QTest::newRow("leading: hexadecimal is its 0") << Mode::LeadingNumber << "0x1F" << true << 0;
        QTest::newRow("leading: dollar is no digit") << Mode::LeadingNumber << "$10" << true << 0;
        // A number too large is held at the nearest end of int, where the other modes report an
        // error.
        QTest::newRow("leading: too large stops at the limit")
            << Mode::LeadingNumber << "99999999999" << true << 2147483647;
        QTest::newRow("leading: too small stops at the limit")
            << Mode::LeadingNumber << "-99999999999" << true << int(-2147483648LL);
        QTest::newRow("leading: a code-page letter is no digit")
            << Mode::LeadingNumber << QStringLiteral("1š2") << true << 1;

        // Command line: digits only.
        QTest::newRow("command line: digits") << Mode::CommandLine << "10" << true << 10;
        QTest::newRow("command line: leading zeros") << Mode::CommandLine << "007" << true << 7;
        QTest::newRow("command line: zero") << Mode::CommandLine << "0" << true << 0;
        QTest::newRow("command line: int max") << Mode::CommandLine << "2147483647" << true << 2147483647;
        QTest::newRow("command line: beyond int max") << Mode::CommandLine << "2147483648" << false << 0;
        // No sign is accepted, so a number read in this mode lies between 0 and 2147483647.
        QTest::newRow("command line: plus sign") << Mode::CommandLine << "+1" << false << 0;
        QTest::newRow("command line: negative") << Mode::CommandLine << "-1" << false << 0;
        QTest::newRow("command line: blank") << Mode::CommandLine << " 1" << false << 0;
        QTest::newRow("command line: hexadecimal") << Mode::CommandLine << "$10" << false << 0;
        QTest::newRow("command line: word") << Mode::CommandLine << "one" << false << 0;
        // U+0663 is the Arabic-Indic digit three. Unicode counts it as a digit, so a test such as
        // QChar::isDigit would let it in; only 0 to 9 may pass.
        QTest::newRow("command line: other digits")
            << Mode::CommandLine << QStringLiteral("\u0663") << false << 0;
        QTest::newRow("command line: empty") << Mode::CommandLine << "" << false << 0;
    }
    void parse()
    {
        QFETCH(Mode, mode);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const auto result = IntegerText::parse(text, mode);
        QCOMPARE(result.ok(), valid);
        if (valid) {
            QCOMPARE(*result, value);
            return;
        }
        // Strict and LeadingNumber share the last wording, though no LeadingNumber row in the
        // table fails. The message quotes the text untrimmed: "12 " in Strict gives "'12 ' is not
        // a valid integer value".
        const QString error = mode == Mode::Decimal ? QStringLiteral("'%1' is not a valid decimal integer")
            : mode == Mode::CommandLine             ? QStringLiteral("'%1' is not a number")
                                                    : QStringLiteral("'%1' is not a valid integer value");
        QCOMPARE(result.error().message, error.arg(text));
    }

    void strictIsTheDefault()
    {
        // Together the two checks fit Strict alone: Decimal and CommandLine refuse " $10", and
        // LeadingNumber would read "12 " as 12.
        QCOMPARE(*IntegerText::parse(QStringLiteral(" $10")), 16);
        QVERIFY(!IntegerText::parse(QStringLiteral("12 ")).ok());
    }

    void parseOrFallsBack()
    {
        // The fallback is returned only when the text cannot be read: "abc" gives the 10001 passed
        // in, while "0x2711" gives 10001 from the text and ignores the 5.
        QCOMPARE(IntegerText::parseOr(QStringLiteral("abc"), 10001), 10001);
        QCOMPARE(IntegerText::parseOr(QStringLiteral("0x2711"), 5), 10001);
    }
};

QTEST_GUILESS_MAIN(TestIntegerText)
#include "TestIntegerText.moc"
