#include "platform/FolderFiles.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"

#include "CliProcess.h"
#include "support/LedgerStranger.h"
#include "support/LoopbackClocks.h"
#include "support/ScheduleProfile.h"
#include "support/TestFiles.h"
#include "support/TransferFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// tikvora-cli send --dry-run: what a send would give each clock and change
// on it, without contacting one or changing a file.
class TestCliDryRun : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    LoopbackClocks m_clocks;

    // Every file of the folder with its bytes; the ledger by its rows, as
    // SQLite may tidy its write-ahead file whenever a reader closes it.
    QHash<QString, QByteArray> files() const
    {
        QHash<QString, QByteArray> all;
        QDirIterator it(m_folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!it.fileName().startsWith(QLatin1String("Tikvora.db")) && file.open(QIODevice::ReadOnly))
                all.insert(it.fileName(), file.readAll());
        }
        const LedgerStranger reader(FolderFiles(m_folder.path()).ledger(), QStringLiteral("reader"));
        for (const char *table : {"runs", "attempts", "clocks", "deliveries"})
            all.insert(QLatin1String(table),
                       reader.rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)))
                           .join(u'\n')
                           .toUtf8());
        return all;
    }

private slots:
    void initTestCase()
    {
        // 127.0.0.4 does not answer.
        QVERIFY(m_clocks.listen({"127.0.0.1", "127.0.0.2", "127.0.0.3"}));
        QVERIFY(TransferFixture::makeFolder(m_folder.path(), m_clocks.port(),
                                            {{"1", "127.0.0.1-2", "Hala", "Profil 1", ""},
                                             {"1", "127.0.0.3", "Sklad", "Profil 2", ""},
                                             {"1", "127.0.0.4", "Dvor", "Profil 1", ""}}));
        const FolderFiles folder(m_folder.path());
        QVERIFY(ProfileFile::write(folder.profile(1), profileWith({{"07:00", 10}, {"12:30", 30}}, 5)));
        const auto sent = CliProcess::runServing({"send", "--dir", m_folder.path()});
        QCOMPARE(sent.exitCode, 1);
        QCOMPARE(m_clocks.total(), 3);
        // 127.0.0.3 took its profile before the ledger kept what it delivered.
        {
            const LedgerStranger earlier(folder.ledger());
            QVERIFY(earlier.exec("DELETE FROM deliveries WHERE fingerprint ="
                                 " (SELECT delivered_fingerprint FROM clocks WHERE address = '127.0.0.3')"));
        }
        // Profile 1 then moves its second break, gains a shift change and a louder siren.
        QVERIFY(ProfileFile::write(folder.profile(1),
                                   profileWith({{"07:00", 10}, {"12:45", 30}, {"14:00", 0}}, 7)));
    }

    void showsWhatASendWouldChange_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("lines"); // patterns, one a line, in order
        const QStringList firstClock {"^127\\.0\\.0\\.1  Profil 1  held: Profil 1$",
                                      "^    moved    +2\\. 12:30 .*30.*->.* 2\\. 12:45 .*30",
                                      "^    added    +3\\. 14:00 ", "^    changed  .* 5  ->  .* 7$"};
        const QStringList secondClock {"^127\\.0\\.0\\.2  Profil 1  held: Profil 1$", "^    moved ",
                                       "^    added ", "^    changed "};
        const QString never = "^127\\.0\\.0\\.4  Profil 1  held: nothing$";
        QTest::newRow("every marked clock") << QStringList {}
                                            << firstClock + secondClock +
                QStringList {"^127\\.0\\.0\\.3  Profil 2  held: unknown content \\(Profil 2\\)$", never,
                             "^Profil 1: 3 clocks$", "^Profil 2: 1 clock$"};
        // The clock of unknown content holds its profile by its fingerprint:
        // it is not sent again because of it.
        QTest::newRow("--needed") << QStringList {"--needed"}
                                  << firstClock + secondClock + QStringList {never, "^Profil 1: 3 clocks$"};
        QTest::newRow("--failed") << QStringList {"--failed"} << QStringList {never, "^Profil 1: 1 clock$"};
        QTest::newRow("--plan on a Saturday")
            << QStringList {"--plan", "--date", "2027-01-09"}
            << QStringList {"^127\\.0\\.0\\.1-2  Sobota: Profil 1$",
                            "^127\\.0\\.0\\.3  Sobota: Profil 2 → Profil 1$",
                            "^127\\.0\\.0\\.4  Sobota: Profil 1$"} +
                firstClock + secondClock +
                QStringList {"^127\\.0\\.0\\.3  Profil 1  held: unknown content \\(Profil 2\\)$", never,
                             "^Profil 1: 4 clocks$"};
    }
    void showsWhatASendWouldChange()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, lines);
        // A plan for the case that names it, so that the others do not
        // depend on the day they run on.
        const QString plan = FolderFiles(m_folder.path()).plan();
        if (options.contains("--plan"))
            QVERIFY(TestFiles::writeBytes(plan, "[Saturday]\r\n2=1\r\n"));
        else
            QFile::remove(plan);
        const QHash<QString, QByteArray> before = files();
        const int contacted = m_clocks.total();
        const auto run =
            CliProcess::runServing(QStringList {"send", "--dry-run", "--dir", m_folder.path()} + options);
        QCOMPARE(run.exitCode, 0);
        QStringList got = run.out.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(got.size() == lines.size(), qPrintable(run.out));
        for (qsizetype at = 0; at < lines.size(); ++at)
            QVERIFY2(QRegularExpression(lines.at(at)).match(got.at(at)).hasMatch(),
                     qPrintable(QStringLiteral("line %1: %2\n%3").arg(at).arg(lines.at(at), run.out)));
        QCOMPARE(m_clocks.total(), contacted);
        QCOMPARE(files(), before);
    }
};

QTEST_GUILESS_MAIN(TestCliDryRun)
#include "TestCliDryRun.moc"
