#include "platform/ApartReads.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace {

// The stop of the read whose thread this is; none on any other thread.
thread_local const std::atomic_bool *t_stop = nullptr;

} // namespace

ApartReads::ApartReads(QObject *parent) : QObject(parent)
{
    if (const QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &ApartReads::stopAll);
}

ApartReads::~ApartReads()
{
    stopAll();
}

bool ApartReads::onReadThread()
{
    return t_stop != nullptr;
}

bool ApartReads::stopAsked()
{
    return t_stop != nullptr && t_stop->load();
}

void ApartReads::launch(std::function<void()> work, std::function<void()> deliver)
{
    auto stop = std::make_shared<std::atomic_bool>(false);
    QThread *thread = QThread::create([stop, work = std::move(work)] {
        t_stop = stop.get();
        work();
        t_stop = nullptr;
    });
    const quint64 id = ++m_lastId;
    m_reads.push_back({id, std::unique_ptr<QThread>(thread), std::move(stop)});
    // Queued: on this object's thread, from its event loop, and never once
    // this object has gone. A read stopped before is no longer in the list.
    connect(
        thread, &QThread::finished, this, [this, id, deliver = std::move(deliver)] { finished(id, deliver); },
        Qt::QueuedConnection);
    thread->start(QThread::LowPriority);
}

void ApartReads::finished(quint64 id, const std::function<void()> &deliver)
{
    const auto found = std::ranges::find_if(m_reads, [id](const Read &read) { return read.id == id; });
    if (found == m_reads.end())
        return;
    found->thread->wait();
    m_reads.erase(found);
    deliver();
}

void ApartReads::stopAll()
{
    for (const Read &read : m_reads)
        read.stop->store(true);
    const QDeadlineTimer deadline(kStopWaitMs);
    for (Read &read : m_reads) {
        if (read.thread->wait(deadline))
            continue;
        // It did not hear the stop: it ends on its own, with all it reads
        // its own, and its thread object goes after it.
        QThread *left = read.thread.release();
        connect(left, &QThread::finished, left, &QObject::deleteLater);
    }
    m_reads.clear();
}
