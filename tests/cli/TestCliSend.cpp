#include "devices/DeviceList.h"
#include "simulator/ClockSimulator.h"
#include "texts/TextEntry.h"

#include "../support/LoopbackPeer.h"
#include "../support/TransferFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include "TestFiles.h"
#include <memory>
#include <thread>

using TestFiles::readBytes;

// tikvora-cli send and clock, run as processes against clocks on loopback
// addresses: the whole way from List.txt to what a clock receives.
class TestCliSend : public QObject
{
    Q_OBJECT

private:
    struct Row
    {
        QString mark, address, description, profile, status;
    };

    struct Run
    {
        int exitCode = -1;
        QStringList out; // lines
        QByteArray err;
        qint64 elapsedMs = 0;
    };

    static QString cli() { return QStringLiteral(PORTABLE_DIR "/tikvora-cli"); }

    // A program folder: texts, the ten profiles, the port and the list.
    static bool makeFolder(const QString &folder, quint16 port, const QList<Row> &rows)
    {
        if (!TransferFixture::copyTexts(folder) || !TransferFixture::writeProfiles(folder))
            return false;
        QFile ini(QDir(folder).filePath("Tikvora.INI"));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write(QStringLiteral("[PC]\r\nPort=%1\r\n").arg(port).toLatin1());
        QStringList lines {"", "IP adresa", "Popis - umiestnenie", "Profil", "Stav"};
        for (const Row &row : rows)
            lines << row.mark << row.address << row.description << row.profile << row.status;
        return TextFile::write(QDir(folder).filePath("List.txt"), lines).ok();
    }

    // Runs send while this thread's event loop serves the in-process clocks.
    static Run send(const QStringList &arguments, const QByteArray &pauses = "0,0")
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!pauses.isNull())
            environment.insert("TIKVORA_TEST_PAUSES", QString::fromLatin1(pauses));
        process.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        process.start(cli(), QStringList {"send"} + arguments);
        Run run;
        if (!process.waitForStarted(5000))
            return run;
        while (process.state() != QProcess::NotRunning && timer.elapsed() < 60000)
            QTest::qWait(10);
        run.elapsedMs = timer.elapsed();
        if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.exitCode = process.exitCode();
        run.out = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
        if (run.out.last().isEmpty())
            run.out.removeLast();
        run.err = process.readAllStandardError();
        return run;
    }

    // A port free on every address given (all clocks of a run share it).
    static quint16 commonPort(const QStringList &addresses)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            LoopbackListener first(qPrintable(addresses.first()));
            bool free = first.isListening();
            for (const QString &address : addresses.mid(1)) {
                LoopbackListener other(qPrintable(address), first.port());
                free = free && other.isListening();
            }
            if (free)
                return first.port();
        }
        return 0;
    }

    QString t(int entry) const { return m_texts.entry(entry); }
    QString address(const QString &address, int profile) const
    {
        return t(RunAddress) + ' ' + address + "  " + QStringLiteral("Profil %1").arg(profile);
    }
    QString summary(int attempts, int failures) const
    {
        return t(SummaryAttempts) + ' ' + QString::number(attempts) + t(SummaryFailures) + ' ' +
            QString::number(failures);
    }

    TextTable m_texts;

private slots:
    void initTestCase() { m_texts = TransferFixture::texts(); }

    // Clocks simulated by tikvora-cli clock: a range of three addresses,
    // an unmarked row skipped, a second marked row; the log newest first
    // and the statuses saved in List.txt.
    void rangeToTheSimulators()
    {
        const QStringList addresses {"127.0.0.1", "127.0.0.2", "127.0.0.3"};
        const quint16 port = commonPort(addresses);
        QVERIFY(port != 0);
        std::vector<std::unique_ptr<QProcess>> clocks;
        for (const QString &address : addresses) {
            auto clock = std::make_unique<QProcess>();
            const QString count = address == "127.0.0.2" ? "2" : "1";
            clock->start(
                cli(),
                {"clock", "--listen", QStringLiteral("%1:%2").arg(address).arg(port), "--count", count});
            QVERIFY(clock->waitForReadyRead(5000));
            QVERIFY(clock->readLine().startsWith("listening on " + address.toLatin1()));
            clocks.push_back(std::move(clock));
        }
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), port,
                           {{"1", "127.0.0.1-3", "Hala", "Profil 2", "old status"},
                            {"0", "127.0.0.1", "Sklad", "Profil 1", "kept"},
                            {"1", "127.0.0.2", "Dielňa", "Profil 7", ""}}));

        const Run run = send({"--dir", dir.path()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out,
                 (QStringList {t(RunStart), address("127.0.0.1", 2), t(Sent), address("127.0.0.2", 2),
                               t(Sent), address("127.0.0.3", 2), t(Sent), address("127.0.0.2", 7), t(Sent),
                               t(RunEnd), summary(4, 0)}));

        QStringList printed;
        for (auto &clock : clocks) {
            // It may have ended already, while this thread waited for send.
            QVERIFY(clock->state() == QProcess::NotRunning || clock->waitForFinished(5000));
            QCOMPARE(clock->exitCode(), 0);
            printed += QString::fromUtf8(clock->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        }
        QCOMPARE(printed.count("brightness: 20"), 3);
        QCOMPARE(printed.count("brightness: 70"), 1);
        QCOMPARE(printed.count("schedule:"), 4);
        QCOMPARE(printed.count(" 20. --:--  empty"), 4);
        QCOMPARE(printed.count("zone offset: +00:00"), 4);
        QVERIFY(!printed.join('\n').contains("cannot read"));

        DeviceList list;
        QVERIFY(list.load(dir.filePath("List.txt"), m_texts).ok());
        QCOMPARE(list.rows(), 4);
        QVERIFY(list.cell(DeviceList::StatusColumn, 1).endsWith(" -> " + t(Sent)));
        QCOMPARE(list.cell(DeviceList::StatusColumn, 2), QStringLiteral("kept"));
        QVERIFY(list.cell(DeviceList::StatusColumn, 3).endsWith(" -> " + t(Sent)));
        QCOMPARE(list.cell(DeviceList::MarkColumn, 2), QStringLiteral("0"));
        QCOMPARE(list.cell(DeviceList::DescriptionColumn, 3), QStringLiteral("Dielňa"));

        const auto log = TextFile::read(dir.filePath("Tikvora.Log"));
        QVERIFY(log.ok());
        QStringList texts;
        for (const QString &line : log->lines) {
            QCOMPARE(line.mid(19, 4), QStringLiteral(" -> "));
            texts.prepend(line.mid(23));
        }
        QCOMPARE(texts, run.out);
    }

    void exactBytesToEveryAddress()
    {
        const QStringList addresses {"127.0.0.1", "127.0.0.2"};
        const quint16 port = commonPort(addresses);
        QList<QPair<QString, QByteArray>> received;
        std::vector<std::unique_ptr<ClockSimulator>> clocks;
        for (const QString &address : addresses) {
            clocks.push_back(std::make_unique<ClockSimulator>());
            QVERIFY(clocks.back()->listen(QHostAddress(address), port).ok());
            connect(clocks.back().get(), &ClockSimulator::connectionClosed, this,
                    [&, address](int, const QStringList &, const QByteArray &bytes) {
                        received << qMakePair(address, bytes);
                    });
        }
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), 1, {{"1", "127.0.0.1-2", "", "Profil 10", ""}}));
        // --port wins over the settings file; its low 16 bits are the port.
        const Run run = send({"--dir=" + dir.path(), "--port", QString::number(port + 65536)});
        QCOMPARE(run.exitCode, 0);
        QTRY_COMPARE(received.size(), 2);
        const QByteArray bytes = TransferFixture::bytesOf(10);
        QCOMPARE(received, (QList<QPair<QString, QByteArray>> {{"127.0.0.1", bytes}, {"127.0.0.2", bytes}}));
    }

    // Every kind of trouble in one run: each gives its reports and counts,
    // and the run goes on to the next clock.
    void troubleOnTheWay()
    {
        const QStringList addresses {"127.0.0.1", "127.0.0.4", "127.0.0.5",
                                     "127.0.0.6", "127.0.0.7", "127.0.0.8"};
        const quint16 port = commonPort(addresses);
        QVERIFY(port != 0);
        ClockSimulator good;
        QVERIFY(good.listen(QHostAddress("127.0.0.1"), port).ok());
        // 127.0.0.4: nothing listens (refused).
        SilentListener silent("127.0.0.5", port); // never answers
        QVERIFY(silent.filler.isValid());
        VanishingPeer resets("127.0.0.6", port, true);
        VanishingPeer closes("127.0.0.7", port, false);
        LoopbackListener talks("127.0.0.8", port);
        LoopbackSocket::Received heard;
        std::thread talking([&] {
            LoopbackSocket socket = talks.accept(20000);
            socket.send("status: fine, thanks");
            heard = socket.receiveAll(20000);
        });

        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), port,
                           {{"1", "127.0.0.4", "refused", "Profil 1", ""},
                            {"1", "127.0.0.5", "silent", "Profil 1", ""},
                            {"1", "127.0.0.6", "resets", "Profil 1", ""},
                            {"1", "127.0.0.7", "closes", "Profil 1", ""},
                            {"1", "127.0.0.8", "talks", "Profil 3", ""},
                            {"1", "127.0.0.1", "good", "Profil 1", ""}}));
        // Room between the messages for a peer's close to arrive, even on a
        // busy machine.
        const Run run = send({"--dir", dir.path()}, "300,0");
        talking.join();
        QCOMPARE(run.exitCode, 1);

        // Write errors may number one to three per clock: fold them.
        QStringList out;
        for (const QString &line : run.out) {
            if (line == QLatin1String("The remote host closed the connection") &&
                out.last() == "<write error>")
                continue;
            out << (line == QLatin1String("The remote host closed the connection") ? "<write error>" : line);
        }
        const QString notSent = TransferFixture::texts().entry(NotSent);
        const QStringList expected {t(RunStart),
                                    address("127.0.0.4", 1),
                                    t(ConnectFailed),
                                    address("127.0.0.5", 1),
                                    t(ConnectFailed),
                                    address("127.0.0.6", 1),
                                    "<write error>",
                                    notSent,
                                    address("127.0.0.7", 1),
                                    "<write error>",
                                    notSent,
                                    address("127.0.0.8", 3),
                                    t(Sent),
                                    address("127.0.0.1", 1),
                                    t(Sent),
                                    t(RunEnd),
                                    summary(6, 4)};
        QVERIFY2(out == expected, qPrintable(run.out.join('\n')));
        // The silent clock took the whole connection time-out.
        QVERIFY2(run.elapsedMs >= 1000, qPrintable(QString::number(run.elapsedMs)));
        QCOMPARE(heard.bytes, TransferFixture::bytesOf(3));
        QVERIFY(heard.ended && !heard.reset);
        QTRY_COMPARE(good.connectionCount(), 1);

        DeviceList list;
        QVERIFY(list.load(dir.filePath("List.txt"), m_texts).ok());
        const QStringList statuses {t(ConnectFailed), t(ConnectFailed), notSent, notSent, t(Sent), t(Sent)};
        for (int row = 1; row <= 6; ++row)
            QVERIFY2(list.cell(DeviceList::StatusColumn, row).endsWith(" -> " + statuses.at(row - 1)),
                     qPrintable(list.cell(DeviceList::StatusColumn, row)));
    }

    // Nothing is sent and nothing written when the command line or a file
    // is wrong.
    void nothingChangesOnAnError_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("damage"); // what is done to the folder first
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("port not a number")
            << QStringList {"--port", "ten"} << "" << QByteArray("'ten' is not a valid integer value");
        QTest::newRow("unknown option")
            << QStringList {"--fast"} << "" << QByteArray("unexpected argument --fast");
        QTest::newRow("dir twice") << QStringList {"--dir", "/"} << "" << QByteArray("--dir given twice");
        QTest::newRow("no list") << QStringList() << "remove list" << QByteArray("Cannot open file");
        QTest::newRow("list cannot be read")
            << QStringList() << "list is a folder" << QByteArray("Cannot open file");
        QTest::newRow("texts cannot be read")
            << QStringList() << "texts are a folder" << QByteArray("Cannot open file");
    }
    void nothingChangesOnAnError()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, damage);
        QFETCH(QByteArray, error);
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), 1, {{"1", "127.0.0.1", "", "Profil 1", "old"}}));
        const QString listPath = dir.filePath("List.txt");
        if (damage == "remove list") {
            QVERIFY(QFile::remove(listPath));
        } else if (damage == "list is a folder") {
            QVERIFY(QFile::remove(listPath));
            QVERIFY(QDir(dir.path()).mkdir("List.txt"));
        } else if (damage == "texts are a folder") {
            QVERIFY(QFile::remove(dir.filePath("TikvoraText.ini")));
            QVERIFY(QDir(dir.path()).mkdir("TikvoraText.ini"));
        }
        const QByteArray before = readBytes(listPath);
        const Run run = send(QStringList {"--dir", dir.path()} + arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(error), run.err.constData());
        QCOMPARE(readBytes(listPath), before);
        QVERIFY(!QFile::exists(dir.filePath("Tikvora.Log")));
    }

    void withoutTextsTheReportsKeepTheirOtherParts()
    {
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), 1, {{"1", "127.0.0.1-x", "", "", ""}}));
        QVERIFY(QFile::remove(dir.filePath("TikvoraText.ini")));
        const Run run = send({"--dir", dir.path()});
        QCOMPARE(run.exitCode, 1);
        // An empty profile name matches the ten empty names; the bad range
        // is reported with the built-in text.
        QCOMPARE(run.out,
                 (QStringList {"", " 127.0.0.1-x  ", "Chybná adresa: 'x' is not a valid integer value", "",
                               " 1 1"}));
    }

    // Reports quote the list's cells, which may hold control characters: on
    // the terminal each is shown as <XX>, never sent to it as it is.
    void controlCharactersAreShownEscaped()
    {
        QTemporaryDir dir;
        const QString withNul = QStringLiteral("127.0.0.1") + QChar(0) + QStringLiteral("x");
        QVERIFY(makeFolder(dir.path(), 1,
                           {{"1", "127.0.0.1\x1B[2J", "", "Profil 1", ""},
                            {"1", "127.0.0.1", "", "Profil\a 1", ""},
                            {"1", withNul, "", "Profil 1", ""}}));
        const Run run = send({"--dir", dir.path()});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out,
                 (QStringList {t(RunStart), t(RunAddress) + " 127.0.0.1<1B>[2J  Profil 1",
                               "Chybná adresa: the address holds the control character U+001B",
                               t(RunAddress) + " 127.0.0.1  Profil<07> 1", "Neznámy profil: \"Profil<07> 1\"",
                               t(RunAddress) + " 127.0.0.1<00>x  Profil 1",
                               "Chybná adresa: the address holds the control character U+0000", t(RunEnd),
                               summary(3, 3)}));
    }

    void help()
    {
        QProcess process;
        process.start(cli(), {"send", "--help"});
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(process.readAllStandardOutput().startsWith(
            "Usage:\n  tikvora-cli send [--dir FOLDER] [--port P]"));
    }
};

QTEST_GUILESS_MAIN(TestCliSend)
#include "TestCliSend.moc"
