/*
 * Checks which wording TextTable gives for an entry: the file's, the compiled-in one or none. The
 * tests load either a fixture file of edge cases or small files written to a temporary folder, and
 * take the expected compiled-in wording from TextTable::builtIn(). A default-made table serves as
 * the yardstick for a file that is missing or cannot be read. Lookups by profile name and the
 * spelling of keys are covered as well.
 */
#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Most expectations hang on whether a file counts as an original program's or a newer one, which
// its keys from T100 to T499 decide.
class TestTextTable : public QObject
{
    Q_OBJECT

private:
    static TextTable edgeTexts() { return TextTable::load(QStringLiteral(FIXTURES_DIR "/edge-texts.ini")); }

private slots:
    void entries_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << 0 << "Zelkor - Tikvora";
        QTest::newRow("key of another section") << 1 << "";
        QTest::newRow("present but empty") << 5 << "";
        QTest::newRow("small letter key, 8-bit text") << 7 << QStringLiteral("&Upraviť");
        QTest::newRow("quotes keep the blanks inside") << 33 << "  Naozaj? ";
        QTest::newRow("missing") << 34 << "";
        // T99 is shown only because the fixture also has T100, which makes it a newer file;
        // without such a key T83 to T99 would be taken for placeholders.
        QTest::newRow("last") << 99 << "last";
        // A number outside 0 to 499 gives an empty text, so callers need no range check of their
        // own.
        QTest::newRow("below the table") << -1 << "";
        QTest::newRow("a newer entry beyond T99") << 100 << "beyond";
        QTest::newRow("T500 is not an entry") << 500 << "";
    }
    void entries()
    {
        QFETCH(int, entry);
        QFETCH(QString, text);
        QCOMPARE(edgeTexts().entry(entry), text);
    }

    // The one rule for every entry: the original program's entries (T0 to
    // T82) as the file has them, empty when it lacks them; the program's own
    // from the file when it words them, else compiled in. An original
    // program's file (no key from T100 on) holds T83 to T99 as unused
    // placeholders, which are never shown.
    void wordingRule_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file at all
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("text");
        // Taken from the compiled-in table rather than spelled out, so that a new wording in the
        // catalogue does not break these rows.
        const QString own84 = TextTable::builtIn().entry(ProfileUnreadable);
        const QString own83 = TextTable::builtIn().entry(UnknownProfile);
        const QString own104 = TextTable::builtIn().entry(TimeNotReadable);
        // No key here reaches T100, so T84 and T99 are placeholders even though they hold text.
        // The escapes are Windows-1250 letters: \xBE is ž and \xE9 is é.
        const QByteArray original =
            "[MAIN]\r\nT0=Hodiny\r\nT5=\r\nT83=\r\nT84=(nepou\xBEit\xE9 84)\r\nT99=(nepou\xBEit\xE9 99)\r\n";
        QTest::newRow("original: its own entry") << original << 0 << "Hodiny";
        QTest::newRow("original: its empty entry stays empty") << original << 5 << "";
        // The cast matters: QTest checks each value against its column's type, and a bare
        // enumerator is not an int.
        QTest::newRow("original: its missing entry stays empty") << original << int(Sent) << "";
        QTest::newRow("original: T83 empty") << original << int(UnknownProfile) << own83;
        QTest::newRow("original: T84 placeholder") << original << int(ProfileUnreadable) << own84;
        QTest::newRow("original: lacks T104") << original << int(TimeNotReadable) << own104;
        // The T150 key is enough to make this file newer although its value is empty: T84 is then
        // read from the file, while T150 itself falls back to the compiled-in text.
        const QByteArray newer = "[MAIN]\r\nT0=Clocks\r\nT84=Profile unreadable\r\nT150=\r\n";
        QTest::newRow("newer: T84 its own") << newer << int(ProfileUnreadable) << "Profile unreadable";
        QTest::newRow("newer: T150 empty")
            << newer << int(FolderInUse) << TextTable::builtIn().entry(FolderInUse);
        QTest::newRow("newer: lacks T83") << newer << int(UnknownProfile) << own83;
        // Being newer changes nothing for T0 to T82: a missing one stays empty and is not filled
        // from the compiled-in table.
        QTest::newRow("newer: lacks T1") << newer << 1 << "";
        // Section and keys match in either case, so t300 marks the file as newer and t84 is read
        // from it.
        QTest::newRow("newer by a small letter key")
            << QByteArray("[main]\r\nt84=Mine\r\nt300=x\r\n") << int(ProfileUnreadable) << "Mine";
        // T0300 is not the spelling keyOf() gives for 300, so it does not count; the file remains
        // an original one and its T84 a placeholder.
        QTest::newRow("a zero-padded key is not newer")
            << QByteArray("[MAIN]\r\nT84=(nepou\xBEit\xE9 84)\r\nT0300=x\r\n") << int(ProfileUnreadable)
            << own84;
        QTest::newRow("a key past T499 is not newer")
            << QByteArray("[MAIN]\r\nT84=(nepou\xBEit\xE9 84)\r\nT500=x\r\n") << int(ProfileUnreadable)
            << own84;
        QTest::newRow("no file: T0") << QByteArray() << 0 << "";
        QTest::newRow("no file: T83") << QByteArray() << int(UnknownProfile) << own83;
        // The entry count is one more than the last valid number.
        QTest::newRow("outside the table") << newer << int(TextTable::kEntryCount) << "";
    }
    void wordingRule()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, entry);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TikvoraText.ini"));
        if (!file.isEmpty()) {
            // Leaving this block destroys the QFile, which writes out and closes the file before
            // load() opens it.
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        QCOMPARE(TextTable::load(path).entry(entry), text);
        // A table that never saw a file must answer just like one loaded from a path where none
        // exists.
        if (file.isEmpty())
            QCOMPARE(TextTable().entry(entry), text);
    }

    // Every entry of the program's own says something whatever the file
    // (those the catalogue words); the original program's say nothing
    // without a file.
    void noEntryOfItsOwnIsEverEmpty()
    {
        const TextTable texts = TextTable::load(QStringLiteral(FIXTURES_DIR "/edge-texts.ini"));
        const TextTable none;
        for (int k = 0; k < TextTable::kEntryCount; ++k) {
            // Some numbers have no wording in the catalogue; those must stay empty rather than
            // count as failures.
            const bool worded = !TextTable::builtIn().entry(k).isEmpty();
            if (Wording::isOriginal(k)) {
                QVERIFY2(none.entry(k).isEmpty(), qPrintable(TextTable::keyOf(k)));
                continue;
            }
            // Passes when the text is there exactly if the catalogue words the entry. T99 and T100
            // are exempt because the fixture words them itself ("last" and "beyond"), whatever the
            // catalogue holds.
            QVERIFY2(texts.entry(k).isEmpty() != worded || k == 99 || k == 100,
                     qPrintable(TextTable::keyOf(k)));
            QCOMPARE(none.entry(k), TextTable::builtIn().entry(k));
        }
    }

    void profileNames()
    {
        const TextTable texts = edgeTexts();
        // The list counts from 0 and profiles from 1, so places 1 and 3 are profiles 2 and 4; the
        // fixture leaves the others unnamed.
        QStringList expected(TextTable::kProfileCount, QString());
        expected[1] = expected[3] = QStringLiteral("Profil A"); // equal names both stay
        QCOMPARE(texts.profileNames(), expected);
        QCOMPARE(texts.profileName(2), QStringLiteral("Profil A"));
        QCOMPARE(texts.profileName(0), QString());
        QCOMPARE(texts.profileName(11), QString());

        // A device list names its profile; of equal names the higher number
        // is the one meant, as a send has always taken it.
        QCOMPARE(texts.profileNumber(QStringLiteral("Profil A")), 4);
        // The match is exact, letter case included, and 0 means that no profile has the name.
        QCOMPARE(texts.profileNumber(QStringLiteral("profil a")), 0);
        QCOMPARE(texts.profileNumber(QStringLiteral("Profil B")), 0);
    }

    // As without a file: the original program's entries empty, the
    // program's own compiled in.
    void missingOrUnreadableFileGivesNoFilesTexts()
    {
        // Two ways to fail: none.ini does not exist, while folder.ini exists but is a folder and
        // cannot be read as a file.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder.ini"));
        const TextTable none;
        for (const QString &name : {QStringLiteral("none.ini"), QStringLiteral("folder.ini")}) {
            const TextTable texts = TextTable::load(dir.filePath(name));
            for (int k = 0; k < TextTable::kEntryCount; ++k)
                QCOMPARE(texts.entry(k), none.entry(k));
            QCOMPARE(texts.profileNames(), QStringList(TextTable::kProfileCount, QString()));
        }
        // Pins down the yardstick itself: equality with it would prove little if it were empty
        // throughout or filled throughout.
        QVERIFY(none.entry(MainTitle).isEmpty());
        QVERIFY(!none.entry(UnknownProfile).isEmpty());
    }

    // The spelling matters beyond looks: a padded key in a file, such as T0300, is not recognised
    // as an entry.
    void keyOfHasNoLeadingZero()
    {
        QCOMPARE(TextTable::keyOf(0), QStringLiteral("T0"));
        QCOMPARE(TextTable::keyOf(5), QStringLiteral("T5"));
        QCOMPARE(TextTable::keyOf(99), QStringLiteral("T99"));
    }
};

// Runs under a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestTextTable)
#include "TestTextTable.moc"
