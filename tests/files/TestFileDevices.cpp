#include "platform/AtomicFile.h"
#include "platform/TextFile.h"
#include "support/EnglishTexts.h"
#include "transfer/TransferLog.h"

#include "support/FailingDevice.h"

#include <QTest>

Q_DECLARE_METATYPE(FailingDevice::Failure)

// The readers and writers of files on devices that fail at a chosen step:
// every failure is an error that names the file and the reason, a write that
// breaks off is cancelled (never committed half), and a device that holds
// too much is refused without being read to its end.
class TestFileDevices : public QObject
{
    Q_OBJECT

public:
    enum Operation
    {
        AtomicWrite, // AtomicFile::write of "new"
        TextWrite, // TextFile::write of the lines "a", "b"
        LogWrite, // TransferLog::prepend of a line in front of the old log
        TextRead, // TextFile::read with a limit of kLimit bytes
    };
    // What became of the target of a write.
    enum Outcome
    {
        NotOpened,
        Cancelled,
        CommitFailed,
        Committed,
    };
    Q_ENUM(Operation)
    Q_ENUM(Outcome)

private:
    static constexpr qint64 kLimit = 64;
    static QString path() { return QStringLiteral("/folder/file.txt"); }
    static QString cannotCreate(const QString &reason)
    {
        return QStringLiteral("Cannot create file \"%1\". %2").arg(path(), reason);
    }
    static QString cannotOpen(const QString &reason)
    {
        return QStringLiteral("Cannot open file \"%1\". %2").arg(path(), reason);
    }
    static QByteArray logLine() { return QByteArrayLiteral("01.02.2025 09:05:03 -> new\r\n"); }
    static QByteArray oldLog() { return QByteArrayLiteral("01.01.2025 08:00:00 -> old\r\n"); }

private slots:
    void initTestCase() { installEnglishTexts(); }

    void failingDevices_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<FailingDevice::Failure>("targetFailure");
        QTest::addColumn<bool>("commitFails");
        QTest::addColumn<FailingDevice::Failure>("sourceFailure");
        QTest::addColumn<QByteArray>("content"); // of the device read
        QTest::addColumn<qint64>("claimedSize"); // -1: the content's
        QTest::addColumn<QString>("error"); // empty: none
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QByteArray>("committed");

        const QString noRoom = QStringLiteral("No room for the file");
        // A disk without room is said as such, whatever the system's words.
        const QString full = QStringLiteral("The disk is full.");
        const QString denied = QStringLiteral("Operation not permitted");
        const QString ioError = QStringLiteral("Input/output error");
        const QByteArray none;
        using F = FailingDevice;
        for (Operation writer : {AtomicWrite, TextWrite, LogWrite}) {
            const QByteArray bytes = writer == AtomicWrite ? QByteArray("new")
                : writer == TextWrite                      ? QByteArray("a\r\nb\r\n")
                                                           : logLine() + oldLog();
            const QByteArray old = writer == LogWrite ? oldLog() : QByteArray();
            const char *name = writer == AtomicWrite ? "atomic" : writer == TextWrite ? "text" : "log";
            QTest::addRow("%s: open refused", name)
                << writer << F::OpenFails << false << F::None << old << qint64(-1) << cannotCreate(noRoom)
                << NotOpened << none;
            QTest::addRow("%s: short write cancelled", name)
                << writer << F::ShortWrite << false << F::None << old << qint64(-1) << cannotCreate(full)
                << Cancelled << none;
            // The first write is taken in part without an error; the rest
            // then fails with the reason.
            QTest::addRow("%s: disk fills up, cancelled", name)
                << writer << F::FillsUp << false << F::None << old << qint64(-1) << cannotCreate(full)
                << Cancelled << none;
            QTest::addRow("%s: write error cancelled", name)
                << writer << F::WriteFails << false << F::None << old << qint64(-1) << cannotCreate(full)
                << Cancelled << none;
            QTest::addRow("%s: commit fails", name)
                << writer << F::None << true << F::None << old << qint64(-1) << cannotCreate(denied)
                << CommitFailed << none;
            QTest::addRow("%s: written", name) << writer << F::None << false << F::None << old << qint64(-1)
                                               << QString() << Committed << bytes;
        }

        // The old log is read before anything is written: a log that cannot
        // be read stays as it is and the target is never opened. One larger
        // than any this program writes is read up to the limit and cut.
        QTest::newRow("log: old log read error") << LogWrite << F::None << false << F::ReadFails << oldLog()
                                                 << qint64(-1) << cannotOpen(ioError) << NotOpened << none;
        QTest::newRow("log: old log larger than its limit")
            << LogWrite << F::None << false << F::None << oldLog() << qint64(TransferLog::kMaxBytes + 1)
            << QString() << Committed << logLine() + oldLog();

        const QByteArray lines("a\r\nb\r\nc\r\nd\r\n");
        const QString tooLarge = QStringLiteral("It is larger than 64 bytes, the limit for this file.");
        QTest::newRow("text: read") << TextRead << F::None << false << F::None << lines << qint64(-1)
                                    << QString() << NotOpened << none;
        QTest::newRow("text: read error") << TextRead << F::None << false << F::ReadFails << lines
                                          << qint64(-1) << cannotOpen(ioError) << NotOpened << none;
        QTest::newRow("text: exactly its limit")
            << TextRead << F::None << false << F::None << QByteArray(kLimit, 'x') << qint64(-1) << QString()
            << NotOpened << none;
        QTest::newRow("text: larger than its limit")
            << TextRead << F::None << false << F::None << QByteArray(kLimit + 1, 'x') << qint64(-1)
            << cannotOpen(tooLarge) << NotOpened << none;
        QTest::newRow("text: endless") << TextRead << F::None << false << F::Endless << none << qint64(-1)
                                       << cannotOpen(tooLarge) << NotOpened << none;
    }
    void failingDevices()
    {
        QFETCH(Operation, operation);
        QFETCH(FailingDevice::Failure, targetFailure);
        QFETCH(bool, commitFails);
        QFETCH(FailingDevice::Failure, sourceFailure);
        QFETCH(QByteArray, content);
        QFETCH(qint64, claimedSize);
        QFETCH(QString, error);
        QFETCH(Outcome, outcome);
        QFETCH(QByteArray, committed);

        FailingDevice source(sourceFailure, content, claimedSize);
        QVERIFY(source.open(QIODevice::ReadOnly));
        FailingTarget target(targetFailure, commitFails);

        Result<void> done;
        switch (operation) {
        case AtomicWrite:
            done = AtomicFile::write(target, path(), "new");
            break;
        case TextWrite:
            done = TextFile::write(target, path(), {"a", "b"});
            break;
        case LogWrite:
            done = TransferLog::prepend(logLine(), &source, target, path());
            break;
        case TextRead: {
            const auto read = TextFile::read(source, path(), kLimit);
            done = read ? Result<void>() : Result<void>(read.error());
            if (read)
                QCOMPARE(read->lines.join("\r\n").toLatin1() + "\r\n",
                         content.endsWith("\r\n") ? content : content + "\r\n");
            break;
        }
        }

        QCOMPARE(done.ok() ? QString() : done.error().message, error);
        // Never more than one byte beyond the limit is read, whatever the
        // device holds.
        if (operation == TextRead)
            QVERIFY2(source.bytesRead() <= kLimit + 1, qPrintable(QString::number(source.bytesRead())));
        // A device that says it is too large is not read at all, but for
        // the log's head.
        if (claimedSize >= 0 && operation != LogWrite)
            QCOMPARE(source.bytesRead(), 0);

        QCOMPARE(target.opened(), outcome != NotOpened);
        QCOMPARE(target.cancelled(), outcome == Cancelled);
        QCOMPARE(target.commits(), outcome == CommitFailed || outcome == Committed ? 1 : 0);
        QCOMPARE(target.committed().has_value(), outcome == Committed);
        if (outcome == Committed)
            QCOMPARE(*target.committed(), committed);
    }
};

QTEST_GUILESS_MAIN(TestFileDevices)
#include "TestFileDevices.moc"
