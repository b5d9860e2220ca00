#include "support/MainFormHarness.h"

#include "app/ViewForm.h"
#include "devices/ui/DeviceGrid.h"
#include "ledger/Ledger.h"
#include "ledger/ui/HistoryForm.h"
#include "platform/DayChange.h"
#include "platform/FolderChannel.h"
#include "platform/FolderFiles.h"
#include "platform/ProgramClock.h"
#include "platform/TextFile.h"
#include "platform/Wording.h"
#include "profiles/ProfileFile.h"
#include "texts/TextEntry.h"
#include "transfer/ClockStates.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferLog.h"
#include "widgets/StateMark.h"

#include "support/ClippedTexts.h"
#include "support/HeldPause.h"
#include "support/LoopbackClocks.h"
#include "support/TransferFixture.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolBar>
#include <QToolTip>

// The ledger of transfers in the main window: each row's state mark and its
// tooltip, the history window, "Odoslať neaktuálne" and the retry of a row
// added after a send. Clocks are simulated on loopback addresses, one per
// address, so that a test counts what each address got.
class TestLedgerFromWindow : public QObject
{
    Q_OBJECT

private:
    // Only a guard against a hang: every run here ends well before it.
    static constexpr int kHangGuardMs = 60000;
    const QDateTime kStart {QDate(2025, 3, 1), QTime(8, 0), Qt::UTC};

    // Runs the action and waits for the run it asks for to end, then closes
    // the progress view. The actions that go by the states wait for those
    // being read, and a send by the plan reads its own first: the view opens
    // when they are done.
    static void runToEnd(MainFormHarness &h, void (TMainForm::*act)(), const QVariantList &summary)
    {
        QTRY_VERIFY(h.main()->rowStatesSettled());
        TViewForm *viewer = h.windows->viewForm();
        TransferHost *host = h.main()->transferHost();
        QSignalSpy finished(host, &TransferHost::runFinished);
        bool shown = false;
        const auto closer = QObject::connect(host, &TransferHost::runFinished, viewer, [viewer, &shown] {
            shown = viewer->isVisible();
            QTimer::singleShot(0, viewer, &QWidget::close);
        });
        (h.main()->*act)();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kHangGuardMs);
        QTRY_VERIFY(!viewer->isVisible());
        QObject::disconnect(closer);
        QVERIFY(shown);
        QCOMPARE(finished.first(), summary);
        QTRY_VERIFY(h.main()->rowStatesSettled());
    }

    static TextTable texts(MainFormHarness &h) { return TextTable::load(h.file("TikvoraText.ini")); }

    static std::optional<ClockState> markOf(MainFormHarness &h, int row)
    {
        const auto mark = h.main()->grid()->statusMark(row);
        return mark ? std::optional(mark->state) : std::nullopt;
    }

    static QStringList addressesShown(MainFormHarness &h)
    {
        QStringList result;
        const QAbstractItemModel *model = h.main()->grid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            result << model->index(r, DeviceList::AddressColumn).data().toString();
        return result;
    }

    static QStringList marks(MainFormHarness &h)
    {
        QStringList marks;
        for (int row = 1; row < h.list().rows(); ++row)
            marks << h.list().cell(DeviceList::MarkColumn, row);
        return marks;
    }

    static void editProfile(MainFormHarness &h, int number, int brightness)
    {
        Profile changed = TransferFixture::profile(number);
        changed.brightness = brightness;
        QVERIFY(ProfileFile::write(FolderFiles(h.folder()).profile(number), changed).ok());
    }

    // Whether the status cell of the row, as the grid paints it, holds a
    // pixel of the colour.
    static bool paintedWith(MainFormHarness &h, int row, const QColor &colour)
    {
        DeviceGrid *grid = h.main()->grid();
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, DeviceList::StatusColumn));
        const QImage image = grid->viewport()->grab(cell).toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).rgb() == colour.rgb())
                    return true;
            }
        }
        return false;
    }

    struct Attempted
    {
        qint64 run;
        QString address;
        LedgerAttempt::Result result;
        int profile;
        int minute;
        QString failureText {};
    };

    // Attempts written into the folder's ledger, with the fingerprints of
    // the profiles as they are now; runs are made in order (1, 2, ...).
    void writeLedger(MainFormHarness &h, const QList<LedgerAttempt::Kind> &runs,
                     const QList<Attempted> &history)
    {
        auto opened = Ledger::openForWriting(FolderFiles(h.folder()).ledger());
        QVERIFY(opened);
        const TextTable table = texts(h);
        const auto fingerprints = ClockStates::profileFingerprints(table, h.folder());
        for (qsizetype r = 0; r < runs.size(); ++r)
            QCOMPARE(*opened->ledger->beginRun(runs.at(r), kStart.addSecs(3600 * r)), r + 1);
        std::vector<LedgerAttempt> attempts;
        for (const Attempted &sent : history) {
            LedgerAttempt attempt;
            attempt.runId = sent.run;
            attempt.kind = runs.at(sent.run - 1);
            attempt.address = sent.address;
            attempt.rowAddress = QStringLiteral("127.0.0.3-4");
            attempt.description = QStringLiteral("hala");
            if (attempt.kind == LedgerAttempt::Kind::Send) {
                attempt.profileNumber = sent.profile;
                attempt.profileName = table.profileName(sent.profile);
                attempt.fingerprint = fingerprints.at(std::size_t(sent.profile - 1));
            }
            attempt.result = sent.result;
            if (sent.result == LedgerAttempt::Result::Failed)
                attempt.failureKind = QLatin1String(LedgerAttempt::kFailureConnect);
            attempt.failureText = sent.failureText;
            attempt.at = kStart.addSecs(60LL * sent.minute);
            attempts.push_back(attempt);
        }
        QVERIFY(opened->ledger->append(attempts).ok());
    }

    // One row of each state: .2 up to date; the range .3-6 with one of each
    // (.4 holds profile 2, not its row's; .5 failed; .6 was never sent); .7
    // never sent.
    void writeEveryState(MainFormHarness &h)
    {
        using R = LedgerAttempt::Result;
        QVERIFY(TransferFixture::makeFolder(h.folder(), 1,
                                            {{"", "127.0.0.2", "", "Profil 1", "stav 1"},
                                             {"", "127.0.0.3-6", "", "Profil 1", "stav 2"},
                                             {"", "127.0.0.7", "", "Profil 2", ""}}));
        writeLedger(h, {LedgerAttempt::Kind::Send},
                    {{1, "127.0.0.2", R::Delivered, 1, 1},
                     {1, "127.0.0.3", R::Delivered, 1, 2},
                     {1, "127.0.0.4", R::Delivered, 2, 3},
                     {1, "127.0.0.5", R::Failed, 1, 4}});
    }

private slots:
    // Each status cell shows its row's worst state as a mark of the state's
    // colour, and its tooltip the state or, for a range, its addresses
    // counted by state. A profile edited in the editor makes its clocks out
    // of date. The status texts, and so List.txt, stay as they were.
    void rowMarksAndTooltips()
    {
        MainFormHarness h;
        writeEveryState(h);
        QVERIFY(h.startSending());
        QTRY_VERIFY(h.main()->rowStatesSettled());
        const TextTable t = texts(h);

        QCOMPARE(markOf(h, 1), ClockState::UpToDate);
        QCOMPARE(markOf(h, 2), ClockState::Failed);
        QCOMPARE(markOf(h, 3), ClockState::NeverSent);
        QCOMPARE(h.main()->grid()->statusMark(1)->toolTip, t.entry(StateUpToDate));
        const QString rangeTip = t.entry(StateCountsHeading) + '\n' + t.entry(StateFailed) + ": 1\n" +
            t.entry(StateNeverSent) + ": 1\n" + t.entry(StateOutOfDate) + ": 1\n" + t.entry(StateUpToDate) +
            ": 1";
        QCOMPARE(h.main()->grid()->statusMark(2)->toolTip, rangeTip);
        QCOMPARE(h.main()->grid()->statusMark(3)->toolTip, t.entry(StateNeverSent));

        // As painted, and as the tooltip shows it.
        QVERIFY(paintedWith(h, 1, StateMark::colour(ClockState::UpToDate)));
        QVERIFY(paintedWith(h, 2, StateMark::colour(ClockState::Failed)));
        QVERIFY(!paintedWith(h, 2, StateMark::colour(ClockState::UpToDate)));
        QVERIFY(paintedWith(h, 3, StateMark::colour(ClockState::NeverSent)));
        DeviceGrid *grid = h.main()->grid();
        const QPoint cell = grid->visualRect(grid->model()->index(1, DeviceList::StatusColumn)).center();
        QHelpEvent help(QEvent::ToolTip, cell, grid->viewport()->mapToGlobal(cell));
        QApplication::sendEvent(grid->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), rangeTip);
        QToolTip::hideText();

        // The editor saves profile 1 with another brightness.
        h.onNextDialog([&](QDialog *editor) {
            editProfile(h, 1, 77);
            editor->reject();
        });
        h.main()->ActProfilExecute();
        QVERIFY(h.handled);
        QTRY_VERIFY(h.main()->rowStatesSettled());
        QCOMPARE(markOf(h, 1), ClockState::OutOfDate);
        QCOMPARE(markOf(h, 2), ClockState::Failed);
        QCOMPARE(h.main()->grid()->statusMark(2)->toolTip,
                 t.entry(StateCountsHeading) + '\n' + t.entry(StateFailed) + ": 1\n" +
                     t.entry(StateNeverSent) + ": 1\n" + t.entry(StateOutOfDate) + ": 2");
        QCOMPARE(h.list().cell(DeviceList::StatusColumn, 1), QString("stav 1"));
        QCOMPARE(h.list().cell(DeviceList::StatusColumn, 3), QString());
    }

    // "Odoslať neaktuálne" takes no notice of the marks: it sends every
    // address of the list that is not up to date, of a range only those.
    // After a refused clock and an edit of another row's profile, it sends
    // exactly the refused clock and the edited row's clock; then nothing,
    // and says so.
    void sendOutOfDateSendsExactlyTheAddressesThatNeedIt()
    {
        LoopbackClocks clocks;
        QVERIFY(clocks.listen({"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}));
        clocks.close("127.0.0.3");
        MainFormHarness h;
        QVERIFY(TransferFixture::makeFolder(
            h.folder(), clocks.port(),
            {{"", "127.0.0.2-4", "hala", "Profil 1", ""}, {"", "127.0.0.5", "sklad", "Profil 2", ""}}));
        QVERIFY(h.startSending());
        const TextTable t = texts(h);

        runToEnd(h, &TMainForm::ActNeaktualneExecute, {4, 1});
        QTRY_COMPARE(clocks.total(), 3);
        QCOMPARE(clocks.counts(),
                 (QHash<QString, int> {{"127.0.0.2", 1}, {"127.0.0.4", 1}, {"127.0.0.5", 1}}));
        QCOMPARE(markOf(h, 1), ClockState::Failed);
        QCOMPARE(markOf(h, 2), ClockState::UpToDate);
        QCOMPARE(marks(h), (QStringList {"", ""}));

        QVERIFY(clocks.add("127.0.0.3"));
        editProfile(h, 2, 55);
        runToEnd(h, &TMainForm::ActNeaktualneExecute, {2, 0});
        QTRY_COMPARE(clocks.total(), 5);
        QCOMPARE(
            clocks.counts(),
            (QHash<QString, int> {{"127.0.0.2", 1}, {"127.0.0.3", 1}, {"127.0.0.4", 1}, {"127.0.0.5", 2}}));
        Profile changed = TransferFixture::profile(2);
        changed.brightness = 55;
        const auto messages = ClockMessages::build(changed.toLines());
        QCOMPARE(clocks.lastBytes("127.0.0.5"),
                 messages->schedule + messages->settings + messages->brightness);
        QCOMPARE(clocks.lastBytes("127.0.0.3"), TransferFixture::bytesOf(1));
        // The range's cell says what its one clock sent got.
        QVERIFY(h.list().cell(DeviceList::StatusColumn, 1).endsWith(" -> " + t.entry(Sent)));
        QCOMPARE(markOf(h, 1), ClockState::UpToDate);
        QCOMPARE(markOf(h, 2), ClockState::UpToDate);

        h.onNextDialog([](QDialog *dialog) { dialog->close(); });
        h.main()->findChild<QAction *>("ActNeaktualne")->trigger();
        QVERIFY(!h.handled);
        QCOMPARE(h.informations.size(), 1);
        QVERIFY2(h.informations.first().endsWith('|' + t.entry(NothingOutOfDate)),
                 qPrintable(h.informations.first()));
        QVERIFY(!h.main()->transferHost()->isRunning());
        QCOMPARE(clocks.total(), 5);
    }

    // "Odoslať podľa plánu" sends every row, marked or not, today's profile
    // by the week plan, logs why, and leaves the rows' profiles and marks as
    // they were; a second time it contacts no clock, and says so.
    void sendByThePlanSendsTodaysProfileOnce()
    {
        LoopbackClocks clocks;
        QVERIFY(clocks.listen({"127.0.0.2", "127.0.0.5"}));
        MainFormHarness h;
        QVERIFY(TransferFixture::makeFolder(
            h.folder(), clocks.port(),
            {{"", "127.0.0.2", "hala", "Profil 1", ""}, {"", "127.0.0.5", "sklad", "Profil 2", ""}}));
        // Today's weekday, whatever the day: a holiday does not count.
        const char *const weekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
        const int today = QDate::currentDate().dayOfWeek();
        QVERIFY(
            TextFile::write(FolderFiles(h.folder()).plan(),
                            {"[Plan]", "Holidays=0", QStringLiteral("[%1]").arg(weekdays[today - 1]), "1=9"})
                .ok());
        QVERIFY(h.startSending());
        const TextTable t = texts(h);

        runToEnd(h, &TMainForm::ActPodlaPlanuExecute, {2, 0});
        QTRY_COMPARE(clocks.total(), 2);
        QCOMPARE(clocks.lastBytes("127.0.0.2"), TransferFixture::bytesOf(9));
        QCOMPARE(clocks.lastBytes("127.0.0.5"), TransferFixture::bytesOf(2));
        const auto log = TextFile::read(FolderFiles(h.folder()).log());
        QVERIFY(log);
        const QString why = "127.0.0.2  " + t.entry(FirstWeekdayName + today - 1) + ": " + t.profileName(1) +
            " -> " + t.profileName(9);
        QVERIFY2(log->lines.join('\n').contains(why), qPrintable(log->lines.join('\n')));
        QCOMPARE(h.list().cell(DeviceList::ProfileColumn, 1), t.profileName(1));
        QCOMPARE(marks(h), (QStringList {"", ""}));

        h.onNextDialog([](QDialog *dialog) { dialog->close(); });
        h.main()->findChild<QAction *>("ActPodlaPlanu")->trigger();
        QTRY_COMPARE(h.informations.size(), 1);
        QVERIFY(!h.handled);
        QVERIFY2(h.informations.first().endsWith('|' + t.entry(NothingOutOfDate)),
                 qPrintable(h.informations.first()));
        QCOMPARE(clocks.total(), 2);
    }

    // What a clock should hold today is the plan's profile of the day: after
    // "Odoslať podľa plánu", the marks say up to date and "Odoslať
    // neaktuálne" sends nothing; at midnight, the first day after the
    // period, the marks turn out of date without a restart.
    void sendOutOfDateAfterTheSendByThePlan()
    {
        // The program's clock: a day of the period, then its last minute.
        QDateTime base(QDate(2026, 12, 28), QTime(10, 0));
        QElapsedTimer elapsed;
        elapsed.start();
        ProgramClock::setForTests([&] { return base.addMSecs(elapsed.elapsed()); });
        const auto restore = qScopeGuard([] { ProgramClock::setForTests({}); });

        LoopbackClocks clocks;
        QVERIFY(clocks.listen({"127.0.0.2", "127.0.0.3", "127.0.0.5"}));
        MainFormHarness h;
        QVERIFY(TransferFixture::makeFolder(
            h.folder(), clocks.port(),
            {{"", "127.0.0.2-3", "hala", "Profil 3", ""}, {"", "127.0.0.5", "sklad", "Profil 2", ""}}));
        QVERIFY(TextFile::write(FolderFiles(h.folder()).plan(),
                                {"[Period1]", "Name=Vianoce", "From=2026-12-23", "To=2027-01-07", "3=8"})
                    .ok());
        QVERIFY(h.startSending());
        const TextTable t = texts(h);
        QTRY_VERIFY(h.main()->rowStatesSettled());

        // As a person does it: the menu's item, then the tool bar's button.
        TransferHost *host = h.main()->transferHost();
        TViewForm *viewer = h.windows->viewForm();
        QSignalSpy finished(host, &TransferHost::runFinished);
        const auto closer = QObject::connect(host, &TransferHost::runFinished, viewer,
                                             [viewer] { QTimer::singleShot(0, viewer, &QWidget::close); });
        auto *menu = h.main()->findChild<QMenu *>(QStringLiteral("Nastavenie1"));
        QVERIFY(menu);
        QAction *byPlan = h.main()->findChild<QAction *>("ActPodlaPlanu");
        menu->popup(h.main()->mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(byPlan).center());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kHangGuardMs);
        QTRY_VERIFY(!viewer->isVisible());
        QObject::disconnect(closer);
        QCOMPARE(finished.first(), (QVariantList {3, 0}));
        QTRY_COMPARE(clocks.total(), 3);
        QCOMPARE(clocks.lastBytes("127.0.0.2"), TransferFixture::bytesOf(8));
        QCOMPARE(clocks.lastBytes("127.0.0.3"), TransferFixture::bytesOf(8));
        QCOMPARE(clocks.lastBytes("127.0.0.5"), TransferFixture::bytesOf(2));
        QTRY_VERIFY(h.main()->rowStatesSettled());
        QTRY_COMPARE(markOf(h, 1), ClockState::UpToDate);
        QCOMPARE(markOf(h, 2), ClockState::UpToDate);

        h.onNextDialog([](QDialog *dialog) { dialog->close(); });
        auto *toolBar = h.main()->findChild<QToolBar *>("ToolBar");
        QTest::mouseClick(toolBar->widgetForAction(h.main()->findChild<QAction *>("ActNeaktualne")),
                          Qt::LeftButton);
        QVERIFY(!h.handled);
        QCOMPARE(h.informations.size(), 1);
        QVERIFY2(h.informations.first().endsWith('|' + t.entry(NothingOutOfDate)),
                 qPrintable(h.informations.first()));
        QVERIFY(!host->isRunning());
        QCOMPARE(clocks.total(), 3);

        // The period's last day ends: the range should hold profile 3 again.
        base = QDateTime(QDate(2027, 1, 7), QTime(23, 59, 59, 700)).addMSecs(-elapsed.elapsed());
        auto *day = h.main()->findChild<DayChange *>();
        QVERIFY(day);
        QMetaObject::invokeMethod(day, "look");
        QTRY_COMPARE(day->today(), QDate(2027, 1, 8));
        QTRY_COMPARE(markOf(h, 1), ClockState::OutOfDate);
        QCOMPARE(markOf(h, 2), ClockState::UpToDate);
    }

    // The nightly timer's send by the plan, while the window holds the
    // folder: the window carries it out, once (after the run it is in), and
    // the command says so.
    void nightlySendWhileTheWindowHoldsTheFolder_data()
    {
        QTest::addColumn<bool>("inRun");
        QTest::newRow("window idle") << false;
        QTest::newRow("window in a run") << true;
    }

    void nightlySendWhileTheWindowHoldsTheFolder()
    {
        QFETCH(bool, inRun);
        ProgramClock::setForTests([] { return QDateTime(QDate(2026, 12, 28), QTime(0, 5)); });
        const auto restore = qScopeGuard([] { ProgramClock::setForTests({}); });
        LoopbackClocks clocks;
        QVERIFY(clocks.listen({"127.0.0.2", "127.0.0.3"}));
        MainFormHarness h;
        QVERIFY(TransferFixture::makeFolder(h.folder(), clocks.port(),
                                            {{"1", "127.0.0.2-3", "hala", "Profil 3", ""}}));
        QVERIFY(TextFile::write(FolderFiles(h.folder()).plan(),
                                {"[Period1]", "Name=Vianoce", "From=2026-12-23", "To=2027-01-07", "3=8"})
                    .ok());
        // The pause after each clock is held while the test wants the run
        // under way.
        const auto pause = HeldPause::holdingLength(1);
        pause->setHolding(inRun);
        QVERIFY(h.startSending(pause));
        QTRY_VERIFY(h.main()->rowStatesSettled());
        auto *channel = h.main()->findChild<FolderChannel *>();
        QVERIFY(channel);
        QSignalSpy asked(channel, &FolderChannel::planSendAsked);

        QProcess timer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ProgramClock::kTodayVariable), QStringLiteral("2026-12-28"));
        environment.insert(QStringLiteral("TIKVORA_TEST_PAUSES"), QStringLiteral("0,0"));
        timer.setProcessEnvironment(environment);
        const auto runTimer = [&] {
            timer.start(QStringLiteral(PORTABLE_DIR "/tikvora-cli"), {"send", "--plan", "--dir", h.folder()});
            QVERIFY(timer.waitForStarted());
            QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, kHangGuardMs);
        };
        if (inRun) {
            // "Odoslať" sends the marked row its usual profile; the night's
            // send comes while that run waits after its first clock.
            h.onNextDialog([&](QDialog *dialog) {
                QTRY_COMPARE_WITH_TIMEOUT(pause->held(), 1, kHangGuardMs);
                runTimer();
                QVERIFY(h.main()->transferHost()->isRunning());
                pause->setHolding(false);
                QTRY_VERIFY_WITH_TIMEOUT(timer.state() == QProcess::NotRunning, kHangGuardMs);
                dialog->close();
            });
            auto *toolBar = h.main()->findChild<QToolBar *>("ToolBar");
            QTest::mouseClick(toolBar->widgetForAction(h.main()->findChild<QAction *>("ActVysli")),
                              Qt::LeftButton);
            QVERIFY(h.handled);
        } else {
            runTimer();
        }
        QTRY_VERIFY_WITH_TIMEOUT(timer.state() == QProcess::NotRunning, kHangGuardMs);
        const QString out = QString::fromUtf8(timer.readAllStandardOutput());
        QCOMPARE(timer.exitCode(), 0);
        const TextTable t = TextTable::load(h.file("TikvoraText.ini"));
        QVERIFY2(out.contains(Wording::fill(t.entry(HandedSendDone),
                                            {QString::number(QCoreApplication::applicationPid()), "2", "0"})),
                 qPrintable(out + QString::fromUtf8(timer.readAllStandardError())));
        QCOMPARE(asked.count(), 1);
        QCOMPARE(clocks.total(), inRun ? 4 : 2);
        QCOMPARE(clocks.lastBytes("127.0.0.2"), TransferFixture::bytesOf(8));
        QCOMPARE(clocks.lastBytes("127.0.0.3"), TransferFixture::bytesOf(8));

        // The ledger has the night's send once, after the run it waited for,
        // and the log its reason once.
        auto ledger = Ledger::openForReading(FolderFiles(h.folder()).ledger());
        QVERIFY(ledger && *ledger);
        const auto attempts = (*ledger)->attempts();
        QVERIFY(attempts);
        QList<int> profiles;
        for (const LedgerAttempt &attempt : *attempts)
            profiles << attempt.profileNumber;
        // Newest first.
        QCOMPARE(profiles, inRun ? (QList<int> {8, 8, 3, 3}) : (QList<int> {8, 8}));
        const auto log = TextFile::read(FolderFiles(h.folder()).log());
        QVERIFY(log);
        QCOMPARE(log->lines.filter(QStringLiteral("Vianoce: ")).size(), 1);
        QTRY_COMPARE(markOf(h, 1), ClockState::UpToDate);
    }

    // The state filter shows the rows with a clock in the state chosen, the
    // summary counts the clocks by state, and both follow a profile edited
    // on disk by another program.
    void stateFilterAndSummary_data()
    {
        QTest::addColumn<int>("downs");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << 0 << QStringList {"127.0.0.2", "127.0.0.3-6", "127.0.0.7"};
        QTest::newRow("not up to date") << 1 << QStringList {"127.0.0.3-6", "127.0.0.7"};
        QTest::newRow("failed") << 2 << QStringList {"127.0.0.3-6"};
        QTest::newRow("never sent") << 3 << QStringList {"127.0.0.3-6", "127.0.0.7"};
    }
    void stateFilterAndSummary()
    {
        QFETCH(int, downs);
        QFETCH(QStringList, shown);
        MainFormHarness h;
        writeEveryState(h);
        QVERIFY(h.startSending());
        QTRY_VERIFY(h.main()->rowStatesSettled());
        auto *filter = h.main()->findChild<QComboBox *>("StateFilter");
        QVERIFY(filter);
        filter->setFocus();
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(filter, Qt::Key_Down);
        QCOMPARE(addressesShown(h), shown);

        const auto counts = [&h] {
            QStringList result;
            for (const char *name :
                 {"SummaryUpToDate", "SummaryOutOfDate", "SummaryFailed", "SummaryNeverSent"})
                result << h.main()->findChild<QLabel *>(name)->text();
            return result;
        };
        QTRY_COMPARE(counts(), (QStringList {"2", "1", "1", "2"}));
        QCOMPARE(h.main()->findChild<QLabel *>("SummaryPanel")->text(),
                 texts(h).entry(SummaryCounts).arg(3).arg(6).arg(0));

        // Another program saves profile 1: its clocks are out of date now.
        editProfile(h, 1, 33);
        QTRY_COMPARE(counts(), (QStringList {"0", "3", "1", "2"}));
        if (downs == 1)
            QTRY_COMPARE(addressesShown(h), (QStringList {"127.0.0.2", "127.0.0.3-6", "127.0.0.7"}));
    }

    // "Označiť chybné" and "Odoslať neaktuálne" go by the states read ahead,
    // off the window's thread: a ledger that cannot be read at the moment
    // of the click holds up neither.
    void actionsGoByTheStatesReadAhead()
    {
        using R = LedgerAttempt::Result;
        MainFormHarness h;
        QVERIFY(TransferFixture::makeFolder(
            h.folder(), 1, {{"", "127.0.0.2", "", "Profil 1", ""}, {"", "127.0.0.3", "", "Profil 1", ""}}));
        writeLedger(h, {LedgerAttempt::Kind::Send},
                    {{1, "127.0.0.2", R::Delivered, 1, 1}, {1, "127.0.0.3", R::Failed, 1, 2}});
        QVERIFY(h.startSending());
        QTRY_VERIFY(h.main()->rowStatesSettled());
        const QString ledger = FolderFiles(h.folder()).ledger();
        QVERIFY(QFile::remove(ledger));
        QVERIFY(QDir().mkdir(ledger));

        auto *toolBar = h.main()->findChild<QToolBar *>("ToolBar");
        QTest::mouseClick(toolBar->widgetForAction(h.main()->findChild<QAction *>("ActChybne")),
                          Qt::LeftButton);
        QCOMPARE(marks(h), (QStringList {"", "1"}));
        QVERIFY(h.errors.isEmpty());

        QSignalSpy failed(h.main()->transferHost(), &TransferHost::choiceFailed);
        QSignalSpy finished(h.main()->transferHost(), &TransferHost::runFinished);
        h.onNextDialog([&](QDialog *dialog) {
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kHangGuardMs);
            dialog->close();
        });
        QTest::mouseClick(toolBar->widgetForAction(h.main()->findChild<QAction *>("ActNeaktualne")),
                          Qt::LeftButton);
        QVERIFY(h.handled);
        QVERIFY(h.errors.isEmpty());
        // The run's thread read the ledger, found it gone, and sent to nobody.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(finished.first(), (QVariantList {0, 0}));
    }

    // A new row is retried: a row added with the record dialog after a send
    // starts without a status. "Označiť chybné" marks it, as it was never
    // sent, and not the row whose clock took its profile.
    void aNewRowIsRetried()
    {
        LoopbackClocks clocks;
        QVERIFY(clocks.listen({"127.0.0.2", "127.0.0.3"}));
        MainFormHarness h;
        QVERIFY(
            TransferFixture::makeFolder(h.folder(), clocks.port(), {{"1", "127.0.0.2", "", "Profil 1", ""}}));
        QVERIFY(h.startSending());
        runToEnd(h, &TMainForm::ActVysliExecute, {1, 0});
        QTRY_COMPARE(clocks.count("127.0.0.2"), 1);

        h.answerRecord("127.0.0.3", "nové", "Profil 1");
        h.main()->ActPridatExecute();
        QVERIFY(h.handled);
        QCOMPARE(h.list().rows(), 3);
        QCOMPARE(h.list().cell(DeviceList::StatusColumn, 2), QString());
        QTRY_VERIFY(h.main()->rowStatesSettled());
        QCOMPARE(markOf(h, 2), ClockState::NeverSent);

        h.main()->findChild<QAction *>("ActChybne")->trigger();
        QTRY_COMPARE(marks(h), (QStringList {"", "1"}));
        runToEnd(h, &TMainForm::ActVysliExecute, {1, 0});
        QTRY_COMPARE(clocks.count("127.0.0.3"), 1);
        QCOMPARE(clocks.count("127.0.0.2"), 1);
        QCOMPARE(markOf(h, 1), ClockState::UpToDate);
        QCOMPARE(markOf(h, 2), ClockState::UpToDate);
    }

    // The history window of a range row, opened from the grid's context
    // menu on that row: its addresses with their states, the chosen
    // address's attempts newest first, and the export of them, which may not
    // replace a file of the folder.
    // A clock never sent: the attempts pane says so, and there is nothing
    // to export. At its design size the window shows each state and result
    // whole.
    void historyWindowOfAClockNeverSent()
    {
        using R = LedgerAttempt::Result;
        using K = LedgerAttempt::Kind;
        MainFormHarness h;
        QVERIFY(TransferFixture::makeFolder(
            h.folder(), 1,
            {{"", "127.0.0.3-4", "hala", "Profil 1", ""}, {"", "127.0.0.8", "", "Profil 1", ""}}));
        writeLedger(
            h, {K::Send},
            {{1, "127.0.0.3", R::Failed, 1, 1, "Nedostupné: hodiny neodpovedali včas, skúste neskôr"}});
        QVERIFY(h.startSending());
        const TextTable t = texts(h);
        for (const int row : {1, 2}) {
            h.main()->grid()->setCurrentRowQuietly(row);
            QStringList clipped;
            bool exportEnabled = true;
            QString neverSent;
            h.onNextDialog([&](QDialog *dialog) {
                const auto closeWindow = qScopeGuard([dialog] { dialog->close(); });
                auto *form = qobject_cast<HistoryForm *>(dialog);
                QVERIFY(form);
                // It reads the ledger apart from the window's thread.
                QTRY_VERIFY(!form->isReading());
                if (row == 1)
                    form->addressTable()->setCurrentCell(1, 0); // 127.0.0.4: never sent
                QTRY_VERIFY(!form->isReading());
                clipped = ClippedTexts::find(form);
                exportEnabled = form->exportButton()->isEnabled();
                neverSent =
                    form->noAttemptsLabel()->isVisibleTo(form) ? form->noAttemptsLabel()->text() : QString();
                if (row == 1) {
                    form->addressTable()->setCurrentCell(0, 0); // 127.0.0.3: its failure
                    QTRY_VERIFY(!form->isReading());
                    clipped += ClippedTexts::find(form);
                    QVERIFY(form->exportButton()->isEnabled());
                    QVERIFY(!form->noAttemptsLabel()->isVisibleTo(form));
                }
            });
            h.main()->findChild<QAction *>("ActHistoria")->trigger();
            QVERIFY(h.handled);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
            QVERIFY(!exportEnabled);
            QCOMPARE(neverSent, t.entry(StateNeverSent));
        }
    }

    // A row whose cell is no address is a clock of its own, and its
    // attempts are kept under that cell: the history window shows it, above
    // and in its table, with its control characters as the export writes
    // them.
    void historyWindowShowsControlCharactersOfAnAddress()
    {
        using R = LedgerAttempt::Result;
        const QString address = QStringLiteral("hodiny\x1b[2J\x07");
        MainFormHarness h;
        QVERIFY(TransferFixture::makeFolder(h.folder(), 1, {{"", address, "", "Profil 1", ""}}));
        writeLedger(h, {LedgerAttempt::Kind::Send}, {{1, address, R::Failed, 1, 1}});
        QVERIFY(h.start());
        QString caption;
        QStringList cells;
        h.onNextDialog([&](QDialog *dialog) {
            const auto closeWindow = qScopeGuard([dialog] { dialog->close(); });
            auto *form = qobject_cast<HistoryForm *>(dialog);
            QVERIFY(form);
            QTRY_VERIFY(!form->isReading());
            caption = form->findChildren<QLabel *>().first()->text();
            cells << form->addressTable()->item(0, 0)->text() << form->chosenAddress()
                  << QString::number(form->attemptTable()->rowCount());
        });
        h.main()->findChild<QAction *>("ActHistoria")->trigger();
        QVERIFY(h.handled);
        QCOMPARE(caption, QStringLiteral("hodiny<1B>[2J<07>"));
        // The window still goes by the address itself: its attempt is there.
        QCOMPARE(cells, (QStringList {"hodiny<1B>[2J<07>", address, "1"}));
    }

    // A ledger that cannot be read: the window opens all the same and says
    // why, naming the file, where the attempts would be.
    void historyWindowOfAnUnreadableLedger()
    {
        MainFormHarness h;
        QVERIFY(TransferFixture::makeFolder(h.folder(), 1, {{"", "127.0.0.3", "", "Profil 1", ""}}));
        const QString ledger = FolderFiles(h.folder()).ledger();
        QFile garbage(ledger);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        QVERIFY(garbage.write(QByteArray(4096, 'x')) == 4096);
        garbage.close();
        QVERIFY(h.start());
        QTRY_VERIFY(h.main()->rowStatesSettled());
        const TextTable t = texts(h);
        QString shown;
        int addresses = -1;
        bool exportEnabled = true;
        h.onNextDialog([&](QDialog *dialog) {
            const auto closeWindow = qScopeGuard([dialog] { dialog->close(); });
            auto *form = qobject_cast<HistoryForm *>(dialog);
            QVERIFY(form);
            QTRY_VERIFY(!form->isReading());
            shown = form->noAttemptsLabel()->isVisibleTo(form) ? form->noAttemptsLabel()->text() : QString();
            addresses = form->addressTable()->rowCount();
            exportEnabled = form->exportButton()->isEnabled();
        });
        h.errors.clear();
        h.main()->findChild<QAction *>("ActHistoria")->trigger();
        QVERIFY(h.handled);
        QVERIFY2(
            shown.startsWith(t.entry(HistoryUnreadable) + '\n' + QDir::toNativeSeparators(ledger) + ": "),
            qPrintable(shown));
        QCOMPARE(addresses, 0);
        QVERIFY(!exportEnabled);
        QCOMPARE(h.errors, QStringList());
    }

    void historyWindow()
    {
        using R = LedgerAttempt::Result;
        using K = LedgerAttempt::Kind;
        // With control characters a clock may send back (a terminal's title
        // and clearing), which the table and the export show as the command
        // line does.
        const QString failure = QStringLiteral("Nedostupné; \"spojenie\" odmietnuté\x1b]0;X\x07\x1b[2J");
        MainFormHarness h;
        QVERIFY(TransferFixture::makeFolder(
            h.folder(), 1,
            {{"", "127.0.0.9", "", "Profil 2", ""}, {"", "127.0.0.3-4", "hala", "Profil 1", ""}}));
        writeLedger(h, {K::Send, K::Probe, K::Send},
                    {{1, "127.0.0.3", R::Delivered, 1, 1},
                     {1, "127.0.0.4", R::Delivered, 1, 2},
                     {2, "127.0.0.3", R::Delivered, 0, 61},
                     {3, "127.0.0.3", R::Failed, 1, 121, failure}});
        QVERIFY(h.startSending());
        const TextTable t = texts(h);

        // A right click on row 2 makes it current, its mark untouched.
        DeviceGrid *grid = h.main()->grid();
        const QPoint onRow2 = grid->visualRect(grid->model()->index(1, DeviceList::AddressColumn)).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, onRow2, grid->viewport()->mapToGlobal(onRow2));
        QApplication::sendEvent(grid->viewport(), &click);
        QMenu *menu = h.main()->gridMenu();
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(grid->currentListRow(), 2);
        QCOMPARE(marks(h), (QStringList {"", ""}));

        const QString exported = h.file("export/history.csv");
        QVERIFY(QDir(h.folder()).mkdir("export"));
        const QByteArray listBefore = TextFile::read(h.file("List.txt"))->lines.join('\n').toUtf8();
        QStringList addresses;
        QList<QStringList> attemptsOf3;
        QList<QStringList> attemptsOf4;
        h.onNextDialog([&](QDialog *dialog) {
            const auto closeWindow = qScopeGuard([dialog] { dialog->close(); });
            auto *form = qobject_cast<HistoryForm *>(dialog);
            QVERIFY(form);
            const auto rowsOf = [](QTableWidget *table) {
                QList<QStringList> rows;
                for (int r = 0; r < table->rowCount(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < table->columnCount(); ++c)
                        cells << table->item(r, c)->text();
                    rows << cells;
                }
                return rows;
            };
            QTRY_VERIFY(!form->isReading());
            for (const QStringList &row : rowsOf(form->addressTable()))
                addresses << row.join('|');
            attemptsOf3 = rowsOf(form->attemptTable());
            QCOMPARE(form->chosenAddress(), QString("127.0.0.3"));
            // The folder's own list is refused as the output; nothing is written.
            h.fileAnswers << h.file("List.txt") << exported;
            QTest::mouseClick(form->exportButton(), Qt::LeftButton);
            QCOMPARE(h.errors.size(), 1);
            QTest::mouseClick(form->exportButton(), Qt::LeftButton);

            form->addressTable()->setCurrentCell(1, 0);
            QTRY_VERIFY(!form->isReading());
            attemptsOf4 = rowsOf(form->attemptTable());
        });
        QAction *history = menu->actions().at(1);
        QCOMPARE(history->objectName(), QString("ActHistoria"));
        menu->close();
        history->trigger();
        QVERIFY(h.handled);

        QCOMPARE(addresses,
                 (QStringList {"127.0.0.3|" + t.entry(StateFailed), "127.0.0.4|" + t.entry(StateUpToDate)}));
        const auto at = [&](int minute) {
            return TransferLog::timeText(kStart.addSecs(60LL * minute).toLocalTime());
        };
        QCOMPARE(attemptsOf3,
                 (QList<QStringList> {
                     {at(121), t.entry(KindSend), "Profil 1",
                      t.entry(ResultFailed) + ": Nedostupné; \"spojenie\" odmietnuté<1B>]0;X<07><1B>[2J"},
                     {at(61), t.entry(KindProbe), "", t.entry(ResultDelivered)},
                     {at(1), t.entry(KindSend), "Profil 1", t.entry(ResultDelivered)},
                 }));
        QCOMPARE(attemptsOf4,
                 (QList<QStringList> {{at(2), t.entry(KindSend), "Profil 1", t.entry(ResultDelivered)}}));

        QVERIFY2(h.errors.first().startsWith(t.entry(OwnFileChosen) + '\n'), qPrintable(h.errors.first()));
        QCOMPARE(TextFile::read(h.file("List.txt"))->lines.join('\n').toUtf8(), listBefore);
        QCOMPARE(h.informations.size(), 1);
        QVERIFY(h.informations.first().contains(QDir::toNativeSeparators(exported)));
        const QString fingerprint =
            QString::fromLatin1(ClockStates::profileFingerprints(t, h.folder()).at(0).toHex());
        // Named and headed in the operator's words.
        QCOMPARE(QFileInfo(h.fileSuggestions.last()).fileName(), "História-127.0.0.3.csv");
        QFile file(exported);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(
            file.readAll(),
            "\xEF\xBB\xBF" +
                QString(
                    t.entry(HistoryExportHeader) +
                    "\r\n"
                    "2025-03-01T10:01:00Z;3;send;127.0.0.3;127.0.0.3-4;hala;1;Profil 1;%1;failed;connect;"
                    "\"Nedostupné; \"\"spojenie\"\" odmietnuté<1B>]0;X<07><1B>[2J\"\r\n"
                    "2025-03-01T09:01:00Z;2;probe;127.0.0.3;127.0.0.3-4;hala;;;;delivered;;\r\n"
                    "2025-03-01T08:01:00Z;1;send;127.0.0.3;127.0.0.3-4;hala;1;Profil 1;%1;delivered;;\r\n")
                    .arg(fingerprint)
                    .toUtf8());
    }
};

QTEST_MAIN(TestLedgerFromWindow)
#include "TestLedgerFromWindow.moc"
