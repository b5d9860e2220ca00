#include "platform/ApartReads.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

// Reads apart from the owner's thread: their results come on that thread
// while the owner lives, and they are stopped and waited for when it goes.
class TestApartReads : public QObject
{
    Q_OBJECT

private slots:
    void resultsComeOnTheOwnersThread()
    {
        ApartReads reads;
        QThread *readOn = nullptr;
        QThread *doneOn = nullptr;
        int value = 0;
        reads.start(
            [&readOn] {
                readOn = QThread::currentThread();
                return 42;
            },
            [&](int read) {
                doneOn = QThread::currentThread();
                value = read;
            });
        QCOMPARE(reads.running(), 1);
        QTRY_COMPARE(value, 42);
        QCOMPARE(doneOn, QThread::currentThread());
        QVERIFY(readOn != QThread::currentThread());
        QCOMPARE(reads.running(), 0);
    }

    // A read that goes on until it is asked to stop ends with its owner,
    // before the owner is gone, and what it brings is dropped. Only a
    // read's own thread is asked.
    void readsEndWithTheirOwner()
    {
        QVERIFY(!ApartReads::onReadThread());
        auto started = std::make_shared<QSemaphore>();
        auto ended = std::make_shared<std::atomic_bool>(false);
        bool delivered = false;
        {
            ApartReads reads;
            reads.start(
                [started, ended] {
                    const bool onReadThread = ApartReads::onReadThread();
                    started->release();
                    while (!ApartReads::stopAsked())
                        QThread::yieldCurrentThread();
                    ended->store(onReadThread);
                    return 1;
                },
                [&delivered](int) { delivered = true; });
            started->acquire();
            QVERIFY(!ApartReads::stopAsked());
        }
        QVERIFY(ended->load());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!delivered);
    }

    // Stopped, the reads under way bring nothing, also to an owner that
    // lives on; reads started after run as before.
    void stoppedReadsBringNothing()
    {
        ApartReads reads;
        int delivered = 0;
        reads.start([] { return 1; }, [&delivered](int) { ++delivered; });
        reads.stopAll();
        QCOMPARE(reads.running(), 0);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(delivered, 0);
        reads.start([] { return 2; }, [&delivered](int read) { delivered += read; });
        QTRY_COMPARE(delivered, 2);
    }
};

QTEST_GUILESS_MAIN(TestApartReads)
#include "TestApartReads.moc"
