#include "platform/Wording.h"
#include "profiles/ProfileFile.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include "CliProcess.h"
#include "support/TransferFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestFiles.h"

// `tikvora-cli init` makes a folder ready as the window's first start does:
// the delivered texts, the ten profiles and an empty list, each only where
// it is missing, and never a byte of a file that is there.
class TestCliInit : public QObject
{
    Q_OBJECT

private:
    static QStringList lines(const QString &text) { return text.split(u'\n', Qt::SkipEmptyParts); }

    static QStringList profileNames()
    {
        QStringList names;
        for (int k = 1; k <= ProfileFile::kProfileCount; ++k)
            names << QStringLiteral("Profile%1.txt").arg(k);
        return names;
    }

    // Writes the named files into `folder`, each with bytes of its own.
    static bool makeFiles(const QString &folder, const QStringList &names)
    {
        const QDir dir(folder);
        for (const QString &name : names) {
            bool made = false;
            if (name == "TikvoraText.ini")
                made = TestFiles::writeBytes(dir.filePath(name), TransferFixture::originalTexts());
            else if (name == "List.txt")
                made = TestFiles::writeBytes(
                    dir.filePath(name),
                    "\r\nIP adresa\r\nPopis - umiestnenie\r\nProfil\r\nStav\r\n"
                    "1\r\n10.0.0.1\r\nhala\r\nProfil 1\r\n05.03.2024 14:07:09 -> OK\r\n");
            else if (name == "Tikvora.INI")
                made = TestFiles::writeBytes(dir.filePath(name), "[PC]\r\nPort=10002\r\n");
            else if (name.startsWith("Profile"))
                made =
                    ProfileFile::write(dir.filePath(name), TransferFixture::profile(int(name.mid(7).toInt())))
                        .ok();
            if (!made)
                return false;
        }
        return true;
    }

private slots:
    void initTestCase() { QVERIFY(QFile::exists(TransferFixture::deliveredTexts())); }

    // `present`: the files the folder holds before; `written`: what init
    // adds, in the order it reports them.
    void makesAFolderReady_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("written");

        const QStringList all = QStringList {"TikvoraText.ini"} + profileNames() + QStringList {"List.txt"};
        QTest::newRow("empty folder") << QStringList() << all;
        QTest::newRow("a list and three profiles")
            << QStringList {"List.txt", "Profile1.txt", "Profile4.txt", "Profile10.txt"}
            << QStringList {"TikvoraText.ini", "Profile2.txt", "Profile3.txt", "Profile5.txt",
                            "Profile6.txt",    "Profile7.txt", "Profile8.txt", "Profile9.txt"};
        QTest::newRow("only the texts")
            << QStringList {"TikvoraText.ini"} << profileNames() + QStringList {"List.txt"};
        QTest::newRow("complete folder") << all << QStringList();
        // An original program's folder: its settings beside the texts, the
        // list and the profiles.
        QTest::newRow("original program's folder") << all + QStringList {"Tikvora.INI"} << QStringList();
    }
    void makesAFolderReady()
    {
        QFETCH(QStringList, present);
        QFETCH(QStringList, written);
        QTemporaryDir dir;
        QVERIFY(makeFiles(dir.path(), present));
        const auto before = TestFiles::tree(dir.path());

        const CliProcess::Run run = CliProcess::run({"init", "--dir", dir.path()});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);

        // Nothing that was there changed; exactly the missing files came.
        const auto after = TestFiles::tree(dir.path());
        for (const auto &[name, bytes] : before)
            QVERIFY2(after.count(name) == 1 && after.at(name) == bytes, qPrintable(name));
        QStringList added;
        for (const auto &[name, bytes] : after) {
            if (before.count(name) == 0)
                added << name;
        }
        QStringList expected = written;
        expected.sort();
        added.sort();
        QCOMPARE(added, expected);

        // Each file written in a line of its own, worded by the folder's texts.
        const TextTable texts = TextTable::load(dir.filePath("TikvoraText.ini"));
        QStringList said;
        for (const QString &name : written)
            said << Wording::fill(texts.entry(InitWrote), {dir.filePath(name)});
        if (written.isEmpty())
            said << Wording::fill(texts.entry(InitNothingToDo), {dir.path()});
        if (present.contains("TikvoraText.ini")) {
            // An original text file lacks the entry: the line then keeps
            // the program's own wording, but still names every file.
            QCOMPARE(lines(run.out).size(), said.size());
            for (int i = 0; i < said.size(); ++i)
                QVERIFY2(lines(run.out).at(i).contains(written.isEmpty() ? dir.path()
                                                                         : dir.filePath(written.at(i))),
                         qPrintable(run.out));
        } else {
            QVERIFY(!texts.entry(InitWrote).isEmpty());
            QCOMPARE(lines(run.out), said);
            QCOMPARE(TestFiles::readBytes(dir.filePath("TikvoraText.ini")),
                     TestFiles::readBytes(TransferFixture::deliveredTexts()));
        }

        // The folder is ready: check finds nothing in a new one, and a second
        // init has nothing to write.
        if (present.isEmpty()) {
            const CliProcess::Run check = CliProcess::run({"check", "--dir", dir.path()});
            QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));
            QCOMPARE(
                TestFiles::readBytes(dir.filePath("List.txt")),
                QByteArray("\r\nIP adresa\r\nPopis - umiestnenie\r\nProfil\r\nStav\r\n\r\n\r\n\r\n\r\n\r\n"));
        }
        const auto ready = TestFiles::tree(dir.path());
        const CliProcess::Run again = CliProcess::run({"init", "--dir", dir.path()});
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(lines(again.out).size(), 1);
        QVERIFY2(again.out.contains(dir.path()), qPrintable(again.out));
        QVERIFY(TestFiles::tree(dir.path()) == ready);
    }

    // A profile that is there but cannot be read stops init before it
    // writes anything more; what it wrote so far is said.
    void aProfileThatCannotBeReadStopsIt()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("Profile2.txt"));
        const CliProcess::Run run = CliProcess::run({"init", "--dir", dir.path()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith("tikvora-cli init: "), qPrintable(run.err));
        QVERIFY2(run.err.contains("Profile2.txt"), qPrintable(run.err));
        QCOMPARE(lines(run.out).size(), 2); // the texts and Profile1.txt
        QVERIFY(!QFile::exists(dir.filePath("Profile3.txt")));
        QVERIFY(!QFile::exists(dir.filePath("List.txt")));
    }
};

QTEST_GUILESS_MAIN(TestCliInit)
#include "TestCliInit.moc"
