#pragma once

// A stand-in for the system's resolver: answers host names from a table, on
// the next turn of the event loop as the real look-up does, so that tests
// see what a name that a DNS block list answers would do, without DNS.

#include "platform/TcpClient.h"

#include <QHash>
#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>

namespace FakeLookup {

// Names missing from the table are not found.
inline TcpClient::Lookup answering(const QHash<QString, QList<QHostAddress>> &names)
{
    return [names](const QString &name, QObject *receiver, std::function<void(const QHostInfo &)> done) {
        QHostInfo info;
        info.setHostName(name);
        const auto found = names.constFind(name);
        if (found == names.constEnd()) {
            info.setError(QHostInfo::HostNotFound);
            info.setErrorString(QStringLiteral("Host not found"));
        } else {
            info.setAddresses(*found);
        }
        QTimer::singleShot(0, receiver, [done = std::move(done), info] { done(info); });
        return -1;
    };
}

} // namespace FakeLookup
