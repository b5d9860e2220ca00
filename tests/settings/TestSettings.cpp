/*
 * Checks how the program's settings are read from and written to its INI file. Reading is lenient:
 * a missing file or an unusable value gives the default and leaves the file as it is. Writing
 * changes only the lines of its own keys and keeps the rest byte for byte, which is why the tests
 * compare raw file contents. The port is kept as a full signed number and cut to 16 bits only for
 * the connection.
 */
#include "settings/Settings.h"
#include "support/EnglishTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestFiles.h"
#include <limits>

using TestFiles::readBytes;
using TestFiles::writeBytes;

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // The test of a failed write compares the English message word for word, so these texts must
    // be installed before any test runs.
    void initTestCase() { installEnglishTexts(); }

    void readPort_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("port");
        QTest::newRow("decimal") << QByteArray("[PC]\r\nPort=4000\r\n") << 4000;
        QTest::newRow("names without regard to case") << QByteArray("[pc]\r\nPORT=4000\r\n") << 4000;
        QTest::newRow("blanks around") << QByteArray("[PC]\r\n Port = 4000 \r\n") << 4000;
        QTest::newRow("negative") << QByteArray("[PC]\r\nPort=-1\r\n") << -1;
        // Reading does not reduce the port or refuse it; that is left to wirePort.
        QTest::newRow("beyond 16 bits") << QByteArray("[PC]\r\nPort=70000\r\n") << 70000;
        QTest::newRow("hex 0x") << QByteArray("[PC]\r\nPort=0x2711\r\n") << 10001;
        // The dollar sign marks a hexadecimal number just as 0x does: FA0 is 15 * 256 + 10 * 16 =
        // 4000.
        QTest::newRow("hex $") << QByteArray("[PC]\r\nPort=$FA0\r\n") << 4000;
        QTest::newRow("letters") << QByteArray("[PC]\r\nPort=abc\r\n") << Settings::kDefaultPort;
        // The digits before a stray letter are not used: the whole value must be a number, or the
        // default applies.
        QTest::newRow("trailing letter") << QByteArray("[PC]\r\nPort=12a\r\n") << Settings::kDefaultPort;
        QTest::newRow("empty") << QByteArray("[PC]\r\nPort=\r\n") << Settings::kDefaultPort;
        // One more than 2147483647, the largest signed 32-bit number. It must give the default and
        // not wrap round to a negative port.
        QTest::newRow("beyond 32 bits")
            << QByteArray("[PC]\r\nPort=2147483648\r\n") << Settings::kDefaultPort;
        QTest::newRow("no key") << QByteArray("[PC]\r\nHost=x\r\n") << Settings::kDefaultPort;
        QTest::newRow("other section") << QByteArray("[Other]\r\nPort=4000\r\n") << Settings::kDefaultPort;
    }
    void readPort()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, port);
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.INI");
        QVERIFY(writeBytes(path, content));
        QCOMPARE(Settings::readPort(path), port);
        QCOMPARE(readBytes(path), content); // reading never writes
    }

    void missingFileGivesDefaultAndStaysMissing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.INI");
        QCOMPARE(Settings::readPort(path), Settings::kDefaultPort);
        QVERIFY(!QFile::exists(path));
    }

    void writeCreatesThenChangesOneLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.INI");
        // The file does not exist yet, so the write has to create it with both the section and the
        // key.
        QVERIFY(Settings::writePort(path, 70000).ok());
        QCOMPARE(readBytes(path), QByteArray("[PC]\r\nPort=70000\r\n"));
        QCOMPARE(Settings::readPort(path), 70000);

        QVERIFY(writeBytes(path, "; mine\r\n[pc]\r\n  port = 1 \r\nOther=x\r\n"));
        QVERIFY(Settings::writePort(path, -1).ok());
        // The key is found without regard to case, so no second one is added. Its indent, its
        // spelling and the blanks around the equals sign stay; only the value is replaced, and the
        // blank after it goes.
        QCOMPARE(readBytes(path), QByteArray("; mine\r\n[pc]\r\n  port = -1\r\nOther=x\r\n"));
        QCOMPARE(Settings::readPort(path), -1);
    }

    void writeFailureNamesTheFile()
    {
        QTemporaryDir dir;
        // The folder "missing" is never made, and writing does not create it, so the write must
        // fail.
        const QString path = dir.filePath("missing/Tikvora.INI");
        auto written = Settings::writePort(path, 4000);
        QVERIFY(!written.ok());
        QCOMPARE(written.error().message,
                 QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(path)));
    }

    // Connections at once: read as the port is, and only 1 to 64 count.
    void readConnections_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("connections");
        QTest::newRow("no key") << QByteArray("[PC]\r\nPort=4000\r\n") << Settings::kDefaultConnections;
        QTest::newRow("decimal") << QByteArray("[PC]\r\nPort=4000\r\nConnections=16\r\n") << 16;
        QTest::newRow("names without regard to case") << QByteArray("[pc]\r\nCONNECTIONS=8\r\n") << 8;
        // Hexadecimal 40 is 64, the highest count accepted.
        QTest::newRow("hex") << QByteArray("[PC]\r\nConnections=0x40\r\n") << 64;
        QTest::newRow("lowest") << QByteArray("[PC]\r\nConnections=1\r\n") << 1;
        // A number out of range is not moved to the nearest limit: 0 does not become 1, nor 65
        // become 64; both give the default.
        QTest::newRow("zero") << QByteArray("[PC]\r\nConnections=0\r\n") << Settings::kDefaultConnections;
        QTest::newRow("above 64") << QByteArray("[PC]\r\nConnections=65\r\n")
                                  << Settings::kDefaultConnections;
        QTest::newRow("negative") << QByteArray("[PC]\r\nConnections=-4\r\n")
                                  << Settings::kDefaultConnections;
        QTest::newRow("letters") << QByteArray("[PC]\r\nConnections=many\r\n")
                                 << Settings::kDefaultConnections;
    }
    void readConnections()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, connections);
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.INI");
        QVERIFY(writeBytes(path, content));
        QCOMPARE(Settings::readConnections(path), connections);
        QCOMPARE(readBytes(path), content);
        QCOMPARE(Settings::readConnections(dir.filePath("missing.INI")), Settings::kDefaultConnections);
    }

    // The new key sits beside the port, which keeps its line: a program that
    // knows only the port reads the file as before.
    void writeConnectionsBesideThePort()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.INI");
        QVERIFY(writeBytes(path, "[PC]\r\nPort=4000\r\n"));
        QVERIFY(Settings::writeConnections(path, 32).ok());
        // A key that is not there yet is added after the lines its section already has.
        QCOMPARE(readBytes(path), QByteArray("[PC]\r\nPort=4000\r\nConnections=32\r\n"));
        QCOMPARE(Settings::readPort(path), 4000);
        QCOMPARE(Settings::readConnections(path), 32);
        QVERIFY(!Settings::writeConnections(dir.filePath("missing/Tikvora.INI"), 2).ok());
    }

    void wirePort_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("wire");
        QTest::newRow("default") << 10001 << 10001;
        // Only the low 16 bits go on the wire: 70000 - 65536 = 4464. For negative ports the same
        // rule gives -1 as 65535.
        QTest::newRow("70000") << 70000 << 4464;
        QTest::newRow("-1") << -1 << 65535;
        QTest::newRow("65536") << 65536 << 0;
        // The smallest value, -2147483648, is an exact multiple of 65536, so nothing is left in
        // the low 16 bits; the largest has all of them set.
        QTest::newRow("smallest") << std::numeric_limits<qint32>::min() << 0;
        QTest::newRow("largest") << std::numeric_limits<qint32>::max() << 65535;
    }
    void wirePort()
    {
        QFETCH(int, port);
        QFETCH(int, wire);
        QCOMPARE(int(Settings::wirePort(port)), wire);
    }

    // Every key in one write: other keys and lines stay, and a file that
    // cannot be written changes nothing.
    void saveWritesEveryKeyOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Tikvora.INI");
        QVERIFY(writeBytes(path, "; mine\r\n[PC]\r\nPort=4000\r\nOther=x\r\n"));
        // Only two fields are set. The history length keeps its default, yet save writes it out
        // too, which is where HistoryDays=400 in the expected file comes from.
        Settings settings;
        settings.port = 4200;
        settings.connections = 9;
        QVERIFY(settings.save(path).ok());
        // The port is changed where it stands, while the two keys the file lacked follow the last
        // line of the section.
        QCOMPARE(
            readBytes(path),
            QByteArray("; mine\r\n[PC]\r\nPort=4200\r\nOther=x\r\nConnections=9\r\nHistoryDays=400\r\n"));
        const auto loaded = Settings::load(path);
        QVERIFY(loaded.ok());
        // Compares the whole settings, so a field that is saved but not read back, or the other
        // way round, shows up here.
        QVERIFY(*loaded == settings);
        QVERIFY(!settings.save(dir.filePath("missing/Tikvora.INI")).ok());
    }

    void invalidKey_data()
    {
        QTest::addColumn<int>("connections");
        QTest::addColumn<bool>("valid");
        QTest::newRow("smallest") << Settings::kMinConnections << true;
        QTest::newRow("largest") << Settings::kMaxConnections << true;
        // Built from the limits themselves, so these rows stay just outside the range if it is
        // ever changed.
        QTest::newRow("none") << Settings::kMinConnections - 1 << false;
        QTest::newRow("too many") << Settings::kMaxConnections + 1 << false;
    }
    void invalidKey()
    {
        QFETCH(int, connections);
        QFETCH(bool, valid);
        Settings settings;
        settings.port = -1; // any port is kept; only its low 16 bits count
        settings.connections = connections;
        // An empty result means that all keys are valid. The port of -1 must not be reported, so a
        // bad connection count is the only key that can be named.
        QCOMPARE(settings.invalidKey().has_value(), !valid);
        if (!valid)
            QVERIFY(*settings.invalidKey() == Settings::Key::Connections);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "TestSettings.moc"
