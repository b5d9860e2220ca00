#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QThread;

// Reads that a window has done apart from its own thread, so that it never
// waits on what they read (the ledger above all): each runs on a thread of
// its own, and what it brings is handed to its `done` on the thread of the
// owner, only while the owner lives. The owner holds the ApartReads (as a
// member, so that it goes with the owner).
//
// When it goes, and when the application is about to quit, it asks the
// reads under way to stop and waits for them, at most kStopWaitMs in all;
// what they bring then is dropped. A read hears the request through
// stopAsked(): the ledger's waits for another program's lock end at once,
// and its statements are interrupted, so the wait is short. It comes only
// once the window has gone (its owner's destructor), or once the event loop
// has ended; while a window is open, nothing waits on its reads. A read that
// has not ended by then (it does not ask) is left to end on its own, its
// result dropped.
class ApartReads : public QObject
{
    Q_OBJECT

public:
    // The most the owner's going, or the quit, waits for its reads.
    static constexpr int kStopWaitMs = 2000;

    explicit ApartReads(QObject *parent = nullptr);
    ~ApartReads() override;
    ApartReads(const ApartReads &) = delete;
    ApartReads &operator=(const ApartReads &) = delete;

    // Runs `read` (which owns all it reads) on a thread of its own, and
    // hands its result to `done` on this object's thread, unless the reads
    // were stopped first.
    template<typename Read, typename Done> void start(Read read, Done done)
    {
        using Value = std::invoke_result_t<Read &>;
        auto outcome = std::make_shared<std::optional<Value>>();
        launch([outcome, read = std::move(read)]() mutable { outcome->emplace(read()); },
               [outcome, done = std::move(done)] {
                   if (*outcome)
                       done(**outcome);
               });
    }

    // Asks every read under way to stop and waits for them (see above);
    // their results are dropped.
    void stopAll();

    // The reads under way.
    [[nodiscard]] int running() const { return int(m_reads.size()); }

    // Whether this thread is a read's.
    static bool onReadThread();
    // On a read's thread: whether it is asked to stop. False on any other
    // thread.
    static bool stopAsked();

private:
    struct Read
    {
        quint64 id = 0;
        std::unique_ptr<QThread> thread;
        std::shared_ptr<std::atomic_bool> stop;
    };

    void launch(std::function<void()> work, std::function<void()> deliver);
    void finished(quint64 id, const std::function<void()> &deliver);

    std::list<Read> m_reads;
    quint64 m_lastId = 0;
};
