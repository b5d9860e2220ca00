#include "rings/ui/RingsPrint.h"

#include "platform/Wording.h"
#include "support/PdfPages.h"
#include "support/TransferFixture.h"
#include "texts/TextEntry.h"

#include <QApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// A day's ring schedule on paper: one page per hall, made without a display.
class TestRingsPrint : public QObject
{
    Q_OBJECT

private:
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
        QVERIFY2(written.ok(), written.ok() ? "" : qPrintable(written.error().message));
        QCOMPARE(pdfPages(path), int(halls.size()));
    }

    // A page as the notice board shows it: the ring's kind and its siren's
    // length as the profile editor writes them, in the installed table's
    // words; an original program's file gives the built-in Slovak.
    void wordsThePageAsTheEditor_data()
    {
        QTest::addColumn<int>("textFile");
        for (const auto file : {TransferFixture::TextsFile::Delivered, TransferFixture::TextsFile::English,
                                TransferFixture::TextsFile::Original})
            QTest::newRow(TransferFixture::nameOf(file)) << int(file);
    }
    void wordsThePageAsTheEditor()
    {
        QFETCH(int, textFile);
        const TextTable t = TransferFixture::tableOf(TransferFixture::TextsFile(textFile));
        t.installAsWording();
        const auto restore = qScopeGuard([] { Wording::install({}); });
        const QTemporaryDir dir;
        const QString path = dir.filePath("rings.pdf");
        QVERIFY(RingsPrint::writePdf(path, {ring("07:00", Ring::Kind::BreakStart, {{"Hala 1", 3}})}).ok());
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(60000) && pdftotext.exitCode() == 0);
        const QString page = QString::fromUtf8(pdftotext.readAllStandardOutput());
        for (const QString &word :
             {t.entry(BreakStartLabel), Wording::fill(t.entry(SecondsFormat), {"1", "5"})})
            QVERIFY2(page.contains(word), qPrintable(page + "\n-- expected --\n" + word));
    }
};

QTEST_MAIN(TestRingsPrint)
#include "TestRingsPrint.moc"
