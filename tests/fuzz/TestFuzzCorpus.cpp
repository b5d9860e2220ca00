/*
 * Replays the saved fuzz inputs through their targets as ordinary tests, and checks that targets
 * and corpus folders match one to one. Both tests join the list of targets to the folders below
 * kCorpus by the target's name.
 */
#include "FuzzTargets.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <string>

namespace {
const QString kCorpus = QStringLiteral(SOURCE_DIR "/fuzz/corpus");
}

class TestFuzzCorpus : public QObject
{
    Q_OBJECT

private slots:
    // The fuzzers are named after the corpus folders: each target has its
    // seeds, and each folder its target.
    void everyTargetHasItsCorpus()
    {
        QStringList names;
        for (const FuzzTargets::Target &target : FuzzTargets::all()) {
            const QString name = QString::fromLatin1(target.name);
            names << name;
            QVERIFY2(!QDir(kCorpus + u'/' + name).entryList(QDir::Files).isEmpty(), qPrintable(name));
        }
        QStringList folders = QDir(kCorpus).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        folders.sort();
        names.sort();
        // Comparing the sorted lists whole catches a folder without a target as well as a target
        // without a folder.
        QCOMPARE(folders, names);
    }

    void replaysTheCorpus_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        for (const FuzzTargets::Target &target : FuzzTargets::all()) {
            const QDir folder(kCorpus + u'/' + QLatin1String(target.name));
            for (const QString &file : folder.entryList(QDir::Files, QDir::Name)) {
                // The row is named target/file, so a failure points at the seed that caused it.
                QTest::addRow("%s/%s", target.name, qPrintable(file))
                    << QString::fromLatin1(target.name) << folder.filePath(file);
            }
        }
    }
    // A broken check aborts with its reason on stderr.
    void replaysTheCorpus()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        const FuzzTargets::Target *found = FuzzTargets::find(target.toStdString());
        // Stops here if the name lookup fails, before the pointer is used.
        QVERIFY(found != nullptr);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The target gets the file's bytes unchanged, and 0 is the only result accepted.
        QCOMPARE(found->run(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                            static_cast<std::size_t>(bytes.size())),
                 0);
    }
};

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "TestFuzzCorpus.moc"
