/*
 * Pins down the fixed list of time zones: its size, the position of chosen items, the extent of
 * each offset group and the order of the whole. Positions matter because a profile file stores the
 * zone as an index, so one inserted or removed item would give saved files another zone. The
 * checks overlap on purpose of coverage: fixed positions catch a shift, group counts catch a lost
 * or extra item, and the order test catches a mistyped label or name.
 */
#include "profiles/TimeZones.h"

#include <QRegularExpression>
#include <QTest>

class TestTimeZones : public QObject
{
    Q_OBJECT

private slots:
    void countAndDefault()
    {
        QCOMPARE(TimeZones::items().size(), TimeZones::kCount);
        QCOMPARE(TimeZones::item(TimeZones::kDefaultIndex), QStringLiteral("(GMT0:00) GMT"));
        // One below and one above the valid range both give an empty string. That is the label a
        // profile writes for no selection.
        QCOMPARE(TimeZones::item(-1), QString());
        QCOMPARE(TimeZones::item(TimeZones::kCount), QString());
    }

    void itemsAtTheirPositions_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("item");
        // Spread from index 0 to 619, so a shift anywhere in the list moves at least the last
        // item. The rows in between narrow down where it happened.
        QTest::newRow("first") << 0 << "(GMT-12:00) Etc/GMT+12";
        QTest::newRow("second") << 1 << "(GMT-11:00) Etc/GMT+11";
        QTest::newRow("half hour west") << 18 << "(GMT-9:30) Pacific/Marquesas";
        QTest::newRow("only -4:30") << 161 << "(GMT-4:30) America/Caracas";
        QTest::newRow("first zero offset") << 258 << "(GMT0:00) Africa/Abidjan";
        QTest::newRow("default") << 301 << "(GMT0:00) GMT";
        // The zero offset group runs from 258 to 310, and the default zone at 301 lies inside it
        // rather than at its start.
        QTest::newRow("last zero offset") << 310 << "(GMT0:00) Zulu";
        QTest::newRow("Bratislava") << 335 << "(GMT+1:00) Europe/Bratislava";
        QTest::newRow("odd minutes") << 433 << "(GMT+3:07) Asia/Riyadh87";
        QTest::newRow("Moscow kept at +4") << 447 << "(GMT+4:00) Europe/Moscow";
        QTest::newRow("quarter hour") << 475 << "(GMT+5:45) Asia/Kathmandu";
        QTest::newRow("Chatham") << 611 << "(GMT+12:45) Pacific/Chatham";
        QTest::newRow("last") << 619 << "(GMT+14:00) Pacific/Kiritimati";
    }
    void itemsAtTheirPositions()
    {
        QFETCH(int, index);
        QFETCH(QString, item);
        QCOMPARE(TimeZones::item(index), item);
    }

    // Each label's items sit together from their first position on.
    void labelGroups_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        // Each first plus its count gives the next first, as in 258 + 53 = 311. A change in one
        // group therefore moves the start of the groups after it.
        const struct
        {
            const char *label;
            int first;
            int count;
        } groups[] = {
            {"(GMT-12:00)", 0, 1},    {"(GMT-11:00)", 1, 6},    {"(GMT-10:00)", 7, 11},
            {"(GMT-9:30)", 18, 1},    {"(GMT-9:00)", 19, 11},   {"(GMT-8:00)", 30, 19},
            {"(GMT-7:00)", 49, 25},   {"(GMT-6:00)", 74, 40},   {"(GMT-5:00)", 114, 47},
            {"(GMT-4:30)", 161, 1},   {"(GMT-4:00)", 162, 47},  {"(GMT-3:30)", 209, 3},
            {"(GMT-3:00)", 212, 38},  {"(GMT-2:00)", 250, 4},   {"(GMT-1:00)", 254, 4},
            {"(GMT0:00)", 258, 53},   {"(GMT+1:00)", 311, 53},  {"(GMT+2:00)", 364, 45},
            {"(GMT+3:00)", 409, 24},  {"(GMT+3:07)", 433, 6},   {"(GMT+3:30)", 439, 2},
            {"(GMT+4:00)", 441, 15},  {"(GMT+4:30)", 456, 1},   {"(GMT+5:00)", 457, 14},
            {"(GMT+5:30)", 471, 4},   {"(GMT+5:45)", 475, 2},   {"(GMT+6:00)", 477, 12},
            {"(GMT+6:30)", 489, 2},   {"(GMT+7:00)", 491, 15},  {"(GMT+8:00)", 506, 29},
            {"(GMT+8:45)", 535, 1},   {"(GMT+9:00)", 536, 11},  {"(GMT+9:30)", 547, 7},
            {"(GMT+10:00)", 554, 23}, {"(GMT+10:30)", 577, 2},  {"(GMT+11:00)", 579, 12},
            {"(GMT+11:30)", 591, 1},  {"(GMT+12:00)", 592, 18}, {"(GMT+12:45)", 610, 2},
            {"(GMT+13:00)", 612, 6},  {"(GMT+14:00)", 618, 2},
        };
        int total = 0;
        for (const auto &group : groups) {
            QTest::newRow(group.label) << QString::fromLatin1(group.label) << group.first << group.count;
            total += group.count;
        }
        // The counts add up to the full size, 620. Since labelGroups() checks each count exactly,
        // no item can carry a label that is absent from this table.
        QCOMPARE(total, TimeZones::kCount);
    }
    void labelGroups()
    {
        QFETCH(QString, label);
        QFETCH(int, first);
        QFETCH(int, count);
        // The blank is part of the prefix, so an item without it after the closing bracket is not
        // counted and the group comes out too small.
        const QString prefix = label + u' ';
        int found = 0;
        for (int index = 0; index < TimeZones::kCount; ++index) {
            if (!TimeZones::item(index).startsWith(prefix))
                continue;
            // Demands neighbours without a gap: for "(GMT+3:30)" the first hit has to be at 439
            // and the second at 440. An item out of place fails here with its own index.
            QCOMPARE(index, first + found);
            ++found;
        }
        QCOMPARE(found, count);
    }

    // By offset from -12:00 up, then by zone name in character-code order; a
    // mistyped label or name breaks the order.
    void orderedByOffsetThenName()
    {
        // A sign needs hours from 1 to 14, while zero stands alone: "(GMT0:00)" matches and
        // "(GMT+0:00)" does not. The name may hold printable ASCII characters except the blank.
        static const QRegularExpression form(
            QStringLiteral("^\\(GMT(?:([+-])([1-9]|1[0-4])|(0)):(00|07|30|45)\\) ([!-~]+)$"));
        // One minute below -12:00, so the first item passes the offset check and is not compared
        // with the still empty name.
        int previousOffset = -12 * 60 - 1;
        QByteArray previousName;
        for (int index = 0; index < TimeZones::kCount; ++index) {
            const QString item = TimeZones::item(index);
            const auto match = form.match(item);
            QVERIFY2(match.hasMatch(), qPrintable(QStringLiteral("%1: %2").arg(index).arg(item)));
            const int hours = match.captured(3).isEmpty() ? match.captured(2).toInt() : 0;
            // The sign covers hours and minutes together: -9:30 gives -(9 * 60 + 30) = -570.
            // Applied to the hours alone it would give -510 and put the item in the wrong place.
            const int offset =
                (match.captured(1) == u'-' ? -1 : 1) * (hours * 60 + match.captured(4).toInt());
            // Byte arrays compare by character code, without regard to locale, so capitals come
            // before small letters. The pattern allows ASCII alone, so nothing is lost in the
            // conversion.
            const QByteArray name = match.captured(5).toLatin1();
            QVERIFY2(offset >= previousOffset, qPrintable(item));
            // Names are compared only within one offset, because they start over with each group.
            // The strict comparison also refuses the same name twice in a row.
            if (offset == previousOffset)
                QVERIFY2(previousName < name, qPrintable(item));
            previousOffset = offset;
            previousName = name;
        }
        // The order alone would also hold for a list that stops early; the last item has to reach
        // +14:00, which is 840 minutes.
        QCOMPARE(previousOffset, 14 * 60);
    }
};

QTEST_GUILESS_MAIN(TestTimeZones)
#include "TestTimeZones.moc"
