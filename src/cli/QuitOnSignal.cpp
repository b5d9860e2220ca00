/*
 * Turns SIGINT and SIGTERM into an ordinary call on the event loop. The static handler writes a
 * byte into one end of a socket pair, and a notifier on the other end reads it, sets the flag and
 * calls the given function.
 */
#include "cli/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// File-wide because a signal handler gets no object to work on. The handler writes to [0], the
// loop reads from [1], and -1 means not open.
int g_fds[2] = {-1, -1};
}

QuitOnSignal::QuitOnSignal(std::function<void()> onSignal, QObject *parent) : QObject(parent)
{
    if (!onSignal)
        onSignal = [] {
            QCoreApplication::quit();
        };
    // Without the pair no handler is installed, so the signals keep the action they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0)
        return;
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this, onSignal = std::move(onSignal)] {
        char byte = 0;
        if (::read(g_fds[1], &byte, 1) == 1) {
            m_signalled = true;
            onSignal();
        }
    });
    struct sigaction action = {};
    action.sa_handler = &QuitOnSignal::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal()
{
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    // The default actions are back in place by now, so the handler no longer writes to these
    // descriptors. The notifier goes before the descriptor that it watches is closed.
    delete m_notifier;
    for (int &fd : g_fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void QuitOnSignal::handle(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_fds[0], &byte, 1);
}
