#include "platform/FolderFiles.h"
#include "texts/TextTable.h"

#include "CliProcess.h"
#include "support/TransferFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

// Where tikvora-cli puts and looks for things: the temporary folder, the
// XDG base folders, and the user's folder that read-only commands never
// make. An installed tool is a copy outside the portable folder, so that it
// keeps its files in $XDG_DATA_HOME/Tikvora.
class TestCliPaths : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    QString home() const { return m_root.filePath("home"); }
    QString installed() const { return m_root.filePath("usr/bin/tikvora-cli"); }

    // Every path under the scratch root but the installed tool's.
    QStringList everything() const
    {
        QStringList paths;
        QDirIterator it(m_root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = QDir(m_root.path()).relativeFilePath(it.next());
            if (!path.startsWith(QLatin1String("usr")))
                paths << path;
        }
        paths.sort();
        return paths;
    }

    // Runs the installed copy in the scratch root, HOME a scratch folder and
    // the environment otherwise as given.
    CliProcess::Run runInstalled(const QStringList &arguments, const QHash<QString, QString> &environment)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("XDG_DATA_HOME");
        env.remove("XDG_CONFIG_HOME");
        env.insert("HOME", home());
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_root.path());
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(installed(), arguments);
        const bool ended = process.waitForStarted() && process.waitForFinished(60000);
        return CliProcess::finished(process, ended);
    }

private slots:
    void init()
    {
        QVERIFY(m_root.isValid());
        QDir(m_root.path()).removeRecursively();
        QVERIFY(QDir().mkpath(home()));
        QVERIFY(QDir().mkpath(m_root.filePath("usr/bin")) &&
                QDir().mkpath(m_root.filePath("usr/share/tikvora")));
        QVERIFY(QFile::copy(CliProcess::path(), installed()));
        QVERIFY(QFile::copy(PORTABLE_DIR "/TikvoraText.ini",
                            m_root.filePath("usr/share/tikvora/TikvoraText.ini")));
    }

    // A TMPDIR that is not there: the backup's scratch copies go to /tmp.
    void backupWithAMissingTmpdir()
    {
        QTemporaryDir dir;
        const TextTable texts = TransferFixture::texts();
        QVERIFY(TransferFixture::makeFolder(dir.path(), 10001,
                                            {{"1", "127.0.0.1", "hala", texts.profileName(1), ""}}));
        const QString archive = m_root.filePath("set-up.zip");
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", "/nonexistent/tmp");
        process.setProcessEnvironment(env);
        process.start(CliProcess::path(), {"backup", archive, "--dir", dir.path()});
        const CliProcess::Run run = CliProcess::finished(process, process.waitForFinished(60000));
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFileInfo(archive).size() > 0);
    }

    // Read-only commands on a user's folder that is not there yet say so,
    // and make nothing: no folder, no texts, no ledger.
    void readOnlyCommandsMakeNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("check") << QStringList {"check"};
        QTest::newRow("status") << QStringList {"status"};
        QTest::newRow("history") << QStringList {"history"};
    }
    void readOnlyCommandsMakeNothing()
    {
        QFETCH(QStringList, arguments);
        const CliProcess::Run run = runInstalled(arguments, {});
        QCOMPARE(run.exitCode, 2);
        const QString folder = home() + "/.local/share/Tikvora";
        QVERIFY2(run.err.contains(folder), qPrintable(run.err));
        QCOMPARE(everything(), QStringList {"home"});
    }

    // A relative XDG_DATA_HOME is ignored: the user's folder is the one in
    // ~/.local/share, not one under the current folder.
    void relativeXdgDataHomeIsIgnored()
    {
        const QString csv = m_root.filePath("list.csv");
        // The export makes the user's folder (and then finds no list there).
        const CliProcess::Run run = runInstalled({"list", "export", csv}, {{"XDG_DATA_HOME", "data"}});
        QVERIFY(run.exitCode > 0);
        const QString folder = home() + "/.local/share/Tikvora";
        QVERIFY2(run.err.contains(FolderFiles(folder).list()), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(m_root.filePath("data")));
        QVERIFY(QFileInfo(FolderFiles(folder).texts()).isFile());
    }

    // The system's reason in an error speaks the user's language, as ls
    // does, not Qt's English.
    void systemReasonsInTheUsersLanguage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("reading") << QStringList {"show", "--file", "/nonexistent/Profile1.txt"};
        QTest::newRow("writing") << QStringList {"list", "export", "/nonexistent/list.csv", "--dir",
                                                 "FOLDER"};
    }
    void systemReasonsInTheUsersLanguage()
    {
        QFETCH(QStringList, arguments);
        const QByteArray locale = "sk_SK.UTF-8";
        const std::string before = ::setlocale(LC_MESSAGES, nullptr);
        if (::setlocale(LC_MESSAGES, locale.constData()) == nullptr)
            QSKIP("the locale sk_SK.UTF-8 is not generated (scripts/install-deps.sh makes it)");
        const QString reason = QString::fromLocal8Bit(std::strerror(ENOENT));
        ::setlocale(LC_MESSAGES, before.c_str());
        if (reason == QLatin1String("No such file or directory"))
            QSKIP("the C library's Slovak messages are not installed (libc-l10n)");

        QTemporaryDir dir;
        const TextTable texts = TransferFixture::texts();
        QVERIFY(TransferFixture::makeFolder(dir.path(), 10001,
                                            {{"1", "127.0.0.1", "hala", texts.profileName(1), ""}}));
        arguments.replaceInStrings(QStringLiteral("FOLDER"), dir.path());
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("LC_ALL");
        env.remove("LC_MESSAGES");
        env.remove("LANGUAGE");
        env.insert("LANG", QString::fromLatin1(locale));
        process.setProcessEnvironment(env);
        process.start(CliProcess::path(), arguments);
        const CliProcess::Run run = CliProcess::finished(process, process.waitForFinished(60000));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QVERIFY2(!run.err.contains(QLatin1String("No such file")), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestCliPaths)
#include "TestCliPaths.moc"
