#include "backup/ZipWriter.h"
#include "platform/FolderLock.h"
#include "platform/PlatformMessages.h"
#include "texts/Finding.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include "../support/TransferFixture.h"
#include "CliProcess.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"

// tikvora-cli speaks its folder's text table, as the window does: the
// errors of every layer, the labels of show and its confirmations. A folder
// without a text file is spoken to in the delivered texts beside the tool.
class TestCliTexts : public QObject
{
    Q_OBJECT

private:
    using Run = CliProcess::Run;

    // The wording of `entry` with `values`, up to the first value not given
    // (a code the zip library picks, a process number).
    static QString wordingUpTo(const TextTable &texts, int entry, const QStringList &values)
    {
        const QString wording = texts.entry(entry);
        const qsizetype unfilled = wording.indexOf(QStringLiteral("%%1").arg(values.size() + 1));
        return Finding {entry, values, {}, 0}.text(texts).left(unfilled < 0 ? -1 : unfilled);
    }

    // A sound folder with the given text file ("" for none) and one clock
    // that nothing answers for.
    static bool makeFolder(const QString &folder, const QString &textFile)
    {
        const TextTable texts =
            TextTable::load(PORTABLE_DIR "/" + (textFile.isEmpty() ? "TikvoraText.ini" : textFile));
        if (!TransferFixture::makeFolder(folder, 9, {{"1", "127.0.0.1", "hala", texts.profileName(1), ""}}))
            return false;
        const QString path = QDir(folder).filePath("TikvoraText.ini");
        if (!QFile::remove(path))
            return false;
        return textFile.isEmpty() || QFile::copy(PORTABLE_DIR "/" + textFile, path);
    }

private slots:
    void messagesInTheFoldersLanguage_data()
    {
        QTest::addColumn<QString>("textFile");
        QTest::addColumn<QString>("what");
        for (const char *file : {"TikvoraText.ini", "TikvoraText.en.ini"}) {
            for (const char *what : {"no zip archive", "entry outside", "folder in use",
                                     "integer in an import", "show's labels", "export done"})
                QTest::addRow("%s: %s", file, what) << file << what;
        }
        QTest::newRow("no text file: show's labels") << ""
                                                     << "show's labels";
        QTest::newRow("no text file: no zip archive") << ""
                                                      << "no zip archive";
    }
    void messagesInTheFoldersLanguage()
    {
        QFETCH(QString, textFile);
        QFETCH(QString, what);
        const TextTable texts =
            TextTable::load(PORTABLE_DIR "/" + (textFile.isEmpty() ? "TikvoraText.ini" : textFile));
        QVERIFY(!texts.entry(NotAZipArchive).isEmpty());
        QTemporaryDir dir;
        const QString folder = dir.filePath("folder");
        QVERIFY(QDir().mkpath(folder) && makeFolder(folder, textFile));
        const QString file = dir.filePath("file");
        std::unique_ptr<FolderLock> held;

        QStringList arguments;
        QString stream = "err";
        QString expected;
        if (what == "no zip archive") {
            QVERIFY(TestFiles::writeBytes(file, "no zip at all"));
            arguments = {"restore", file, "--dir", folder};
            expected = wordingUpTo(texts, NotAZipArchive, {file});
        } else if (what == "entry outside") {
            const auto archive = ZipWriter::build({{"../x", "x", {}}});
            QVERIFY(archive.ok() && TestFiles::writeBytes(file, *archive));
            arguments = {"restore", file, "--dir", folder};
            expected = Finding {EntryLeadsOutside, {"../x"}, {}, 0}.text(texts);
        } else if (what == "folder in use") {
            auto lock = FolderLock::take(folder);
            QVERIFY(lock.ok() && (*lock)->isHeld());
            held = std::move(*lock);
            arguments = {"list", "export", file, "--dir", folder};
            expected = wordingUpTo(texts, FolderInUseByText, {folder});
        } else if (what == "integer in an import") {
            QVERIFY(TestFiles::writeBytes(file,
                                          "mark;address;description;profile;status\r\n1;10.0.0.x-3;a;" +
                                              texts.profileName(1).toUtf8() + ";\r\n"));
            arguments = {"list", "import", file, "--dir", folder};
            expected = Finding {AddressNotDotted, {"10.0.0.x"}, {}, 0}.text(texts);
        } else if (what == "show's labels") {
            arguments = {"show", "--dir", folder, "1"};
            stream = "out";
            expected = texts.entry(ShowSchedule) + "\n  1. ";
        } else if (what == "export done") {
            arguments = {"list", "export", file, "--dir", folder};
            stream = "out";
            expected = Finding {ExportDone, {file, "1"}, {}, 0}.text(texts) + '\n';
        }
        const Run result = CliProcess::run(arguments);
        const QString said = stream == "out" ? result.out : result.err;
        QVERIFY2(said.contains(expected), qPrintable(said + "\n-- expected --\n" + expected));
    }

    // Without a text file the reports keep their labels: those of the
    // delivered texts beside the tool.
    void aFolderWithoutTextsIsSpokenToInTheDeliveredOnes()
    {
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), QString()));
        const TextTable delivered = TextTable::load(PORTABLE_DIR "/TikvoraText.ini");
        const Run result = CliProcess::run({"probe", "--dir", dir.path(), "--port", "9"});
        QStringList lines = result.out.split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 4, qPrintable(result.out + result.err));
        QCOMPARE(lines.first(), delivered.entry(ProbeStart));
        QCOMPARE(lines.at(1), delivered.entry(RunAddress) + " 127.0.0.1");
        QCOMPARE(lines.last(), TransferFixture::summaryLine(delivered, 1, 1));
    }
};

QTEST_GUILESS_MAIN(TestCliTexts)
#include "TestCliTexts.moc"
