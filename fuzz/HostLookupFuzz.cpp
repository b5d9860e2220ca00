#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "FuzzTargets.h"

#include "platform/HostLookup.h"

#include <QEventLoop>
#include <QHostAddress>

int FuzzTargets::hostLookup(const std::uint8_t *data, std::size_t size)
{
    fuzzApplication();
    const QString name = fuzzText(data, size);
    // What the system's resolver would be asked: never the network here.
    const QByteArray ace = HostLookup::resolverName(name);
    for (char c : ace)
        fuzzCheck(c > ' ' && c < 0x7F, "the resolver is asked plain ASCII only");

    static const bool replaced = [] {
        HostLookup::setResolver([](const QString &asked) -> Result<HostLookup::Addresses> {
            if (HostLookup::resolverName(asked).isEmpty())
                return Error {QStringLiteral("Host not found")};
            return HostLookup::Addresses {QHostAddress(QHostAddress::LocalHost)};
        });
        return true;
    }();
    (void)replaced;

    // One look-up to its end, and one abandoned at once: `done` exactly
    // once for the first, never for the second.
    QObject context;
    QEventLoop loop;
    int calls = 0;
    HostLookup lookup(&context);
    lookup.start(name, [&](const Result<HostLookup::Addresses> &found) {
        ++calls;
        fuzzCheck(found.ok() != ace.isEmpty(), "a name is found exactly when it can be asked");
        loop.quit();
    });
    HostLookup abandoned(&context);
    abandoned.start(name, [](const Result<HostLookup::Addresses> &) {
        fuzzCheck(false, "an abandoned look-up reports nothing");
    });
    abandoned.abandon();
    loop.exec();
    fuzzCheck(calls == 1, "a look-up reports once");
    return 0;
}
