#include "devices/DeviceList.h"
#include "platform/FolderFiles.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "rings/ui/RingsForm.h"
#include "texts/TextEntry.h"
#include "widgets/DayTimeline.h"
#include "widgets/FileDialogs.h"

#include "support/PdfPages.h"
#include "support/ScheduleProfile.h"
#include "support/TestFiles.h"
#include "support/TransferFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// "Kedy zvoní" as the operator uses it: a day picked by typing, one
// timeline per hall, and the PDF for the notice board.
class TestRingsForm : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    TextTable m_texts = TransferFixture::texts();
    DeviceList m_list;

    static QStringList hallLines(const RingsForm &form)
    {
        QStringList lines;
        for (const QLabel *label : form.findChild<QWidget *>("RingsHalls")->findChildren<QLabel *>())
            lines << label->text();
        return lines;
    }

private slots:
    void initTestCase()
    {
        // Two halls of profile 1 and 2; the store of profile 3 rings never.
        // On Saturdays hall 2 is silent (profile 3).
        QVERIFY(TransferFixture::makeFolder(m_folder.path(), 1,
                                            {{"1", "192.168.1.10-12", "Hala 1", m_texts.profileName(1), ""},
                                             {"", "192.168.1.20", "Hala 2", m_texts.profileName(2), ""},
                                             {"", "192.168.1.30", "Sklad", m_texts.profileName(3), ""}}));
        const FolderFiles files(m_folder.path());
        QVERIFY(ProfileFile::write(files.profile(1), profileWith({{"07:00", 10}, {"14:00", 0}})));
        QVERIFY(ProfileFile::write(files.profile(2), profileWith({{"07:00", 10}})));
        QVERIFY(TestFiles::writeBytes(files.plan(), "[Saturday]\r\n2=3\r\n"));
        QVERIFY(m_list.loadExisting(files.list(), m_texts).ok());
    }
    void cleanup() { FileDialogs::setHandler({}); }

    void showsTheDayThatIsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("halls");
        QTest::newRow("a Friday") << "8. 1. 2027"
                                  << QStringList {m_texts.entry(RingsHallLine).arg("Hala 1").arg(3).arg(3),
                                                  m_texts.entry(RingsHallLine).arg("Hala 2").arg(1).arg(2)};
        QTest::newRow("a Saturday, hall 2 silent")
            << "9. 1. 2027" << QStringList {m_texts.entry(RingsHallLine).arg("Hala 1").arg(3).arg(3)};
    }
    void showsTheDayThatIsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, halls);
        RingsForm form(m_folder.path(), m_list, m_texts);
        QVERIFY(form.load().ok());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *day = form.findChild<QDateEdit *>("RingsDay");
        // A click into the day, then each part typed with Tab between them.
        QLineEdit *edit = day->findChild<QLineEdit *>();
        QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        const QStringList parts = typed.split(QStringLiteral(". "));
        for (qsizetype at = 0; at < parts.size(); ++at) {
            if (at > 0)
                QTest::keyClick(day, Qt::Key_Tab);
            QTest::keyClicks(day, parts.at(at));
        }
        QTest::keyClick(day, Qt::Key_Enter);
        QVERIFY(form.isVisible()); // Enter shows the day, and neither prints nor closes
        QCOMPARE(day->date(), QDate::fromString(typed, "d. M. yyyy"));
        QCOMPARE(hallLines(form), halls);
        QCOMPARE(form.findChild<QWidget *>("RingsHalls")->findChildren<DayTimeline *>().size(), halls.size());
        // Its close button speaks the interface's words, not Qt's.
        const auto *buttons = form.findChild<QDialogButtonBox *>();
        QCOMPARE(buttons->button(QDialogButtonBox::Close)->text(), m_texts.entry(HistoryClose));
    }

    // A day's PDF has a page per hall; the week's one per hall that rings
    // on any of its days.
    void savesAPdfForTheNoticeBoard_data()
    {
        QTest::addColumn<bool>("week");
        QTest::addColumn<int>("pages");
        QTest::newRow("the day") << false << 2;
        QTest::newRow("the week") << true << 2;
    }
    void savesAPdfForTheNoticeBoard()
    {
        QFETCH(bool, week);
        QFETCH(int, pages);
        RingsForm form(m_folder.path(), m_list, m_texts);
        QVERIFY(form.load().ok());
        form.showDay(QDate(2027, 1, 8));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (week)
            QTest::mouseClick(form.findChild<QCheckBox *>("RingsWeek"), Qt::LeftButton);
        const QString path = QDir(m_folder.path()).filePath(QStringLiteral("rings.pdf"));
        QString suggested;
        QString title;
        FileDialogs::setHandler([&](QWidget *, FileDialogs::Purpose, const QString &shownTitle,
                                    const QString &, const QString &name) {
            title = shownTitle;
            suggested = name;
            return path;
        });
        QTest::mouseClick(form.findChild<QPushButton *>("RingsPdf"), Qt::LeftButton);
        QCOMPARE(suggested, QStringLiteral("2027-01-08.pdf"));
        // The chooser is titled with the button's words, its access key's
        // "&" not among them.
        QCOMPARE(title, QString(m_texts.entry(RingsPdfButton)).remove(u'&'));
        QCOMPARE(pdfPages(path), pages);
        // The picture of a printed page in the documents is drawn from this file.
        if (const QString keep = qEnvironmentVariable("TIKVORA_KEEP_RINGS_PDF"); !keep.isEmpty() && !week)
            QVERIFY(QFile::copy(path, keep));
        // Hall 2 rings with hall 1 at 07:00 and 07:10: a day has three rings,
        // its week seven times as many.
        QCOMPARE(form.printedRings().size(), week ? 7 * 3 : 3);
    }
};

QTEST_MAIN(TestRingsForm)
#include "TestRingsForm.moc"
