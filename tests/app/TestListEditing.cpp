#include "support/MainFormHarness.h"

#include "devices/ui/DeviceGrid.h"
#include "devices/ui/VlozForm.h"
#include "texts/TextEntry.h"

#include "support/TestFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

using TestFiles::readBytes;

// The device list edited from the main window as an operator does it: rows
// clicked, tool buttons pressed, the record dialog typed into.
class TestListEditing : public QObject
{
    Q_OBJECT

private:
    static void clickToolButton(MainFormHarness &h, const char *actionName)
    {
        auto *bar = h.main()->findChild<QToolBar *>(QStringLiteral("ToolBar"));
        QVERIFY(bar);
        auto *act = h.main()->findChild<QAction *>(QLatin1String(actionName));
        QVERIFY(act);
        QWidget *button = bar->widgetForAction(act);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Types the record into the dialog when it shows and clicks OK.
    static void typeRecord(MainFormHarness &h, const QString &address, const QString &description)
    {
        h.onNextDialog([=](QDialog *dialog) {
            auto *vloz = qobject_cast<TVlozForm *>(dialog);
            QVERIFY(vloz);
            vloz->addressEdit()->selectAll();
            QTest::keyClicks(vloz->addressEdit(), address);
            vloz->descriptionEdit()->selectAll();
            QTest::keyClicks(vloz->descriptionEdit(), description);
            QTest::mouseClick(vloz->okButton(), Qt::LeftButton);
        });
    }

    // The list as List.txt holds it now, row by row below the header.
    static QList<QStringList> rowsOnDisk(MainFormHarness &h)
    {
        DeviceList saved;
        if (auto loaded = saved.load(h.file("List.txt"), TextTable::load(h.file("TikvoraText.ini"))); !loaded)
            return {{loaded.error().message}};
        return MainFormHarness::rowsOf(saved);
    }

private slots:
    // A new clock has never been sent: its status starts empty, whatever
    // the row it was added below says.
    void newRowStartsWithoutAStatus()
    {
        MainFormHarness h;
        h.writeTexts();
        h.writeList(3);
        QVERIFY(h.start());
        h.clickCell(DeviceList::AddressColumn, 2);
        typeRecord(h, QStringLiteral("10.0.0.20"), QStringLiteral("new"));
        clickToolButton(h, "ActPridat");
        QVERIFY(h.handled);
        QCOMPARE(h.list().rows(), 5);
        QCOMPARE(h.rowCells(3), (QStringList {"", "10.0.0.20", "new", "Profil 1", ""}));
        QCOMPARE(h.list().cell(DeviceList::StatusColumn, 2), QStringLiteral("stav 2"));
    }

    // Rows selected with a Shift-click all go with one removal, marks
    // untouched.
    void removeTakesEverySelectedRow()
    {
        MainFormHarness h;
        h.writeTexts();
        h.writeList(6, "1");
        QVERIFY(h.start());
        h.clickCell(DeviceList::AddressColumn, 2);
        h.clickCell(DeviceList::AddressColumn, 4, Qt::ShiftModifier);
        clickToolButton(h, "ActPrec");
        QCOMPARE(h.questions.size(), 1);
        QStringList addresses;
        QStringList marks;
        for (int row = 1; row < h.list().rows(); ++row) {
            addresses << h.list().cell(DeviceList::AddressColumn, row);
            marks << h.list().cell(DeviceList::MarkColumn, row);
        }
        QCOMPARE(addresses, (QStringList {"10.0.0.1", "10.0.0.5", "10.0.0.6"}));
        QCOMPARE(marks, (QStringList {"1", "1", "1"}));
        QCOMPARE(h.main()->grid()->currentListRow(), 2);
        QTRY_COMPARE(rowsOnDisk(h), MainFormHarness::rowsOf(h.list()));
    }

    // Each edit reaches List.txt at once, not only when the window closes:
    // a crash or a power cut loses nothing, and the command line reads
    // what the window shows.
    void everyEditIsSavedAtOnce_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("add") << "add";
        QTest::newRow("edit") << "edit";
        QTest::newRow("remove") << "remove";
        QTest::newRow("mark") << "mark";
        QTest::newRow("add in a folder without a list") << "first add";
    }
    void everyEditIsSavedAtOnce()
    {
        QFETCH(QString, edit);
        MainFormHarness h;
        h.writeTexts();
        if (edit != "first add")
            h.writeList(3);
        QVERIFY(h.start());
        const QList<QStringList> before = MainFormHarness::rowsOf(h.list());
        if (edit == "first add")
            QVERIFY(!QFileInfo::exists(h.file("List.txt")));
        h.clickCell(DeviceList::AddressColumn, 2 - int(edit == "first add"));
        if (edit == "add" || edit == "first add") {
            typeRecord(h, QStringLiteral("10.0.0.20"), QStringLiteral("new"));
            clickToolButton(h, "ActPridat");
        } else if (edit == "edit") {
            typeRecord(h, QStringLiteral("10.0.0.22"), QStringLiteral("moved"));
            clickToolButton(h, "ActUpravit");
        } else if (edit == "remove") {
            clickToolButton(h, "ActPrec");
        } else {
            h.clickCell(DeviceList::MarkColumn, 3);
        }
        QVERIFY(MainFormHarness::rowsOf(h.list()) != before);
        QTRY_COMPARE(rowsOnDisk(h), MainFormHarness::rowsOf(h.list()));
        QVERIFY(h.errors.isEmpty());
    }

    // A list that cannot be written is said in the status bar, with the
    // reason; the edit stays in the window, and no box interrupts the work.
    void aSaveThatFailsIsSaidInTheStatusBar()
    {
        MainFormHarness h;
        h.writeTexts();
        h.writeList(3);
        QVERIFY(h.start());
        QVERIFY(QFile::remove(h.file("List.txt")));
        QVERIFY(QDir(h.folder()).mkdir("List.txt"));
        h.clickCell(DeviceList::MarkColumn, 2);
        QCOMPARE(h.list().cell(DeviceList::MarkColumn, 2), QStringLiteral("1"));
        const QString failed = TextTable::builtIn().entry(ListSaveFailed);
        QTRY_VERIFY2(h.main()->statusPanel(0)->text().startsWith(failed + u' '),
                     qPrintable(h.main()->statusPanel(0)->text()));
        QVERIFY(h.errors.isEmpty());
        QVERIFY(QDir(h.folder()).rmdir("List.txt"));
    }
};

QTEST_MAIN(TestListEditing)
#include "TestListEditing.moc"
