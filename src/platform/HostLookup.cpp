#include "platform/HostLookup.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include <netdb.h>
#include <sys/socket.h>

struct HostLookup::Request
{
    QString name;
    QObject *context = nullptr;
    Done done;
    // Guards `abandoned` between the owner's thread and the look-up's.
    std::mutex mutex;
    bool abandoned = false;
};

namespace {

Result<HostLookup::Addresses> systemResolver(const QString &name)
{
    // A name that is no host name ("a..b") needs no resolver.
    const QByteArray ace = HostLookup::resolverName(name);
    if (ace.isEmpty())
        return Error {QCoreApplication::translate("QHostInfoAgent", "Host not found")};
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int status = getaddrinfo(ace.constData(), nullptr, &hints, &found);
    HostLookup::Addresses addresses;
    if (status == 0) {
        for (const addrinfo *a = found; a != nullptr; a = a->ai_next) {
            const QHostAddress address(a->ai_addr);
            if (!address.isNull() && !addresses.contains(address))
                addresses.append(address);
        }
        freeaddrinfo(found);
    }
    if (addresses.isEmpty())
        return Error {QCoreApplication::translate("QHostInfoAgent", "Host not found")};
    return addresses;
}

// The threads and their queue. Never destroyed: the program's exit must not
// wait for a thread that is still inside the resolver.
class Pool
{
public:
    static Pool &instance()
    {
        static auto *const pool =
            new Pool; // NOLINT(cppcoreguidelines-owning-memory): left to the exit, see above
        return *pool;
    }

    void submit(std::shared_ptr<HostLookup::Request> request)
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(request));
        // A thread that waits for work takes it; a new one only when none
        // waits, so that a run's look-ups reuse their threads.
        if (m_idle > 0) {
            m_wake.notify_one();
            return;
        }
        if (m_threads >= HostLookup::kMaxThreads)
            return;
        ++m_threads;
        std::thread([this] { work(); }).detach();
    }

    void setResolver(HostLookup::Resolver resolver)
    {
        std::lock_guard lock(m_mutex);
        m_resolver = resolver ? std::move(resolver) : HostLookup::Resolver(systemResolver);
    }

    int running() const
    {
        std::lock_guard lock(m_mutex);
        return m_running;
    }

private:
    void work()
    {
        for (;;) {
            std::shared_ptr<HostLookup::Request> request;
            HostLookup::Resolver resolver;
            {
                std::unique_lock lock(m_mutex);
                // An idle thread waits a while for the next look-up before
                // it ends: starting a thread for every look-up cost memory
                // that the C library keeps for each thread it made.
                for (;;) {
                    while (!m_queue.empty() && isAbandoned(*m_queue.front()))
                        m_queue.pop_front();
                    if (!m_queue.empty())
                        break;
                    ++m_idle;
                    const bool woken = m_wake.wait_for(lock, kIdleTime, [this] { return !m_queue.empty(); });
                    --m_idle;
                    if (!woken) {
                        --m_threads;
                        return;
                    }
                }
                request = std::move(m_queue.front());
                m_queue.pop_front();
                resolver = m_resolver;
                ++m_running;
            }
            const Result<HostLookup::Addresses> result = resolver(request->name);
            {
                std::lock_guard lock(request->mutex);
                if (!request->abandoned) {
                    // Queued on the context: dropped with it. The request is
                    // asked again there, where abandon() runs.
                    QMetaObject::invokeMethod(
                        request->context,
                        [request, result] {
                            bool abandoned = false;
                            {
                                std::lock_guard lock(request->mutex);
                                abandoned = std::exchange(request->abandoned, true);
                            }
                            if (!abandoned && request->done)
                                std::exchange(request->done, nullptr)(result);
                        },
                        Qt::QueuedConnection);
                }
            }
            std::lock_guard lock(m_mutex);
            --m_running;
        }
    }

    static bool isAbandoned(HostLookup::Request &request)
    {
        std::lock_guard lock(request.mutex);
        return request.abandoned;
    }

    static constexpr std::chrono::seconds kIdleTime {30};

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_idle = 0; // threads waiting for a look-up
    std::deque<std::shared_ptr<HostLookup::Request>> m_queue;
    HostLookup::Resolver m_resolver = systemResolver;
    int m_threads = 0;
    int m_running = 0;
};

} // namespace

HostLookup::HostLookup(QObject *context) : m_context(context) { }

HostLookup::~HostLookup()
{
    abandon();
}

void HostLookup::start(const QString &name, Done done)
{
    abandon();
    m_request = std::make_shared<Request>();
    m_request->name = name;
    m_request->context = m_context;
    m_request->done = std::move(done);
    Pool::instance().submit(m_request);
}

void HostLookup::abandon()
{
    if (!m_request)
        return;
    {
        std::lock_guard lock(m_request->mutex);
        m_request->abandoned = true;
    }
    m_request.reset();
}

void HostLookup::setResolver(Resolver resolver)
{
    Pool::instance().setResolver(std::move(resolver));
}

int HostLookup::running()
{
    return Pool::instance().running();
}

QByteArray HostLookup::resolverName(const QString &name)
{
    const QByteArray ace = QUrl::toAce(name);
    const bool plain = std::all_of(ace.cbegin(), ace.cend(), [](char c) { return c > ' ' && c < '\x7F'; });
    return plain ? ace : QByteArray();
}
