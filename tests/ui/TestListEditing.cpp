#include "MainFormHarness.h"

#include "devices/ui/DeviceGrid.h"
#include "devices/ui/VlozForm.h"
#include "texts/TextEntry.h"

#include "TestFiles.h"

#include <QComboBox>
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
    static QPoint cellCentre(MainFormHarness &h, int column, int listRow)
    {
        DeviceGrid *grid = h.main()->grid();
        return grid->visualRect(grid->model()->index(listRow - 1, column)).center();
    }
    static void clickCell(MainFormHarness &h, int column, int listRow, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(h.main()->grid()->viewport(), Qt::LeftButton, modifiers,
                          cellCentre(h, column, listRow));
    }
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

private slots:
    // A new clock has never been sent: its status starts empty, whatever
    // the row it was added below says.
    void newRowStartsWithoutAStatus()
    {
        MainFormHarness h;
        h.writeTexts();
        h.writeList(3);
        QVERIFY(h.start());
        clickCell(h, DeviceList::AddressColumn, 2);
        typeRecord(h, QStringLiteral("10.0.0.20"), QStringLiteral("new"));
        clickToolButton(h, "ActPridat");
        QVERIFY(h.handled);
        QCOMPARE(h.list().rows(), 5);
        QCOMPARE(h.rowCells(3), (QStringList {"", "10.0.0.20", "new", "Profil 1", ""}));
        QCOMPARE(h.list().cell(DeviceList::StatusColumn, 2), QStringLiteral("stav 2"));
    }
};

QTEST_MAIN(TestListEditing)
#include "TestListEditing.moc"
