#include "platform/IniFile.h"
#include "platform/PlatformMessages.h"
#include "platform/Wording.h"
#include "settings/Settings.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include <QFile>
#include <QSet>
#include <QTest>

#include "support/TestFiles.h"
#include <map>

using TestFiles::readBytes;

// The interface text files delivered in the portable folder: complete, in the
// 8-bit code page with CR LF, and worded as the windows are designed.
class TestDeliveredTexts : public QObject
{
    Q_OBJECT

private:
    static QString slovakPath() { return QStringLiteral(PORTABLE_DIR "/TikvoraText.ini"); }
    static QString englishPath() { return QStringLiteral(PORTABLE_DIR "/TikvoraText.en.ini"); }

    // Entries that must say something: every one the catalogue words (each
    // of its named entries but the unused T39 has a wording).
    static bool mustHaveText(int k) { return !Wording::builtIn(k).isEmpty(); }

private slots:
    void fileShape_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("slovak") << slovakPath();
        QTest::newRow("english") << englishPath();
    }
    void fileShape()
    {
        QFETCH(QString, path);
        const QByteArray bytes = readBytes(path);
        QVERIFY2(!bytes.isEmpty(), qPrintable(path));
        // A byte order mark would announce UTF-8 or UTF-16, and an 8-bit code page has none; it
        // would also put extra bytes in front of the first line.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE") &&
                !bytes.startsWith("\xFE\xFF"));
        QVERIFY(bytes.endsWith("\r\n"));
        // A CR LF pair holds one LF and one CR, so equal counts in this check and the next leave
        // no room for a lone LF or a lone CR. For example, 100 pairs and one bare LF would give
        // 101 against 100.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));

        auto ini = IniFile::load(path);
        // QVERIFY leaves the test on failure, so ini is not dereferenced below when loading
        // failed.
        QVERIFY(ini.ok());
        QStringList expectedKeys;
        for (int k = 0; k < TextTable::kEntryCount; ++k)
            expectedKeys.append(TextTable::keyOf(k));
        // The lists are compared element by element: the keys must stand in numeric order from T0,
        // with no gap and no extra key in the section.
        QCOMPARE(ini->keys(TextTable::kSection), expectedKeys);

        const TextTable texts = TextTable::load(path);
        // One comparison covers both directions: an entry that needs text must not be empty, and
        // an entry outside mustHaveText must not carry any. The message names the key at fault.
        for (int k = 0; k < TextTable::kEntryCount; ++k)
            QVERIFY2(texts.entry(k).isEmpty() != mustHaveText(k), qPrintable(TextTable::keyOf(k)));
        // The yes/no boxes hold these in 50-character buffers.
        for (int k : {RemoveQuestion, QuestionTitle, NewProfileQuestion, ImportReplaceQuestion})
            QVERIFY2(texts.entry(k).size() <= 49, qPrintable(TextTable::keyOf(k)));
        // The transfer picks a clock's profile by name: the names must differ.
        const QStringList names = texts.profileNames();
        // A set keeps one copy of equal names, so two profiles with the same name make it smaller
        // than kProfileCount.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), TextTable::kProfileCount);
    }

    void slovakIsInTheCodePage()
    {
        QVERIFY(readBytes(slovakPath())
                    .contains("T2=Ukon\xE8"
                              "enie programu\r\n"));
        QCOMPARE(TextTable::load(slovakPath()).entry(EndHint), TextTable::builtIn().entry(EndHint));
    }

    // The windows show the compiled-in Slovak table until the text file is
    // read, and take an entry an older file lacks from it: it is the
    // delivered file, entry for entry.
    void slovakIsTheBuiltInTable()
    {
        const TextTable texts = TextTable::load(slovakPath());
        for (int k = 0; k < TextTable::kEntryCount; ++k)
            QVERIFY2(texts.entry(k) == TextTable::builtIn().entry(k), qPrintable(TextTable::keyOf(k)));
        // The connections limits the message names are the program's.
        QVERIFY(texts.entry(ConnectionsOutOfRange)
                    .endsWith(QStringLiteral("od %1 do %2")
                                  .arg(Settings::kMinConnections)
                                  .arg(Settings::kMaxConnections)));
        // Operators' device lists name their clocks' profiles so: a new
        // wording would leave every row of theirs with an unknown profile.
        for (int k = 1; k <= TextTable::kProfileCount; ++k)
            QCOMPARE(texts.profileName(k), QStringLiteral("Profil %1").arg(k));
    }

    // Qt puts the program's name into an empty title bar, so the schedule
    // dialog's title is delivered in both files.
    void scheduleDialogHasItsTitle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("title");
        QTest::newRow("slovak") << slovakPath()
                                << QByteArray("T35=Nastavenie \xE8"
                                              "asu\r\n")
                                << TextTable::builtIn().entry(TimeDialogTitle);
        QTest::newRow("english") << englishPath() << QByteArray("T35=Set time\r\n")
                                 << QStringLiteral("Set time");
    }
    void scheduleDialogHasItsTitle()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, line);
        QFETCH(QString, title);
        QVERIFY(readBytes(path).contains(line));
        QCOMPARE(TextTable::load(path).entry(TimeDialogTitle), title);
    }

    void englishIsPlainAscii()
    {
        const QByteArray bytes = readBytes(englishPath());
        // Where char is signed, a byte such as E8 is negative and would pass a plain "< 0x80"
        // comparison; the cast turns it into 232, which fails as it should.
        for (char c : bytes)
            QVERIFY(static_cast<unsigned char>(c) < 0x80);
    }
};

// The guiless main sets up a QCoreApplication only, so these tests need no display.
QTEST_GUILESS_MAIN(TestDeliveredTexts)
#include "TestDeliveredTexts.moc"
