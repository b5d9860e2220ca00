#pragma once

#include "platform/Result.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Looks a host name up on threads that nobody waits for. Qt's own look-ups
// run on a pool that the program's exit waits for, so an unresponsive DNS
// server held every exit for the resolver's time-outs (about 9 s) after the
// run had ended. A look-up that is no longer wanted is abandoned: its thread
// ends on its own when the resolver gives up, and its result is dropped.
//
// At most kMaxThreads look-ups run at once; the others wait their turn, and
// one abandoned while waiting never runs.
class HostLookup
{
public:
    static constexpr int kMaxThreads = 16;

    using Addresses = QList<QHostAddress>;
    using Resolver = std::function<Result<Addresses>(const QString &name)>;
    using Done = std::function<void(const Result<Addresses> &)>;

    // `done` is called on the thread of `context`, which must outlive this.
    explicit HostLookup(QObject *context);
    // Abandons the look-up under way, if any.
    ~HostLookup();
    HostLookup(const HostLookup &) = delete;
    HostLookup &operator=(const HostLookup &) = delete;

    // Looks `name` up; any earlier look-up is abandoned first.
    void start(const QString &name, Done done);
    // From here on `done` is not called. Never waits.
    void abandon();

    // The system's resolver (getaddrinfo) unless replaced, for tests: by one
    // that never answers, say. An empty function puts the system's back.
    static void setResolver(Resolver resolver);
    // Look-ups whose threads still run, abandoned ones included.
    static int running();
    // What the system's resolver is asked for `name`: its ASCII (IDNA) form,
    // printable and without blanks; empty for a name that is no host name,
    // which is never looked up.
    static QByteArray resolverName(const QString &name);

    struct Request;

private:
    QObject *m_context;
    std::shared_ptr<Request> m_request;
};
