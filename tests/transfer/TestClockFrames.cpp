/*
 * Checks how bytes meant for a clock are read back: cut into frames and stray stretches, worded as
 * text lines, and decoded into the values a clock holds. Bytes fed to a ClockFrameReader come out
 * as items, which ClockFrameText::describe puts into words, while ClockContent takes either built
 * messages or a raw stream of three frames. The expected wording depends on shared texts, so the
 * English table is installed before the first test and put back by the one test that swaps it.
 * Several tests use the message constants, and their byte counts and offsets follow from them.
 */
#include "platform/Wording.h"
#include "profiles/Profile.h"
#include "support/EnglishTexts.h"
#include "support/TransferFixture.h"
#include "transfer/ClockContent.h"
#include "transfer/ClockFrameReader.h"
#include "transfer/ClockFrameText.h"
#include "transfer/ClockMessages.h"

#include <QScopeGuard>
#include <QTest>

using Item = ClockFrameReader::Item;
using Kind = Item::Kind;

namespace {
// Wraps a payload as it travels: the header bytes 02 FF $, the payload, then the end byte 03. A
// frame is therefore four bytes longer than its payload, which explains counts such as 7 for the
// three-byte brightness payload.
QByteArray frame(const QByteArray &payload)
{
    return QByteArray("\x02\xFF$", 3) + payload + '\x03';
}

// The messages of a profile with breaks at 07:00 and 12:30, a shift change at
// 14:00, volume 7, server 192.168.1.10, daylight saving, zone +1:00 and
// brightness 50.
const QByteArray kSchedule = "X070010123030140000" + QByteArray("240000").repeated(17);
// By position: V at 0, volume at 1, fifteen two-digit durations at 2 to 31, the server as four
// three-digit numbers at 32 to 43, daylight saving at 44, and the zone offset at 45 to 49. Tests
// below replace bytes at 1, 44 and 45, so they depend on this layout.
const QByteArray kSettings = "V7050505000010051000002000000000192168001010"
                             "1+0100";
// The value byte is 50 (0x32) with bit 7 set: 0x32 + 0x80 = 0xB2.
const QByteArray kBrightness = QByteArray("B1\xB2", 3);

// One letter per item: F frame, S stray, U unfinished; and the payloads.
QString shape(const QList<Item> &items)
{
    QString text;
    for (const Item &item : items)
        text += item.kind == Kind::Frame ? 'F' : item.kind == Kind::Stray ? 'S' : 'U';
    return text;
}
} // namespace

// Qt Test runs a slot once per row added by the slot of the same name ending in _data. The column
// names and types set there must match the QFETCH lines of the test.
class TestClockFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installEnglishTexts(); }

    // The counts are sizes in stream bytes, header and end byte included. In each row they add up
    // to the length of the stream, because bytes outside frames are reported too.
    void splitsTheStream_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QList<qsizetype>>("counts");
        const QByteArray three = frame(kSchedule) + frame(kSettings) + frame(kBrightness);
        QTest::newRow("three messages") << three << "FFF" << QList<qsizetype> {125, 54, 7};
        QTest::newRow("nothing") << QByteArray() << "" << QList<qsizetype> {};
        QTest::newRow("noise before and after") << "ab" + frame("B1\x80") + "cde"
                                                << "SFS" << QList<qsizetype> {2, 7, 3};
        // A 02 that is not followed by FF $ opens no frame. Both false starts and the letters
        // after them join into one stray item of five bytes.
        QTest::newRow("start without marker is noise")
            << QByteArray("\x02x\x02\xFFy", 5) + frame("X") << "SF" << QList<qsizetype> {5, 5};
        // The first 02 is given up as one stray byte, and the second must still be recognised as
        // the start of a frame.
        QTest::newRow("double start")
            << QByteArray("\x02", 1) + frame("V") << "SF" << QList<qsizetype> {1, 5};
        // What is left is 02 FF $ B 1. A whole header was seen, so the tail is an unfinished
        // frame, whereas the two header bytes in the next row are only stray.
        QTest::newRow("cut short at the end") << frame(kBrightness).left(5) << "U" << QList<qsizetype> {5};
        QTest::newRow("header alone at the end") << QByteArray("\x02\xFF", 2) << "S" << QList<qsizetype> {2};
        // A complete header inside an open frame closes that frame as unfinished, so a lost end
        // byte does not swallow the message behind it.
        QTest::newRow("new frame inside an open one")
            << QByteArray("\x02\xFF$X12", 6) + frame("B1\x90") << "UF" << QList<qsizetype> {6, 7};
        QTest::newRow("end byte alone") << QByteArray("\x03", 1) << "S" << QList<qsizetype> {1};
        QTest::newRow("empty frame") << frame("") << "F" << QList<qsizetype> {4};
        // Beyond the payload limit the frame is noise from header to end byte: 3 + (kMaxPayload +
        // 10) + 1 = kMaxPayload + 14 bytes in one item. The frame behind it must still be found.
        QTest::newRow("over-long frame becomes noise") << QByteArray("\x02\xFF$", 3) +
                QByteArray(ClockFrameReader::kMaxPayload + 10, '1') + '\x03' +
                frame("B1\x81") << "SF" << QList<qsizetype> {ClockFrameReader::kMaxPayload + 14, 7};
    }
    void splitsTheStream()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, shape);
        QFETCH(QList<qsizetype>, counts);
        // Byte by byte and whole must agree: a connection delivers any slicing.
        for (const bool byByte : {false, true}) {
            ClockFrameReader reader;
            if (byByte) {
                for (char c : stream)
                    reader.feed(QByteArray(1, c));
            } else {
                reader.feed(stream);
            }
            // Until the stream is declared over, a tail such as 02 FF could still grow into a
            // frame. This has to come before the items are taken, or the rows with a tail could
            // not be judged.
            reader.finish();
            const QList<Item> items = reader.takeItems();
            // The fetched variable hides the helper of the same name, hence the leading colons.
            QCOMPARE(::shape(items), shape);
            QList<qsizetype> got;
            for (const Item &item : items)
                got << item.byteCount;
            QCOMPARE(got, counts);
        }
    }

    void payloadOfAFrame()
    {
        ClockFrameReader reader;
        reader.feed(frame(kSettings));
        // There is no finish() before this: a complete frame must be available as soon as its end
        // byte is in.
        const auto items = reader.takeItems();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().payload, kSettings);
        // Taking the items empties the reader, so the same frame must not be handed out twice.
        QVERIFY(reader.takeItems().isEmpty());
    }

    void describesWhatAClockTakes_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QStringList>("lines");
        // A slot with a time but length 00 reads as a shift change, as 140000 does here.
        QStringList schedule {"schedule:", "  1. 07:00  break 10", "  2. 12:30  break 30",
                              "  3. 14:00  shift change"};
        // Slots 4 to 20 hold 240000, which stands for an unused slot. The slot number is padded to
        // three columns.
        for (int i = 4; i <= 20; ++i)
            schedule << QStringLiteral("%1. --:--  empty").arg(i, 3);
        QTest::newRow("schedule") << kSchedule << schedule;
        // Durations are tenths of a second in three groups of five, alternately on and off: 05
        // reads as 0.5 s and 20 as 2.0 s.
        QTest::newRow("settings")
            << kSettings
            << QStringList {"volume: 7",
                            "siren, break start: on 0.5 s, off 0.5 s, on 0.5 s, off 0.0 s, on 0.0 s",
                            "siren, break end: on 1.0 s, off 0.5 s, on 1.0 s, off 0.0 s, on 0.0 s",
                            "siren, shift change: on 2.0 s, off 0.0 s, on 0.0 s, off 0.0 s, on 0.0 s",
                            "time server: 192.168.1.10",
                            "daylight saving: on",
                            "zone offset: +01:00"};
        // Cutting five bytes removes +0100 and leaves a body of 44 bytes, the shorter accepted
        // size. The daylight saving digit at 44 is then the last byte.
        QTest::newRow("settings without zone")
            << kSettings.chopped(5).replace(44, 1, "0")
            << QStringList {"volume: 7",
                            "siren, break start: on 0.5 s, off 0.5 s, on 0.5 s, off 0.0 s, on 0.0 s",
                            "siren, break end: on 1.0 s, off 0.5 s, on 1.0 s, off 0.0 s, on 0.0 s",
                            "siren, shift change: on 2.0 s, off 0.0 s, on 0.0 s, off 0.0 s, on 0.0 s",
                            "time server: 192.168.1.10",
                            "daylight saving: off",
                            "zone offset: none"};
        // Only the zone line is listed, so this row relies on the containment check in the test.
        QTest::newRow("negative zone")
            << QByteArray(kSettings).replace(45, 5, "-0330") << QStringList {"zone offset: -03:30"};
        QTest::newRow("brightness 50") << kBrightness << QStringList {"brightness: 50"};
        QTest::newRow("brightness 0") << QByteArray("B1\x80") << QStringList {"brightness: 0"};
        // 0x32 is 50 without the flag bit. Byte 2 counts from 0 within the payload, behind B and
        // 1.
        QTest::newRow("brightness without bit 7")
            << QByteArray("B1\x32") << QStringList {"cannot read brightness frame: byte 2 lacks bit 7"};
        QTest::newRow("brightness too long")
            << QByteArray("B1\xB2\xB2")
            << QStringList {"cannot read brightness frame: body of 2 bytes, expected 1"};
        // Body sizes leave out the command. X is one byte, so 20 slots of 6 bytes make 120;
        // brightness has the two-byte command B1 and a body of 1.
        QTest::newRow("schedule one byte long")
            << kSchedule + "0" << QStringList {"cannot read schedule frame: body of 121 bytes, expected 120"};
        QTest::newRow("schedule with letters")
            << QByteArray(kSchedule).replace(1, 1, "a")
            << QStringList {"cannot read schedule frame: not all digits: a70010123030140000" +
                            QString("240000").repeated(17)};
        // A settings body is 1 + 30 + 12 + 1 + 5 = 49 bytes, or 44 without the offset.
        QTest::newRow("settings wrong size")
            << QByteArray("V123")
            << QStringList {"cannot read settings frame: body of 3 bytes, expected 49 or 44"};
        QTest::newRow("settings with a control byte")
            << QByteArray(kSettings).replace(1, 1, "\x01")
            << QStringList {"cannot read settings frame: not all digits: <01>050505000010051000002000000000"
                            "1921680010101+0100"};
        // The first two payload bytes are quoted, the unprintable one in hexadecimal, but the size
        // is the whole frame's: 3 + 4 = 7.
        QTest::newRow("unknown command")
            << QByteArray("Q\xFEz") << QStringList {"cannot read frame: unknown command \"Q<FE>\" (7 bytes)"};
    }
    void describesWhatAClockTakes()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QStringList, lines);
        ClockFrameReader reader;
        reader.feed(frame(payload));
        const auto items = reader.takeItems();
        QCOMPARE(items.size(), 1);
        const QStringList got = ClockFrameText::describe(items.first());
        // One expected line against several actual ones means that the row tests just that line.
        // Otherwise the whole answer has to match.
        if (lines.size() == 1 && got.size() > 1)
            QVERIFY2(got.contains(lines.first()), qPrintable(got.join('\n')));
        else
            QCOMPARE(got, lines);
    }

    void describesNoise()
    {
        Item stray {Kind::Stray, {}, 12};
        QCOMPARE(ClockFrameText::describe(stray), QStringList {"ignored 12 bytes outside a frame"});
        // The size reported is byteCount, here 3 header and 3 payload bytes, not the length of the
        // payload.
        Item cut {Kind::Unfinished, "X07", 6};
        QCOMPARE(ClockFrameText::describe(cut), QStringList {"ignored an unfinished frame of 6 bytes"});
    }

    // What a clock holds, read back from the messages the program builds: the
    // same values whichever way they are taken.
    void decodesTheMessages_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("schedule");
        QTest::addColumn<QList<int>>("siren");
        QTest::addColumn<QStringList>("settings"); // volume, server, daylight saving, offset
        QTest::addColumn<int>("brightness");

        const QStringList defaults = Profile::defaults().toLines();
        const QList<int> fives(Profile::kSirenFields, 5);
        QTest::newRow("the default profile")
            << defaults << QStringList() << fives << QStringList {"5", "0.0.0.0", "1", "+0000"} << 50;

        QStringList example = defaults;
        // A slot takes five profile lines. Indexes count from 0, so row 1 has its time at 1 and
        // its length at 2, and row 3 has them at 11 and 12.
        const auto setRow = [&example](int row, const QString &time, const QString &length) {
            example[5 * row - 4] = time;
            example[5 * row - 3] = length;
        };
        setRow(1, "07:00", "10");
        setRow(2, "12:30", "30");
        setRow(3, "14:00", "0");
        const QList<int> durations {5, 5, 5, 0, 0, 10, 5, 10, 0, 0, 20, 0, 0, 0, 0};
        // Indexes 101 to 115 hold the siren durations, between brightness at 100 and volume at
        // 116.
        for (int field = 0; field < Profile::kSirenFields; ++field)
            example[101 + field] = QString::number(durations.at(field));
        example[116] = "7";
        example[117] = "192.168.1.10";
        example[119] = "(GMT+1:00) Europe/Bratislava";
        QTest::newRow("breaks and a shift change")
            << example << QStringList {"07:00 10", "12:30 30", "14:00 0"} << durations
            << QStringList {"7", "192.168.1.10", "1", "+0100"} << 50;

        // 200 is 0xC8; without its top bit 0x48 is left, which is 72. The label GMT has no colon,
        // so the offset comes back empty.
        QStringList dim = defaults;
        dim[100] = "200"; // the clock takes the low seven bits
        dim[118] = "0";
        dim[119] = "GMT";
        QTest::newRow("brightness beyond 100, no zone, no daylight saving")
            << dim << QStringList() << fives << QStringList {"5", "0.0.0.0", "0", ""} << 72;

        // A missing zone line gives +0000, unlike the label without a colon above, which gives no
        // offset.
        QTest::newRow("a file without the zone line") << defaults.mid(0, 119) << QStringList() << fives
                                                      << QStringList {"5", "0.0.0.0", "1", "+0000"} << 50;
    }
    void decodesTheMessages()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, schedule);
        QFETCH(QList<int>, siren);
        QFETCH(QStringList, settings);
        QFETCH(int, brightness);
        const auto messages = ClockMessages::build(lines);
        // QVERIFY2 may evaluate its message even when the check passes, so error() is reached only
        // if there is an error.
        QVERIFY2(messages, qPrintable(messages ? QString() : messages.error().message));
        const auto content = ClockContent::of(*messages);
        QVERIFY2(content, qPrintable(content ? QString() : content.error().message));
        QStringList entries;
        for (const ClockContent::Entry &entry : content->schedule) {
            // Unused slots come back with an empty time; skipping them leaves just the filled ones
            // to compare.
            if (!entry.time.isEmpty())
                entries << QStringLiteral("%1 %2").arg(entry.time).arg(entry.breakLength);
        }
        QCOMPARE(entries, schedule);
        QCOMPARE(QList<int>(content->settings.siren.begin(), content->settings.siren.end()), siren);
        // The extra parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        QCOMPARE((QStringList {content->settings.volume, content->settings.timeServer,
                               content->settings.daylightSaving, content->settings.zoneOffset}),
                 settings);
        QCOMPARE(content->brightness, brightness);
    }

    // Why the bytes are not what a clock holds, worded by the folder's text
    // table; an original program's file gives the built-in Slovak.
    void refusesWhatIsNotThreeMessages_data()
    {
        QTest::addColumn<int>("textFile");
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("message"); // the message named before the reason; 0 for none
        QTest::addColumn<int>("reason");
        QTest::addColumn<QStringList>("values");
        // The last server digit is replaced by x. The size stays right, so the refusal must come
        // from the digit check.
        const QByteArray notDigits = "V705050500001005100000200000000019216800101x1+0100";
        const struct
        {
            const char *name;
            QByteArray stream;
            int message, reason;
            QStringList values;
        } cases[] {
            {"two messages", frame(kSchedule) + frame(kSettings), 0, ClockMessagesNotThree, {}},
            {"noise between",
             frame(kSchedule) + "x" + frame(kSettings) + frame(kBrightness),
             0,
             ClockMessagesNotThree,
             {}},
            {"out of order",
             frame(kSettings) + frame(kSchedule) + frame(kBrightness),
             0,
             ClockMessagesNotThree,
             {}},
            {"nothing", QByteArray(), 0, ClockMessagesNotThree, {}},
            {"a short schedule",
             frame("X0700") + frame(kSettings) + frame(kBrightness),
             ShowSchedule,
             MessageWrongSize,
             {"4", "120"}},
            {"short settings",
             frame(kSchedule) + frame("V70") + frame(kBrightness),
             ShowSettings,
             MessageWrongSizes,
             {"2", "49", "44"}},
            {"settings not digits",
             frame(kSchedule) + frame(notDigits) + frame(kBrightness),
             ShowSettings,
             MessageNotDigits,
             {notDigits.mid(1)}},
            {"brightness without its flag",
             frame(kSchedule) + frame(kSettings) + frame("B12"),
             ShowBrightness,
             BrightnessWithoutFlag,
             {"2"}},
        };
        for (const auto file : {TransferFixture::TextsFile::Delivered, TransferFixture::TextsFile::English,
                                TransferFixture::TextsFile::Original}) {
            // Eight cases under three text files give 24 rows, told apart by the file in the row
            // name.
            for (const auto &each : cases)
                QTest::addRow("%s: %s", TransferFixture::nameOf(file), each.name)
                    << int(file) << each.stream << each.message << each.reason << each.values;
        }
    }
    void refusesWhatIsNotThreeMessages()
    {
        QFETCH(int, textFile);
        QFETCH(QByteArray, stream);
        QFETCH(int, message);
        QFETCH(int, reason);
        QFETCH(QStringList, values);
        const auto file = TransferFixture::TextsFile(textFile);
        const TextTable texts = TransferFixture::tableOf(file);
        texts.installAsWording();
        // A failing check returns from the test at once, and the guard still puts the English
        // texts back for the tests that follow. Declared after the table, it runs before the table
        // is destroyed.
        const auto restore = qScopeGuard([] { installEnglishTexts(); });
        const auto wording = [&](const TextTable &table) {
            const QString why = Wording::fill(table.entry(reason), values);
            return message == 0 ? why : table.entry(message) + u' ' + why;
        };
        // If both sides were empty, the comparison at the end would pass without showing anything.
        QVERIFY(!wording(texts).isEmpty());
        if (file == TransferFixture::TextsFile::Original)
            QCOMPARE(wording(texts), wording(TextTable::builtIn()));
        const auto content = ClockContent::decode(stream);
        QVERIFY(!content);
        QCOMPARE(content.error().message, wording(texts));
    }

    void survivesAnyBytes()
    {
        // Every byte value in many orders: nothing may crash or assert, and
        // every byte must be accounted for by exactly one item.
        QByteArray stream;
        // The fixed seed makes the same bytes on each run, so a failure can be repeated.
        quint32 state = 12345;
        for (int i = 0; i < 200000; ++i) {
            state = state * 1103515245u + 12345u;
            // Of eight outcomes, 0 gives 02, 1 gives FF, 2 gives the end byte, and 3 to 7 give a
            // byte from other bits of the state. Frame bytes thus turn up far more often than in
            // evenly spread noise.
            const int r = int(state >> 16) % 8;
            stream.append(r < 2 ? "\x02\xFF$"[r] : r == 2 ? '\x03' : char(state >> 8));
        }
        ClockFrameReader reader;
        reader.feed(stream);
        reader.finish();
        qsizetype total = 0;
        for (const Item &item : reader.takeItems()) {
            total += item.byteCount;
            QVERIFY(item.payload.size() <= ClockFrameReader::kMaxPayload);
            QVERIFY(!ClockFrameText::describe(item).isEmpty());
        }
        // A lost byte would make the sum too small, a byte counted twice too large.
        QCOMPARE(total, stream.size());
    }
};

// Runs on QCoreApplication, so no display is needed. The .moc include below is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestClockFrames)
#include "TestClockFrames.moc"
