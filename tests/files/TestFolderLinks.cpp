/*
 * Plants a symbolic link where one of the program's own files belongs, lets the real writer save
 * to that path, then checks both the link and the file behind it. rewrite() picks the writer from
 * the file name, so the refusal test and the follow test share one set of rows. Each test builds
 * its own temporary folders; nothing carries over between them, and their order does not matter.
 */
#include "devices/DeviceList.h"
#include "plan/PlanFile.h"
#include "platform/FolderFiles.h"
#include "platform/PlatformMessages.h"
#include "platform/Wording.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "settings/Settings.h"
#include "texts/TextTable.h"
#include "transfer/TransferLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestFiles.h"

using TestFiles::readBytes;
using TestFiles::writeBytes;

// The files the program rewrites, each as a symbolic link: one that leads
// out of the folder is refused with its name (the log, rewritten on every
// run, used to prepend itself to whatever file the link named); one to a
// file inside the folder is followed, and the link stays.
class TestFolderLinks : public QObject
{
    Q_OBJECT

private:
    // Writes the folder's file `name` in `folder` the way the program does.
    static Result<void> rewrite(const QString &name, const QString &folder)
    {
        const FolderFiles files(folder);
        const QString path = QDir(folder).filePath(name);
        if (name == QLatin1String(FolderFiles::kLogName))
            return TransferLog(path).writeLine(QStringLiteral("run"));
        // Default contents will do, but what is written must not be empty:
        // linkInsideTheFolderIsFollowed() takes a non-empty target as proof of the write.
        if (name == QLatin1String(FolderFiles::kListName))
            return DeviceList().save(path);
        if (name == FolderFiles::profileName(1))
            return ProfileFile::write(path, Profile::defaults());
        if (name == QLatin1String(FolderFiles::kPlanName))
            return PlanFile::write(path, WeekPlan());
        if (name == QLatin1String(FolderFiles::kSettingsName))
            return Settings().save(path);
        // A row without a writer cannot pass for a refused link, since
        // linkOutOfTheFolderIsRefused() compares the whole message.
        return Error {QStringLiteral("no writer for %1").arg(name)};
    }

private slots:
    // Qt Test does not run a slot ending in _data as a test, so this one only serves the two that
    // call it.
    void rewrittenFiles_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {FolderFiles::kLogName, FolderFiles::kListName, FolderFiles::kPlanName,
                                 FolderFiles::kSettingsName})
            QTest::newRow(name) << QString::fromLatin1(name);
        QTest::newRow("Profile1.txt") << FolderFiles::profileName(1);
    }

    void linkOutOfTheFolderIsRefused_data() { rewrittenFiles_data(); }
    void linkOutOfTheFolderIsRefused()
    {
        QFETCH(QString, name);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral(".bashrc"));
        QVERIFY(writeBytes(outside, "export PATH=/usr/bin\n"));
        const QString path = QDir(folder.path()).filePath(name);
        QVERIFY(QFile::link(outside, path));

        const auto written = rewrite(name, folder.path());
        QVERIFY(!written);
        // The message names the resolved target, which differs from `outside` where the temporary
        // folder is itself reached through a link.
        QCOMPARE(written.error().message,
                 Wording::format(LinkLeadsOutText, {path, QFileInfo(outside).canonicalFilePath()}));
        QCOMPARE(readBytes(outside), QByteArray("export PATH=/usr/bin\n"));
        // A writer that replaced the link with a plain file would leave the outside bytes intact,
        // so only this check notices it.
        QVERIFY(QFileInfo(path).isSymLink());
    }

    // Also a link that leads nowhere yet, and one through the folder's
    // parent back out of it.
    void danglingOrRoundaboutLinkOutIsRefused_data()
    {
        QTest::addColumn<QString>("target"); // relative to the folder
        // A relative target counts from the link's own folder: from parent/folder this one is
        // parent/gone/file, and parent/gone is never made.
        QTest::newRow("dangling, outside") << "../gone/file";
        QTest::newRow("out through the parent") << "../other.txt";
    }
    void danglingOrRoundaboutLinkOutIsRefused()
    {
        QFETCH(QString, target);
        QTemporaryDir parent;
        QVERIFY(QDir(parent.path()).mkdir(QStringLiteral("folder")));
        // One level down, so that ".." still lands in a directory this test owns.
        const QString folder = parent.filePath(QStringLiteral("folder"));
        QVERIFY(writeBytes(parent.filePath(QStringLiteral("other.txt")), "mine"));
        const QString log = QDir(folder).filePath(QLatin1String(FolderFiles::kLogName));
        QVERIFY(QFile::link(target, log));
        QVERIFY(!rewrite(QLatin1String(FolderFiles::kLogName), folder));
        QCOMPARE(readBytes(parent.filePath(QStringLiteral("other.txt"))), QByteArray("mine"));
    }

    void linkInsideTheFolderIsFollowed_data() { rewrittenFiles_data(); }
    void linkInsideTheFolderIsFollowed()
    {
        QFETCH(QString, name);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("kept")));
        const QString target = folder.filePath(QStringLiteral("kept/") + name);
        // Empty but present, so that the link does not dangle and any byte found later came
        // through it.
        QVERIFY(writeBytes(target, ""));
        const QString path = QDir(folder.path()).filePath(name);
        QVERIFY(QFile::link(QStringLiteral("kept/") + name, path));

        const auto written = rewrite(name, folder.path());
        QVERIFY2(written.ok(), qPrintable(written.ok() ? QString() : written.error().message));
        QVERIFY(QFileInfo(path).isSymLink());
        QVERIFY(!readBytes(target).isEmpty());
    }
};

// Needs no display: the guiless main creates a QCoreApplication.
QTEST_GUILESS_MAIN(TestFolderLinks)
#include "TestFolderLinks.moc"
