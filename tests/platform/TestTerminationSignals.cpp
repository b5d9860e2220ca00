#include "platform/TerminationSignals.h"

#include <QDir>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <fcntl.h>

namespace {

volatile sig_atomic_t g_earlierHandlerRan = 0;

void earlierHandler(int)
{
    g_earlierHandlerRan = 1;
}

QSet<int> openDescriptors()
{
    QSet<int> descriptors;
    for (const QString &name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
        descriptors.insert(name.toInt());
    return descriptors;
}

// Puts a handler of its own in place for the test and the default back after.
class EarlierHandler
{
public:
    explicit EarlierHandler(int signal) : m_signal(signal)
    {
        struct sigaction action = {};
        action.sa_handler = earlierHandler;
        sigemptyset(&action.sa_mask);
        ::sigaction(m_signal, &action, nullptr);
        g_earlierHandlerRan = 0;
    }
    ~EarlierHandler() { ::signal(m_signal, SIG_DFL); }
    EarlierHandler(const EarlierHandler &) = delete;
    EarlierHandler &operator=(const EarlierHandler &) = delete;

    [[nodiscard]] bool isInstalled() const
    {
        struct sigaction current = {};
        ::sigaction(m_signal, nullptr, &current);
        return current.sa_handler == earlierHandler;
    }

private:
    int m_signal;
};

} // namespace

// The bridge from Unix signals to the event loop that the program and the
// command-line tool share.
class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalsArrive_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("terminate") << int(SIGTERM);
        QTest::newRow("Ctrl-C") << int(SIGINT);
        QTest::newRow("hang-up") << int(SIGHUP);
    }

    // The signal arrives on the event loop, and when the bridge goes the
    // handler that was there before is back, not the default one.
    void signalsArrive()
    {
        QFETCH(int, signal);
        EarlierHandler earlier(signal);
        {
            TerminationSignals bridge;
            QVERIFY(bridge.isActive());
            QVERIFY(!earlier.isInstalled());
            QSignalSpy received(&bridge, &TerminationSignals::received);
            QCOMPARE(::raise(signal), 0);
            QVERIFY(received.wait(5000) || received.size() == 1);
            QCOMPARE(received.size(), 1);
            QCOMPARE(received.at(0).at(0).toInt(), signal);
            QCOMPARE(int(g_earlierHandlerRan), 0);
        }
        QVERIFY(earlier.isInstalled());
        QCOMPARE(::raise(signal), 0);
        QCOMPARE(int(g_earlierHandlerRan), 1);
    }

    // The socket pair neither blocks a handler nor leaks into started
    // programs, and it is closed with the bridge.
    void socketPairFlags()
    {
        const QSet<int> before = openDescriptors();
        QSet<int> pair;
        {
            TerminationSignals bridge;
            QVERIFY(bridge.isActive());
            pair = openDescriptors() - before;
            QCOMPARE(pair.size(), 2);
            for (int descriptor : pair) {
                QVERIFY(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC);
                QVERIFY(::fcntl(descriptor, F_GETFL) & O_NONBLOCK);
            }
        }
        QCOMPARE(openDescriptors() & pair, QSet<int>());
    }

    // Only one owns the handlers; a second one leaves them alone and the
    // first keeps working.
    void secondInstanceStaysInactive()
    {
        EarlierHandler earlier(SIGTERM);
        TerminationSignals first;
        QSignalSpy received(&first, &TerminationSignals::received);
        {
            TerminationSignals second;
            QVERIFY(first.isActive());
            QVERIFY(!second.isActive());
        }
        QCOMPARE(::raise(SIGTERM), 0);
        QVERIFY(received.wait(5000) || received.size() == 1);
        QCOMPARE(received.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "TestTerminationSignals.moc"
