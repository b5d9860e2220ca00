/*
 * Checks how profiles are turned into files of 121 lines and back, and how the ten profile files
 * are completed at start-up. Most read tests take the lines of defaultLines-like profiles, change
 * or cut them, write them with TextFile and compare the result of ProfileFile::read with a known
 * Profile. read() gets a base profile to fall back on, and the tests choose a base that differs
 * from the expected result where this shows which source a value came from. The tests of ensureAll
 * compare whole folders before and after a run.
 */
#include "platform/TextFile.h"
#include "profiles/ProfileFile.h"
#include "profiles/TimeZones.h"
#include "support/EnglishTexts.h"

#include "support/TestFiles.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using TestFiles::readBytes;
using TestFiles::writeBytes;

class TestProfileFile : public QObject
{
    Q_OBJECT

private:
    static void writeLines(const QString &path, const QStringList &lines)
    {
        // A failing QVERIFY records the failure but returns from this helper only, so the calling
        // test carries on with its next statement.
        QVERIFY(TextFile::write(path, lines).ok());
    }

    // A profile unlike the default in every field, non-ASCII kind labels
    // included.
    static Profile sample()
    {
        Profile profile = Profile::defaults();
        // The filled rows are the first, the third and the last of the 20, with empty rows between
        // them, so a reader or writer that shifts or drops a row changes the result.
        profile.schedule[0] = {"1.", "07:00", "10", QStringLiteral("Prestávka")};
        profile.schedule[2] = {"3.", "14:00", "0", QStringLiteral("Zmena smeny")};
        profile.schedule[19] = {"20.", "23:59", "32", QStringLiteral("Prestávka")};
        profile.brightness = 80;
        // The siren fields get 10, 11 and so on up to 24. As the numbers all differ, two fields
        // swapped on the way through the file cannot go unnoticed.
        for (int i = 0; i < Profile::kSirenFields; ++i)
            profile.siren[i] = 10 + i;
        profile.volume = 7;
        profile.timeServer = QStringLiteral("192.168.1.10");
        profile.daylightSaving = false;
        // The index is looked up by its label, and the tests below expect it to be 335. A label
        // not in the list would give -1, no selection.
        profile.zoneIndex = TimeZones::items().indexOf(QStringLiteral("(GMT+1:00) Europe/Bratislava"));
        return profile;
    }

    // Lets a table row name the field it checks as text. The digits after "siren" are the index
    // from 0, so "siren8" reads siren[8], and daylight saving comes back as 0 or 1.
    static int field(const Profile &profile, const QString &name)
    {
        if (name == QLatin1String("brightness"))
            return profile.brightness;
        if (name.startsWith(QLatin1String("siren")))
            return profile.siren[name.mid(5).toInt()];
        if (name == QLatin1String("volume"))
            return profile.volume;
        if (name == QLatin1String("daylightSaving"))
            return profile.daylightSaving;
        if (name == QLatin1String("zoneIndex"))
            return profile.zoneIndex;
        // A misspelt field name in a table ends the whole run here, instead of comparing with some
        // made-up value.
        qFatal("no field %s", qPrintable(name));
    }

private slots:
    // Qt Test calls this slot once before the others. The tests below compare error messages with
    // English wording.
    void initTestCase() { installEnglishTexts(); }

    void fileNames()
    {
        QCOMPARE(FolderFiles::profileName(1), QStringLiteral("Profile1.txt"));
        QCOMPARE(FolderFiles::profileName(10), QStringLiteral("Profile10.txt"));
        QCOMPARE(FolderFiles(QStringLiteral("/x/y")).profile(3), QStringLiteral("/x/y/Profile3.txt"));
    }

    void defaultFileIsByteExact()
    {
        QByteArray expected;
        // Each row takes five lines: number, time, length, kind and an empty line. Twenty rows
        // make the 100 lines before the settings.
        for (int row = 1; row <= 20; ++row)
            expected += QByteArray::number(row) + ".\r\n__:__\r\n0\r\n-\r\n\r\n";
        // These are the other 21 lines: brightness, 15 siren fields, volume, time server, daylight
        // saving, zone label and zone index. They bring the file to the 121 lines of kLineCount,
        // and the last one ends with a line break too.
        expected +=
            "50\r\n" + QByteArray("5\r\n").repeated(15) + "5\r\n0.0.0.0\r\n1\r\n(GMT0:00) GMT\r\n301\r\n";

        QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).profile(1);
        QVERIFY(ProfileFile::write(path, Profile::defaults()).ok());
        QCOMPARE(readBytes(path), expected);
        QCOMPARE(Profile::defaults().toLines().size(), Profile::kLineCount);
    }

    void writtenFileReadsBackTheSame()
    {
        QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).profile(2);
        const Profile profile = sample();
        QVERIFY(ProfileFile::write(path, profile).ok());

        const QByteArray bytes = readBytes(path);
        // The á has to be the single byte E1; in UTF-8 it would be the two bytes C3 A1. The letter
        // v after the escape is no hexadecimal digit, so the escape ends where it should.
        QVERIFY(bytes.contains("\r\nPrest\xE1vka\r\n")); // the 8-bit code page, no mark
        QVERIFY(bytes.startsWith("1.\r\n07:00\r\n10\r\n"));
        QVERIFY(bytes.endsWith("\r\n192.168.1.10\r\n0\r\n(GMT+1:00) Europe/Bratislava\r\n335\r\n"));

        // The base is the default profile, which differs from the sample, so the comparison holds
        // only if the values really come from the file.
        const auto read = ProfileFile::read(path, Profile::defaults());
        QVERIFY2(!read.error, qPrintable(read.error ? read.error->message : QString()));
        QCOMPARE(read.profile, profile);
    }

    void noZoneIsWrittenAsNoSelection_data()
    {
        QTest::addColumn<int>("zoneIndex");
        // Both indexes lie outside the list of zones, one below and one above. They have to end up
        // as the same two lines, an empty label and "-1", so the number 700 itself is not kept in
        // the file.
        QTest::newRow("none") << -1;
        QTest::newRow("beyond the list") << 700;
    }
    void noZoneIsWrittenAsNoSelection()
    {
        QFETCH(int, zoneIndex);
        Profile profile = Profile::defaults();
        profile.zoneIndex = zoneIndex;
        const QStringList lines = profile.toLines();
        QCOMPARE(lines.at(119), QString());
        QCOMPARE(lines.at(120), QStringLiteral("-1"));
    }

    // One line of a default file changed; the field it lands in.
    void readRules_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        // Numbers outside a field's range are moved to the nearest limit and raise no error: 0 to
        // 100 for the brightness, up to 99 for a siren field, up to 9 for the volume.
        QTest::newRow("brightness 150 to 100") << 101 << "150"
                                               << "brightness" << 100;
        QTest::newRow("brightness -5 to 0") << 101 << "-5"
                                            << "brightness" << 0;
        QTest::newRow("siren 150 to 99") << 102 << "150"
                                         << "siren0" << 99;
        QTest::newRow("last siren field") << 116 << "42"
                                          << "siren14" << 42;
        QTest::newRow("volume 12 to 9") << 117 << "12"
                                        << "volume" << 9;
        QTest::newRow("hexadecimal number") << 110 << "$10"
                                            << "siren8" << 16;
        QTest::newRow("leading blanks") << 117 << "  3"
                                        << "volume" << 3;
        QTest::newRow("daylight saving 0") << 119 << "0"
                                           << "daylightSaving" << 0;
        QTest::newRow("daylight saving word") << 119 << "DST"
                                              << "daylightSaving" << 0;
        // Only the exact text "1" switches daylight saving on. It is compared as text, so neither
        // "1 " nor "01" counts, although the number fields accept leading blanks.
        QTest::newRow("daylight saving 1 with a blank") << 119 << "1 "
                                                        << "daylightSaving" << 0;
        QTest::newRow("daylight saving 01") << 119 << "01"
                                            << "daylightSaving" << 0;
        QTest::newRow("zone 0") << 121 << "0"
                                << "zoneIndex" << 0;
        QTest::newRow("zone 619") << 121 << "619"
                                  << "zoneIndex" << 619;
        // The list holds the zones 0 to 619. An index outside it is not moved to the nearest limit
        // as the other numbers are, since that would pick an unrelated zone; it becomes -1, no
        // selection.
        QTest::newRow("zone 620 selects nothing") << 121 << "620"
                                                  << "zoneIndex" << -1;
        QTest::newRow("zone 700 selects nothing") << 121 << "700"
                                                  << "zoneIndex" << -1;
        QTest::newRow("zone -1 selects nothing") << 121 << "-1"
                                                 << "zoneIndex" << -1;
        QTest::newRow("zone label ignored") << 120 << "(GMT+1:00) Europe/Bratislava"
                                            << "zoneIndex" << 301;
    }
    void readRules()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(int, value);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.txt");
        QStringList lines = Profile::defaults().toLines();
        lines[line - 1] = text;
        writeLines(path, lines);

        // The sample as base makes an ignored line visible: its brightness is 80, so 100 for the
        // text "150" can have come only from the file.
        const auto read = ProfileFile::read(path, sample());
        QVERIFY2(!read.error, qPrintable(read.error ? read.error->message : QString()));
        // The class name is needed because QFETCH has declared a local variable called field,
        // which hides the method of that name.
        QCOMPARE(TestProfileFile::field(read.profile, field), value);
    }

    // Cells are kept as typed; the label is rewritten from the index.
    void cellsAsTypedAndLabelFromIndex()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.txt");
        QStringList lines = Profile::defaults().toLines();
        lines[0] = QStringLiteral(" x ");
        // Reading does not judge the cells. "7:5" and "abc" have to survive unchanged, so that the
        // operator sees what the file holds and nothing is lost on the next write.
        lines[1] = QStringLiteral("7:5");
        lines[2] = QStringLiteral("abc");
        lines[3] = QString();
        lines[117] = QStringLiteral("time.example.org");
        lines[119] = QStringLiteral("(GMT+1:00) Europe/Bratislava");
        writeLines(path, lines);

        const auto read = ProfileFile::read(path, Profile::defaults());
        QVERIFY(!read.error);
        QCOMPARE(read.profile.schedule[0], (ScheduleRow {" x ", "7:5", "abc", ""}));
        QCOMPARE(read.profile.timeServer, QStringLiteral("time.example.org"));
        // The file's label said Europe/Bratislava, but its index was still 301. Writing the
        // profile again derives the label from the index, so the GMT label comes back.
        QCOMPARE(read.profile.toLines().at(119), QStringLiteral("(GMT0:00) GMT"));
    }

    void shortFileSelectsTheDefaultZone_data()
    {
        QTest::addColumn<int>("lineCount");
        // With 120 lines just the index is missing, with 119 the label as well. Neither is an
        // error, in contrast to a file that ends any earlier.
        QTest::newRow("120 lines") << 120;
        QTest::newRow("119 lines") << 119;
    }
    void shortFileSelectsTheDefaultZone()
    {
        QFETCH(int, lineCount);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.txt");
        Profile written = sample();
        writeLines(path, written.toLines().mid(0, lineCount));

        // File and base both carry zone 335. The expected 301 therefore shows that a missing index
        // means the default zone, and not the base's zone or the one the label names.
        const auto read = ProfileFile::read(path, sample());
        QVERIFY(!read.error);
        written.zoneIndex = TimeZones::kDefaultIndex;
        QCOMPARE(read.profile, written);
    }

    // The lines before the failing one laid over the base: exactly what a file
    // made of those lines followed by the base's own lines reads as.
    void failedReadKeepsTheLinesBefore_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text"); // null: the file ends before the line
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << 1 << QString() << "List index out of bounds (0)";
        QTest::newRow("ends inside row 20") << 99 << QString() << "List index out of bounds (98)";
        QTest::newRow("ends after the schedule") << 101 << QString() << "List index out of bounds (100)";
        QTest::newRow("ends before daylight saving") << 119 << QString() << "List index out of bounds (118)";
        QTest::newRow("brightness not a number") << 101 << "abc"
                                                 << "'abc' is not a valid integer value";
        QTest::newRow("siren not a number") << 110 << "5 s"
                                            << "'5 s' is not a valid integer value";
        // An empty text is not a null one. The null QString() cuts the file off before the line,
        // while "" keeps the line and leaves it empty, which is a different error.
        QTest::newRow("volume empty") << 117 << ""
                                      << "'' is not a valid integer value";
        QTest::newRow("zone index not a number") << 121 << "301x"
                                                 << "'301x' is not a valid integer value";
    }
    void failedReadKeepsTheLinesBefore()
    {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("Profile4.txt");
        QStringList lines = sample().toLines();
        if (text.isNull())
            lines.resize(line - 1);
        else
            lines[line - 1] = text;
        writeLines(path, lines);

        const Profile base = Profile::defaults();
        const auto read = ProfileFile::read(path, base);
        QVERIFY(read.error);
        QCOMPARE(read.error->message,
                 QStringLiteral("File \"%1\", line %2: %3")
                     .arg(QDir::toNativeSeparators(path), QString::number(line), reason));

        const QString mixPath = dir.filePath("mix.txt");
        writeLines(mixPath, sample().toLines().mid(0, line - 1) + base.toLines().mid(line - 1));
        const auto mix = ProfileFile::read(mixPath, base);
        QVERIFY(!mix.error);
        QCOMPARE(read.profile, mix.profile);
        if (line > 1)
            QVERIFY(read.profile != base);
    }

    void missingFileGivesTheBase()
    {
        QTemporaryDir dir;
        // The base is the sample and not the default profile, so the test can tell the given base
        // from a freshly made default.
        const auto read = ProfileFile::read(dir.filePath("Profile9.txt"), sample());
        QVERIFY(read.error);
        QVERIFY(read.error->message.startsWith(QStringLiteral("Cannot open file \"")));
        QVERIFY(read.error->message.contains(QStringLiteral("Profile9.txt")));
        QCOMPARE(read.profile, sample());
    }

    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Profile1.txt");
        QVERIFY(writeBytes(path, "old"));
        // A folder where the file should be: nothing can be written there.
        QVERIFY(QDir(dir.path()).mkdir("Profile2.txt"));
        // The failure has to come back as a result with a message that names the problem, and the
        // profile file beside it must keep its bytes.
        const auto written = ProfileFile::write(dir.filePath("Profile2.txt"), sample());
        QVERIFY(!written.ok());
        QVERIFY(written.error().message.startsWith(QStringLiteral("Cannot create file \"")));
        QCOMPARE(readBytes(path), QByteArray("old"));
    }

    // Start-up creation of missing profile files: the program and its
    // profile editor both go through ProfileFile::ensureAll. `before` are the
    // files there at the start (number: lines); after the run exactly the
    // files of `after` exist, with those lines in the program's own form.
    void ensureAll_data()
    {
        using Files = QMap<int, QStringList>;
        QTest::addColumn<Files>("before");
        QTest::addColumn<bool>("folderMissing");
        QTest::addColumn<Files>("after");
        QTest::addColumn<QStringList>("error"); // parts of the message; none when all goes well

        const QStringList defaults = Profile::defaults().toLines();
        const QStringList first = sample().toLines();
        // The third profile differs from the first in its brightness and in row 6, so the contents
        // of a created file tell which of the two it was copied from.
        Profile thirdProfile = sample();
        thirdProfile.brightness = 20;
        thirdProfile.schedule[5] = {"6.", "10:15", "15", QStringLiteral("Prestávka")};
        const QStringList third = thirdProfile.toLines();
        // Builds the folder expected after a complete run: the known files first, then the same
        // lines for each number still free. Known files 1 and 2 with the rest from the third
        // profile mean that 3 to 10 hold the third.
        const auto all = [](std::initializer_list<std::pair<int, QStringList>> known,
                            const QStringList &rest) {
            Files files;
            for (const auto &[number, lines] : known)
                files.insert(number, lines);
            for (int number = 1; number <= ProfileFile::kProfileCount; ++number) {
                if (!files.contains(number))
                    files.insert(number, rest);
            }
            return files;
        };

        QTest::newRow("first start: ten default files")
            << Files() << false << all({}, defaults) << QStringList();
        // File 2 is copied from 1, and 4 to 10 follow 3. The source is the nearest lower number,
        // so the later file 3 must not be used for file 2.
        QTest::newRow("missing files copy the nearest lower profile")
            << Files {{1, first}, {3, third}} << false << all({{1, first}, {2, first}}, third)
            << QStringList();
        // File 1 has no lower neighbour and gets the defaults, although file 2 exists. Files 3 to
        // 10 then follow file 2.
        QTest::newRow("a missing first file is the default profile")
            << Files {{2, first}} << false << all({{1, defaults}}, first) << QStringList();

        // A missing file behind an old one without the index line is written
        // in full, with the default zone.
        Profile shortCopy = sample();
        // Reading the first 120 lines gives the sample with the default zone. The copies 2 to 10
        // are written from that profile with all 121 lines, while file 1 itself stays short.
        shortCopy.zoneIndex = TimeZones::kDefaultIndex;
        const QStringList withoutIndex = first.mid(0, 120);
        QTest::newRow("copy of a short file is complete")
            << Files {{1, withoutIndex}} << false << all({{1, withoutIndex}}, shortCopy.toLines())
            << QStringList();

        const QStringList cutAt50 = first.mid(0, 50);
        QTest::newRow("stops at the first error")
            << Files {{2, cutAt50}} << false << Files {{1, defaults}, {2, cutAt50}}
            << QStringList {"File \"", "Profile2.txt\", line 51: "};
        const QStringList cutAt100 = first.mid(0, 100);
        QTest::newRow("stops at a file cut after 100 lines")
            << Files {{1, first}, {2, cutAt100}} << false << Files {{1, first}, {2, cutAt100}}
            << QStringList {"File \"", "Profile2.txt\", line 101: "};
        // The folder does not exist and ensureAll does not create it, so writing already fails at
        // the first file.
        QTest::newRow("a file that cannot be written")
            << Files() << true << Files() << QStringList {"Cannot create file \"", "Profile1.txt"};
    }
    void ensureAll()
    {
        using Files = QMap<int, QStringList>;
        // QFETCH is a macro, and the comma in QMap<int, QStringList> would split its argument. The
        // alias avoids this, and it names the same type as the one used for the columns.
        QFETCH(Files, before);
        QFETCH(bool, folderMissing);
        QFETCH(Files, after);
        QFETCH(QStringList, error);
        QTemporaryDir dir;
        const QString folder = folderMissing ? dir.filePath("missing-folder") : dir.path();
        QMap<int, QByteArray> written;
        for (auto file = before.cbegin(); file != before.cend(); ++file) {
            writeLines(FolderFiles(folder).profile(file.key()), file.value());
            // The bytes are kept as they were before the run, so that a file rewritten with
            // equivalent but different content is noticed as well.
            written.insert(file.key(), readBytes(FolderFiles(folder).profile(file.key())));
        }

        const auto result = ProfileFile::ensureAll(folder);
        QCOMPARE(result.ok(), error.isEmpty());
        if (!result.ok()) {
            // The message contains the path of the temporary folder, which changes with each run,
            // so just its fixed parts are looked for.
            for (const QString &part : error)
                QVERIFY2(result.error().message.contains(part), qPrintable(result.error().message));
        }

        const QString reference = dir.filePath("reference.txt");
        for (int number = 1; number <= ProfileFile::kProfileCount; ++number) {
            const QString path = FolderFiles(folder).profile(number);
            // Checked in both directions: the expected files are there, and after an error none
            // beyond them has been created.
            QCOMPARE(QFile::exists(path), after.contains(number));
            if (!after.contains(number))
                continue;
            if (written.contains(number)) {
                // A file that was there is read, never rewritten.
                QCOMPARE(readBytes(path), written.value(number));
                continue;
            }
            // The reference goes through the same TextFile::write as the profiles, so code page
            // and line ends agree and the bytes can be compared directly. Its name does not clash
            // with a profile's.
            QVERIFY(TextFile::write(reference, after.value(number)).ok());
            QCOMPARE(readBytes(path), readBytes(reference));
        }
    }
};

// Nothing here opens a window, so the run needs no graphical application object.
QTEST_GUILESS_MAIN(TestProfileFile)
#include "TestProfileFile.moc"
