#include "support/MainFormHarness.h"

#include "app/ViewForm.h"
#include "cli/CliProcess.h"
#include "devices/ui/DeviceGrid.h"
#include "ledger/ui/HistoryForm.h"
#include "ledger/ui/SendPreviewForm.h"
#include "platform/FolderFiles.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "texts/TextEntry.h"
#include "transfer/TransferHost.h"

#include "support/HeldPause.h"
#include "support/LedgerFixture.h"
#include "support/LedgerStranger.h"
#include "support/LoopbackClocks.h"
#include "support/ScheduleProfile.h"
#include "support/TransferFixture.h"

#include "platform/TextFile.h"
#include "widgets/PlainText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

// "Náhľad odoslania" in the main window and the history window's address
// pane: what "Odoslať" would give each marked clock and what that changes
// against what it holds, before anything is sent.
class TestSendPreviewFromWindow : public QObject
{
    Q_OBJECT

private:
    static constexpr int kHangGuardMs = 60000;

    // The open preview's clocks, "address|gets|holds" each with its change
    // lines under it (indented), and its counts, "profile|count".
    static QStringList rowsOf(SendPreviewForm *form)
    {
        QStringList rows;
        QTreeWidget *tree = form->clockTree();
        for (int at = 0; at < tree->topLevelItemCount(); ++at) {
            const QTreeWidgetItem *item = tree->topLevelItem(at);
            rows << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
            for (int line = 0; line < item->childCount(); ++line)
                rows << QStringLiteral("  ") + item->child(line)->text(0);
        }
        return rows;
    }
    // Only the clocks, "address|gets|holds".
    static QStringList clocksOf(SendPreviewForm *form)
    {
        QStringList rows;
        QTreeWidget *tree = form->clockTree();
        for (int at = 0; at < tree->topLevelItemCount(); ++at) {
            const QTreeWidgetItem *item = tree->topLevelItem(at);
            rows << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
        }
        return rows;
    }
    static QStringList countsOf(SendPreviewForm *form)
    {
        QStringList counts;
        QTableWidget *table = form->countTable();
        for (int row = 0; row < table->rowCount(); ++row)
            counts << table->item(row, 0)->text() + u'|' + table->item(row, 1)->text();
        return counts;
    }

    // Waits for the preview that the action opens and for what it reads
    // off the window's thread; none when it opens none.
    static SendPreviewForm *openedPreview(MainFormHarness &h)
    {
        const auto shown = [&h] {
            auto *form = h.main()->findChild<SendPreviewForm *>();
            return form != nullptr && form->isVisible() && !form->isReading() ? form : nullptr;
        };
        if (!QTest::qWaitFor([&] { return shown() != nullptr; }, kHangGuardMs))
            return nullptr;
        return shown();
    }

    // A plan file that gives Profil 3 the profile 9 today, whatever the day
    // (a holiday does not count); none; or one that cannot be read.
    static bool writePlan(const QString &folder, const QString &plan)
    {
        const QString path = FolderFiles(folder).plan();
        if (plan == QLatin1String("none"))
            return !QFile::exists(path);
        if (plan == QLatin1String("broken"))
            return TextFile::write(path, {"[Plan]", "this is no key"}).ok();
        const char *const weekdays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
        return TextFile::write(path,
                               {"[Plan]", "Holidays=0",
                                QStringLiteral("[%1]").arg(weekdays[QDate::currentDate().dayOfWeek() - 1]),
                                "3=9"})
            .ok();
    }

    // The send of the preview's choice `choice`, run to its end.
    static void runSend(MainFormHarness &h, int choice)
    {
        TViewForm *viewer = h.windows->viewForm();
        TransferHost *host = h.main()->transferHost();
        QSignalSpy finished(host, &TransferHost::runFinished);
        const auto closer = QObject::connect(host, &TransferHost::runFinished, viewer,
                                             [viewer] { QTimer::singleShot(0, viewer, &QWidget::close); });
        const char *const actions[] = {"ActVysli", "ActNeaktualne", "ActPodlaPlanu"};
        h.main()->findChild<QAction *>(actions[choice])->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kHangGuardMs);
        QTRY_VERIFY(!viewer->isVisible());
        QObject::disconnect(closer);
    }

    // Chooses the send at `index` of the preview's choice, as a person
    // does: its label's access key and the arrow keys, or a click on the
    // box and one on the send in its list.
    static void choose(SendPreviewForm *form, int index, const QString &how)
    {
        QComboBox *box = form->choiceBox();
        if (how == QLatin1String("keys")) {
            auto *label = form->findChild<QLabel *>("OdoslanieLabel");
            QVERIFY(label);
            QTest::keySequence(form, QKeySequence::mnemonic(label->text()));
            QTRY_VERIFY(box->hasFocus());
            // To the top, then down to the send, without waiting between:
            // what the sends passed bring is dropped.
            QTest::keyClick(box, Qt::Key_Home);
            for (int at = 0; at < index; ++at)
                QTest::keyClick(box, Qt::Key_Down);
        } else {
            QTest::mouseClick(box, Qt::LeftButton);
            QAbstractItemView *list = box->view();
            QTRY_VERIFY(list->isVisible());
            // The pointer goes to the send, and a click there.
            const QPoint send = list->visualRect(box->model()->index(index, 0)).center();
            QTest::mouseMove(list->viewport(), send);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, send);
            QTRY_VERIFY(!list->isVisible());
        }
        QCOMPARE(box->currentIndex(), index);
    }

private slots:
    void showsWhatASendWouldChange()
    {
        LoopbackClocks clocks;
        // 127.0.0.4 does not answer.
        QVERIFY(clocks.listen({"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.5"}));
        MainFormHarness h;
        QVERIFY(TransferFixture::makeFolder(h.folder(), clocks.port(),
                                            {{"1", "127.0.0.1-2", "Hala", "Profil 1", ""},
                                             {"1", "127.0.0.3", "Sklad", "Profil 2", ""},
                                             {"1", "127.0.0.4", "Dvor", "Profil 1", ""},
                                             {"1", "127.0.0.5", "Vrátnica", "Profil 3", ""},
                                             {"", "127.0.0.6", "Nikdy", "Profil 1", ""}}));
        const FolderFiles folder(h.folder());
        QVERIFY(ProfileFile::write(folder.profile(1), profileWith({{"07:00", 10}, {"12:30", 30}}, 5)));
        QVERIFY(h.startSending());
        const TextTable t = TextTable::load(h.file("TikvoraText.ini"));
        h.sendMarked(kHangGuardMs);
        QTRY_VERIFY(h.main()->rowStatesSettled());
        QCOMPARE(clocks.total(), 4);
        // 127.0.0.3 took its profile before the ledger kept what it delivered.
        {
            const LedgerStranger earlier(folder.ledger());
            QVERIFY(earlier.exec("DELETE FROM deliveries WHERE fingerprint ="
                                 " (SELECT delivered_fingerprint FROM clocks WHERE address = '127.0.0.3')"));
        }
        // Profile 1 then moves its second break, gains a shift change and a louder siren.
        QVERIFY(ProfileFile::write(folder.profile(1),
                                   profileWith({{"07:00", 10}, {"12:45", 30}, {"14:00", 0}}, 7)));

        // A click on the tool bar's button, as a person does.
        auto *toolBar = h.main()->findChild<QToolBar *>("ToolBar");
        QWidget *button = toolBar->widgetForAction(h.main()->findChild<QAction *>("ActNahlad"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        SendPreviewForm *form = openedPreview(h);
        QVERIFY(form);
        const QStringList rows = rowsOf(form);
        QVERIFY2(rows.size() == 11, qPrintable(rows.join('\n')));
        const QString moved = "  " + t.entry(PreviewMoved) + ' ';
        const QString added = "  " + t.entry(PreviewAdded) + ' ';
        const QString changed = "  " + t.entry(PreviewChanged) + ' ';
        for (const int at : {0, 4}) {
            QCOMPARE(rows.at(at), QString("127.0.0.%1|Profil 1|Profil 1").arg(at == 0 ? 1 : 2));
            QVERIFY2(rows.at(at + 1).startsWith(moved) && rows.at(at + 1).contains("12:30") &&
                         rows.at(at + 1).contains("12:45"),
                     qPrintable(rows.at(at + 1)));
            QVERIFY2(rows.at(at + 2).startsWith(added) && rows.at(at + 2).contains("14:00"),
                     qPrintable(rows.at(at + 2)));
            QVERIFY2(rows.at(at + 3).startsWith(changed) && rows.at(at + 3).endsWith(" 7"),
                     qPrintable(rows.at(at + 3)));
        }
        QCOMPARE(rows.mid(8),
                 (QStringList {"127.0.0.3|Profil 2|" + t.entry(PreviewHeldUnknown).arg("Profil 2"),
                               "127.0.0.4|Profil 1|" + t.entry(PreviewHeldNothing),
                               "127.0.0.5|Profil 3|" + t.entry(PreviewNoChange).arg("Profil 3")}));
        QCOMPARE(countsOf(form), (QStringList {"Profil 1|3", "Profil 2|1", "Profil 3|1"}));
        QVERIFY(!form->nothingLabel()->isVisibleTo(form));
        // Nothing was sent, nothing written.
        QCOMPARE(clocks.total(), 4);
        QTest::mouseClick(form->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(h.main()->findChild<SendPreviewForm *>() == nullptr);

        // From the Zoznam menu, with the clock that holds what it would get
        // marked alone: no change under it.
        h.main()->ActZrusExecute();
        h.main()->grid()->setCurrentRowQuietly(4);
        h.main()->ActMarkSelectedExecute();
        QMenu *list = h.main()->findChild<QMenu *>("Zoznam1");
        QAction *preview = h.main()->findChild<QAction *>("ActNahlad");
        QVERIFY(list->actions().contains(preview));
        list->popup(h.main()->mapToGlobal(QPoint(0, 0)));
        QTRY_VERIFY(list->isVisible());
        QTest::mouseClick(list, Qt::LeftButton, {}, list->actionGeometry(preview).center());
        form = openedPreview(h);
        QVERIFY(form);
        QCOMPARE(rowsOf(form),
                 (QStringList {"127.0.0.5|Profil 3|" + t.entry(PreviewNoChange).arg("Profil 3")}));
        QCOMPARE(countsOf(form), (QStringList {"Profil 3|1"}));
        form->close();
        QTRY_VERIFY(h.main()->findChild<SendPreviewForm *>() == nullptr);

        // Nothing marked: the preview says that nothing would be sent.
        h.main()->ActZrusExecute();
        QTest::mouseClick(button, Qt::LeftButton);
        form = openedPreview(h);
        QVERIFY(form);
        QCOMPARE(rowsOf(form), QStringList());
        QVERIFY(form->nothingLabel()->isVisibleTo(form));
        QCOMPARE(form->nothingLabel()->text(), t.entry(PreviewNothingToSend));
        form->close();
        QTRY_VERIFY(h.main()->findChild<SendPreviewForm *>() == nullptr);
        QCOMPARE(clocks.total(), 4);

        // The history window's address pane: what the chosen address would
        // get, marked or not, and what that changes.
        const QList<std::pair<int, QStringList>> panes {
            {1,
             {t.entry(PreviewWouldGet).arg("Profil 1 (" + t.entry(PreviewHeldLine).arg("Profil 1") + ')'),
              t.entry(PreviewMoved), t.entry(PreviewAdded), t.entry(PreviewChanged)}},
            {3,
             {t.entry(PreviewWouldGet)
                  .arg("Profil 1 (" + t.entry(PreviewHeldLine).arg(t.entry(PreviewHeldNothing)) + ')')}},
            {4,
             {t.entry(PreviewWouldGet)
                  .arg("Profil 3 (" + t.entry(PreviewHeldLine).arg(t.entry(PreviewNoChange).arg("Profil 3")) +
                       ')')}},
        };
        for (const auto &[row, lines] : panes) {
            h.main()->grid()->setCurrentRowQuietly(row);
            QStringList shown;
            h.onNextDialog([&shown](QDialog *dialog) {
                const auto closeWindow = qScopeGuard([dialog] { dialog->close(); });
                auto *history = qobject_cast<HistoryForm *>(dialog);
                QVERIFY(history);
                QTRY_VERIFY(!history->previewLabel()->text().isEmpty());
                shown = history->previewLabel()->text().split(u'\n');
            });
            h.main()->findChild<QAction *>("ActHistoria")->trigger();
            QVERIFY(h.handled);
            QVERIFY2(shown.size() == lines.size(), qPrintable(shown.join('\n')));
            QCOMPARE(shown.first(), lines.first());
            for (qsizetype at = 1; at < lines.size(); ++at)
                QVERIFY2(shown.at(at).startsWith(lines.at(at) + ' '), qPrintable(shown.at(at)));
        }
    }

    // The preview offers each send under its menu caption, "Odoslať" at
    // first, and shows what the chosen one would take: the marked rows as
    // they are, the clocks that are not up to date (each its profile of
    // the day by the plan, where there is one), or the plan's rows with
    // their profiles of the day. The send itself then contacts exactly the
    // clocks it showed.
    void previewsTheChosenSend_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("plan");
        // "address|gets|holds": "=" holds what it would get, "-" nothing, else what it holds.
        QTest::addColumn<QStringList>("clocks");
        const QStringList marked {"127.0.0.1|Profil 1|=", "127.0.0.3|Profil 3|="};
        const QStringList byPlan {"127.0.0.2|Profil 2|-", "127.0.0.3|Profil 9|Profil 3"};
        const QStringList neverSent {"127.0.0.2|Profil 2|-"};
        struct Case
        {
            const char *name;
            int choice;
            QString how;
            QString plan;
            QStringList clocks;
        };
        const QList<Case> cases {
            {"marked, by a click", 0, "click", "today", marked},
            {"marked, by the keyboard", 0, "keys", "today", marked},
            {"out-of-date, by the keyboard", 1, "keys", "today", byPlan},
            {"out-of-date, by a click, no plan", 1, "click", "none", neverSent},
            {"by the plan, by a click", 2, "click", "today", byPlan},
            {"by the plan, by the keyboard", 2, "keys", "today", byPlan},
            // No plan file: the plan changes nothing, and its send takes
            // the clocks that do not hold their own profiles.
            {"by the plan, no plan", 2, "keys", "none", neverSent},
        };
        for (const Case &each : cases)
            QTest::newRow(each.name) << each.choice << each.how << each.plan << each.clocks;
    }
    void previewsTheChosenSend()
    {
        QFETCH(int, choice);
        QFETCH(QString, how);
        QFETCH(QString, plan);
        QFETCH(QStringList, clocks);
        LoopbackClocks simulated;
        QVERIFY(simulated.listen({"127.0.0.1", "127.0.0.2", "127.0.0.3"}));
        MainFormHarness h;
        QVERIFY(TransferFixture::makeFolder(h.folder(), simulated.port(),
                                            {{"1", "127.0.0.1", "Hala", "Profil 1", ""},
                                             {"", "127.0.0.2", "Sklad", "Profil 2", ""},
                                             {"1", "127.0.0.3", "Dvor", "Profil 3", ""}}));
        QVERIFY(h.startSending());
        const TextTable t = TextTable::load(h.file("TikvoraText.ini"));
        h.sendMarked(kHangGuardMs);
        QTRY_COMPARE(simulated.total(), 2);
        QVERIFY(writePlan(h.folder(), plan));
        QTRY_VERIFY(h.main()->rowStatesSettled());

        h.main()->findChild<QAction *>("ActNahlad")->trigger();
        SendPreviewForm *form = openedPreview(h);
        QVERIFY(form);
        QComboBox *box = form->choiceBox();
        QStringList offered;
        for (int at = 0; at < box->count(); ++at)
            offered << box->itemText(at);
        QCOMPARE(offered,
                 (QStringList {PlainText::commandName(t.entry(SendCaption)),
                               PlainText::commandName(t.entry(SendNeededAction)),
                               PlainText::commandName(t.entry(SendPlanCaption))}));
        QCOMPARE(box->currentIndex(), 0);
        // Another send first, then the one of the case.
        choose(form, (choice + 1) % 3, how);
        QTRY_VERIFY(!form->isReading());
        choose(form, choice, how);
        QTRY_VERIFY_WITH_TIMEOUT(!form->isReading(), kHangGuardMs);

        QStringList expected;
        QSet<QString> addresses;
        for (const QString &clock : std::as_const(clocks)) {
            const QStringList cells = clock.split(u'|');
            const QString held = cells.at(2) == QLatin1String("=") ? t.entry(PreviewNoChange).arg(cells.at(1))
                : cells.at(2) == QLatin1String("-")                ? t.entry(PreviewHeldNothing)
                                                                   : cells.at(2);
            expected << cells.at(0) + u'|' + cells.at(1) + u'|' + held;
            addresses.insert(cells.at(0));
        }
        QCOMPARE(clocksOf(form), expected);
        QVERIFY(!form->nothingLabel()->isVisibleTo(form));
        if (choice == 2) {
            // The command line's preview of the send by the plan, of the same folder.
            const CliProcess::Run run = CliProcess::run({"send", "--plan", "--dry-run", "--dir", h.folder()});
            QCOMPARE(run.exitCode, 0);
            const QString heldLine = t.entry(PreviewHeldLine);
            QStringList printed;
            for (const QString &line : run.out.split(u'\n')) {
                if (line.contains(QStringLiteral("  ") + heldLine.section(QStringLiteral("%1"), 0, 0)))
                    printed << line;
            }
            QStringList shown;
            for (const QString &row : clocksOf(form)) {
                const QStringList cells = row.split(u'|');
                shown << cells.at(0) + QStringLiteral("  ") + cells.at(1) + QStringLiteral("  ") +
                        heldLine.arg(cells.at(2));
            }
            QVERIFY2(printed == shown, qPrintable(run.out));
        }
        QCOMPARE(h.errors, QStringList());
        QTRY_COMPARE(simulated.total(), 2);
        QTest::mouseClick(form->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(h.main()->findChild<SendPreviewForm *>() == nullptr);

        // The send takes the clocks it showed, with the profiles it showed.
        simulated.clearReceived();
        runSend(h, choice);
        QTRY_COMPARE(simulated.total(), 2 + addresses.size());
        QSet<QString> contacted;
        for (const auto &[address, bytes] : simulated.received())
            contacted.insert(address);
        QCOMPARE(contacted, addresses);
        for (const QString &clock : std::as_const(clocks)) {
            const QStringList cells = clock.split(u'|');
            QCOMPARE(simulated.lastBytes(cells.at(0)),
                     TransferFixture::bytesOf(t.profileNumber(cells.at(1))));
        }
    }

    // A plan file that cannot be read: the plan's choice says so in the
    // window, as the send by the plan says it, and nothing else waits on
    // it; a read of a send chosen before, held up by another program's hold
    // on the ledger, is dropped when it comes.
    void aPlanThatCannotBeReadIsSaidInTheWindow()
    {
        MainFormHarness h;
        QVERIFY(TransferFixture::makeFolder(h.folder(), 1, {{"1", "10.1.0.0", "hala", "Profil 1", ""}}));
        QVERIFY(LedgerFixture::addDeliveries(h.folder(), 1, 0, 1));
        QVERIFY(writePlan(h.folder(), "broken"));
        QVERIFY(h.start());
        QTRY_VERIFY(h.main()->rowStatesSettled());
        // What the send by the plan says.
        h.main()->findChild<QAction *>("ActPodlaPlanu")->trigger();
        QCOMPARE(h.errors.size(), 1);
        const QString why = h.errors.takeFirst();
        QVERIFY2(why.startsWith(h.main()->texts().entry(PlanReadFailed) + u'\n'), qPrintable(why));

        auto holder =
            std::make_unique<LedgerStranger>(FolderFiles(h.folder()).ledger(), QStringLiteral("holder"));
        QVERIFY(holder->exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
        QVERIFY(holder->exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(holder->exec(QStringLiteral("UPDATE clocks SET last_run = last_run")));
        h.main()->findChild<QAction *>("ActNahlad")->trigger();
        SendPreviewForm *form = nullptr;
        QTRY_VERIFY((form = h.main()->findChild<SendPreviewForm *>()) != nullptr && form->isVisible());
        QVERIFY(form->isReading());
        QCOMPARE(form->nothingLabel()->text(), h.main()->texts().entry(PreviewReading));
        choose(form, 2, "keys");
        QVERIFY(!form->isReading());
        QCOMPARE(form->nothingLabel()->text(), why);
        QVERIFY(form->nothingLabel()->isVisibleTo(form));
        QCOMPARE(form->clockTree()->topLevelItemCount(), 0);
        QVERIFY(form->choiceBox()->isEnabled());

        // The marked rows' read comes once the ledger is let go: dropped.
        holder.reset();
        QTRY_COMPARE_WITH_TIMEOUT(form->readsUnderWay(), 0, kHangGuardMs);
        QCoreApplication::processEvents();
        QCOMPARE(form->nothingLabel()->text(), why);
        QCOMPARE(form->clockTree()->topLevelItemCount(), 0);
        QCOMPARE(h.errors, QStringList());

        // "Odoslať" again: the marked row.
        choose(form, 0, "click");
        QTRY_VERIFY_WITH_TIMEOUT(!form->isReading(), kHangGuardMs);
        QCOMPARE(clocksOf(form).size(), 1);
        QVERIFY(clocksOf(form).first().startsWith("10.1.0.0|Profil 1|"));
        form->close();
    }
};

QTEST_MAIN(TestSendPreviewFromWindow)
#include "TestSendPreviewFromWindow.moc"
