#include "MainFormHarness.h"

#include "ledger/ui/SendPreviewForm.h"
#include "platform/FolderFiles.h"
#include "rings/ui/RingsForm.h"

#include "support/LedgerFixture.h"
#include "support/LedgerStranger.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// The threads of this process that Qt started for a QThread of its own
// (QThread::create names them so): the windows' reads of the ledger.
int readThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "QThread")
            ++count;
    }
    return count;
}

// Another program that has taken the ledger for itself: in SQLite's
// exclusive locking mode nobody else reads it, and a reader waits for the
// lock until its time runs out.
std::unique_ptr<LedgerStranger> holdLedger(const QString &folder)
{
    auto holder = std::make_unique<LedgerStranger>(FolderFiles(folder).ledger(), QStringLiteral("holder"));
    if (!holder->exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")) ||
        !holder->exec(QStringLiteral("BEGIN EXCLUSIVE")) ||
        !holder->exec(QStringLiteral("UPDATE clocks SET last_run = last_run")))
        return nullptr;
    return holder;
}

} // namespace

// What a window reads of the ledger apart from its thread, so that it never
// waits on it, ends with the window: a read held up by another program's
// lock is stopped when the window goes or the program quits, no thread of
// it is left behind, and what it would have brought is dropped without a
// word.
class TestReadsApart : public QObject
{
    Q_OBJECT

private slots:
    void readsEndWithTheirWindow_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("end");
        QTest::newRow("rings window closed") << "rings"
                                             << "close";
        QTest::newRow("send preview, main window closed") << "preview"
                                                          << "main";
        QTest::newRow("rings window, main window closed") << "rings"
                                                          << "main";
        QTest::newRow("rings window, the program quits") << "rings"
                                                         << "quit";
    }
    void readsEndWithTheirWindow()
    {
        QFETCH(QString, read);
        QFETCH(QString, end);
        MainFormHarness h;
        h.writeList(2, QStringLiteral("1"));
        QVERIFY(LedgerFixture::addDeliveries(h.folder(), 1, 0, 3));
        QVERIFY(h.start());
        QTRY_VERIFY(h.main()->rowStatesSettled());
        const int before = readThreads();

        auto holder = holdLedger(h.folder());
        QVERIFY(holder);
        QPointer<RingsForm> rings;
        if (read == QLatin1String("rings")) {
            rings = h.main()->openRingsForm();
            QVERIFY(rings);
            rings->show();
        } else {
            h.main()->findChild<QAction *>(QStringLiteral("ActNahlad"))->trigger();
        }
        // The read is under way, held by the lock.
        QTRY_COMPARE(readThreads(), before + 1);

        if (end == QLatin1String("close")) {
            QTest::mouseClick(rings->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close),
                              Qt::LeftButton);
            QTRY_VERIFY(rings.isNull());
        } else if (end == QLatin1String("main")) {
            QVERIFY(h.main()->close());
            h.windows.reset();
        } else {
            // The event loop of the program ends with the rings window
            // still there (a quit would close the windows first).
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            QCOMPARE(QCoreApplication::exec(), 0);
            QVERIFY(rings);
        }
        // Nothing waits on the lock any more.
        QCOMPARE(readThreads(), before);

        holder.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(h.errors, QStringList());
        if (rings)
            QVERIFY(!rings->heldRead());
        if (h.windows)
            QCOMPARE(h.main()->findChild<SendPreviewForm *>(), nullptr);
    }
};

QTEST_MAIN(TestReadsApart)
#include "TestReadsApart.moc"
