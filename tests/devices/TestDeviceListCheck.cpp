/*
 * Runs DeviceListCheck::check over small device lists and compares its findings with hand-written
 * ones. Each data row holds clock rows as bar-separated text together with the expected findings;
 * the test body turns the text into a DeviceList and checks it against a text table built from a
 * temporary file. Small helpers build the findings and work out the line of List.txt each one
 * points to. A separate test covers a list without records.
 */
#include "devices/AddressRange.h"
#include "devices/DeviceList.h"
#include "devices/DeviceListCheck.h"
#include "platform/TextFile.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include <QTemporaryDir>
#include <QTest>

// The data table passes its values through Qt's meta-type system, so this list type must be known
// there for addColumn and QFETCH.
Q_DECLARE_METATYPE(QList<Finding>)

namespace {

// Texts whose profile names are "Profil 1" … "Profil 10".
TextTable profileNames()
{
    // The directory and its file are deleted when the function returns, so the load must happen
    // while dir is in scope.
    QTemporaryDir dir;
    QStringList lines {QStringLiteral("[MAIN]")};
    for (int k = 1; k <= TextTable::kProfileCount; ++k)
        lines << QStringLiteral("T%1=Profil %2").arg(TextEntry::ProfileNameBase + k).arg(k);
    const QString path = dir.filePath(QStringLiteral("texts.ini"));
    // qFatal ends the whole run, so no case is judged against profile names that were never
    // written.
    if (!TextFile::write(path, lines))
        qFatal("cannot write the test texts");
    return TextTable::load(path);
}

// List.txt holds five lines a row after the header's five.
constexpr int addressLine(int row)
{
    return row * 5 + 2;
}
constexpr int profileLine(int row)
{
    return row * 5 + 4;
}

Finding finding(int entry, const QStringList &values, const QList<int> &rows, int line)
{
    // For AddressTwice the values are the later row, the shared address and the earlier row; for
    // UnknownMarkedProfile, the row and the profile cell.
    return Finding {entry, values, rows, line};
}

// A cell that a send refuses, with the reason the send gives.
Finding notValid(int row, const QString &cell)
{
    // Despite its name, refused converts to true when the cell parses. The reason comes from the
    // parser itself, so rewording its message does not break these cases.
    const auto refused = AddressRange::parse(cell);
    return Finding {AddressNotValid,
                    {QString::number(row), cell, refused ? QString() : refused.error().message},
                    {row},
                    addressLine(row)};
}

} // namespace

class TestDeviceListCheck : public QObject
{
    Q_OBJECT

private slots:
    // Each check with the finding it gives and the rows it marks; rows are
    // given as "mark|address|profile".
    void check_data()
    {
        // Column names and types must match the QFETCH calls in check().
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<Finding>>("expected");

        QTest::newRow("sound list") << QStringList {"1|192.168.1.10|Profil 1", "|192.168.1.11-12|Profil 9"}
                                    << QList<Finding> {};
        QTest::newRow("unknown profile of a marked clock")
            << QStringList {"1|10.0.0.1|Profil 11"}
            << QList<Finding> {finding(UnknownMarkedProfile, {"1", "Profil 11"}, {1}, profileLine(1))};
        // Both the lower-case p and the trailing blank differ from "Profil 1", and the finding
        // keeps the cell as typed.
        QTest::newRow("a name must match exactly")
            << QStringList {"1|10.0.0.1|profil 1 "}
            << QList<Finding> {finding(UnknownMarkedProfile, {"1", "profil 1 "}, {1}, profileLine(1))};
        QTest::newRow("unknown profile of an unmarked clock")
            << QStringList {"0|10.0.0.1|Profil 11"} << QList<Finding> {};

        QTest::newRow("number above 255")
            << QStringList {"1|192.168.1.300|Profil 1"} << QList<Finding> {notValid(1, "192.168.1.300")};
        QTest::newRow("three numbers")
            << QStringList {"1|192.168.1|Profil 1"} << QList<Finding> {notValid(1, "192.168.1")};
        // Unlike the profile, the address is checked without a mark too. Two bad cells give two
        // separate findings.
        QTest::newRow("empty address of an unmarked clock")
            << QStringList {"|x y|Profil 1", "||Profil 1"}
            << QList<Finding> {notValid(1, "x y"), notValid(2, "")};
        QTest::newRow("range end not a number")
            << QStringList {"1|192.168.1.x-12|Profil 1"} << QList<Finding> {notValid(1, "192.168.1.x-12")};
        // A send reaches its first address, as the help says.
        QTest::newRow("range ending below its start: its first address")
            << QStringList {"1|10.0.0.9-7|Profil 1", "1|10.0.0.9|Profil 1"}
            << QList<Finding> {finding(AddressTwice, {"2", "10.0.0.9", "1"}, {1, 2}, addressLine(2))};
        // The end is the largest signed 32-bit integer, so adding one to it would overflow an int.
        QTest::newRow("range beyond 255") << QStringList {"1|10.0.0.250-2147483647|Profil 1"}
                                          << QList<Finding> {notValid(1, "10.0.0.250-2147483647")};
        // 010 can be read as decimal 10 or octal 8, so the cell is refused.
        QTest::newRow("zero-padded number: ambiguous")
            << QStringList {"1|127.0.0.010|Profil 1"} << QList<Finding> {notValid(1, "127.0.0.010")};
        QTest::newRow("zero-padded range")
            << QStringList {"1|127.0.0.010-012|Profil 1"} << QList<Finding> {notValid(1, "127.0.0.010-012")};
        // Blanks that a spreadsheet left around a cell hid a duplicate.
        QTest::newRow("blanks around an address hide no duplicate")
            << QStringList {"1|127.0.0.1|Profil 1", "1| 127.0.0.1 |Profil 1"}
            << QList<Finding> {finding(AddressTwice, {"2", "127.0.0.1", "1"}, {1, 2}, addressLine(2))};
        QTest::newRow("a name in two cases")
            << QStringList {"1|Hala-2.firma.sk|Profil 1", "1|hala-2.FIRMA.sk|Profil 1"}
            << QList<Finding> {finding(AddressTwice, {"2", "hala-2.firma.sk", "1"}, {1, 2}, addressLine(2))};

        QTest::newRow("same address twice")
            << QStringList {"1|10.0.0.1|Profil 1", "0|10.0.0.2|Profil 1", "1|10.0.0.1|Profil 2"}
            << QList<Finding> {finding(AddressTwice, {"3", "10.0.0.1", "1"}, {1, 3}, addressLine(3))};
        QTest::newRow("address inside an earlier range")
            << QStringList {"1|10.0.0.1-5|Profil 1", "1|10.0.0.4|Profil 2"}
            << QList<Finding> {finding(AddressTwice, {"2", "10.0.0.4", "1"}, {1, 2}, addressLine(2))};
        // Row 2 shares .3 with row 1 and .4 with row 3, so each overlap is reported at its later
        // row.
        QTest::newRow("ranges overlapping in two addresses")
            << QStringList {"1|10.0.0.1-3|Profil 1", "1|10.0.0.3-4|Profil 2", "1|10.0.0.4|Profil 3"}
            << QList<Finding> {finding(AddressTwice, {"2", "10.0.0.3", "1"}, {1, 2}, addressLine(2)),
                               finding(AddressTwice, {"3", "10.0.0.4", "2"}, {2, 3}, addressLine(3))};
    }
    void check()
    {
        QFETCH(QStringList, rows);
        QFETCH(QList<Finding>, expected);
        DeviceList list;
        // Cells are filled from row 1 while the strings count from 0, hence the extra row.
        list.setRows(int(rows.size()) + 1);
        for (int row = 1; row <= rows.size(); ++row) {
            // split keeps empty parts, so "||Profil 1" still yields three cells.
            const QStringList cells = rows.at(row - 1).split(u'|');
            list.setCell(DeviceList::MarkColumn, row, cells.at(0));
            list.setCell(DeviceList::AddressColumn, row, cells.at(1));
            list.setCell(DeviceList::ProfileColumn, row, cells.at(2));
        }
        list.setHasRecords(true);
        // List comparison is ordered, so findings must also come in the expected sequence.
        QCOMPARE(DeviceListCheck::check(list, profileNames()), expected);
    }

    // The blank row of an empty list is no clock.
    void placeholderRowIsNoClock()
    {
        DeviceList list;
        QVERIFY(!list.hasRecords());
        QCOMPARE(DeviceListCheck::check(list, profileNames()), QList<Finding> {});
    }
};

// The class is defined in a source file, so its moc output must be included after it.
QTEST_MAIN(TestDeviceListCheck)
#include "TestDeviceListCheck.moc"
