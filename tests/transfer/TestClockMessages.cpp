/*
 * Pins down the bytes ClockMessages::build makes of a profile's lines: a schedule, a settings and
 * a brightness message, or an error naming the line at fault. Most tests change one line of the
 * default profile, build, strip the frame and compare the whole body, so a field that spills into
 * its neighbours shows up too. Volume and daylight saving pass through as text, while break
 * lengths and durations are parsed as integers and padded. Values that are too long lengthen the
 * message instead of being cut. Helpers take line numbers from 1, while list indexes start at 0.
 */
#include "profiles/Profile.h"
#include "profiles/TimeZones.h"
#include "support/EnglishTexts.h"
#include "transfer/ClockMessages.h"

#include <QRegularExpression>
#include <QTest>

class TestClockMessages : public QObject
{
    Q_OBJECT

private:
    // Line numbers of a profile file, counted from 1.
    static constexpr int kBrightnessLine = 101;
    static constexpr int kVolumeLine = 117;
    static constexpr int kServerLine = 118;
    // The last line a profile must have: one with 118 lines is refused.
    static constexpr int kDaylightSavingLine = 119;
    // This line may be missing, in which case the offset is +0000.
    static constexpr int kZoneLine = 120;
    static int timeLine(int row) { return 5 * row - 3; }
    static int lengthLine(int row) { return 5 * row - 2; }

    static QStringList defaultLines() { return Profile::defaults().toLines(); }
    // Works on a fresh copy of the defaults, so rows do not affect one another. The line must
    // exist in the default profile, as the index is not checked here.
    static QStringList withLine(int line, const QString &text)
    {
        QStringList lines = defaultLines();
        lines[line - 1] = text;
        return lines;
    }

    // The command is one byte for schedule and settings, X or V, and two bytes for brightness, B1.
    static QByteArray framed(const QByteArray &command, const QByteArray &body)
    {
        return QByteArray("\x02\xFF$", 3) + command + body + '\x03';
    }
    // Drops the three header bytes and the command in front and the end byte behind: 125 - 5
    // leaves 120. This fits one-byte commands only, so the brightness tests compare whole
    // messages.
    static QByteArray scheduleBody(const ClockMessages &m)
    {
        return m.schedule.mid(4, m.schedule.size() - 5);
    }
    static QByteArray settingsBody(const ClockMessages &m)
    {
        return m.settings.mid(4, m.settings.size() - 5);
    }

    // The settings body of the default profile with its parts replaced.
    static QByteArray defaultSettings(const QByteArray &volume = "5", const QByteArray &durations = "05",
                                      const QByteArray &server = "000000000000",
                                      const QByteArray &daylightSaving = "1",
                                      const QByteArray &offset = "+0000")
    {
        // The durations argument replaces only the first siren duration; the other fourteen stay
        // 05. With the default arguments the body is 1 + 2 + 28 + 12 + 1 + 5 = 49 bytes.
        return volume + durations + QByteArray("05").repeated(14) + server + daylightSaving + offset;
    }

    // QVERIFY2 cannot be used here, since it returns without a value. qFail records the failure
    // but does not stop the test, so the caller goes on with empty messages.
    static ClockMessages built(const QStringList &lines)
    {
        auto messages = ClockMessages::build(lines);
        if (!messages) {
            QTest::qFail(qPrintable(messages.error().message), __FILE__, __LINE__);
            return {};
        }
        return *messages;
    }

private slots:
    // The reasons of unusable profiles below are the delivered English table's.
    void initTestCase() { installEnglishTexts(); }

    void workedExample()
    {
        QStringList lines = defaultLines();
        const QStringList rows[] = {{"07:00", "10"}, {"12:30", "30"}, {"14:00", "0"}};
        for (int row = 1; row <= 3; ++row) {
            lines[timeLine(row) - 1] = rows[row - 1][0];
            lines[lengthLine(row) - 1] = rows[row - 1][1];
        }
        const QStringList numbers = QStringLiteral("50 5 5 5 0 0 10 5 10 0 0 20 0 0 0 0 7").split(u' ');
        for (int i = 0; i < numbers.size(); ++i)
            lines[kBrightnessLine - 1 + i] = numbers.at(i);
        lines[kServerLine - 1] = QStringLiteral("192.168.1.10");
        lines[kDaylightSavingLine - 1] = QStringLiteral("1");
        lines[kZoneLine - 1] = QStringLiteral("(GMT+1:00) Europe/Bratislava");

        const ClockMessages messages = built(lines);
        QCOMPARE(messages.schedule, framed("X", "070010123030140000" + QByteArray("240000").repeated(17)));
        // Three header bytes, X, 20 slots of 6 bytes and the end byte.
        QCOMPARE(messages.schedule.size(), 125);
        // Behind the header 02FF24 come character codes: 56 is V, 37 the volume 7, 3035 the first
        // duration 05, and 2B the plus sign of the offset.
        QCOMPARE(messages.settings,
                 QByteArray::fromHex("02FF2456373035303530353030303031303035313030303030323030303030303030"
                                     "30313932313638303031303130312B3031303003"));
        QCOMPARE(messages.settings.size(), 54);
        QCOMPARE(messages.brightness, QByteArray::fromHex("02FF244231B203"));
    }

    void defaultProfile()
    {
        const ClockMessages messages = built(defaultLines());
        // An unused slot is sent as 2400 followed by its length, 0 padded to 00.
        QCOMPARE(messages.schedule, framed("X", QByteArray("240000").repeated(20)));
        QCOMPARE(messages.settings,
                 framed("V", "5" + QByteArray("05").repeated(15) + "000000000000" + "1+0000"));
        QCOMPARE(messages.brightness, framed("B1", "\xB2"));
    }

    // The field is made of the characters at positions 0, 1, 3 and 4, whatever they are, and
    // position 2 is dropped. A leading underscore gives 2400 instead. Nothing checks that the
    // result is a time.
    void timeField_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("time") << "07:45" << QByteArray("0745");
        QTest::newRow("empty slot") << "__:__" << QByteArray("2400");
        QTest::newRow("underscore then anything") << "_7:45 whatever" << QByteArray("2400");
        QTest::newRow("separator dropped whatever it is") << "23.59" << QByteArray("2359");
        // An empty line adds no bytes and nothing fills the gap, so the body shrinks from 120 to
        // 116 bytes and the later slots move forward.
        QTest::newRow("empty line") << "" << QByteArray();
        QTest::newRow("one character") << "7" << QByteArray("7");
        QTest::newRow("hour only") << "12" << QByteArray("12");
        QTest::newRow("hour and separator") << "12:" << QByteArray("12");
        QTest::newRow("one minute digit") << "12:3" << QByteArray("123");
        // The colon sits at position 1 and is kept, while the 4 at position 2 is dropped: 7:5.
        QTest::newRow("single-digit hour") << "7:45" << QByteArray("7:5");
        QTest::newRow("seconds ignored") << "12:34:56" << QByteArray("1234");
        QTest::newRow("far beyond 24 characters")
            << QStringLiteral("08:15").leftJustified(300, u'9') << QByteArray("0815");
        // Letters go out as one byte each in Windows-1250, so four letters still fill four bytes.
        QTest::newRow("code page letter") << QStringLiteral("čá:ťž") << QByteArray("\xE8\xE1\x9D\x9E");
    }
    void timeField()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, field);
        // Row 2, so the blocks around it show the field takes exactly its bytes.
        const ClockMessages messages = built(withLine(timeLine(2), line));
        QCOMPARE(scheduleBody(messages), "240000" + field + "00" + QByteArray("240000").repeated(18));
    }

    // Two-digit form through a break length (schedule) and a siren duration
    // (settings): the same rule, two places.
    void twoDigitForm_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("zero") << "0" << QByteArray("00");
        QTest::newRow("seven") << "7" << QByteArray("07");
        QTest::newRow("nine") << "9" << QByteArray("09");
        QTest::newRow("ten") << "10" << QByteArray("10");
        QTest::newRow("thirty-two") << "32" << QByteArray("32");
        // The width is a minimum. A third digit makes the body one byte longer and shifts what
        // follows.
        QTest::newRow("three digits grow the message") << "150" << QByteArray("150");
        // A value below 10 gets one 0 in front, negative ones included, so the minus ends up
        // behind the padding, even for -10.
        QTest::newRow("padding before the minus") << "-5" << QByteArray("0-5");
        QTest::newRow("negative two digits") << "-10" << QByteArray("0-10");
        QTest::newRow("plus sign dropped") << "+7" << QByteArray("07");
        QTest::newRow("leading zeros dropped") << "007" << QByteArray("07");
        // The ends of the 32-bit range still pass; one step beyond is refused, as the unusable
        // profiles show.
        QTest::newRow("int max") << "2147483647" << QByteArray("2147483647");
        QTest::newRow("int min") << "-2147483648" << QByteArray("0-2147483648");
    }
    void twoDigitForm()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, field);
        const ClockMessages schedule = built(withLine(lengthLine(1), line));
        QCOMPARE(scheduleBody(schedule), "2400" + field + QByteArray("240000").repeated(19));
        // The line after brightness is the first siren duration, the one defaultSettings() lets
        // the row replace.
        const ClockMessages settings = built(withLine(kBrightnessLine + 1, line));
        QCOMPARE(settingsBody(settings), defaultSettings("5", field));
    }

    // The first three numbers count only when a dot follows them, and the fourth takes all the
    // rest. Each is read up to the first character that does not fit and padded to three digits.
    void timeServer_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("address") << "192.168.1.10" << QByteArray("192168001010");
        QTest::newRow("small numbers") << "1.2.3.4" << QByteArray("001002003004");
        QTest::newRow("zeros") << "0.0.0.0" << QByteArray("000000000000");
        // No dot follows the 20, so it is sent as 000. The missing third and fourth numbers add
        // nothing, which leaves six bytes instead of twelve.
        QTest::newRow("two numbers") << "10.20" << QByteArray("010000");
        QTest::newRow("three numbers") << "1.2.3" << QByteArray("001002000");
        QTest::newRow("no dot") << "192" << QByteArray("000");
        QTest::newRow("empty") << "" << QByteArray("000");
        QTest::newRow("fifth number part of the fourth") << "1.2.3.4.5" << QByteArray("001002003004");
        QTest::newRow("empty numbers") << "..." << QByteArray("000000000000");
        QTest::newRow("host name") << "time.example.org" << QByteArray("000000000");
        // Leading blanks and a plus sign are skipped and the x ends the 9. -5 is below 10 and gets
        // two zeros in front, giving 00-5.
        QTest::newRow("blanks, sign, trailing text") << " 7. +8.9x.-5" << QByteArray("00700800900-5");
        QTest::newRow("four digits") << "1000.0.0.1" << QByteArray("1000000000001");
        // The number stops at 2147483647 instead of wrapping round, and its ten digits are all
        // sent.
        QTest::newRow("too many digits stop at the limit")
            << "99999999999999.1.1.1" << QByteArray("2147483647001001001");
        // The longest address accepted; one more character is an error. The fourth number is read
        // from 100 and the dots behind it, which gives 100.
        QTest::newRow("24 characters") << "192.168.100.100........." << QByteArray("192168100100");
    }
    void timeServer()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, field);
        const ClockMessages messages = built(withLine(kServerLine, line));
        QCOMPARE(settingsBody(messages), defaultSettings("5", "05", field));
    }

    // The offset is built around the first colon: a sign, with plus if there is none, the hour
    // with one 0 in front if it has a single digit, and up to two characters of minutes. Without a
    // usable colon the field is left out.
    void zoneOffset_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("offset");
        QTest::newRow("one-digit hour") << "(GMT+1:00) Europe/Bratislava" << QByteArray("+0100");
        QTest::newRow("half hour west") << "(GMT-3:30) America/St_Johns" << QByteArray("-0330");
        QTest::newRow("two-digit hour") << "(GMT+10:00) Australia/Sydney" << QByteArray("+1000");
        QTest::newRow("furthest west") << "(GMT-12:00) Etc/GMT+12" << QByteArray("-1200");
        QTest::newRow("two-digit hour, odd minutes") << "(GMT+12:45) Pacific/Chatham" << QByteArray("+1245");
        QTest::newRow("odd minutes") << "(GMT+5:45) Asia/Kathmandu" << QByteArray("+0545");
        QTest::newRow("zero offset has no sign") << "(GMT0:00) GMT" << QByteArray("+0000");
        QTest::newRow("empty label gives nothing") << "" << QByteArray();
        QTest::newRow("no colon gives nothing") << "(GMT) Somewhere" << QByteArray();
        // The first colon is the last character, so no minutes follow and the whole offset is
        // dropped.
        QTest::newRow("colon only at the end gives nothing") << "(GMT+1) Odd:" << QByteArray();
        QTest::newRow("first colon counts") << "(GMT+1:00) A:B" << QByteArray("+0100");
        // With no hour digit, the plus, the padding 0 and 30 remain: four bytes instead of five.
        QTest::newRow("colon first") << ":30" << QByteArray("+030");
        QTest::newRow("one minute digit at the end") << "+1:3" << QByteArray("+013");
        QTest::newRow("no sign anywhere") << "UTC 5:30" << QByteArray("+0530");
    }
    void zoneOffset()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, offset);
        const ClockMessages messages = built(withLine(kZoneLine, line));
        QCOMPARE(settingsBody(messages), defaultSettings("5", "05", "000000000000", "1", offset));
        // 49 - 5 = 44: the body ends right after the daylight saving field.
        if (offset.isEmpty())
            QCOMPARE(settingsBody(messages).size(), 44);
    }

    // Every item the editor can store gives sign, two-digit hour and minutes.
    void everyZoneItemGivesItsOffset()
    {
        static const QRegularExpression label(QStringLiteral("^\\(GMT([+-]?)(\\d+):(\\d\\d)\\)"));
        for (int index = 0; index < TimeZones::kCount; ++index) {
            const QString item = TimeZones::item(index);
            const auto match = label.match(item);
            QVERIFY2(match.hasMatch(), qPrintable(item));
            // The item for zero has no sign in its label but must still be sent with a plus.
            const QString sign = match.captured(1).isEmpty() ? QStringLiteral("+") : match.captured(1);
            const QByteArray expected =
                (sign + match.captured(2).rightJustified(2, u'0') + match.captured(3)).toLatin1();
            const ClockMessages messages = built(withLine(kZoneLine, item));
            // The 1 is the default daylight saving value. Including it shows that the offset
            // starts right behind that field, with no extra byte between them.
            QVERIFY2(settingsBody(messages).endsWith("1" + expected), qPrintable(item));
        }
    }

    void lineCountDecidesTheOffset()
    {
        QStringList lines = withLine(kZoneLine, QStringLiteral("(GMT+2:00) EET"));
        QCOMPARE(settingsBody(built(lines)), defaultSettings("5", "05", "000000000000", "1", "+0200"));
        lines.resize(kZoneLine); // no index line: the label still counts
        QCOMPARE(settingsBody(built(lines)), defaultSettings("5", "05", "000000000000", "1", "+0200"));
        // Without the label line the offset is +0000 and the body keeps its 49 bytes, whereas a
        // label without a colon cuts it to 44.
        lines.resize(kDaylightSavingLine); // no label line
        QCOMPARE(settingsBody(built(lines)), defaultSettings("5", "05", "000000000000", "1", "+0000"));
    }

    void textFieldsAsTheyStand_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("volume 7") << kVolumeLine << "7" << defaultSettings("7");
        // The volume is neither cut nor checked, so two digits move the rest of the body by one
        // byte.
        QTest::newRow("volume 12 not cut") << kVolumeLine << "12" << defaultSettings("12");
        QTest::newRow("volume empty") << kVolumeLine << "" << defaultSettings("");
        QTest::newRow("volume not a number") << kVolumeLine << "hlasno" << defaultSettings("hlasno");
        // In Windows-1250 this letter is the single byte 9A.
        QTest::newRow("volume in the code page")
            << kVolumeLine << QStringLiteral("š") << defaultSettings("\x9A");
        QTest::newRow("daylight saving off")
            << kDaylightSavingLine << "0" << defaultSettings("5", "05", "000000000000", "0");
        QTest::newRow("daylight saving word")
            << kDaylightSavingLine << "DST" << defaultSettings("5", "05", "000000000000", "DST");
    }
    void textFieldsAsTheyStand()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QByteArray, body);
        QCOMPARE(settingsBody(built(withLine(line, text))), body);
    }

    // The value byte is the low seven bits of the number with bit 7 set. For example, 100 is 0x64
    // and is sent as E4.
    void brightness_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("0") << "0" << QByteArray::fromHex("02FF2442318003");
        QTest::newRow("50") << "50" << QByteArray::fromHex("02FF244231B203");
        QTest::newRow("100") << "100" << QByteArray::fromHex("02FF244231E403");
        QTest::newRow("200") << "200" << QByteArray::fromHex("02FF244231C803");
        // 300 is 0x12C; its low seven bits are 0x2C, and with bit 7 set that makes AC.
        QTest::newRow("300") << "300" << QByteArray::fromHex("02FF244231AC03");
        QTest::newRow("256 wraps to 0") << "256" << QByteArray::fromHex("02FF2442318003");
        // All bits of -1 are set, so the byte is FF.
        QTest::newRow("-1") << "-1" << QByteArray::fromHex("02FF244231FF03");
    }
    void brightness()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, message);
        QCOMPARE(built(withLine(kBrightnessLine, line)).brightness, message);
    }

    void unusableProfile_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("error");
        QStringList lines = defaultLines();
        QTest::newRow("no lines") << QStringList() << "line 119 is missing: the profile has 0 lines";
        QTest::newRow("118 lines") << lines.mid(0, 118) << "line 119 is missing: the profile has 118 lines";
        QTest::newRow("break length not a number")
            << withLine(lengthLine(1), "abc") << "line 3: 'abc' is not a valid decimal integer";
        QTest::newRow("last break length empty")
            << withLine(lengthLine(20), "") << "line 98: '' is not a valid decimal integer";
        // Unlike the numbers in the server address, integers on their own line must not have
        // blanks around them.
        QTest::newRow("brightness with a blank")
            << withLine(kBrightnessLine, " 50") << "line 101: ' 50' is not a valid decimal integer";
        QTest::newRow("hexadecimal duration")
            << withLine(102, "$10") << "line 102: '$10' is not a valid decimal integer";
        QTest::newRow("sign only") << withLine(110, "-") << "line 110: '-' is not a valid decimal integer";
        // One more than the largest 32-bit integer, which makes it an error and not a value cut to
        // the limit.
        QTest::newRow("beyond 32 bits")
            << withLine(115, "2147483648") << "line 115: '2147483648' is not a valid decimal integer";
        QTest::newRow("last duration a fraction")
            << withLine(116, "1.5") << "line 116: '1.5' is not a valid decimal integer";
        QStringList twoBad = withLine(116, "x");
        twoBad[lengthLine(5) - 1] = QStringLiteral("y");
        QTest::newRow("first bad line named") << twoBad << "line 23: 'y' is not a valid decimal integer";
        // The 24 characters accepted by the time server test plus an x. The length alone is the
        // reason for the refusal.
        QTest::newRow("time server of 25 characters")
            << withLine(kServerLine, "192.168.100.100.........x")
            << "line 118: the time server '192.168.100.100.........x' is longer than 24 characters";
    }
    void unusableProfile()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, error);
        const auto messages = ClockMessages::build(lines);
        QVERIFY(!messages.ok());
        // The whole text is compared, so the line number, the quoted value and the English wording
        // are all fixed here.
        QCOMPARE(messages.error().message, error);
    }
};

// The tests need no display, so QCoreApplication is enough. The .moc include has to stay in this
// source file because the Q_OBJECT class is defined here.
QTEST_GUILESS_MAIN(TestClockMessages)
#include "TestClockMessages.moc"
