/*
 * Runs a ClockSimulator in the event loop and prints what it tells until enough connections have
 * closed or a termination signal comes. run() checks the options first, then connects the signal
 * handler, opens the port and connects the printing. Its handlers refer to local variables of
 * run(), which stay alive because exec() is called inside the same function.
 */
#include "cli/ClockCommand.h"

#include "cli/CliExit.h"
#include "cli/ConsoleText.h"
#include "platform/IntegerText.h"
#include "platform/TerminationSignals.h"
#include "platform/Wording.h"
#include "simulator/ClockSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTextStream>

#include <optional>

namespace {
constexpr int kMaxPort = 65535;
const QString kListenOption = QStringLiteral("listen");
const QString kCountOption = QStringLiteral("count");

struct Endpoint
{
    QHostAddress address;
    quint16 port = 0;
};

std::optional<Endpoint> parseEndpoint(const QString &text)
{
    // The last colon parts address and port, since an IPv6 address has colons of its own:
    // "[::1]:10001" gives "[::1]" and "10001".
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    // This refuses both a text without a colon (-1) and one with nothing before it (0).
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    // QHostAddress takes an IPv6 address without brackets, so "[::1]" becomes "::1".
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    Endpoint endpoint;
    // setAddress() reads numeric addresses and looks up no names, so "localhost:10001" is refused.
    if (!endpoint.address.setAddress(host))
        return std::nullopt;
    const auto port = IntegerText::parse(text.mid(colon + 1), IntegerText::Mode::CommandLine);
    // The upper bound has to be checked before the cast below, as 65537 would wrap to port 1 in a
    // quint16.
    if (!port || *port > kMaxPort)
        return std::nullopt;
    endpoint.port = static_cast<quint16>(*port);
    return endpoint;
}

int usageError(const QString &why)
{
    return CliExit::usageError(ClockCommand::kName, why);
}
} // namespace

QString ClockCommand::usage()
{
    return QStringLiteral("  tikvora-cli clock [--listen ADDRESS:PORT] [--count N]\n"
                          "      A clock simulator: accepts connections on ADDRESS:PORT (default\n"
                          "      %1) and prints, as it reads them, what a clock takes\n"
                          "      from each. Sends nothing back. Stops after N connections or on\n"
                          "      Ctrl-C.\n")
        .arg(QLatin1String(kDefaultListen));
}

void ClockCommand::setUp(QCommandLineParser &parser)
{
    // The default is given to the parser, so run() can read the value without asking whether the
    // option was set.
    parser.addOption({kListenOption, QStringLiteral("where to listen"), QStringLiteral("ADDRESS:PORT"),
                      QLatin1String(kDefaultListen)});
    parser.addOption({kCountOption, QStringLiteral("connections to take"), QStringLiteral("N")});
}

int ClockCommand::run(const QCommandLineParser &parser)
{
    // It stands in for a clock, which has no text table: what it took is
    // told in the built-in words, whatever folder the tool lies in.
    Wording::install({});
    const QString listen = parser.value(kListenOption);
    int count = 0; // 0: until stopped
    if (parser.isSet(kCountOption)) {
        const QString countText = parser.value(kCountOption);
        const auto n = IntegerText::parse(countText);
        if (!n || *n < 1)
            return usageError(
                QStringLiteral("--count needs a whole number of 1 or more, not %1").arg(countText));
        count = *n;
    }
    const auto endpoint = parseEndpoint(listen);
    if (!endpoint)
        return usageError(QStringLiteral("\"%1\" is not ADDRESS:PORT").arg(listen));

    // Ready for Ctrl-C before anyone is told that the simulator listens.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &termination,
                     [] { QCoreApplication::quit(); });
    ClockSimulator simulator;
    if (auto listening = simulator.listen(endpoint->address, endpoint->port); !listening)
        return CliExit::failure(
            kName, QStringLiteral("cannot listen on %1: %2").arg(listen, listening.error().message));

    QTextStream out(stdout);
    // An IPv6 address is shown in brackets, the form parseEndpoint() reads, so the printed line
    // can be used as a --listen value.
    const QString shown = simulator.address().protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(simulator.address().toString())
        : simulator.address().toString();
    // Address and port are asked of the simulator, not taken from the option. Qt::endl flushes, so
    // a script that waits for this line sees it before the event loop starts.
    out << "listening on " << shown << ':' << simulator.port() << Qt::endl;

    // Lines are printed as they are decoded. When connections overlap, a
    // line that continues another connection than the line before it is
    // preceded by that connection's number.
    int lastNumber = 0;
    // For lines from connections 1, 1, 2, 1 the third is preceded by "connection 2:" and the
    // fourth by "connection 1:". The first line of all gets no such heading, nor does a line that
    // itself begins with "connection ".
    QObject::connect(&simulator, &ClockSimulator::lineTold, &simulator, [&](int number, const QString &line) {
        if (number != lastNumber && lastNumber != 0 && !line.startsWith(QStringLiteral("connection ")))
            out << "connection " << number << ":\n";
        lastNumber = number;
        out << ConsoleText::escaped(line) << Qt::endl;
    });
    QObject::connect(
        &simulator, &ClockSimulator::acceptFailed, &simulator, [](const QString &reason, int retryMs) {
            CliExit::error(kName,
                           {QStringLiteral("cannot accept a connection: %1; trying again in %2 ms")
                                .arg(reason)
                                .arg(retryMs)});
        });
    int closed = 0;
    // Closed connections are counted, not accepted ones, so the last one is read to its end. With
    // --count 2 the second close stops the loop; with count at 0 the test ends before the
    // increment and never quits.
    QObject::connect(&simulator, &ClockSimulator::connectionClosed, &simulator,
                     [&](int, const QStringList &, const QByteArray &) {
                         if (count > 0 && ++closed >= count)
                             QCoreApplication::quit();
                     });
    // Both the count and a termination signal end the loop through quit(), and both give exit
    // status 0.
    QCoreApplication::exec();
    out.flush();
    return CliExit::kSuccess;
}
