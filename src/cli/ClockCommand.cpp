#include "cli/ClockCommand.h"

#include "cli/QuitOnSignal.h"
#include "platform/IntegerText.h"
#include "transfer/ClockSimulator.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTextStream>

#include <optional>

namespace {
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kMaxPort = 65535;

struct Endpoint
{
    QHostAddress address;
    quint16 port = 0;
};

std::optional<Endpoint> parseEndpoint(const QString &text)
{
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    Endpoint endpoint;
    if (!endpoint.address.setAddress(host))
        return std::nullopt;
    bool ok = false;
    const int port = text.mid(colon + 1).toInt(&ok);
    if (!ok || port < 0 || port > kMaxPort)
        return std::nullopt;
    endpoint.port = static_cast<quint16>(port);
    return endpoint;
}

int usageError(const QString &why)
{
    QTextStream err(stderr);
    err << "tikvora-cli clock: " << why << '\n' << ClockCommand::usage();
    return kExitUsage;
}
} // namespace

QString ClockCommand::usage()
{
    return QStringLiteral("usage: tikvora-cli clock [--listen ADDRESS:PORT] [--count N]\n"
                          "  Simulates clocks: accepts connections (default %1) and prints what a clock\n"
                          "  would take from each one. --count N stops after N connections; Ctrl-C stops.\n")
        .arg(QLatin1String(kDefaultListen));
}

int ClockCommand::run(const QStringList &arguments)
{
    QString listen = QLatin1String(kDefaultListen);
    int count = 0; // 0: until stopped
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            QTextStream(stdout) << usage();
            return kExitOk;
        }
        if (arg == QLatin1String("--listen") && i + 1 < arguments.size()) {
            listen = arguments.at(++i);
        } else if (arg == QLatin1String("--count") && i + 1 < arguments.size()) {
            const auto n = IntegerText::parse(arguments.at(++i));
            if (!n || *n < 1)
                return usageError(QStringLiteral("--count needs a whole number of 1 or more"));
            count = *n;
        } else {
            return usageError(QStringLiteral("unexpected argument \"%1\"").arg(arg));
        }
    }
    const auto endpoint = parseEndpoint(listen);
    if (!endpoint)
        return usageError(QStringLiteral("\"%1\" is not ADDRESS:PORT").arg(listen));

    // Ready for Ctrl-C before anyone is told that the simulator listens.
    QuitOnSignal quitOnSignal;
    ClockSimulator simulator;
    if (auto listening = simulator.listen(endpoint->address, endpoint->port); !listening) {
        QTextStream(stderr) << "tikvora-cli clock: cannot listen on " << listen << ": "
                            << listening.error().message << '\n';
        return kExitFailed;
    }

    QTextStream out(stdout);
    const QString shown = simulator.address().protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(simulator.address().toString())
        : simulator.address().toString();
    out << "listening on " << shown << ':' << simulator.port() << Qt::endl;

    int closed = 0;
    QObject::connect(&simulator, &ClockSimulator::connectionClosed, &simulator,
                     [&](int, const QStringList &lines, const QByteArray &) {
                         for (const QString &line : lines)
                             out << line << '\n';
                         out.flush();
                         if (count > 0 && ++closed >= count)
                             QCoreApplication::quit();
                     });
    QCoreApplication::exec();
    out.flush();
    return kExitOk;
}
