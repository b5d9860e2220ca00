#include "support/MainFormHarness.h"

#include "app/ViewForm.h"
#include "devices/ui/DeviceGrid.h"
#include "ledger/ui/HistoryForm.h"
#include "ledger/ui/SendPreviewForm.h"
#include "platform/FolderFiles.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "texts/TextEntry.h"
#include "transfer/TransferHost.h"

#include "support/HeldPause.h"
#include "support/LedgerStranger.h"
#include "support/LoopbackClocks.h"
#include "support/ScheduleProfile.h"
#include "support/TransferFixture.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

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
    static QStringList countsOf(SendPreviewForm *form)
    {
        QStringList counts;
        QTableWidget *table = form->countTable();
        for (int row = 0; row < table->rowCount(); ++row)
            counts << table->item(row, 0)->text() + u'|' + table->item(row, 1)->text();
        return counts;
    }

    // Waits for the preview that the action opens, read off the window's
    // thread; none when it opens none.
    static SendPreviewForm *openedPreview(MainFormHarness &h)
    {
        const auto shown = [&h] {
            auto *form = h.main()->findChild<SendPreviewForm *>();
            return form != nullptr && form->isVisible() ? form : nullptr;
        };
        if (!QTest::qWaitFor([&] { return shown() != nullptr; }, kHangGuardMs))
            return nullptr;
        return shown();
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
             {t.entry(PreviewWouldGet).arg("Profil 1 (Profil 1)"), t.entry(PreviewMoved),
              t.entry(PreviewAdded), t.entry(PreviewChanged)}},
            {3, {t.entry(PreviewWouldGet).arg("Profil 1 (" + t.entry(PreviewHeldNothing) + ')')}},
            {4,
             {t.entry(PreviewWouldGet).arg("Profil 3 (" + t.entry(PreviewNoChange).arg("Profil 3") + ')')}},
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
};

QTEST_MAIN(TestSendPreviewFromWindow)
#include "TestSendPreviewFromWindow.moc"
