#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Ends the event loop on Ctrl-C (SIGINT) or SIGTERM, or does what it is
// given instead. The signal handler only writes a byte to a pipe; the loop
// sees it and acts, so nothing unsafe runs inside the handler. One instance
// at a time.
class QuitOnSignal : public QObject
{
    Q_OBJECT

public:
    // onSignal: what a signal does; none ends the event loop.
    explicit QuitOnSignal(std::function<void()> onSignal = {}, QObject *parent = nullptr);
    ~QuitOnSignal() override;

    [[nodiscard]] bool signalled() const { return m_signalled; }

private:
    static void handle(int signal);

    QSocketNotifier *m_notifier = nullptr;
    bool m_signalled = false;
};
