/*
 * Changes one line of a default profile and checks both the value the editor ends up with and the
 * bytes the clock is sent. One case looks up the shared table directly by line number. The other
 * runs once per data row: it saves the lines to a temporary file for ProfileFile::read and hands
 * the same list to ClockMessages::build, so both readings start from identical text.
 */
#include "platform/TextFile.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileLineRules.h"
#include "transfer/ClockMessages.h"

#include <QTemporaryDir>
#include <QTest>

// The editor and the clock messages read one profile file by one table,
// each with its own rule. These cases pin both readings of the same line.
class TestProfileLineRules : public QObject
{
    Q_OBJECT

private slots:
    void tableNamesEveryLine()
    {
        using namespace ProfileLineRules;
        QCOMPARE(ruleAt(1)->field, Field::RowLabel);
        QCOMPARE(ruleAt(97)->field, Field::RowTime);
        QCOMPARE(ruleAt(97)->indexOf(97), 19);
        QCOMPARE(ruleAt(100)->field, Field::RowSeparator);
        QCOMPARE(ruleAt(116)->indexOf(116), 14);
        QCOMPARE(ruleAt(117)->clock, ClockReading::AsItStands);
        QCOMPARE(ruleAt(121)->editor, EditorReading::ZoneIndex);
        // Line numbers run from 1 to 121; outside them the lookup gives null.
        QVERIFY(ruleAt(0) == nullptr);
        QVERIFY(ruleAt(122) == nullptr);
    }

    void twoReadingsOfOneLine_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("shown"); // what the editor holds
        QTest::addColumn<QByteArray>("settings"); // the settings message's body
        QTest::addColumn<char>("brightness"); // the brightness message's byte
        // What follows the volume in the body: fifteen default sirens of two digits, then the
        // fixed tail.
        const QByteArray rest = QByteArray("05").repeated(15) + "0000000000001+0000";
        QTest::newRow("volume as written") << 117 << "3" << 3 << "3" + rest << '\xB2';
        QTest::newRow("volume with a blank") << 117 << " 3" << 3 << " 3" + rest << '\xB2';
        QTest::newRow("volume 12") << 117 << "12" << 9 << "12" + rest << '\xB2';
        // The editor limits 150 to 100, while the message carries 0x96, which is 150.
        QTest::newRow("brightness 150") << 101 << "150" << 100 << "5" + rest << '\x96';
        // "150" replaces the first "05", so the body grows by one character.
        QTest::newRow("duration 150") << 102 << "150" << 99 << "5150" + rest.mid(2) << '\xB2';
    }
    void twoReadingsOfOneLine()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(int, shown);
        QFETCH(QByteArray, settings);
        QFETCH(char, brightness);
        QStringList lines = Profile::defaults().toLines();
        lines[line - 1] = text;

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Profile1.txt"));
        QVERIFY(TextFile::write(path, lines).ok());
        const auto read = ProfileFile::read(path, Profile::defaults());
        QVERIFY(!read.error);
        // Any line other than 101 and 117 is taken as a siren, so a new data row must stay within
        // 102 to 116.
        const int held = line == 101 ? read.profile.brightness
            : line == 117            ? read.profile.volume
                                     : read.profile.siren[line - 102];
        QCOMPARE(held, shown);

        const auto messages = ClockMessages::build(lines);
        QVERIFY(messages.ok());
        // Leaves out the four bytes before the body and the one after it.
        QCOMPARE(messages->settings.mid(4, messages->settings.size() - 5), settings);
        QCOMPARE(messages->brightness.at(5), brightness);
    }
};

QTEST_MAIN(TestProfileLineRules)
#include "TestProfileLineRules.moc"
