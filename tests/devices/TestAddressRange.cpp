/*
 * Checks how the text of an address cell is turned into the addresses to contact, or refused with
 * an exact message. Accepted cells are parsed, walked from the first address to the last, and
 * compared with both the expected list and the count that the range reports. Refused cells must
 * fail in parse() itself, and the whole message is compared, including which part of the cell it
 * quotes. Expected messages are in English, so the English texts are installed before the first
 * test runs.
 */
#include "devices/AddressRange.h"
#include "support/EnglishTexts.h"

#include <QTest>

class TestAddressRange : public QObject
{
    Q_OBJECT

private:
    // Lists the addresses a range goes through. The range is taken by value, so advancing it
    // leaves the caller's object at its start. A range has a current address from the beginning,
    // hence the loop that reads before it advances; `limit` ends the walk should advance() never
    // return false.
    static QStringList walk(AddressRange range, int limit = 100)
    {
        QStringList addresses;
        do {
            addresses << range.address();
        } while (range.advance() && addresses.size() < limit);
        return addresses;
    }

private slots:
    // Qt Test calls this once before the other tests, which the message comparisons in
    // badAddresses() depend on.
    void initTestCase() { installEnglishTexts(); }

    void addresses_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("one address") << "10.0.0.7" << QStringList {"10.0.0.7"};
        // The number after the dash replaces the last number of the address and is included: 10-12
        // gives 12 - 10 + 1 = 3 addresses.
        QTest::newRow("range of three")
            << "192.168.1.10-12" << QStringList {"192.168.1.10", "192.168.1.11", "192.168.1.12"};
        QTest::newRow("range 7-9") << "10.0.0.7-9" << QStringList {"10.0.0.7", "10.0.0.8", "10.0.0.9"};
        // An end below the start is no error and doesn't count downwards: 9-7 gives the start
        // address alone, and so does 20-5.
        QTest::newRow("end below start: base once") << "10.0.0.9-7" << QStringList {"10.0.0.9"};
        QTest::newRow("end below start by far") << "192.168.1.20-5" << QStringList {"192.168.1.20"};
        QTest::newRow("end equal to start") << "10.0.0.5-5" << QStringList {"10.0.0.5"};
        // The last number is counted as a number and not digit by digit, so 99 is followed by 100.
        QTest::newRow("into three digits")
            << "10.0.0.99-101" << QStringList {"10.0.0.99", "10.0.0.100", "10.0.0.101"};
        // 255 is the highest end allowed; the row "end 256" among the bad addresses holds the
        // other side of this limit.
        QTest::newRow("up to 255") << "10.0.0.254-255" << QStringList {"10.0.0.254", "10.0.0.255"};
        QTest::newRow("zero is no padding") << "10.0.0.0-1" << QStringList {"10.0.0.0", "10.0.0.1"};
        // Spreadsheets leave blanks around a cell; a send always reached
        // such an address, so the check, the import and the dialog take it.
        QTest::newRow("blanks around") << " 127.0.0.1 " << QStringList {"127.0.0.1"};
        QTest::newRow("blanks around a range's parts")
            << " 127.0.0.1 - 2 " << QStringList {"127.0.0.1", "127.0.0.2"};
        QTest::newRow("end with a trailing blank") << "10.0.0.1-2 " << QStringList {"10.0.0.1", "10.0.0.2"};
        QTest::newRow("name") << "clock.example" << QStringList {"clock.example"};
        // A "-" in a name is part of it: the name is no range.
        QTest::newRow("name with a dash") << "hala-2.firma.sk" << QStringList {"hala-2.firma.sk"};
        // What stands before the dash decides: "clock" is no dotted address, so "-2" stays part of
        // the name and a single address results.
        QTest::newRow("name ending in a dash and digits") << "clock-2" << QStringList {"clock-2"};
        QTest::newRow("name with a digit first") << "3com.example" << QStringList {"3com.example"};
        QTest::newRow("loopback is a clock's address") << "127.0.0.1" << QStringList {"127.0.0.1"};
        QTest::newRow("IPv6 loopback") << "::1" << QStringList {"::1"};
        QTest::newRow("just above this network") << "1.0.0.0" << QStringList {"1.0.0.0"};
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
        // The error is read only when parsing failed; otherwise an empty text takes its place.
        QVERIFY2(range.ok(), qPrintable(range.ok() ? QString() : range.error().message));
        QCOMPARE(walk(*range), addresses);
        QCOMPARE(range->passCount(), addresses.size());
    }

    // From 0 to 255 there are 256 addresses, more than the 100 at which walk() stops, so only the
    // count is compared.
    void largestRangeIsCountedNotListed()
    {
        const auto range = AddressRange::parse(QStringLiteral("10.0.0.0-255"));
        QVERIFY(range.ok());
        QCOMPARE(range->passCount(), AddressRange::kMaxPasses);
    }

    // Cells that no clock can have: the cell fails as a whole, before any
    // of its addresses is used, with the reason.
    void badAddresses_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("message");
        const QString thisComputer = QStringLiteral("'%1' is not a clock's address but this computer's");
        // 0.0.0.0 is a new record's address, and a connection there reaches
        // this computer, where a simulator may well be listening.
        QTest::newRow("new record's address") << "0.0.0.0" << thisComputer.arg("0.0.0.0");
        QTest::newRow("short form 0") << "0" << thisComputer.arg("0");
        QTest::newRow("short form 0x0") << "0x0" << thisComputer.arg("0x0");
        QTest::newRow("short form 0.0") << "0.0" << thisComputer.arg("0.0");
        // Has leading zeros as well, yet is reported as this computer's address and not as
        // ambiguous, so that reason takes precedence.
        QTest::newRow("zeros padded") << "000.000.000.000" << thisComputer.arg("000.000.000.000");
        QTest::newRow("blank before") << " 0.0.0.0" << thisComputer.arg("0.0.0.0");
        QTest::newRow("rest of this network") << "0.1.2.3" << thisComputer.arg("0.1.2.3");
        QTest::newRow("IPv6 any") << "::" << thisComputer.arg("::");
        QTest::newRow("IPv6 mapped") << "::ffff:0.0.0.0" << thisComputer.arg("::ffff:0.0.0.0");
        // The message quotes the start alone, because the start is at fault whatever the range end
        // is.
        QTest::newRow("range from it") << "0.0.0.0-3" << thisComputer.arg("0.0.0.0");

        // The resolver reads "010" as octal 8, the range's count read it as
        // 10: "127.0.0.010-012" reached .8, .11 and .12 and never .10.
        const QString ambiguous = QStringLiteral(
            "'%1' is ambiguous: %2 may be read as decimal or octal; write it without leading zeros");
        QTest::newRow("padded last number") << "127.0.0.010" << ambiguous.arg("127.0.0.010", "010");
        QTest::newRow("padded first number") << "010.0.0.1" << ambiguous.arg("010.0.0.1", "010");
        // Both parts are padded, but the message names "010": the start is judged before the end.
        // In the next row only the end is padded, and there the message quotes the whole cell.
        QTest::newRow("padded range start") << "127.0.0.010-012" << ambiguous.arg("127.0.0.010", "010");
        QTest::newRow("padded range end") << "127.0.0.8-012" << ambiguous.arg("127.0.0.8-012", "012");
        // "08" is no valid octal number, yet it is refused like the others: a leading zero is
        // enough. The blanks around the cell are not quoted.
        QTest::newRow("padded with blanks around") << " 127.0.0.08 " << ambiguous.arg("127.0.0.08", "08");

        const QString notDotted =
            QStringLiteral("'%1' is not an IPv4 address: four numbers 0 to 255 with dots");
        QTest::newRow("number above 255") << "192.168.1.300" << notDotted.arg("192.168.1.300");
        QTest::newRow("three numbers") << "192.168.1" << notDotted.arg("192.168.1");
        QTest::newRow("short form 127.1") << "127.1" << notDotted.arg("127.1");
        QTest::newRow("hexadecimal name") << "0x7f.1" << notDotted.arg("0x7f.1");
        QTest::newRow("letter in a range") << "192.168.1.x-12" << notDotted.arg("192.168.1.x");
        QTest::newRow("dot too far back") << "10.0.0.12345-1" << notDotted.arg("10.0.0.12345");
        // The cell is split at the dash, which leaves "10.0.0." as the start, with nothing after
        // its last dot.
        QTest::newRow("dot last") << "10.0.0.-3" << notDotted.arg("10.0.0.");
        QTest::newRow("start not a number") << "10.0.0.a-3" << notDotted.arg("10.0.0.a");
        QTest::newRow("hexadecimal start") << "1.0.0.$1-3" << notDotted.arg("1.0.0.$1");

        QTest::newRow("empty cell") << ""
                                    << "the address is empty";
        QTest::newRow("blanks only") << "   "
                                     << "the address is empty";
        QTest::newRow("not a name") << "hala 2"
                                    << "'hala 2' is neither an address nor a host name";
        QTest::newRow("dollar in a name") << "clock-$100"
                                          << "'clock-$100' is neither an address nor a host name";
        QTest::newRow("bad IPv6") << "::1::2"
                                  << "'::1::2' is not an IPv6 address";

        // A NUL used to cut the address short on its way to the connection,
        // which then went to the part before it.
        const QString control = QStringLiteral("the address holds the control character U+%1");
        // Joined from parts with QChar(0), because a plain literal converted to a QString would
        // end at the NUL and the row would test a correct address.
        QTest::newRow("NUL") << QStringLiteral("127.0.0.1") + QChar(0) + QStringLiteral("evil")
                             << control.arg("0000");
        QTest::newRow("ESC") << "127.0.0.1\x1B[2J" << control.arg("001B");
        QTest::newRow("BEL in a range") << "127.0.0.1-3\a" << control.arg("0007");
        // Blanks around an address are accepted, but a tab at the end is not: it counts as a
        // control character and isn't trimmed away.
        QTest::newRow("tab") << "127.0.0.1\t" << control.arg("0009");
        QTest::newRow("line break") << "127.0.0.1\n10.0.0.1" << control.arg("000A");
        QTest::newRow("DEL") << "127.0.0.1\x7F" << control.arg("007F");
        // Built from QChar because a lone byte 0x85 in a plain literal is not valid UTF-8 and
        // wouldn't become U+0085.
        QTest::newRow("C1 control") << QStringLiteral("127.0.0.1") + QChar(0x85) << control.arg("0085");

        // A range end above 255 used to make that many passes: days of
        // time-outs for "127.0.0.1-100000".
        QTest::newRow("end 100000") << "127.0.0.1-100000"
                                    << "the range end 100000 is above 255";
        QTest::newRow("end 256") << "127.0.0.1-256"
                                 << "the range end 256 is above 255";
        QTest::newRow("largest end") << "10.0.0.1-2147483647"
                                     << "the range end 2147483647 is above 255";
        // The message repeats all twenty digits, so a number too large for any integer type must
        // still be reported as typed and not as an overflowed value.
        QTest::newRow("end beyond any integer") << "10.0.0.1-99999999999999999999"
                                                << "the range end 99999999999999999999 is above 255";

        // Range ends that are not numbers, or not in decimal.
        QTest::newRow("end not a number") << "10.0.0.1-x"
                                          << "the range end 'x' is not a number";
        QTest::newRow("empty end") << "10.0.0.1-"
                                   << "the range end '' is not a number";
        // The range end is everything after the first dash, here "3-5". For the same reason "--4"
        // in the next row gives the end "-4".
        QTest::newRow("second dash") << "10.0.0.1-3-5"
                                     << "the range end '3-5' is not a number";
        QTest::newRow("negative end") << "10.0.0.1--4"
                                      << "the range end '-4' is not a number";
        QTest::newRow("hexadecimal end") << "10.0.0.1-$3"
                                         << "the range end '$3' is not a number";
    }

    // The full text is compared, so a change to the wording, the quoted part or the order of the
    // checks shows up here.
    void badAddresses()
    {
        QFETCH(QString, cell);
        QFETCH(QString, message);
        const auto range = AddressRange::parse(cell);
        QVERIFY(!range.ok());
        QCOMPARE(range.error().message, message);
    }
};

QTEST_GUILESS_MAIN(TestAddressRange)
#include "TestAddressRange.moc"
