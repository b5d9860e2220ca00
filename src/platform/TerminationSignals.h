#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread, so
// that a session logout, `kill`, Ctrl-C or a closed terminal or ssh session
// ends the program in order:
// the main window closes as by its close box (the device list is saved), the
// command-line tool leaves its event loop. The signal handler only writes the
// signal's number into a socket pair (the one thing it may safely do); the
// main thread reads it from there. The pair is non-blocking, so a handler
// never waits on a full pair, and close-on-exec, so no started program
// inherits it. The handlers that were there before come back when the
// bridge goes. One instance per process owns the handlers; a second one
// stays inactive.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // False when the socket pair or the handlers could not be set up; the
    // signals then keep their default action.
    bool isActive() const { return m_notifier != nullptr; }

    // SIGPIPE, by default, ends a process that writes to a pipe or socket
    // whose reader has gone: a run would die halfway because the terminal's
    // `| head` stopped reading. Ignored, the write fails with EPIPE instead,
    // and the program carries on. For the whole process, from program entry;
    // programs it starts inherit it, so only the command-line tool, which
    // starts none, sets it.
    static void ignoreBrokenPipe();

    // Whether one of the signals came since the bridge was set up: for work
    // that keeps the main thread from its event loop a while (the ledger's
    // purge) and asks between two of its steps.
    static bool arrived();
    // SIGQUIT keeps its usual meaning, also when the program was started
    // with it ignored (as a shell's background job is): it ends the process
    // at once, as a kill does, with a core dump where the system keeps them.
    // Set from program entry, by the command-line tool.
    static void quitAtOnce();

signals:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
