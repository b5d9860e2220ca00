/*
 * Checks how IniFile finds and trims a value under different encodings and line breaks, and that
 * writing one key leaves the other bytes of a file alone. Reading goes through load, or fromBytes
 * for bytes in memory, and then readString, keys or sections; writing goes through writeString for
 * a path or withString for bytes in memory. Tests that need a file make it in a temporary folder
 * of their own, so they do not depend on each other. The English texts are installed first because
 * the failure tests compare messages.
 */
#include "platform/IniFile.h"
#include "support/EnglishTexts.h"

#include "support/TestFiles.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using TestFiles::readBytes;
using TestFiles::writeBytes;

class TestIniFile : public QObject
{
    Q_OBJECT

private:
    // Reads the fixture afresh on each call. Tests copy these bytes into a temporary folder and
    // write only to the copy, so the fixture keeps its odd spacing and mixed line breaks.
    static QByteArray handWritten() { return readBytes(QStringLiteral(FIXTURES_DIR "/hand-written.ini")); }

private slots:
    void initTestCase() { installEnglishTexts(); }

    void readingRules_data()
    {
        // An expected "(default)" means the key was not found, since readingRules passes that text
        // as the default. A key that is present without a value gives an empty string instead.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        const QByteArray texts("[MAIN]\r\nT5=five\r\n");
        QTest::newRow("plain") << texts << "MAIN"
                               << "T5"
                               << "five";
        QTest::newRow("key case") << texts << "MAIN"
                                  << "t5"
                                  << "five";
        QTest::newRow("section case") << texts << "main"
                                      << "T5"
                                      << "five";
        // Names are compared as text, apart from case, and not as numbers: T05 does not answer for
        // T5.
        QTest::newRow("leading zero is another key") << QByteArray("[MAIN]\r\nT05=x\r\n") << "MAIN"
                                                     << "T5"
                                                     << "(default)";
        QTest::newRow("missing key") << texts << "MAIN"
                                     << "T6"
                                     << "(default)";
        QTest::newRow("missing section") << texts << "PC"
                                         << "T5"
                                         << "(default)";
        QTest::newRow("present but empty") << QByteArray("[MAIN]\r\nT5=\r\n") << "MAIN"
                                           << "T5"
                                           << "";
        // Blanks and tabs go from around the brackets, the section name, the key and the value,
        // but those inside the value stay: "  a  b \t" is read as "a  b".
        QTest::newRow("blanks around name and value")
            << QByteArray(" [ MAIN ] \r\n \t T5 \t=  a  b \t\r\n") << "MAIN"
            << "T5"
            << "a  b";
        // One matching pair of quotes is taken off and the blanks inside it survive, so quoting is
        // how a value keeps its outer blanks.
        QTest::newRow("double quotes") << QByteArray("[MAIN]\r\nT5=\"  a \"\r\n") << "MAIN"
                                       << "T5"
                                       << "  a ";
        QTest::newRow("single quotes") << QByteArray("[MAIN]\r\nT5='b'\r\n") << "MAIN"
                                       << "T5"
                                       << "b";
        QTest::newRow("unmatched quotes kept") << QByteArray("[MAIN]\r\nT5=\"b'\r\n") << "MAIN"
                                               << "T5"
                                               << "\"b'";
        // A lone quote is both the first and the last character of the value, so comparing the two
        // ends is not enough to find a pair; the value must also be at least two characters long.
        QTest::newRow("lone quote kept") << QByteArray("[MAIN]\r\nT5=\"\r\n") << "MAIN"
                                         << "T5"
                                         << "\"";
        QTest::newRow("empty quotes") << QByteArray("[MAIN]\r\nT5=\"\"\r\n") << "MAIN"
                                      << "T5"
                                      << "";
        QTest::newRow("equals inside value") << QByteArray("[MAIN]\r\nT5=a=b\r\n") << "MAIN"
                                             << "T5"
                                             << "a=b";
        QTest::newRow("first of equal keys") << QByteArray("[MAIN]\r\nT5=one\r\nt5=two\r\n") << "MAIN"
                                             << "T5"
                                             << "one";
        // Sections of the same name are not merged. The search stays in the first [MAIN], so T5 in
        // the later [main] is not found and the default is returned.
        QTest::newRow("first of equal sections")
            << QByteArray("[MAIN]\r\nT1=a\r\n[main]\r\nT5=two\r\n") << "MAIN"
            << "T5"
            << "(default)";
        QTest::newRow("key before any section") << QByteArray("T5=x\r\n[MAIN]\r\n") << "MAIN"
                                                << "T5"
                                                << "(default)";
        QTest::newRow("other section's key") << QByteArray("[MAIN]\r\n[X]\r\nT5=x\r\n") << "MAIN"
                                             << "T5"
                                             << "(default)";
        QTest::newRow("lone lf") << QByteArray("[MAIN]\nT4=a\nT5=b\n") << "MAIN"
                                 << "T5"
                                 << "b";
        // A carriage return alone ends a line too, and the last line needs no break at all.
        QTest::newRow("lone cr") << QByteArray("[MAIN]\rT4=a\rT5=b") << "MAIN"
                                 << "T5"
                                 << "b";
        // Without a mark the bytes are read in the 8-bit code page, where E8 is "č". The literal
        // is split after it because a hex escape takes in every hex digit that follows, and the
        // "e" of "enie" is one.
        QTest::newRow("8-bit code page") << QByteArray("[MAIN]\r\nT2=Ukon\xE8"
                                                       "enie\r\n")
                                         << "MAIN"
                                         << "T2" << QStringLiteral("Ukončenie");
        QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBF[MAIN]\r\nT2=" +
                                                  QStringLiteral("Čas").toUtf8())
                                    << "MAIN"
                                    << "T2" << QStringLiteral("Čas");
        QByteArray utf16("\xFF\xFE", 2);
        // Each UTF-16 unit is stored low byte first to suit the FF FE mark: "Ť", U+0164, becomes
        // 64 01.
        for (QChar c : QStringLiteral("[MAIN]\r\nT2=Ťah\r\n"))
            utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        QTest::newRow("utf-16 le mark") << utf16 << "MAIN"
                                        << "T2" << QStringLiteral("Ťah");

        // The two rows pin the limit from both sides: of 3000 characters the first 2047 are
        // returned, and a value of exactly 2047 is returned whole.
        const QByteArray long3000(3000, 'a');
        QTest::newRow("3000 characters give 2047")
            << QByteArray("[MAIN]\r\nT5=" + long3000 + "\r\n") << "MAIN"
            << "T5" << QString(2047, u'a');
        QTest::newRow("2047 characters whole")
            << QByteArray("[MAIN]\r\nT5=" + QByteArray(2047, 'b')) << "MAIN"
            << "T5" << QString(2047, u'b');
    }
    void readingRules()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        QVERIFY(writeBytes(path, content));
        auto ini = IniFile::load(path);
        QVERIFY(ini.ok());
        QCOMPARE(ini->readString(section, key, QStringLiteral("(default)")), expected);
    }

    void missingFileIsEmptyAndNotCreated()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("none.ini");
        // Loading a file that does not exist succeeds and acts like an empty file, so ok() does
        // not tell a caller whether there was one. Reading must not leave a new file behind
        // either.
        auto ini = IniFile::load(path);
        QVERIFY(ini.ok());
        QCOMPARE(ini->readString("PC", "Port", "x"), QStringLiteral("x"));
        QVERIFY(!QFile::exists(path));
    }

    void unreadableFileIsAnError()
    {
        QTemporaryDir dir;
        // A folder where the file should be: exists, but cannot be read.
        QVERIFY(QDir(dir.path()).mkdir("t.ini"));
        auto ini = IniFile::load(dir.filePath("t.ini"));
        QVERIFY(!ini.ok());
        QVERIFY(ini.error().message.startsWith(QStringLiteral("Cannot open file \"")));
    }

    void keysInFileOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        // The comment line is not listed as a key, and "Y = 2" gives "Y" without its blank. Names
        // come back in the file's own spelling, though the section is looked up without regard to
        // case.
        QVERIFY(writeBytes(path, "[A]\r\nx=1\r\n;c\r\nY = 2\r\n[B]\r\nz=3\r\n"));
        auto ini = IniFile::load(path);
        QVERIFY(ini.ok());
        QCOMPARE(ini->keys("a"), (QStringList {"x", "Y"}));
        // An unknown section gives an empty list, not an error.
        QCOMPARE(ini->keys("C"), QStringList());
        QCOMPARE(ini->sections(), (QStringList {"A", "B"}));
    }

    void readsHandWrittenFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        QVERIFY(writeBytes(path, handWritten()));
        auto ini = IniFile::load(path);
        QVERIFY(ini.ok());
        // The value comes back as the text in the file; reading 0x2711 as a number is left to the
        // caller.
        QCOMPARE(ini->readString("PC", "Port"), QStringLiteral("0x2711"));
        QCOMPARE(ini->readString("pc", "extra"), QStringLiteral("quoted"));
        QCOMPARE(ini->readString("Other", "Port"), QStringLiteral("1234"));
        QCOMPARE(ini->readString("Other", "name"), QStringLiteral("value with  spaces"));
        QCOMPARE(ini->readString("Last", "key"), QStringLiteral("1"));
    }

    // Writing one key changes only what it must; every other byte of a file
    // that a person wrote stays as it was.
    void writeKeepsEveryOtherByte_data()
    {
        // The columns before and after are fragments of the fixture, not whole files. The test
        // replaces the one with the other in the original bytes to get the whole file it expects.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");

        // Only the value and the blanks behind it are replaced. The tabs, the spelling PORT, the
        // blanks after the equals sign and the lone line feed all stay.
        QTest::newRow("existing key keeps its spelling and spacing")
            << "PC"
            << "Port"
            << "70000" << QByteArray("\tPORT\t =  0x2711   \n") << QByteArray("\tPORT\t =  70000\n");
        // The first \r ends the Extra line and the \r\n after it is an empty line. The new key
        // goes between the two with a \r\n of its own, so the empty line stays behind it.
        QTest::newRow("key added after the section's last line")
            << "pc"
            << "Timeout"
            << "5" << QByteArray("Extra=\"quoted\"\r\r\n")
            << QByteArray("Extra=\"quoted\"\rTimeout=5\r\n\r\n");
        // The last line first gets the break it lacks; otherwise the file would end in
        // "key=1other=x", a single line with a wrong value.
        QTest::newRow("key added to a last line without a break")
            << "Last"
            << "other"
            << "x" << QByteArray("key=1") << QByteArray("key=1\r\nother=x\r\n");
        QTest::newRow("section added at the end")
            << "New"
            << "a"
            << "b" << QByteArray("key=1") << QByteArray("key=1\r\n[New]\r\na=b\r\n");
        // The file has no mark, so the value is written in the 8-bit code page. The "a" is spelt
        // \x61 because a plain one would be taken into the escape \x8D before it.
        QTest::newRow("8-bit value") << "Other"
                                     << "name" << QStringLiteral("Ťažký")
                                     << QByteArray("name=value with  spaces   \r\n")
                                     << QByteArray("name=\x8D\x61\x9Ek\xFD\r\n");
        // Each break character in a value is written as a blank, so "1\r\n[PC]" becomes "1  [PC]".
        // Written as it is, the value would end its line early and open a new section.
        QTest::newRow("a break in the value stays on its line")
            << "Other"
            << "Port"
            << "1\r\n[PC]" << QByteArray("Port = 1234\r\n") << QByteArray("Port = 1  [PC]\r\n");
    }
    void writeKeepsEveryOtherByte()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);

        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        const QByteArray original = handWritten();
        // The fragment must occur exactly once, since replace() below changes every match and the
        // expected bytes would otherwise differ in more than one place.
        QVERIFY(original.count(before) == 1);
        QVERIFY(writeBytes(path, original));

        auto written = IniFile::writeString(path, section, key, value);
        QVERIFY(written.ok());
        QByteArray expected = original;
        expected.replace(before, after);
        QCOMPARE(readBytes(path), expected);

        auto ini = IniFile::load(path);
        QVERIFY(ini.ok());
        // Only the row with a break in its value is changed here: its two break characters read
        // back as two blanks.
        QString readBack = value;
        readBack.replace("\r\n", "  ");
        QCOMPARE(ini->readString(section, key), readBack);
    }

    void writeCreatesMissingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.INI");
        QVERIFY(IniFile::writeString(path, "PC", "Port", "70000").ok());
        QCOMPARE(readBytes(path), QByteArray("[PC]\r\nPort=70000\r\n"));
        // A second write to the same key replaces its value; the file does not grow by another
        // Port line or another [PC].
        QVERIFY(IniFile::writeString(path, "PC", "Port", "-1").ok());
        QCOMPARE(readBytes(path), QByteArray("[PC]\r\nPort=-1\r\n"));
    }

    void writeKeepsMarkAndEncoding()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        const QByteArray mark("\xEF\xBB\xBF");
        QVERIFY(writeBytes(path, mark + "[PC]\r\nPort=1\r\n"));
        // The new value takes the file's own encoding: behind a UTF-8 mark "Čas" is written as
        // UTF-8, not in the code page used for files without one.
        QVERIFY(IniFile::writeString(path, "PC", "Port", QStringLiteral("Čas")).ok());
        QCOMPARE(readBytes(path),
                 QByteArray(mark + "[PC]\r\nPort=" + QStringLiteral("Čas").toUtf8() + "\r\n"));

        QByteArray utf16("\xFE\xFF", 2);
        // Gives the high byte first, to suit the FE FF mark. The mark is kept apart because it
        // belongs only at the start of the file.
        const auto be = [](const QString &text) {
            QByteArray bytes;
            for (QChar c : text)
                bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
            return bytes;
        };
        // The text ends without a break, so the write must add that break, the section and the
        // key, each character as two bytes in the file's order.
        QVERIFY(writeBytes(path, utf16 + be("[A]\r\nx=1")));
        QVERIFY(IniFile::writeString(path, "PC", "Port", "2").ok());
        QCOMPARE(readBytes(path), QByteArray(utf16 + be("[A]\r\nx=1\r\n[PC]\r\nPort=2\r\n")));
    }

    // Found by fuzzing: a UTF-16 file cut to an odd length got the new text
    // one byte out of step, so the value written did not read back. The half
    // character at the end stays last.
    void utf16FileOfOddLength_data()
    {
        // The stray byte follows the last line, in [B]. Adding [PC] writes right in front of it,
        // while adding or changing a key in [A] moves everything after it along.
        QTest::addColumn<bool>("bigEndian");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("LE, section added") << false << "PC"
                                           << "Port";
        QTest::newRow("LE, key added") << false << "A"
                                       << "y";
        QTest::newRow("LE, key changed") << false << "A"
                                         << "x";
        QTest::newRow("BE, section added") << true << "PC"
                                           << "Port";
        QTest::newRow("BE, key changed") << true << "A"
                                         << "x";
    }
    void utf16FileOfOddLength()
    {
        QFETCH(bool, bigEndian);
        QFETCH(QString, section);
        QFETCH(QString, key);
        const auto utf16 = [&](const QString &text) {
            QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
            for (QChar c : text) {
                const char high = char(c.unicode() >> 8);
                const char low = char(c.unicode() & 0xFF);
                bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
            }
            return bytes;
        };
        const QByteArray half("\x41", 1);
        const auto written = IniFile::withString(utf16("[A]\r\nx=1\r\n[B]\r\nz=3") + half, section, key, "7");
        QVERIFY(written.ok());
        // The text put in is made of whole two-byte characters, so the length stays odd and the
        // stray byte is still the last one.
        QCOMPARE(written->size() % 2, 1);
        QVERIFY(written->endsWith(half));
        const auto ini = IniFile::fromBytes(*written);
        QVERIFY(ini.ok());
        // Had the text gone in after the stray byte, its bytes would pair up wrongly and neither
        // the section nor the key would be found.
        QCOMPARE(ini->readString(section, key), QStringLiteral("7"));
        QCOMPARE(ini->readString("B", "z"), QStringLiteral("3"));
        // When x is the key written, its new value 7 has been checked above; in the other rows it
        // must still be 1.
        if (key != "x")
            QCOMPARE(ini->readString("A", "x"), QStringLiteral("1"));
    }

    void writeFailureNamesTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder.ini"));
        // Two ways to fail: a folder stands where the file should be, or the parent folder does
        // not exist. The second also shows that a write creates a missing file but not missing
        // folders.
        const QStringList paths {dir.filePath("folder.ini"), dir.filePath("no/such/folder/t.ini")};
        for (const QString &path : paths) {
            auto written = IniFile::writeString(path, "PC", "Port", "1");
            QVERIFY(!written.ok());
            QCOMPARE(written.error().message,
                     QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(path)));
        }
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "TestIniFile.moc"
