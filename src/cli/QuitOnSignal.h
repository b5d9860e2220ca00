#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop on Ctrl-C (SIGINT) or SIGTERM. The signal handler only
// writes a byte to a pipe; the loop sees it and quits, so nothing unsafe runs
// inside the handler. One instance at a time.
class QuitOnSignal : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;

    [[nodiscard]] bool signalled() const { return m_signalled; }

private:
    static void handle(int signal);

    QSocketNotifier *m_notifier = nullptr;
    bool m_signalled = false;
};
