/*
 * Checks how the temporary folder and the XDG data and configuration folders are chosen from
 * environment variables. Each test saves the variables it changes, calls the code under test,
 * copies the results and puts the variables back before it compares. That order matters because a
 * failed comparison returns at once and would leave the changed values to later tests.
 */
#include "platform/BaseFolders.h"

#include "support/ReadOnlyPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <unistd.h>

// TMPDIR and the XDG base folders as their rules have them.
class TestBaseFolders : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

private slots:
    void init() { QVERIFY(m_root.isValid()); }

    // A TMPDIR that names no folder the program can write gives way to
    // /tmp; a usable one is kept.
    void temporaryFolderFallsBackToTmp_data()
    {
        QTest::addColumn<QString>("tmpdir");
        QTest::addColumn<bool>("kept");
        // Words in capitals are placeholders that the test swaps for real paths under its
        // temporary folder; the other values are used as they are.
        QTest::newRow("missing") << "/nonexistent" << false;
        QTest::newRow("relative") << "tmp" << false;
        QTest::newRow("a file") << "FILE" << false;
        QTest::newRow("read-only") << "READONLY" << false;
        QTest::newRow("usable") << "ROOT" << true;
    }
    void temporaryFolderFallsBackToTmp()
    {
        QFETCH(QString, tmpdir);
        QFETCH(bool, kept);
        // Declared outside the branches so that it lives until the test returns, past the call
        // that has to find the folder read-only.
        std::optional<ReadOnlyPath> readOnly;
        if (tmpdir == QLatin1String("ROOT")) {
            tmpdir = m_root.path();
        } else if (tmpdir == QLatin1String("FILE")) {
            tmpdir = m_root.filePath("file");
            QFile file(tmpdir);
            // Opening for writing creates the file, so the path exists but is no folder.
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (tmpdir == QLatin1String("READONLY")) {
            tmpdir = m_root.filePath("read-only");
            QVERIFY(QDir().mkpath(tmpdir));
            readOnly.emplace(tmpdir);
            if (!readOnly->works())
                QSKIP("the folder cannot be made read-only here");
        }
        const QByteArray before = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmpdir));
        BaseFolders::settleTemporaryFolder();
        const QString after = QString::fromLocal8Bit(qgetenv("TMPDIR"));
        // Read while the settled value is still in place, since Qt looks at TMPDIR on each call.
        const QString temp = QDir::tempPath();
        qputenv("TMPDIR", before);
        QCOMPARE(after, kept ? tmpdir : QStringLiteral("/tmp"));
        // Qt returns the folder as a cleaned path, so the expected one is cleaned as well.
        QCOMPARE(temp, kept ? QDir::cleanPath(tmpdir) : QStringLiteral("/tmp"));
    }

    // An unset variable already means the default, so settling must not write "/tmp" into it.
    void unsetTemporaryFolderStaysUnset()
    {
        const QByteArray before = qgetenv("TMPDIR");
        qunsetenv("TMPDIR");
        BaseFolders::settleTemporaryFolder();
        const bool set = qEnvironmentVariableIsSet("TMPDIR");
        qputenv("TMPDIR", before);
        QVERIFY(!set);
    }

    // A relative or empty XDG_* value is ignored, as if it were unset.
    void baseFolders_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("taken");
        QTest::newRow("absolute") << QByteArray("/srv/x") << true;
        QTest::newRow("relative") << QByteArray("x") << false;
        // This sets the variable to an empty string, which is not the same as removing it.
        QTest::newRow("empty") << QByteArray() << false;
    }
    void baseFolders()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, taken);
        const QByteArray data = qgetenv("XDG_DATA_HOME");
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", value);
        qputenv("XDG_CONFIG_HOME", value);
        const QString dataHome = BaseFolders::dataHome();
        const QString configHome = BaseFolders::configHome();
        qputenv("XDG_DATA_HOME", data);
        qputenv("XDG_CONFIG_HOME", config);
        // A value that is not taken gives the standard folder under the user's home.
        QCOMPARE(dataHome, taken ? QString::fromLatin1(value) : QDir::home().filePath(".local/share"));
        QCOMPARE(configHome, taken ? QString::fromLatin1(value) : QDir::home().filePath(".config"));
    }
};

QTEST_GUILESS_MAIN(TestBaseFolders)
#include "TestBaseFolders.moc"
