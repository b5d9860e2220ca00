#include "support/MainFormHarness.h"

#include "ledger/ui/SendPreviewForm.h"
#include "platform/FolderFiles.h"
#include "platform/TextFile.h"
#include "rings/ui/RingsForm.h"

#include "support/LedgerFixture.h"
#include "support/LedgerStranger.h"
#include "support/TransferFixture.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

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
        // What reads, and how its window ends.
        const QList<std::pair<const char *, QStringList>> cases {
            {"rings window closed", {"rings", "close"}},
            {"send preview, main window closed", {"preview", "main"}},
            {"send by the plan, main window closed", {"plan", "main"}},
            {"rings window, main window closed", {"rings", "main"}},
            {"rings window, the program quits", {"rings", "quit"}},
        };
        for (const auto &[name, row] : cases)
            QTest::newRow(name) << row.at(0) << row.at(1);
    }
    void readsEndWithTheirWindow()
    {
        QFETCH(QString, read);
        QFETCH(QString, end);
        MainFormHarness h;
        QVERIFY(TransferFixture::makeFolder(
            h.folder(), 1,
            {{"1", "10.1.0.0", "hala", "Profil 1", ""}, {"1", "10.1.0.1", "", "Profil 2", ""}}));
        // Today's profile by the plan, whatever the day.
        const char *const weekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
        QVERIFY(TextFile::write(FolderFiles(h.folder()).plan(),
                                {"[Plan]", "Holidays=0",
                                 QStringLiteral("[%1]").arg(weekdays[QDate::currentDate().dayOfWeek() - 1]),
                                 "1=9"})
                    .ok());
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
            h.main()
                ->findChild<QAction *>(read == QLatin1String("plan") ? QStringLiteral("ActPodlaPlanu")
                                                                     : QStringLiteral("ActNahlad"))
                ->trigger();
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
        QCOMPARE(h.informations, QStringList());
        if (rings)
            QVERIFY(!rings->heldRead());
        if (h.windows)
            QCOMPARE(h.main()->findChild<SendPreviewForm *>(), nullptr);
    }
};

QTEST_MAIN(TestReadsApart)
#include "TestReadsApart.moc"
