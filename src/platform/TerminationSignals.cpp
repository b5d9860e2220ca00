#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] is read by the main thread, [1] written by the handler.
int g_sockets[2] = {-1, -1};
// A closed terminal or ssh session (SIGHUP) ends a run as `kill` does.
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr std::size_t kSignalCount = std::size(kSignals);
struct sigaction g_previous[kSignalCount];
volatile std::sig_atomic_t g_arrived = 0;

void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    g_arrived = 1;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full socket means a close is on its way already.
    [[maybe_unused]] const ssize_t written = ::write(g_sockets[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (g_sockets[0] >= 0)
        return; // one instance per process owns the handlers
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_sockets) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        ::sigaction(kSignals[i], &action, &g_previous[i]);
        // Started under nohup, a hang-up stays ignored, as it was asked.
        if (kSignals[i] == SIGHUP && g_previous[i].sa_handler == SIG_IGN)
            ::sigaction(SIGHUP, &g_previous[i], nullptr);
    }
    g_arrived = 0;
    m_notifier = new QSocketNotifier(g_sockets[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    ::close(g_sockets[0]);
    ::close(g_sockets[1]);
    g_sockets[0] = g_sockets[1] = -1;
}

void TerminationSignals::readSignal()
{
    unsigned char byte = 0;
    // Empties the socket, one emit for each byte; once nothing is left, the non-blocking read
    // fails at once and ends the loop.
    while (::read(g_sockets[0], &byte, 1) == 1)
        emit received(byte);
}

void TerminationSignals::ignoreBrokenPipe()
{
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

bool TerminationSignals::arrived()
{
    return g_arrived != 0;
}

void TerminationSignals::quitAtOnce()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGQUIT, &action, nullptr);
}
