/*
 * Drives a real, shown grid of devices over a plain item model of 40 rows and checks what it
 * reports, what it selects and how it lays out its columns. Each test gets a fresh grid and
 * refilled model, and the grid's cell reports land in one shared list that the tests compare with
 * the clicks and keys they sent. The distinction being tested is between a plain click, which
 * reports a cell, and a key, shift-click, drag or quiet move, which only changes the current row
 * or the selection. The last test checks the mark cell's drawing rules without using the grid.
 */
#include "devices/ui/DeviceGrid.h"
#include "devices/ui/MarkCellDelegate.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using Report = QPair<int, int>; // column, list row

class TestDeviceGrid : public QObject
{
    Q_OBJECT

private:
    // Outlives each grid: a Qt view does not own its model, so deleting the grid leaves this one
    // to be refilled.
    QStandardItemModel m_model;
    DeviceGrid *m_grid = nullptr;
    QList<Report> m_reports;

    // List rows count from 1 and model rows from 0, so list row 3 is model row 2. The point is in
    // viewport coordinates, which is why mouse events go to the viewport and not to the grid; the
    // row must be scrolled into view for the point to hit it.
    QPoint cellCentre(int column, int listRow) const
    {
        return m_grid->visualRect(m_grid->model()->index(listRow - 1, column)).center();
    }
    void click(int column, int listRow, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, modifiers, cellCentre(column, listRow));
    }

private slots:
    void init()
    {
        m_model.clear();
        // Clearing the model also drops its columns, so the count is set again before the rows are
        // added.
        m_model.setColumnCount(DeviceGrid::kColumnCount);
        for (int row = 0; row < 40; ++row) {
            QList<QStandardItem *> items;
            for (int column = 0; column < DeviceGrid::kColumnCount; ++column)
                items << new QStandardItem(QStringLiteral("r%1c%2").arg(row + 1).arg(column));
            m_model.appendRow(items);
        }
        m_grid = new DeviceGrid;
        m_grid->setModel(&m_model);
        m_grid->resize(900, 300);
        m_grid->show();
        // The tests click at cell positions, which need a window that is laid out and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_grid));
        m_grid->setFocus();
        m_reports.clear();
        // Connected last, so that nothing emitted while the grid is set up counts as a report.
        connect(m_grid, &DeviceGrid::cellSelected, this,
                [this](int column, int row) { m_reports << Report(column, row); });
    }
    void cleanup()
    {
        delete m_grid;
        m_grid = nullptr;
    }

    void layoutOfTheGrid()
    {
        QCOMPARE(m_grid->rowHeight(0), DeviceGrid::kRowHeight);
        QCOMPARE(m_grid->horizontalHeader()->sectionResizeMode(2), QHeaderView::Fixed);
        QVERIFY(!m_grid->horizontalHeader()->sectionsMovable());
        QVERIFY(!m_grid->verticalHeader()->isVisible());
        QCOMPARE(m_grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(m_grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(m_grid->currentListRow(), 1);
    }

    void clickReportsTheClickedCellAlsoOnTheCurrentRow()
    {
        click(0, 1);
        // The same cell again: the current row does not change here, so a report tied to a change
        // of row would miss this click.
        click(0, 1);
        click(2, 3);
        click(4, 3);
        QCOMPARE(m_reports, (QList<Report> {{0, 1}, {0, 1}, {2, 3}, {4, 3}}));
        QCOMPARE(m_grid->currentListRow(), 3);
    }

    void doubleClickIsTwoClicks()
    {
        // A window system delivers a double-click as a click, then a double-click event.
        click(0, 2);
        QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, cellCentre(0, 2));
        QCOMPARE(m_reports.size(), 2);
        QCOMPARE(m_reports.last(), Report(0, 2));
    }

    // Moving the current row with the keys reports nothing: a move changes
    // no mark.
    void keysMoveWithoutReporting_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("landsOn");
        QTest::newRow("down") << 1 << int(Qt::Key_Down) << 2;
        QTest::newRow("up") << 5 << int(Qt::Key_Up) << 4;
        QTest::newRow("home") << 5 << int(Qt::Key_Home) << 1;
        QTest::newRow("end") << 5 << int(Qt::Key_End) << 40;
        QTest::newRow("left") << 3 << int(Qt::Key_Left) << 3;
        QTest::newRow("right") << 3 << int(Qt::Key_Right) << 3;
        QTest::newRow("letter") << 3 << int(Qt::Key_R) << 3;
        QTest::newRow("tab") << 3 << int(Qt::Key_Tab) << 3;
    }
    void keysMoveWithoutReporting()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, landsOn);
        // Must itself report nothing, or the check for an empty list below would fail before the
        // key is judged.
        m_grid->setCurrentRowQuietly(start);
        QTest::keyClick(m_grid, Qt::Key(key));
        QVERIFY(m_reports.isEmpty());
        QCOMPARE(m_grid->currentListRow(), landsOn);
    }

    // Space asks for the marks of the selected rows, with the current row.
    void spaceAsksForTheSelectedRows()
    {
        QSignalSpy toggled(m_grid, &DeviceGrid::marksToggled);
        click(1, 2);
        click(1, 4, Qt::ShiftModifier);
        QTest::keyClick(m_grid, Qt::Key_Space);
        QCOMPARE(toggled.size(), 1);
        // The shift-click on row 4 extends the selection from row 2, giving rows 2, 3 and 4, while
        // the current row stays at 2.
        QCOMPARE(toggled.first().at(0).value<QList<int>>(), (QList<int> {2, 3, 4}));
        QCOMPARE(toggled.first().at(1).toInt(), 2);
        QCOMPARE(m_reports, (QList<Report> {{1, 2}}));
    }

    void moveOffTheEdgeReportsNothing()
    {
        // The first row is current after the set-up, so neither key has anywhere to go.
        QTest::keyClick(m_grid, Qt::Key_Up);
        QTest::keyClick(m_grid, Qt::Key_Home);
        QVERIFY(m_reports.isEmpty());
    }

    void shiftClickAndDragOnlySelect()
    {
        click(1, 2);
        // Drops the report of the plain click that set the anchor, leaving only what the
        // shift-click adds.
        m_reports.clear();
        click(1, 5, Qt::ShiftModifier);
        QVERIFY(m_reports.isEmpty());
        QCOMPARE(m_grid->currentListRow(), 2);
        QCOMPARE(m_grid->selectionModel()->selectedRows().size(), 4);

        QTest::mousePress(m_grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 6));
        // Built by hand to state that the left button is held during the move, which makes it a
        // drag; no button changes in a move, hence NoButton.
        QMouseEvent move(QEvent::MouseMove, cellCentre(2, 8),
                         m_grid->viewport()->mapToGlobal(cellCentre(2, 8)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(m_grid->viewport(), &move);
        QTest::mouseRelease(m_grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 8));
        // Only the press on row 6 reports. Dragging to row 8 selects rows 6 to 8 and leaves 6
        // current.
        QCOMPARE(m_reports, (QList<Report> {{2, 6}}));
        QCOMPARE(m_grid->currentListRow(), 6);
        QCOMPARE(m_grid->selectionModel()->selectedRows().size(), 3);
    }

    void operationMovesReportNothing()
    {
        m_grid->setCurrentRowQuietly(7);
        m_grid->setCurrentRowQuietly(9);
        QVERIFY(m_reports.isEmpty());
        QCOMPARE(m_grid->currentListRow(), 9);
    }

    // The columns follow the grid's width: the designed widths, widened in
    // their proportions; the mark column keeps its box's width.
    void columnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrower than designed") << 500;
        QTest::newRow("as designed") << 900;
        QTest::newRow("twice as wide") << 1800;
    }
    void columnsFollowTheWidth()
    {
        QFETCH(int, width);
        m_grid->resize(width, 300);
        int designed = 0;
        for (int column = 0; column < DeviceGrid::kColumnCount; ++column)
            designed += DeviceGrid::kColumnWidths[column];
        // The columns share the viewport's width, which is smaller than the grid's by its frame
        // and any vertical scroll bar.
        const int room = m_grid->viewport()->width();
        QCOMPARE(m_grid->columnWidth(0), DeviceGrid::kColumnWidths[0]);
        int total = 0;
        for (int column = 0; column < DeviceGrid::kColumnCount; ++column) {
            QVERIFY(m_grid->columnWidth(column) >= DeviceGrid::kColumnWidths[column]);
            total += m_grid->columnWidth(column);
        }
        // With room to spare the columns fill the viewport to the pixel, rounding included; with
        // too little they keep their designed widths and run past its edge.
        QCOMPARE(total, std::max(room, designed));
        // Widened in the designed proportions, give or take a pixel.
        if (room > designed)
            QVERIFY(qAbs(m_grid->columnWidth(2) * DeviceGrid::kColumnWidths[1] -
                         m_grid->columnWidth(1) * DeviceGrid::kColumnWidths[2]) <=
                    DeviceGrid::kColumnWidths[1] + DeviceGrid::kColumnWidths[2]);
    }

    void markCellDrawing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checked");
        QTest::newRow("one") << "1" << true;
        QTest::newRow("empty") << "" << false;
        // Only the exact text "1" counts as checked; blanks are not trimmed and "01" is not read
        // as a number.
        QTest::newRow("one and blank") << "1 " << false;
        QTest::newRow("x") << "x" << false;
        QTest::newRow("zero one") << "01" << false;
    }
    void markCellDrawing()
    {
        QFETCH(QString, text);
        QFETCH(bool, checked);
        QCOMPARE(MarkCellDelegate::isChecked(text), checked);
        // For a cell 28 wide and 20 high at (10, 20), the 16-pixel box starts 2 pixels in and 3
        // down, leaving 10 pixels to its right and 1 below.
        QCOMPARE(MarkCellDelegate::boxRect(QRect(10, 20, 28, 20)), QRect(12, 23, 16, 16));
    }
};

QTEST_MAIN(TestDeviceGrid)
#include "TestDeviceGrid.moc"
