#include "platform/FolderFiles.h"
#include "platform/ProgramLocation.h"
#include "support/ReadOnlyPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Which folder a program started without --dir works on: its own portable
// folder, or, installed, a folder of the user's that the first start makes.
class TestProgramLocation : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dataHome;

    // An installed layout under the scratch root: prefix/bin for the
    // executables, prefix/share/tikvora for what they deliver.
    QString installedBin() const { return m_root.filePath("usr/bin"); }

private slots:
    void init()
    {
        QVERIFY(m_root.isValid());
        m_dataHome = m_root.filePath("home/data");
        qputenv("XDG_DATA_HOME", m_dataHome.toLocal8Bit());
        QDir(m_root.filePath("home")).removeRecursively();
        QDir().mkpath(installedBin());
        writeFile(m_root.filePath("usr/share/tikvora/TikvoraText.ini"), "delivered texts");
    }

    void portableFolderIsItsOwn()
    {
        const QString portable = m_root.filePath("portable");
        writeFile(FolderFiles(portable).texts(), "portable texts");
        QVERIFY(ProgramLocation::isPortable(portable));
        QCOMPARE(ProgramLocation::defaultFolder(portable), portable);
        QVERIFY(!QFileInfo::exists(m_dataHome));
        QCOMPARE(ProgramLocation::deliveredFile(portable, "TikvoraText.ini"), FolderFiles(portable).texts());
    }

    // Installed: no text file beside the executable. The first start makes
    // the user's folder with the delivered texts; a later one keeps the
    // user's own texts.
    void installedProgramUsesTheUsersFolder()
    {
        QVERIFY(!ProgramLocation::isPortable(installedBin()));
        const QString folder = ProgramLocation::defaultFolder(installedBin());
        QCOMPARE(folder, m_dataHome + "/Tikvora");
        QCOMPARE(readFile(FolderFiles(folder).texts()), QByteArray("delivered texts"));
        QVERIFY(QFileInfo(FolderFiles(folder).texts()).isWritable());

        writeFile(FolderFiles(folder).texts(), "the user's texts");
        QCOMPARE(ProgramLocation::defaultFolder(installedBin()), folder);
        QCOMPARE(readFile(FolderFiles(folder).texts()), QByteArray("the user's texts"));
        QCOMPARE(ProgramLocation::deliveredFile(installedBin(), "TikvoraText.ini"),
                 m_root.filePath("usr/share/tikvora/TikvoraText.ini"));
    }

    void readOnlyFolderWithTextsIsInstalled()
    {
        writeFile(FolderFiles(installedBin()).texts(), "texts beside a read-only program");
        ReadOnlyPath readOnly(installedBin());
        if (!readOnly.works())
            QSKIP("the folder cannot be made read-only here");
        QVERIFY(!ProgramLocation::isPortable(installedBin()));
        QCOMPARE(ProgramLocation::defaultFolder(installedBin()), m_dataHome + "/Tikvora");
        readOnly.release();
        QFile::remove(FolderFiles(installedBin()).texts());
    }

    void withoutXdgDataHomeTheHomesShareFolder()
    {
        const QByteArray home = qgetenv("HOME");
        qunsetenv("XDG_DATA_HOME");
        qputenv("HOME", m_root.filePath("home").toLocal8Bit());
        const QString folder = ProgramLocation::defaultFolder(installedBin());
        qputenv("HOME", home);
        QCOMPARE(folder, m_root.filePath("home/.local/share/Tikvora"));
        QVERIFY(QFileInfo(FolderFiles(folder).texts()).isFile());
    }

    // freedesktop.org's base directory rules: a relative XDG_DATA_HOME is
    // ignored, never taken relative to the current folder.
    void relativeXdgDataHomeIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("relative") << QByteArray("data");
        QTest::newRow("dot") << QByteArray("./data");
        QTest::newRow("empty") << QByteArray("");
    }
    void relativeXdgDataHomeIsIgnored()
    {
        QFETCH(QByteArray, value);
        const QByteArray home = qgetenv("HOME");
        qputenv("XDG_DATA_HOME", value);
        qputenv("HOME", m_root.filePath("home").toLocal8Bit());
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(m_root.path());
        const QString folder = ProgramLocation::userFolder();
        QDir::setCurrent(cwd);
        qputenv("HOME", home);
        QCOMPARE(folder, m_root.filePath("home/.local/share/Tikvora"));
        QVERIFY(!QFileInfo::exists(m_root.filePath("data")));
    }

    // A command that only reads looks the folder up without making it.
    void folderToReadMakesNothing()
    {
        QCOMPARE(ProgramLocation::folderToRead(installedBin()), m_dataHome + "/Tikvora");
        QVERIFY(!QFileInfo::exists(m_dataHome));
        const QString portable = m_root.filePath("portable");
        writeFile(FolderFiles(portable).texts(), "portable texts");
        QCOMPARE(ProgramLocation::folderToRead(portable), portable);
    }
};

QTEST_GUILESS_MAIN(TestProgramLocation)
#include "TestProgramLocation.moc"
