/*
 * Checks the printed ring schedule: which halls a list of rings yields, and that the PDF written
 * from the same rings has one page for each of them. Rings are built in memory and the file goes
 * into a temporary folder, so no profiles or clock lists are needed.
 */
#include "rings/ui/RingsPrint.h"

#include "support/PdfPages.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

// A day's ring schedule on paper: one page per hall, made without a display.
class TestRingsPrint : public QObject
{
    Q_OBJECT

private:
    // All rings fall on the same day. The total of clocks is summed from the halls, so 3 in one
    // and 1 in another make 4, and the hall names come out sorted because they are the keys of a
    // map.
    static Ring ring(const char *time, Ring::Kind kind, const QMap<QString, int> &halls)
    {
        Ring ring;
        ring.date = QDate(2027, 1, 8);
        ring.time = QTime::fromString(QLatin1String(time), QStringLiteral("HH:mm"));
        ring.kind = kind;
        ring.sirenTenths = 15;
        ring.clocksByDescription = halls;
        ring.descriptions = halls.keys();
        for (const int clocks : halls)
            ring.clocks += clocks;
        return ring;
    }

private slots:
    void onePagePerHall_data()
    {
        QTest::addColumn<QList<Ring>>("rings");
        QTest::addColumn<QStringList>("halls");
        // Two rings share the first two halls and the third ring is in another one. Halls must be
        // merged over the rings: five mentions give three pages.
        QTest::newRow("three halls")
            << QList<Ring> {ring("07:00", Ring::Kind::BreakStart, {{"Hala 1", 3}, {"Hala 2", 1}}),
                            ring("07:10", Ring::Kind::BreakEnd, {{"Hala 1", 3}, {"Hala 2", 1}}),
                            ring("14:00", Ring::Kind::ShiftChange, {{"Sklad", 2}})}
            << QStringList {"Hala 1", "Hala 2", "Sklad"};
        QTest::newRow("one hall") << QList<Ring> {ring("12:30", Ring::Kind::BreakStart, {{"Hala 1", 3}})}
                                  << QStringList {"Hala 1"};
    }
    void onePagePerHall()
    {
        QFETCH(QList<Ring>, rings);
        QFETCH(QStringList, halls);
        QCOMPARE(RingsPrint::halls(rings), halls);
        const QTemporaryDir dir;
        const QString path = dir.filePath("rings.pdf");
        const auto written = RingsPrint::writePdf(path, rings);
        // The error is asked for only when the write failed, as a successful result has none to
        // give.
        QVERIFY2(written.ok(), written.ok() ? "" : qPrintable(written.error().message));
        QCOMPARE(pdfPages(path), int(halls.size()));
    }
};

QTEST_MAIN(TestRingsPrint)
#include "TestRingsPrint.moc"
