/*
 * Checks that a folder leads to the same local socket however its path is spelt, that the socket
 * lies in a runtime folder closed to other users, and that a request naming another folder,
 * another verb or no date is dropped. The run begins by pointing XDG_RUNTIME_DIR at a private
 * temporary folder; the tests' socket paths follow from that variable, so a test that changes it
 * must put it back. Two tests run a real channel on the test's own thread: one asks through
 * askPlanSend, the other writes raw lines to the socket.
 */
#include "platform/FolderChannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

// The local socket by which the window takes the nightly send: one name per
// folder however it is spelt, in a folder of the user's own, and a request
// for another folder is not taken.
class TestFolderChannel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_runtime;

private slots:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // The folder is closed to everyone but its owner, because one that others may enter is
        // refused and the socket would then lie elsewhere.
        QVERIFY(QFile::setPermissions(
            m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    }

    void oneNamePerFolder()
    {
        const QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("a"));
        QVERIFY(QDir(dir.path()).mkdir("b"));
        QVERIFY(QFile::link(dir.filePath("a"), dir.filePath("link")));
        const auto a = FolderChannel::socketPath(dir.filePath("a"));
        QVERIFY(a);
        QCOMPARE(QFileInfo(*a).absolutePath(), m_runtime.path());
        // A trailing slash, a detour through "b/.." and a symbolic link must all come out as the
        // path for "a", while the sibling "b" gets one of its own.
        QCOMPARE(*FolderChannel::socketPath(dir.filePath("a") + "/"), *a);
        QCOMPARE(*FolderChannel::socketPath(dir.filePath("b/../a")), *a);
        QCOMPARE(*FolderChannel::socketPath(dir.filePath("link")), *a);
        QVERIFY(*FolderChannel::socketPath(dir.filePath("b")) != *a);
    }

    // A runtime folder that others may enter is not used.
    void runtimeFolderOpenToOthers()
    {
        const QTemporaryDir open;
        QVERIFY(QFile::setPermissions(open.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther));
        qputenv("XDG_RUNTIME_DIR", open.path().toUtf8());
        const auto path = FolderChannel::socketPath(open.path());
        // Restored before the first check: a failing QVERIFY leaves the function at once, and
        // later tests would run with the open folder.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        QVERIFY(path);
        QVERIFY(!path->startsWith(open.path()));
        QCOMPARE(QFileInfo(QFileInfo(*path).absolutePath()).permissions() &
                     (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup |
                      QFileDevice::WriteGroup),
                 QFileDevice::Permissions());
    }

    void askedAndAnswered()
    {
        const QTemporaryDir folder;
        FolderChannel channel;
        QVERIFY(channel.listen(folder.path()));
        const auto path = FolderChannel::socketPath(folder.path());
        QVERIFY(path);
        // Open to its owner alone.
        QCOMPARE(QFileInfo(*path).permissions() & (QFileDevice::WriteOther | QFileDevice::WriteGroup),
                 QFileDevice::Permissions());
        connect(&channel, &FolderChannel::planSendAsked, this,
                [](const std::shared_ptr<FolderChannel::Request> &request) {
                    request->answer(QStringLiteral("0 sent on ") + request->date.toString(Qt::ISODate));
                });
        std::optional<Result<QString>> answer;
        // The question is asked from a second thread because the channel answers on this one.
        // QTRY_VERIFY keeps this thread's event loop running meanwhile; a plain wait() would block
        // the channel, and no answer could come.
        std::unique_ptr<QThread> asker(QThread::create(
            [&] { answer = FolderChannel::askPlanSend(folder.path() + "/", QDate(2026, 12, 28)); }));
        asker->start();
        QTRY_VERIFY(asker->isFinished());
        QVERIFY(answer && *answer);
        QCOMPARE(**answer, QStringLiteral("0 sent on 2026-12-28"));
    }

    // A request naming another folder, or none, is dropped unanswered.
    void otherRequestsDropped_data()
    {
        // FOLDER stands for the test's temporary folder, whose path is known only at run time; the
        // first row lacks it and is sent unchanged.
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("another folder") << QByteArray("send-plan 2026-12-28 /elsewhere\n");
        QTest::newRow("another verb") << QByteArray("send 2026-12-28 FOLDER\n");
        QTest::newRow("no date") << QByteArray("send-plan FOLDER\n");
    }

    void otherRequestsDropped()
    {
        QFETCH(QByteArray, line);
        const QTemporaryDir folder;
        FolderChannel channel;
        QVERIFY(channel.listen(folder.path()));
        QSignalSpy asked(&channel, &FolderChannel::planSendAsked);
        QLocalSocket socket;
        socket.connectToServer(*FolderChannel::socketPath(folder.path()));
        QVERIFY(socket.waitForConnected(5000));
        socket.write(line.replace("FOLDER", QFileInfo(folder.path()).canonicalFilePath().toUtf8()));
        // Channel and socket share this thread, so the retrying check also lets the channel read
        // the line and close the connection.
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(asked.count(), 0);
        QCOMPARE(socket.bytesAvailable(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFolderChannel)
#include "TestFolderChannel.moc"
