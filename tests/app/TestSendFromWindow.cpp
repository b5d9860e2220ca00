#include "support/MainFormHarness.h"

#include "app/ViewForm.h"
#include "devices/ui/DeviceGrid.h"
#include "devices/ui/VlozForm.h"
#include "platform/TerminationSignals.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileWording.h"
#include "profiles/ui/CasForm.h"
#include "profiles/ui/ProfilForm.h"
#include "profiles/ui/SpinEdit.h"
#include "simulator/ClockSimulator.h"
#include "texts/TextEntry.h"
#include "transfer/ClockMessages.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferLog.h"
#include "transfer/TransferTexts.h"

#include "support/HeldPause.h"
#include "support/LoopbackPeer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolBar>

#include <csignal>

// A send from the main window to a simulated clock on loopback, closing
// during a run, and the profile editor reached from the main window.
class TestSendFromWindow : public QObject
{
    Q_OBJECT

private:
    struct Received
    {
        QList<QByteArray> connections;
        QList<QStringList> lines;
    };

    // Only a guard against a hang: every run here ends well before it.
    static constexpr int kHangGuardMs = 60000;

    // Fast pacing: the pauses the clocks need are not what is tested here.
    // The pause after a clock has a length of its own, so a test can hold
    // just that one.
    static TransferTiming fastTiming()
    {
        TransferTiming timing;
        timing.messagePauseMs = 0;
        timing.passPauseMs = 1;
        return timing;
    }

    static void listen(ClockSimulator &simulator, Received &received)
    {
        QVERIFY(simulator.listen(QHostAddress::LocalHost, 0).ok());
        connect(&simulator, &ClockSimulator::connectionClosed, &simulator,
                [&received](int, const QStringList &lines, const QByteArray &bytes) {
                    received.connections << bytes;
                    received.lines << lines;
                });
    }

    static void writePort(MainFormHarness &h, quint16 port)
    {
        QVERIFY(TextFile::write(h.file("Tikvora.INI"), {"[PC]", QStringLiteral("Port=%1").arg(port)}).ok());
    }

    // The pauses end at once unless the test holds them.
    static bool startFast(MainFormHarness &h, std::shared_ptr<TransferPause> pause = HeldPause::instant())
    {
        if (!h.create())
            return false;
        h.main()->setTransferTiming(fastTiming());
        h.main()->setTransferPause(std::move(pause));
        h.main()->show();
        return QTest::qWaitForWindowExposed(h.main());
    }

    // List rows of clocks: (address, profile number, mark).
    static void writeClocks(MainFormHarness &h, const QList<std::tuple<QString, int, QString>> &clocks)
    {
        QStringList lines {"", "IP adresa", "Popis", "Profil", "Stav"};
        int number = 0;
        for (const auto &[address, profile, mark] : clocks)
            lines << mark << address << QStringLiteral("hodiny %1").arg(++number)
                  << QStringLiteral("Profil %1").arg(profile) << "";
        QVERIFY(TextFile::write(h.file("List.txt"), lines).ok());
    }

    static QStringList marks(MainFormHarness &h)
    {
        QStringList marks;
        for (int row = 1; row < h.list().rows(); ++row)
            marks << h.list().cell(DeviceList::MarkColumn, row);
        return marks;
    }

    static QByteArray expectedBytes(MainFormHarness &h, int profile)
    {
        const auto lines = TextFile::read(FolderFiles(h.folder()).profile(profile));
        const auto messages = ClockMessages::build(lines->lines);
        return messages->schedule + messages->settings + messages->brightness;
    }

    // The report text of a status cell or a log line; a text without the
    // log's time stamp in front is shown as such, so that it never compares
    // equal.
    static QString reported(const QString &stamped)
    {
        return TransferLog::reportText(stamped).value_or(QStringLiteral("(no time stamp) ") + stamped);
    }

    // Runs `act` on the progress view as soon as it shows, however the
    // action that shows it was triggered (a click on a menu item runs the
    // event loop before the view is there).
    static void whenViewerShows(MainFormHarness &h, std::function<void(TViewForm *)> act)
    {
        h.handled = false;
        auto *poll = new QTimer(h.main());
        poll->setInterval(5);
        connect(poll, &QTimer::timeout, poll, [&h, poll, act = std::move(act)] {
            auto *viewer = qobject_cast<TViewForm *>(QApplication::activeModalWidget());
            if (!viewer)
                return;
            poll->stop();
            poll->deleteLater();
            h.handled = true;
            act(viewer);
        });
        poll->start();
    }

    // Picks an action of the Nastavenie menu with the mouse.
    static void chooseFromSettingsMenu(MainFormHarness &h, const char *name)
    {
        auto *menu = h.main()->findChild<QMenu *>("Nastavenie1");
        QVERIFY(menu);
        auto *act = h.main()->findChild<QAction *>(name);
        QVERIFY(act);
        menu->popup(h.main()->mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(act).center());
    }

    static void removeProfiles(MainFormHarness &h)
    {
        for (int k = 1; k <= ProfileFile::kProfileCount; ++k)
            QFile::remove(FolderFiles(h.folder()).profile(k));
    }

private slots:
    // The connection test from the Nastavenie menu: the progress view shows
    // the run, each marked clock's status cell its result, and the clock
    // gets not a byte. The profile files are gone: a probe reads none. The
    // text file is an older one, without the test's entries.
    void connectionTestFromTheSettingsMenu()
    {
        ClockSimulator simulator;
        Received received;
        listen(simulator, received);
        MainFormHarness h;
        h.writeTexts();
        // Nothing listens on 127.0.0.9: refused.
        writeClocks(h, {{"127.0.0.1", 1, "1"}, {"127.0.0.9", 2, "1"}, {"127.0.0.1", 3, ""}});
        writePort(h, simulator.port());
        // A pause would hold the run for ever; a probe takes none.
        const auto pause = HeldPause::holdingAll();
        QVERIFY(startFast(h, pause));
        removeProfiles(h);
        QSignalSpy finished(h.main()->transferHost(), &TransferHost::runFinished);

        QStringList shown;
        int barValue = -1;
        int barMaximum = -1;
        bool panelShown = false;
        whenViewerShows(h, [&](TViewForm *viewer) {
            const auto closeViewer = qScopeGuard([viewer] { viewer->close(); });
            panelShown = viewer->progressPanel()->isVisible();
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kHangGuardMs);
            QTRY_COMPARE(viewer->lines().size(), 7);
            shown = viewer->lines();
            barValue = viewer->progressBar()->value();
            barMaximum = viewer->progressBar()->maximum();
        });
        chooseFromSettingsMenu(h, "ActTest");
        QTRY_VERIFY_WITH_TIMEOUT(h.handled && !h.windows->viewForm()->isVisible(), kHangGuardMs);
        QVERIFY(panelShown);
        QCOMPARE(barMaximum, 2);
        QCOMPARE(barValue, 2);
        QCOMPARE(finished.first(), (QVariantList {2, 1}));
        // The test's texts stop at T99: the probe's reports keep the built-in wording.
        const TextTable &own = TextTable::builtIn();
        QCOMPARE(shown,
                 (QStringList {own.entry(ProbeStart), "Text 75 127.0.0.1", own.entry(Reachable),
                               "Text 75 127.0.0.9", own.entry(NotReachableRefused), own.entry(ProbeEnd),
                               "Text 79 2Text 80 1"}));
        QCOMPARE(reported(h.list().cell(4, 1)), own.entry(Reachable));
        QCOMPARE(reported(h.list().cell(4, 2)), own.entry(NotReachableRefused));
        QCOMPARE(h.list().cell(4, 3), QString());
        QTRY_COMPARE(received.connections.size(), 1);
        QCOMPARE(received.connections.first(), QByteArray());
        QCOMPARE(simulator.connectionCount(), 1);
        QCOMPARE(pause->started(), 0);
        for (int k = 1; k <= ProfileFile::kProfileCount; ++k)
            QVERIFY(!QFile::exists(FolderFiles(h.folder()).profile(k)));
        // A probe configured nothing: which clocks a send failed is still
        // for a send to say.
        QVERIFY(!h.main()->transferHost()->lastFailedRows().has_value());
    }

    // Stop in the progress view of a connection test: the clock under way
    // (one that does not answer) finishes, the next is not tried.
    void stopAConnectionTest()
    {
        ClockSimulator simulator;
        Received received;
        listen(simulator, received);
        std::unique_ptr<SilentListener> silent;
        for (int attempt = 0; attempt < 20 && !(silent && silent->filler.isValid()); ++attempt)
            silent = std::make_unique<SilentListener>("127.0.0.5", simulator.port());
        QVERIFY(silent->filler.isValid());
        MainFormHarness h;
        h.writeTexts();
        writeClocks(h, {{"127.0.0.5", 1, "1"}, {"127.0.0.1", 1, "1"}});
        writePort(h, simulator.port());
        QVERIFY(startFast(h));
        QSignalSpy finished(h.main()->transferHost(), &TransferHost::runFinished);

        QStringList shown;
        whenViewerShows(h, [&](TViewForm *viewer) {
            const auto closeViewer = qScopeGuard([viewer] { viewer->close(); });
            QTRY_VERIFY(viewer->stopButton()->isEnabled());
            QTest::mouseClick(viewer->stopButton(), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kHangGuardMs);
            QTRY_COMPARE(viewer->lines().size(), 7);
            shown = viewer->lines();
        });
        h.main()->findChild<QAction *>("ActTest")->trigger();
        QVERIFY(h.handled);
        const TextTable &own = TextTable::builtIn();
        QCOMPARE(shown,
                 (QStringList {own.entry(ProbeStart), "Text 75 127.0.0.5", own.entry(NotReachableTimedOut),
                               own.entry(ProbeStopped), own.entry(ProbeEnd), "Text 79 1Text 80 1",
                               own.entry(NotReachedSummary) + " 1"}));
        QCOMPARE(simulator.connectionCount(), 0);
        QCOMPARE(h.list().cell(4, 2), QString());
    }

    // A marked clock whose profile is still the untouched default (20 empty
    // slots, time server 0.0.0.0) is asked about before the send, which
    // goes on only when the operator says so.
    void untouchedDefaultProfileIsAskedAbout_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("named"); // empty: no question
        QTest::addColumn<int>("sent");
        QTest::newRow("send, untouched, the operator goes on")
            << "ActVysli" << false << true << "Profil 3" << 1;
        QTest::newRow("send, untouched, the operator stops")
            << "ActVysli" << false << false << "Profil 3" << 0;
        QTest::newRow("send, edited: no question") << "ActVysli" << true << false << "" << 1;
        // Both rows were never sent, the unmarked one too.
        QTest::newRow("not up to date, untouched, the operator goes on")
            << "ActNeaktualne" << false << true << "Profil 3, Profil 4" << 2;
        QTest::newRow("not up to date, untouched, the operator stops")
            << "ActNeaktualne" << false << false << "Profil 3, Profil 4" << 0;
    }
    void untouchedDefaultProfileIsAskedAbout()
    {
        QFETCH(QString, action);
        QFETCH(bool, edited);
        QFETCH(bool, answer);
        QFETCH(QString, named);
        QFETCH(int, sent);
        ClockSimulator simulator;
        Received received;
        listen(simulator, received);
        MainFormHarness h;
        h.writeTexts();
        writeClocks(h, {{"127.0.0.1", 3, "1"}, {"127.0.0.1", 4, ""}});
        writePort(h, simulator.port());
        // The first start writes the ten default profiles.
        QVERIFY(startFast(h));
        if (edited) {
            Profile profile = Profile::defaults();
            profile.timeServer = QStringLiteral("10.0.0.3");
            QVERIFY(ProfileFile::write(FolderFiles(h.folder()).profile(3), profile).ok());
        }
        h.answerYes = answer;
        whenViewerShows(h, [&](TViewForm *viewer) {
            QTRY_VERIFY_WITH_TIMEOUT(!h.main()->transferHost()->isRunning(), kHangGuardMs);
            viewer->close();
        });
        auto *bar = h.main()->findChild<QToolBar *>(QStringLiteral("ToolBar"));
        QTest::mouseClick(bar->widgetForAction(h.main()->findChild<QAction *>(qPrintable(action))),
                          Qt::LeftButton);
        if (sent > 0)
            QTRY_VERIFY_WITH_TIMEOUT(h.handled, kHangGuardMs);
        else
            QTRY_COMPARE(h.questions.size(), 1);
        if (named.isEmpty()) {
            QCOMPARE(h.questions, QStringList());
        } else {
            const QString question = TextTable::builtIn().entry(UntouchedDefaultQuestion).arg(named);
            QCOMPARE(h.questions, QStringList {h.main()->texts().entry(QuestionTitle) + "|" + question});
        }
        QTRY_COMPARE(received.connections.size(), sent);
        QCOMPARE(h.handled, sent > 0);
    }

    // A clock that cannot be reached: the report, and on a line of its own
    // after it, the reason, as the connection test gives it.
    void aFailedSendSaysWhy()
    {
        ClockSimulator simulator;
        Received received;
        listen(simulator, received);
        MainFormHarness h;
        h.writeTexts();
        // Nothing listens on this address of loopback.
        writeClocks(h, {{"127.0.0.9", 1, "1"}});
        writePort(h, simulator.port());
        QVERIFY(startFast(h));
        QStringList shown;
        whenViewerShows(h, [&](TViewForm *viewer) {
            const auto closeViewer = qScopeGuard([viewer] { viewer->close(); });
            // The view may show before its run has started, its Stop still
            // off: the run's end is its last line.
            QTRY_COMPARE_WITH_TIMEOUT(viewer->lines().size(), 6, kHangGuardMs);
            QTRY_VERIFY_WITH_TIMEOUT(!viewer->stopButton()->isEnabled(), kHangGuardMs);
            shown = viewer->lines();
        });
        auto *bar = h.main()->findChild<QToolBar *>(QStringLiteral("ToolBar"));
        QTest::mouseClick(bar->widgetForAction(h.main()->findChild<QAction *>("ActVysli")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(h.handled && !shown.isEmpty(), kHangGuardMs);
        const TextTable &texts = h.main()->texts();
        QCOMPARE(
            shown,
            (QStringList {"Text 74", "Text 75 127.0.0.9  Profil 1", texts.entry(ConnectFailed),
                          TransferTexts::text(texts, NotReachableRefused), "Text 78", "Text 79 1Text 80 1"}));
        // The status cell keeps the report alone.
        QCOMPARE(reported(h.list().cell(DeviceList::StatusColumn, 1)), texts.entry(ConnectFailed));
    }

    void sendShowsTheRunInTheViewerAndTheStatusColumn()
    {
        ClockSimulator simulator;
        Received received;
        listen(simulator, received);
        MainFormHarness h;
        h.writeTexts();
        h.writeList(3);
        writePort(h, simulator.port());
        QVERIFY(startFast(h));
        h.list().setCell(0, 1, "1");
        h.list().setCell(1, 1, "127.0.0.1");
        h.list().setCell(3, 1, "Profil 2");

        QStringList shown;
        h.onNextDialog([&](QDialog *dialog) {
            auto *viewer = qobject_cast<TViewForm *>(dialog);
            QVERIFY(viewer);
            QTRY_VERIFY(viewer->lines().size() >= 5);
            shown = viewer->lines();
            dialog->close();
        });
        h.main()->ActVysliExecute();
        QVERIFY(h.handled);
        QCOMPARE(shown,
                 (QStringList {"Text 74", "Text 75 127.0.0.1  Profil 2", "Text 77", "Text 78",
                               "Text 79 1Text 80 0"}));

        QCOMPARE(reported(h.list().cell(4, 1)), QString("Text 77"));
        QCOMPARE(h.list().cell(4, 2), QString("stav 2"));
        QTRY_COMPARE(received.connections.size(), 1);
        QCOMPARE(received.connections.first(), expectedBytes(h, 2));

        // The transfer thread writes each line to the file just after it shows it.
        const auto logLines = [&] {
            const auto log = TextFile::read(h.file("Tikvora.Log"));
            return log ? log->lines : QStringList();
        };
        QTRY_COMPARE(logLines().size(), 5);
        QCOMPARE(reported(logLines().first()), QString("Text 79 1Text 80 0"));
        QCOMPARE(reported(logLines().last()), QString("Text 74"));

        // The status reaches List.txt at close.
        QVERIFY(h.main()->close());
        QVERIFY(TextFile::read(h.file("List.txt"))->lines.at(9).endsWith("-> Text 77"));
    }

    void aSecondSendStartsAnEmptyProgressView()
    {
        ClockSimulator simulator;
        Received received;
        listen(simulator, received);
        MainFormHarness h;
        h.writeTexts();
        writePort(h, simulator.port());
        QVERIFY(startFast(h));
        for (int run = 0; run < 2; ++run) {
            QStringList shown;
            h.onNextDialog([&](QDialog *dialog) {
                auto *viewer = qobject_cast<TViewForm *>(dialog);
                QTRY_COMPARE(viewer->lines().size(), 3);
                shown = viewer->lines();
                dialog->close();
            });
            h.main()->ActVysliExecute();
            // No marked clock: start, end and summary only.
            QCOMPARE(shown, (QStringList {"Text 74", "Text 78", "Text 79 0Text 80 0"}));
        }
        QVERIFY(received.connections.isEmpty());
    }

    // A termination signal during a run: the run is held inside a pause after
    // the first clock; the window closes, the run ends at once and the list
    // keeps the status the run reported.
    void closingDuringARunEndsItAndKeepsWhatItReported()
    {
        ClockSimulator simulator;
        Received received;
        listen(simulator, received);
        MainFormHarness h;
        h.writeTexts();
        writeClocks(h, {{"127.0.0.1", 1, "1"}, {"127.0.0.1", 1, "1"}, {"127.0.0.1", 1, "1"}});
        writePort(h, simulator.port());
        const auto pause = HeldPause::holdingLength(fastTiming().passPauseMs);
        QVERIFY(startFast(h, pause));
        TerminationSignals termination;
        connect(&termination, &TerminationSignals::received, h.main(), &TMainForm::closeLikeCloseBox);

        h.onNextDialog([&](QDialog *) {
            QTRY_COMPARE_WITH_TIMEOUT(pause->held(), 1, kHangGuardMs);
            QTRY_VERIFY(!h.list().cell(4, 1).isEmpty());
            ::raise(SIGTERM);
        });
        h.main()->ActVysliExecute();
        QVERIFY(h.handled);
        QTRY_VERIFY_WITH_TIMEOUT(!h.main()->isVisible(), kHangGuardMs);
        QVERIFY(!h.main()->isTransferRunning());
        QCOMPARE(pause->held(), 0);

        const auto saved = TextFile::read(h.file("List.txt"));
        QVERIFY(saved->lines.at(9).endsWith("-> Text 77"));
        QCOMPARE(saved->lines.at(14), QString());
        QTRY_COMPARE(received.connections.size(), 1);
        QCOMPARE(simulator.connectionCount(), 1);
        // The log holds the run's lines so far, whole, below the stopped
        // report, the end, the summary and the clocks not reached that the
        // close wrote.
        const auto log = TextFile::read(h.file("Tikvora.Log"));
        QCOMPARE(log->lines.size(), 7);
        QVERIFY(log->lines.at(4).endsWith("-> Text 77"));
        QVERIFY(log->lines.at(0).endsWith(TextTable::builtIn().entry(NotReachedSummary) + " 2"));
    }

    // The progress view: bar and counts follow the run; Stop lets the clock
    // under way finish, starts no other, and the run ends with the stopped
    // report, the end, the summary and the count of clocks not reached.
    void stopInTheProgressView()
    {
        ClockSimulator simulator;
        Received received;
        listen(simulator, received);
        MainFormHarness h;
        h.writeTexts();
        writeClocks(h, {{"127.0.0.1", 1, "1"}, {"127.0.0.9", 2, "1"}, {"127.0.0.1", 3, "1"}});
        writePort(h, simulator.port());
        const auto pause = HeldPause::holdingLength(fastTiming().passPauseMs);
        QVERIFY(startFast(h, pause));

        QStringList shown;
        QString doneShown;
        bool stopWasEnabled = false;
        bool stopEnabledAfter = true;
        bool panelShown = false;
        int barValue = -1;
        int barMaximum = -1;
        h.onNextDialog([&](QDialog *dialog) {
            const auto closeViewer = qScopeGuard([dialog] { dialog->close(); });
            auto *viewer = qobject_cast<TViewForm *>(dialog);
            QVERIFY(viewer);
            panelShown = viewer->progressPanel()->isVisible();
            // Held after the first clock: one done of three.
            QTRY_COMPARE_WITH_TIMEOUT(pause->held(), 1, kHangGuardMs);
            QTRY_COMPARE(viewer->progressBar()->value(), 1);
            barMaximum = viewer->progressBar()->maximum();
            doneShown = viewer->doneLabel()->text();
            stopWasEnabled = viewer->stopButton()->isEnabled();
            QTest::mouseClick(viewer->stopButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(viewer->lines().size() >= 7, kHangGuardMs);
            shown = viewer->lines();
            barValue = viewer->progressBar()->value();
            stopEnabledAfter = viewer->stopButton()->isEnabled();
        });
        h.main()->ActVysliExecute();
        QVERIFY(h.handled);
        QVERIFY(panelShown);
        QVERIFY(stopWasEnabled);
        QVERIFY(!stopEnabledAfter);
        QCOMPARE(barMaximum, 3);
        QCOMPARE(barValue, 1);
        QCOMPARE(doneShown, QString("Text 93 1 / 3"));
        QCOMPARE(shown,
                 (QStringList {"Text 74", "Text 75 127.0.0.1  Profil 1", "Text 77", "Text 89", "Text 78",
                               "Text 79 1Text 80 0",
                               TextTable::builtIn().entry(NotReachedSummary) + QStringLiteral(" 2")}));
        QCOMPARE(reported(h.list().cell(4, 1)), QString("Text 77"));
        QCOMPARE(h.list().cell(4, 2), QString());
        QTRY_COMPARE(received.connections.size(), 1);
        QCOMPARE(simulator.connectionCount(), 1);
        QTRY_VERIFY(!h.main()->transferHost()->isRunning());
    }

    // Connections from the settings file; the retry action marks the failed
    // clocks of the run, and the next send goes to them alone.
    void retryTheFailedClocks()
    {
        ClockSimulator simulator;
        Received received;
        listen(simulator, received);
        MainFormHarness h;
        h.writeTexts();
        // Rows 2 and 4 are refused; row 5 is not marked.
        writeClocks(h,
                    {{"127.0.0.1", 1, "1"},
                     {"127.0.0.9", 2, "1"},
                     {"127.0.0.1", 3, "1"},
                     {"127.0.0.9", 4, "1"},
                     {"127.0.0.1", 5, ""}});
        QVERIFY(TextFile::write(h.file("Tikvora.INI"),
                                {"[PC]", QStringLiteral("Port=%1").arg(simulator.port()), "Connections=3"})
                    .ok());
        QVERIFY(startFast(h));
        QSignalSpy finished(h.main()->transferHost(), &TransferHost::runFinished);
        h.onNextDialog([&](QDialog *dialog) {
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kHangGuardMs);
            dialog->close();
        });
        h.main()->ActVysliExecute();
        QCOMPARE(finished.first(), (QVariantList {4, 2}));
        QTRY_COMPARE(received.connections.size(), 2);
        QCOMPARE(simulator.peakOpenCount() <= 3, true);

        // Row 5's clock took profile 1 and 3 from the other rows of its
        // address: out of date for its own profile, but not failed.
        // It goes by the states read once the run has ended.
        h.main()->findChild<QAction *>("ActChybne")->trigger();
        QTRY_COMPARE(marks(h), (QStringList {"", "1", "", "1", ""}));

        h.onNextDialog([&](QDialog *dialog) {
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kHangGuardMs);
            dialog->close();
        });
        h.main()->ActVysliExecute();
        QCOMPARE(finished.at(1), (QVariantList {2, 2}));
        QCOMPARE(received.connections.size(), 2);
        QCOMPARE(reported(h.list().cell(4, 2)), QString("Text 76"));
    }

    // The status cells do not decide: without a ledger no clock has been
    // sent, whatever its cell says (a cell copied from the row above, or
    // typed by hand, read as sent before), so every row is marked.
    void retryGoesByTheLedgerNotTheStatuses()
    {
        MainFormHarness h;
        h.writeTexts();
        const QString stamp = TransferLog::timeStamp(QDateTime(QDate(2025, 2, 1), QTime(9, 5, 3)));
        QStringList lines {"", "IP adresa", "Popis", "Profil", "Stav"};
        lines << "1"
              << "a"
              << ""
              << "Profil 1" << stamp + "Text 77"
              << "1"
              << "b"
              << ""
              << "Profil 1" << stamp + "Text 76"
              << ""
              << "c"
              << ""
              << "Profil 1" << stamp + "Text 76"
              << "1"
              << "d"
              << ""
              << "Profil 1"
              << "typed by hand"
              << "1"
              << "e"
              << ""
              << "Profil 1" << stamp + "Neznámy profil: \"x\"";
        QVERIFY(TextFile::write(h.file("List.txt"), lines).ok());
        QVERIFY(h.start());
        // Marked once the states being read at the start are in.
        h.main()->findChild<QAction *>("ActChybne")->trigger();
        QTRY_COMPARE(marks(h), (QStringList {"1", "1", "1", "1", "1"}));
    }

    void afterAFailedSaveSendingStillWorks()
    {
        ClockSimulator simulator;
        Received received;
        listen(simulator, received);
        MainFormHarness h;
        h.writeTexts();
        h.writeList(1, "1");
        writePort(h, simulator.port());
        QVERIFY(startFast(h));
        h.list().setCell(1, 1, "127.0.0.1");
        QVERIFY(QFile::remove(h.file("List.txt")));
        QVERIFY(QDir(h.folder()).mkdir("List.txt"));
        // The operator keeps the window when asked whether to close without
        // saving.
        h.answerYes = false;
        QVERIFY(!h.main()->close());
        QCOMPARE(h.questions.size(), 1);
        QVERIFY(h.main()->isTransferRunning());

        // The first start's default profiles go out all the same.
        h.answerYes = true;
        h.onNextDialog([&](QDialog *dialog) {
            QTRY_COMPARE(qobject_cast<TViewForm *>(dialog)->lines().size(), 5);
            dialog->close();
        });
        h.main()->ActVysliExecute();
        QTRY_COMPARE(received.connections.size(), 1);

        QVERIFY(QDir(h.folder()).rmdir("List.txt"));
        QVERIFY(h.main()->close());
        QVERIFY(TextFile::read(h.file("List.txt"))->lines.at(9).endsWith("-> Text 77"));
    }

    void actProfilAlwaysOpensOnProfileOne()
    {
        MainFormHarness h;
        h.writeTexts();
        QVERIFY(h.start());
        TProfilForm *editor = h.windows->profilForm();
        editor->setCurrentTab(5);
        int tabShown = -1;
        h.onNextDialog([&](QDialog *dialog) {
            QCOMPARE(dialog, static_cast<QDialog *>(editor));
            tabShown = editor->currentTab();
            dialog->close();
        });
        h.main()->ActProfilExecute();
        QCOMPARE(tabShown, 0);
        QCOMPARE(editor->findChild<QTabBar *>("TabControl")->tabText(9), QString("Profil 10"));
    }

    void profileBoxDoubleClickTakesTheEditorsTab()
    {
        MainFormHarness h;
        h.writeTexts();
        QVERIFY(h.start());
        TProfilForm *editor = h.windows->profilForm();
        bool editorShown = false;
        int openedOn = -1;
        h.onNextDialog([&](QDialog *dialog) {
            auto *vloz = qobject_cast<TVlozForm *>(dialog);
            QVERIFY(vloz);
            // In the editor: pick profile 4 and press OK.
            h.onNextDialog([&](QDialog *inner) {
                editorShown = inner == editor;
                openedOn = editor->currentTab();
                auto *tabs = editor->findChild<QTabBar *>("TabControl");
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
                QTest::mouseClick(editor->findChild<QPushButton *>("Button5"), Qt::LeftButton);
            });
            QTest::mouseDClick(vloz->profileBox()->lineEdit(), Qt::LeftButton);
            QCOMPARE(vloz->profileBox()->currentText(), QString("Profil 4"));
            QTest::mouseClick(vloz->okButton(), Qt::LeftButton);
        });
        editor->setCurrentTab(6);
        h.main()->ActPridatExecute();
        QVERIFY(editorShown);
        // The editor opens on the tab it showed last.
        QCOMPARE(openedOn, 6);
        QCOMPARE(h.list().cell(3, 1), QString("Profil 4"));
    }

    // A new user's first run: the delivered texts, a break entered in the
    // editor through the schedule dialog, and that break reaching a clock.
    void aBreakEnteredInTheEditorReachesTheClock()
    {
        ClockSimulator simulator;
        Received received;
        listen(simulator, received);
        MainFormHarness h;
        const QString texts = QStringLiteral(PORTABLE_DIR "/TikvoraText.ini");
        QVERIFY2(QFile::copy(texts, h.file("TikvoraText.ini")), qPrintable(texts));
        const TextTable delivered = TextTable::load(h.file("TikvoraText.ini"));
        QVERIFY(TextFile::write(
                    h.file("List.txt"),
                    {"", "IP adresa", "Popis", "Profil", "Stav", "", "127.0.0.1", "hodiny", "Profil 1", ""})
                    .ok());
        writePort(h, simulator.port());
        QVERIFY(startFast(h));

        TProfilForm *editor = h.windows->profilForm();
        TCasForm *cas = h.windows->casForm();
        bool editorShown = false;
        bool casShown = false;
        h.onNextDialog([&](QDialog *dialog) {
            // A failed check leaves no modal loop running.
            const auto closeEditor = qScopeGuard([dialog] {
                if (dialog->isVisible())
                    dialog->reject();
            });
            editorShown = dialog == editor;
            if (!editorShown)
                return;
            QCOMPARE(editor->currentTab(), 0);
            h.onNextDialog([&](QDialog *inner) {
                const auto closeCas = qScopeGuard([inner] {
                    if (inner->isVisible())
                        inner->reject();
                });
                casShown = inner == cas;
                if (!casShown)
                    return;
                // Typing goes to the active window, which the dialog becomes
                // once it is shown on screen.
                QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget *>(cas), 5000);
                // An empty slot: the field waits for the time, and has the focus.
                QVERIFY(!cas->time().isValid());
                QTest::keyClicks(QApplication::focusWidget(), "0915");
                QCOMPARE(cas->time().toString("HH:mm"), QString("09:15"));
                QTest::mouseClick(cas->findChild<QCheckBox *>("CheckBox"), Qt::LeftButton);
                auto *length = cas->findChild<SpinEdit *>("VlozDlzka");
                QVERIFY(length->isEnabled());
                length->setFocus();
                length->selectAll();
                QTest::keyClicks(length, "15");
                QTest::mouseClick(cas->findChild<QPushButton *>("Button1"), Qt::LeftButton);
            });
            auto *grid = editor->findChild<QTableWidget *>("StringGrid1");
            const QPoint timeCell = grid->visualRect(grid->model()->index(0, 1)).center();
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, timeCell);
            QCOMPARE(editor->cell(1, 1), QString("09:15"));
            QCOMPARE(editor->cell(2, 1), QString("15"));
            QCOMPARE(editor->cell(3, 1), delivered.entry(BreakKind));
            QTest::mouseClick(editor->findChild<QPushButton *>("Button5"), Qt::LeftButton);
        });
        h.main()->ActProfilExecute();
        QVERIFY(editorShown);
        QVERIFY(casShown);
        QVERIFY(!editor->isVisible());
        QVERIFY(!cas->isVisible());

        const auto profile = TextFile::read(FolderFiles(h.folder()).profile(1));
        QVERIFY(profile.ok());
        QCOMPARE(profile->lines.mid(1, 3), (QStringList {"09:15", "15", delivered.entry(BreakKind)}));

        // Mark the clock with its check box and send.
        DeviceGrid *grid = h.main()->grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 0)).center());
        QCOMPARE(h.list().cell(0, 1), QString("1"));
        h.onNextDialog([&](QDialog *dialog) {
            const auto closeViewer = qScopeGuard([dialog] { dialog->close(); });
            auto *viewer = qobject_cast<TViewForm *>(dialog);
            QVERIFY(viewer);
            QTRY_VERIFY_WITH_TIMEOUT(viewer->lines().size() >= 5, 10000);
        });
        h.main()->ActVysliExecute();
        QVERIFY(h.handled);
        QCOMPARE(reported(h.list().cell(4, 1)), delivered.entry(Sent));
        QTRY_COMPARE_WITH_TIMEOUT(received.lines.size(), 1, 10000);
        QCOMPARE(received.connections.first(), expectedBytes(h, 1));
        const QStringList lines = received.lines.first();
        // The simulator in this process speaks the table the window installed.
        QVERIFY2(lines.contains(ProfileWording::scheduleEntry(1, "09:15", 15)),
                 qPrintable(lines.join(u'\n')));
        QVERIFY2(lines.contains(ProfileWording::emptyEntry(2)), qPrintable(lines.join(u'\n')));
        QVERIFY(h.errors.isEmpty());
    }
};

QTEST_MAIN(TestSendFromWindow)
#include "TestSendFromWindow.moc"
