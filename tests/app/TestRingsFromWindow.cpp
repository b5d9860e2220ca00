#include "support/MainFormHarness.h"

#include "app/ViewForm.h"
#include "platform/FolderFiles.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "rings/ui/RingsForm.h"
#include "texts/TextEntry.h"
#include "transfer/TransferHost.h"

#include "support/HeldPause.h"
#include "support/LedgerStranger.h"
#include "support/LoopbackClocks.h"
#include "support/ScheduleProfile.h"
#include "support/TransferFixture.h"

#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

// "Kedy zvoní" opened from the Zoznam menu: under the timelines, the clocks
// that would ring otherwise than they should, by what the ledger says they
// hold.
class TestRingsFromWindow : public QObject
{
    Q_OBJECT

private:
    static constexpr int kHangGuardMs = 60000;

private slots:
    void listsTheClocksThatRingOtherwise()
    {
        LoopbackClocks clocks;
        // 127.0.0.4 does not answer: it is never delivered to.
        QVERIFY(clocks.listen({"127.0.0.1", "127.0.0.3", "127.0.0.5"}));
        MainFormHarness h;
        QVERIFY(TransferFixture::makeFolder(h.folder(), clocks.port(),
                                            {{"1", "127.0.0.1", "Hala", "Profil 1", ""},
                                             {"1", "127.0.0.3", "Sklad", "Profil 2", ""},
                                             {"1", "127.0.0.4", "Dvor", "Profil 1", ""},
                                             {"1", "127.0.0.5", "Vrátnica", "Profil 3", ""}}));
        const FolderFiles folder(h.folder());
        QVERIFY(ProfileFile::write(folder.profile(1), profileWith({{"07:00", 10}, {"12:30", 30}})));
        QVERIFY(h.startSending());
        const TextTable t = TextTable::load(h.file("TikvoraText.ini"));

        h.sendMarked(kHangGuardMs);
        if (QTest::currentTestFailed())
            return;
        {
            // 127.0.0.3 took its profile before the ledger kept what it delivered.
            const LedgerStranger earlier(folder.ledger());
            QVERIFY(earlier.exec("DELETE FROM deliveries WHERE fingerprint ="
                                 " (SELECT delivered_fingerprint FROM clocks WHERE address = '127.0.0.3')"));
        }
        // Profile 1 then moves its second break: 127.0.0.1 still rings it at 12:30.
        QVERIFY(ProfileFile::write(folder.profile(1), profileWith({{"07:00", 10}, {"12:45", 30}})));

        // The window is modal: its list is read while it is open, once what
        // the clocks hold has come in.
        QStringList lines;
        bool read = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, h.main(), [&] {
            auto *form = h.main()->findChild<RingsForm *>();
            if (form == nullptr || !form->isVisible())
                return;
            watch.stop();
            read = QTest::qWaitFor([form] { return form->heldRead(); }, kHangGuardMs);
            for (int row = 0; row < form->flaggedList()->count(); ++row)
                lines << form->flaggedList()->item(row)->text();
            form->close();
        });
        watch.start(0);
        QMenu *list = h.main()->findChild<QMenu *>("Zoznam1");
        QAction *rings = h.main()->findChild<QAction *>("ActKedyZvoni");
        QVERIFY(list->actions().contains(rings));
        list->popup(h.main()->mapToGlobal(QPoint(0, 0)));
        QTRY_VERIFY(list->isVisible());
        QTest::mouseClick(list, Qt::LeftButton, {}, list->actionGeometry(rings).center());
        QVERIFY(read);
        QCOMPARE(lines.size(), 2);
        const QString start = t.entry(RingsFlaggedLine).arg("127.0.0.1", "Hala", "Profil 1", "Profil 1", "");
        QVERIFY2(lines.at(0).startsWith(start) && lines.at(0).contains(QStringLiteral("12:30 break-start")) &&
                     lines.at(0).contains(QStringLiteral("→ 12:45 break-start")),
                 qPrintable(lines.join('\n')));
        QCOMPARE(lines.at(1), t.entry(RingsFlaggedOthers).arg(1).arg(1));
    }
};

QTEST_MAIN(TestRingsFromWindow)
#include "TestRingsFromWindow.moc"
