#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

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
        QTest::newRow("last") << 99 << "last";
        QTest::newRow("below the table") << -1 << "";
        QTest::newRow("a newer entry beyond T99") << 100 << "beyond";
        QTest::newRow("T400 is not an entry") << 400 << "";
    }
    void entries()
    {
        QFETCH(int, entry);
        QFETCH(QString, text);
        QCOMPARE(edgeTexts().entry(entry), text);
    }

    // An entry left empty (missing, or empty in the file) gives the fallback;
    // one with text gives its text.
    void entryOrFallback()
    {
        const TextTable texts = edgeTexts();
        QCOMPARE(texts.entryOr(0, "fallback"), QStringLiteral("Zelkor - Tikvora"));
        QCOMPARE(texts.entryOr(5, "fallback"), QStringLiteral("fallback"));
        QCOMPARE(texts.entryOr(34, "fallback"), QStringLiteral("fallback"));
        QCOMPARE(texts.entryOr(400, "fallback"), QStringLiteral("fallback"));
        QCOMPARE(texts.entryOr(33, "fallback"), QStringLiteral("  Naozaj? "));
    }

    // An older text file lacks the program's own entries: each takes the
    // built-in wording, so no label of a newer window is empty. The original
    // program's entries stay as the file has them, empty ones too, and an
    // entry the file words keeps its wording.
    void olderFileTakesTheBuiltInWording()
    {
        const TextTable texts = edgeTexts();
        QVERIFY(!TextTable::builtIn().entry(ConnectionsLabel).isEmpty());
        QCOMPARE(texts.entryOrBuiltIn(ConnectionsLabel), TextTable::builtIn().entry(ConnectionsLabel));
        QCOMPARE(texts.entryOrBuiltIn(UnknownProfile), TextTable::builtIn().entry(UnknownProfile));
        QCOMPARE(texts.entryOrBuiltIn(100), QStringLiteral("beyond"));
        QCOMPARE(texts.entryOrBuiltIn(QuestionTitle), QString());
        QCOMPARE(texts.entryOrBuiltIn(Sent), QString());
        QCOMPARE(texts.entryOrBuiltIn(FirstEntryWithBuiltIn - 1), QString());
        QCOMPARE(texts.entryOrBuiltIn(TextTable::kEntryCount), QString());
    }

    void profileNames()
    {
        const TextTable texts = edgeTexts();
        QStringList expected(TextTable::kProfileCount, QString());
        expected[1] = expected[3] = QStringLiteral("Profil A"); // equal names both stay
        QCOMPARE(texts.profileNames(), expected);
        QCOMPARE(texts.profileName(2), QStringLiteral("Profil A"));
        QCOMPARE(texts.profileName(0), QString());
        QCOMPARE(texts.profileName(11), QString());

        // A device list names its profile; of equal names the higher number
        // is the one meant, as a send has always taken it.
        QCOMPARE(texts.profileNumber(QStringLiteral("Profil A")), 4);
        QCOMPARE(texts.profileNumber(QStringLiteral("profil a")), 0);
        QCOMPARE(texts.profileNumber(QStringLiteral("Profil B")), 0);
    }

    void missingOrUnreadableFileGivesEmptyTexts()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder.ini"));
        for (const QString &name : {QStringLiteral("none.ini"), QStringLiteral("folder.ini")}) {
            const TextTable texts = TextTable::load(dir.filePath(name));
            for (int k = 0; k < TextTable::kEntryCount; ++k)
                QVERIFY(texts.entry(k).isEmpty());
            QCOMPARE(texts.profileNames(), QStringList(TextTable::kProfileCount, QString()));
        }
    }

    void keyOfHasNoLeadingZero()
    {
        QCOMPARE(TextTable::keyOf(0), QStringLiteral("T0"));
        QCOMPARE(TextTable::keyOf(5), QStringLiteral("T5"));
        QCOMPARE(TextTable::keyOf(99), QStringLiteral("T99"));
    }
};

QTEST_GUILESS_MAIN(TestTextTable)
#include "TestTextTable.moc"
