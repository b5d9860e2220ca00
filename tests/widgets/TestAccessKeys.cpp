/*
 * Checks that AccessKeys::given() returns the captions of one menu with keys that do not clash,
 * and that keyOf() reads those keys back. Each row lists captions and the exact result; the test
 * then also checks the keys for duplicates.
 */
#include "widgets/AccessKeys.h"

#include <QTest>

// The keys of one menu's items: each caption reached by a key of its own.
class TestAccessKeys : public QObject
{
    Q_OBJECT

private slots:
    void given_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("keys of their own stay")
            << QStringList {"&Pridať", "O&dstrániť"} << QStringList {"&Pridať", "O&dstrániť"};
        QTest::newRow("captions without get free letters")
            << QStringList {"&Export...", "Export", "Koniec"}
            << QStringList {"&Export...", "E&xport", "&Koniec"};
        // An operator's file gave two items one key: the first keeps it.
        QTest::newRow("a key given twice") << QStringList {"&Profil...", "Odoslať podľa &plánu", "&Test"}
                                           << QStringList {"&Profil...", "&Odoslať podľa plánu", "&Test"};
        // The doubled ampersand is a literal character. A is passed over because a later caption
        // already claims it, so B gets the key.
        QTest::newRow("a plain ampersand is no key")
            << QStringList {"A && B", "&Aha"} << QStringList {"A && &B", "&Aha"};
        QTest::newRow("the key lost, not a plain ampersand")
            << QStringList {"&Tlač", "Tlač && &TPDF"} << QStringList {"&Tlač", "T&lač && TPDF"};
        QTest::newRow("blank captions stay blank") << QStringList {"", "&A"} << QStringList {"", "&A"};
    }
    void given()
    {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, expected);
        const QStringList given = AccessKeys::given(captions);
        QCOMPARE(given, expected);
        QSet<QChar> keys;
        for (const QString &caption : given) {
            const QChar key = AccessKeys::keyOf(caption);
            // A caption without a key gives a null character, which may occur more than once, as
            // with blank captions.
            QVERIFY(key.isNull() || !keys.contains(key));
            keys.insert(key);
        }
    }
};

QTEST_GUILESS_MAIN(TestAccessKeys)
#include "TestAccessKeys.moc"
