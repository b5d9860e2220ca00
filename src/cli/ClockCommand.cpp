#include "cli/ClockCommand.h"

#include "cli/CliExit.h"
#include "cli/QuitOnSignal.h"
#include "platform/IntegerText.h"
#include "transfer/ClockSimulator.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTextStream>

#include <optional>

namespace {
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
    err << "tikvora-cli clock: " << why << "\nUsage:\n" << ClockCommand::usage();
    return CliExit::kUsage;
}
} // namespace

QString ClockCommand::usage()
{
    return QStringLiteral("  tikvora-cli clock [--listen ADDRESS:PORT] [--count N]\n"
                          "      A clock simulator: accepts connections on ADDRESS:PORT (default\n"
                          "      %1) and prints, when each one ends, what a clock would\n"
                          "      take from it. Sends nothing back. Stops after N connections or on\n"
                          "      Ctrl-C.\n")
        .arg(QLatin1String(kDefaultListen));
}

int ClockCommand::run(const QStringList &arguments)
{
    QString listen = QLatin1String(kDefaultListen);
    int count = 0; // 0: until stopped
    bool listenSeen = false;
    bool countSeen = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            QTextStream(stdout) << "Usage:\n" << usage();
            return CliExit::kSuccess;
        }
        // "--name VALUE" and "--name=VALUE", each option at most once.
        const QString name = argument.section(u'=', 0, 0);
        bool *seen = name == QLatin1String("--listen") ? &listenSeen
            : name == QLatin1String("--count")         ? &countSeen
                                                       : nullptr;
        if (!seen)
            return usageError(QStringLiteral("unexpected argument %1").arg(argument));
        if (*seen)
            return usageError(QStringLiteral("%1 given twice").arg(name));
        *seen = true;
        QString value;
        if (argument.contains(u'='))
            value = argument.section(u'=', 1);
        else if (i + 1 < arguments.size())
            value = arguments.at(++i);
        else
            return usageError(QStringLiteral("%1 needs a value").arg(name));

        if (seen == &listenSeen) {
            listen = value;
            continue;
        }
        const auto n = IntegerText::parse(value);
        if (!n || *n < 1)
            return usageError(QStringLiteral("--count needs a whole number of 1 or more, not %1").arg(value));
        count = *n;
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
        return CliExit::kFailure;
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
    return CliExit::kSuccess;
}
