#include "support/MainFormHarness.h"

#include "backup/ZipReader.h"
#include "ledger/ui/HistoryForm.h"
#include "ledger/ui/SendPreviewForm.h"
#include "platform/FolderFiles.h"
#include "platform/TextFile.h"
#include "rings/ui/RingsForm.h"
#include "texts/TextEntry.h"
#include "widgets/StateMark.h"

#include "support/LedgerFixture.h"
#include "support/LedgerStranger.h"
#include "support/TransferFixture.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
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
            {"history window closed", {"history", "close"}},
            {"history window, main window closed", {"history", "main"}},
            {"backup, main window closed", {"backup", "main"}},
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
        QPointer<HistoryForm> history;
        // The history window reads its addresses and what a send would give them.
        int reads = 1;
        if (read == QLatin1String("rings")) {
            rings = h.main()->openRingsForm();
            QVERIFY(rings);
            rings->show();
        } else if (read == QLatin1String("history")) {
            history = h.main()->openHistoryForm();
            QVERIFY(history);
            history->show();
            reads = 2;
        } else if (read == QLatin1String("backup")) {
            h.fileAnswers << h.file("Zaloha.zip");
            h.main()->findChild<QAction *>(QStringLiteral("ActZaloha"))->trigger();
        } else {
            h.main()
                ->findChild<QAction *>(read == QLatin1String("plan") ? QStringLiteral("ActPodlaPlanu")
                                                                     : QStringLiteral("ActNahlad"))
                ->trigger();
        }
        // The read is under way, held by the lock.
        QTRY_COMPARE(readThreads(), before + reads);

        if (end == QLatin1String("close") && history) {
            QVERIFY(history->isReading());
            QTest::mouseClick(history->closeButton(), Qt::LeftButton);
            QTRY_VERIFY(history.isNull());
        } else if (end == QLatin1String("close")) {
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
        QVERIFY(history.isNull());
        // A backup that was stopped leaves no archive.
        QVERIFY(!QFile::exists(h.file("Zaloha.zip")));
    }

    // A backup copies the ledger as one moment, apart from the window's
    // thread: while another program holds the ledger, the window goes on
    // at once, says in its status bar that the backup is being made and
    // offers no other backup or restore; once the lock is let go, the
    // archive is written, with the ledger in it, and a box says so.
    void backupWhileTheLedgerIsHeld()
    {
        MainFormHarness h;
        QVERIFY(TransferFixture::makeFolder(h.folder(), 1, {{"", "10.1.0.0", "hala", "Profil 1", ""}}));
        QVERIFY(LedgerFixture::addDeliveries(h.folder(), 1, 0, 1));
        QVERIFY(h.start());
        QTRY_VERIFY(h.main()->rowStatesSettled());
        const int before = readThreads();
        const TextTable &texts = h.main()->texts();
        auto *status = h.main()->findChild<QLabel *>(QStringLiteral("StatusPanel0"));
        QVERIFY(status);
        QAction *backup = h.main()->findChild<QAction *>(QStringLiteral("ActZaloha"));
        QAction *restore = h.main()->findChild<QAction *>(QStringLiteral("ActObnov"));

        auto holder = holdLedger(h.folder());
        QVERIFY(holder);
        const QString archive = h.file("Zaloha.zip");
        h.fileAnswers << archive;
        // A zero-timer posted before the backup fires while it waits.
        bool firedWhileWaiting = false;
        QTimer::singleShot(0, h.main(), [&] { firedWhileWaiting = !backup->isEnabled() && holder; });
        backup->trigger();
        QCOMPARE(status->text(), texts.entry(BackupUnderWay));
        QVERIFY(!backup->isEnabled());
        QVERIFY(!restore->isEnabled());
        QTRY_VERIFY(firedWhileWaiting);
        QTRY_COMPARE(readThreads(), before + 1);
        QCOMPARE(h.informations, QStringList());

        holder.reset();
        QTRY_VERIFY(backup->isEnabled());
        QVERIFY(restore->isEnabled());
        QCOMPARE(h.errors, QStringList());
        QCOMPARE(h.informations.size(), 1);
        QVERIFY2(h.informations.first().contains(QDir::toNativeSeparators(archive)),
                 qPrintable(h.informations.first()));
        QCOMPARE(status->text(), QString());
        ZipReader zip(archive);
        QVERIFY(zip.open().ok());
        const auto ledger = zip.read(QStringLiteral("Tikvora.db"), FolderFiles::kMaxLedgerBytes);
        QVERIFY(ledger);
        QVERIFY(ledger->startsWith("SQLite format 3"));
    }

    // The history window reads the ledger apart from the window's thread:
    // with the ledger held by another program it opens at once and says
    // that it reads, and so does each address chosen in it, by a click or
    // the arrow keys; once the lock is let go, it shows the chosen
    // address's attempts. A read for an address left meanwhile is dropped.
    void historyWindowReadsApart_data()
    {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<int>("chosen");
        QTest::newRow("opened while the ledger is held") << QStringList() << 0;
        QTest::newRow("another address clicked") << QStringList {"click 1"} << 1;
        QTest::newRow("arrow key down") << QStringList {"Down"} << 1;
        QTest::newRow("down and up again, the read of the one left dropped")
            << QStringList {"Down", "Up"} << 0;
        QTest::newRow("clicked there and back") << QStringList {"click 1", "click 0"} << 0;
    }
    void historyWindowReadsApart()
    {
        QFETCH(QStringList, moves);
        QFETCH(int, chosen);
        MainFormHarness h;
        QVERIFY(TransferFixture::makeFolder(h.folder(), 1, {{"", "10.1.0.0-1", "hala", "Profil 1", ""}}));
        // 10.1.0.0 has one attempt, 10.1.0.1 two, of a profile changed since.
        QVERIFY(LedgerFixture::addDeliveries(h.folder(), 1, 0, 2));
        QVERIFY(LedgerFixture::addDeliveries(h.folder(), 1, 1, 1));
        QVERIFY(h.start());
        QTRY_VERIFY(h.main()->rowStatesSettled());
        const TextTable texts = TextTable::load(h.file("TikvoraText.ini"));
        const QString reading = texts.entry(HistoryReading);
        const QStringList addresses {"10.1.0.0", "10.1.0.1"};

        auto holder = holdLedger(h.folder());
        QVERIFY(holder);
        // What the window showed when the event loop first ran after it
        // was asked for.
        QString shownAtOnce;
        int addressesAtOnce = -1;
        QStringList attempts;
        QStringList states;
        h.onNextDialog([&](QDialog *dialog) {
            const auto closeWindow = qScopeGuard([dialog] { dialog->close(); });
            auto *form = qobject_cast<HistoryForm *>(dialog);
            QVERIFY(form);
            shownAtOnce =
                form->noAttemptsLabel()->isVisibleTo(form) ? form->noAttemptsLabel()->text() : QString();
            addressesAtOnce = form->addressTable()->rowCount();
            QVERIFY(form->isReading());
            QVERIFY(!form->exportButton()->isEnabled());
            holder.reset();
            QTRY_VERIFY(!form->isReading());
            QCOMPARE(form->addressTable()->rowCount(), 2);
            QCOMPARE(form->chosenAddress(), addresses.at(0));
            QCOMPARE(form->attemptTable()->rowCount(), 1);

            QTableWidget *table = form->addressTable();
            if (!moves.isEmpty()) {
                holder = holdLedger(h.folder());
                QVERIFY(holder);
            }
            for (const QString &move : moves) {
                // A zero-timer posted before the move fires while the
                // chosen address's attempts are still read.
                bool firedWhileReading = false;
                QTimer::singleShot(0, form, [&] {
                    firedWhileReading = form->isReading() && form->noAttemptsLabel()->text() == reading;
                });
                if (move.startsWith(QLatin1String("click "))) {
                    const int row = move.mid(6).toInt();
                    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                                      table->visualRect(table->model()->index(row, 0)).center());
                } else {
                    QTest::keyClick(table, move == QLatin1String("Down") ? Qt::Key_Down : Qt::Key_Up);
                }
                QCOMPARE(form->noAttemptsLabel()->text(), reading);
                QVERIFY(form->noAttemptsLabel()->isVisibleTo(form));
                QCOMPARE(form->attemptTable()->rowCount(), 0);
                QVERIFY(!form->exportButton()->isEnabled());
                QTRY_VERIFY(firedWhileReading);
            }
            holder.reset();
            QTRY_VERIFY(!form->isReading());
            QCOMPARE(form->chosenAddress(), addresses.at(chosen));
            for (int row = 0; row < form->attemptTable()->rowCount(); ++row)
                attempts << form->attemptTable()->item(row, 0)->text();
            for (int row = 0; row < table->rowCount(); ++row)
                states << table->item(row, 1)->text();
            QVERIFY(!form->noAttemptsLabel()->isVisibleTo(form));
            QVERIFY(form->exportButton()->isEnabled());
        });
        h.main()->findChild<QAction *>("ActHistoria")->trigger();
        QVERIFY(h.handled);
        QCOMPARE(shownAtOnce, reading);
        QCOMPARE(addressesAtOnce, 0);
        QCOMPARE(attempts.size(), chosen + 1);
        QCOMPARE(states, QStringList(2, StateMark::word(ClockState::OutOfDate, texts)));
        QCOMPARE(h.errors, QStringList());
    }
};

QTEST_MAIN(TestReadsApart)
#include "TestReadsApart.moc"
