#include "platform/FolderFiles.h"
#include "platform/Wording.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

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

    // Every line worded by the folder's text table: the delivered Slovak
    // one, the English one, and an original program's file, for which the
    // built-in Slovak stands in.
    void showsWhatASendWouldChange_data()
    {
        QTest::addColumn<int>("textFile");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("lines"); // patterns, one a line, in order
        for (const auto file : {TransferFixture::TextsFile::Delivered, TransferFixture::TextsFile::English,
                                TransferFixture::TextsFile::Original}) {
            const TextTable t = TransferFixture::tableOf(file);
            const auto held = [&](const QString &address, const QString &profile, const QString &what) {
                return QStringLiteral("^%1  %2  %3$")
                    .arg(QRegularExpression::escape(address), profile,
                         QRegularExpression::escape(Wording::fill(t.entry(PreviewHeldLine), {what})));
            };
            const auto change = [&](int word, const QString &rest) {
                return QStringLiteral("^    %1 +%2").arg(QRegularExpression::escape(t.entry(word)), rest);
            };
            const auto count = [&](const QString &profile, int clocks) {
                return QStringLiteral("^%1$").arg(QRegularExpression::escape(
                    Wording::fill(t.entry(PreviewProfileCount), {profile, QString::number(clocks)})));
            };
            const QString unknown = Wording::fill(t.entry(PreviewHeldUnknown), {"Profil 2"});
            const QStringList firstClock {held("127.0.0.1", "Profil 1", "Profil 1"),
                                          change(PreviewMoved, "2\\. 12:30 .*30.*->.* 2\\. 12:45 .*30"),
                                          change(PreviewAdded, "3\\. 14:00 "),
                                          change(PreviewChanged, ".* 5  ->  .* 7$")};
            const QStringList secondClock {held("127.0.0.2", "Profil 1", "Profil 1"),
                                           change(PreviewMoved, ""), change(PreviewAdded, ""),
                                           change(PreviewChanged, "")};
            const QString never = held("127.0.0.4", "Profil 1", t.entry(PreviewHeldNothing));
            const char *name = TransferFixture::nameOf(file);
            QTest::addRow("%s: every marked clock", name) << int(file) << QStringList {}
                                                          << firstClock + secondClock +
                    QStringList {held("127.0.0.3", "Profil 2", unknown), never, count("Profil 1", 3),
                                 count("Profil 2", 1)};
            // The clock of unknown content holds its profile by its fingerprint:
            // it is not sent again because of it.
            QTest::addRow("%s: --needed", name)
                << int(file) << QStringList {"--needed"}
                << firstClock + secondClock + QStringList {never, count("Profil 1", 3)};
            QTest::addRow("%s: --failed", name)
                << int(file) << QStringList {"--failed"} << QStringList {never, count("Profil 1", 1)};
            QTest::addRow("%s: --plan on a Saturday", name)
                << int(file) << QStringList {"--plan", "--date", "2027-01-09"}
                << QStringList {"^127\\.0\\.0\\.1-2  \\S+: Profil 1$",
                                "^127\\.0\\.0\\.3  \\S+: Profil 2 → Profil 1$",
                                "^127\\.0\\.0\\.4  \\S+: Profil 1$"} +
                    firstClock + secondClock +
                    QStringList {held("127.0.0.3", "Profil 1", unknown), never, count("Profil 1", 4)};
        }
    }
    void showsWhatASendWouldChange()
    {
        QFETCH(int, textFile);
        QFETCH(QStringList, options);
        QFETCH(QStringList, lines);
        const FolderFiles folder(m_folder.path());
        QVERIFY(TestFiles::writeBytes(folder.texts(),
                                      TransferFixture::bytesOf(TransferFixture::TextsFile(textFile))));
        // A plan for the case that names it, so that the others do not
        // depend on the day they run on.
        const QString plan = folder.plan();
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

    // A clock whose profile cannot be sent, and nothing left to send: the
    // reason and the last line in the table's words, with an original
    // program's file neither its placeholder for the reason nor English.
    void saysWhatItWouldNotSend_data()
    {
        QTest::addColumn<int>("textFile");
        for (const auto file : {TransferFixture::TextsFile::Delivered, TransferFixture::TextsFile::English,
                                TransferFixture::TextsFile::Original})
            QTest::newRow(TransferFixture::nameOf(file)) << int(file);
    }
    void saysWhatItWouldNotSend()
    {
        QFETCH(int, textFile);
        const auto file = TransferFixture::TextsFile(textFile);
        const TextTable t = TransferFixture::tableOf(file);
        QTemporaryDir dir;
        QVERIFY(TransferFixture::makeFolder(dir.path(), m_clocks.port(),
                                            {{"1", "127.0.0.9", "Hala", "Profil X", ""}}));
        QVERIFY(TestFiles::writeBytes(FolderFiles(dir.path()).texts(), TransferFixture::bytesOf(file)));
        const auto run = CliProcess::runServing({"send", "--dry-run", "--dir", dir.path()});
        QCOMPARE(run.exitCode, 0);
        const QString why = t.entry(UnknownProfile) + QStringLiteral(": \"Profil X\"");
        QCOMPARE(run.out,
                 QStringLiteral("127.0.0.9  Profil X  ") + Wording::fill(t.entry(PreviewNotSent), {why}) +
                     u'\n' + t.entry(PreviewNothingToSend) + u'\n');
        if (file == TransferFixture::TextsFile::Original)
            QCOMPARE(t.entry(UnknownProfile), TextTable::builtIn().entry(UnknownProfile));
    }
};

QTEST_GUILESS_MAIN(TestCliDryRun)
#include "TestCliDryRun.moc"
