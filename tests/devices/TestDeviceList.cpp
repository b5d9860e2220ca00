/*
 * Takes a DeviceList through its file format, its row operations and its face as a Qt item model.
 * Lists are loaded from fixtures or from files written to m_dir, or built with fill, then changed
 * and read back through row, marks and addresses. The list counts the header as row 0 while the
 * model starts with the first record, so list row 2 is model row 1. Ids run through many of the
 * tests: they stay with a clock while rows move and are given up when its row is overwritten,
 * cleared or removed. initTestCase has to fill m_texts first, since a load takes missing headings
 * from it.
 */
#include "devices/DeviceList.h"
#include "platform/TextCodec.h"
#include "support/EnglishTexts.h"
#include "texts/TextTable.h"

#include "support/TestFiles.h"
#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using TestFiles::readBytes;
using TestFiles::writeBytes;

// Lets a data table hold the encoding as a column of its own type.
Q_DECLARE_METATYPE(TextEncoding)

class TestDeviceList : public QObject
{
    Q_OBJECT

private:
    // Files that tests write go here, and the folder is deleted with the test object.
    QTemporaryDir m_dir;
    // Holds just the four headings; filled by initTestCase before the first test.
    TextTable m_texts;

    // Fixtures are only read from this folder. Tests save to m_dir, so a run leaves the fixtures
    // as they were.
    static QString fixture(const QString &name) { return QStringLiteral(FIXTURES_DIR "/") + name; }
    // The five cells of a row in column order; row 0 gives the header.
    static QStringList row(const DeviceList &list, int r)
    {
        QStringList cells;
        for (int c = 0; c < DeviceList::kColumns; ++c)
            cells.append(list.cell(c, r));
        return cells;
    }
    // A list of the given record rows; each row's address names it.
    static void fill(DeviceList &list, const QStringList &addresses)
    {
        // One row more than there are addresses, for the header. At least one address is needed:
        // setRows keeps two rows at the least, and the loop would then ask for an address that is
        // not there.
        list.setRows(int(addresses.size()) + 1);
        for (int r = 1; r < list.rows(); ++r)
            list.setCell(DeviceList::AddressColumn, r, addresses.at(r - 1));
    }
    // The marks from list row 1 down, so the entry at index 0 belongs to row 1. addresses counts
    // the same way.
    static QStringList marks(const DeviceList &list)
    {
        QStringList marks;
        for (int r = 1; r < list.rows(); ++r)
            marks << list.cell(DeviceList::MarkColumn, r);
        return marks;
    }
    static QStringList addresses(const DeviceList &list)
    {
        QStringList cells;
        for (int r = 1; r < list.rows(); ++r)
            cells.append(list.cell(DeviceList::AddressColumn, r));
        return cells;
    }

private slots:
    void initTestCase()
    {
        installEnglishTexts();
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath("texts.ini");
        // T29 to T32 are the headings that a new or blank header row is expected to take.
        QVERIFY(writeBytes(path, "[MAIN]\r\nT29=IP adresa\r\nT30=Popis\r\nT31=Profil\r\nT32=Stav\r\n"));
        m_texts = TextTable::load(path);
    }

    void newListWithoutFile()
    {
        DeviceList list;
        QAbstractItemModelTester tester(&list);
        // Not even the folder exists. A missing file still loads as an empty list and is not
        // reported.
        QVERIFY(list.load(m_dir.filePath("none/List.txt"), m_texts).ok());
        // A header and one blank row are the smallest list. hasRecords tells that blank row from a
        // clock.
        QCOMPARE(list.rows(), 2);
        QCOMPARE(row(list, 0), (QStringList {"", "IP adresa", "Popis", "Profil", "Stav"}));
        QCOMPARE(row(list, 1), QStringList(5, QString()));
        QVERIFY(!list.hasRecords());

        const QString path = m_dir.filePath("new-List.txt");
        QVERIFY(list.save(path).ok());
        // Ten lines, five for each row. The mark column has no heading, so the file starts with a
        // bare CR LF; the blank row adds the last five.
        QCOMPARE(readBytes(path),
                 QByteArray("\r\nIP adresa\r\nPopis\r\nProfil\r\nStav\r\n\r\n\r\n\r\n\r\n\r\n"));
    }

    // A header row saved blank (by a first start that had no texts) takes
    // the headings of the texts once there are any, and is saved with them;
    // a header row with any heading of its own is the operator's and stays.
    void blankHeaderRowTakesTexts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("withTexts");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<bool>("fromTexts");
        QTest::addColumn<QString>("firstAddress");

        const QStringList fromTexts {"", "IP adresa", "Popis", "Profil", "Stav"};
        // Five empty lines are one whole row, here a blank header.
        const QByteArray blankHeader = QByteArray("\r\n").repeated(DeviceList::kColumns);
        const QByteArray oneClock = "1\r\n10.0.0.1\r\nhala\r\nProfil 1\r\nOK\r\n";
        QTest::newRow("saved empty list") << blankHeader + blankHeader << true << fromTexts << true << "";
        QTest::newRow("one clock") << blankHeader + oneClock << true << fromTexts << true << "10.0.0.1";
        // Blanks and tabs alone do not count as a heading.
        QTest::newRow("blank with blanks")
            << QByteArray(" \r\n\t\r\n\r\n \r\n\r\n") + oneClock << true << fromTexts << true << "10.0.0.1";
        QTest::newRow("no texts yet")
            << blankHeader + oneClock << false << QStringList(5, QString()) << false << "10.0.0.1";
        // One heading is enough to keep the row as it is; its empty cells are not filled from the
        // texts.
        QTest::newRow("one heading of its own")
            << QByteArray("\r\nAdresa\r\n\r\n\r\n\r\n") + oneClock << true
            << QStringList {"", "Adresa", "", "", ""} << false << "10.0.0.1";
    }
    void blankHeaderRowTakesTexts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, withTexts);
        QFETCH(QStringList, header);
        QFETCH(bool, fromTexts);
        QFETCH(QString, firstAddress);

        const QString path = m_dir.filePath("blank-header.txt");
        QVERIFY(writeBytes(path, bytes));
        DeviceList list;
        // A default TextTable has no headings to give. The header then stays blank and
        // headingsFromTexts stays false, so a later load with texts can still fill it.
        QVERIFY(list.load(path, withTexts ? m_texts : TextTable()).ok());
        QCOMPARE(row(list, 0), header);
        QCOMPARE(list.headingsFromTexts(), fromTexts);
        QCOMPARE(list.cell(DeviceList::AddressColumn, 1), firstAddress);
        // The model shows row 0 as its header, so both have to give the same text.
        QCOMPARE(list.headerData(DeviceList::AddressColumn, Qt::Horizontal).toString(), header.at(1));

        QVERIFY(list.save(path).ok());
        // join puts CR LF between the five cells, and the one added ends the last of them. The
        // headings are plain ASCII, so toUtf8 gives the same bytes as the code page would.
        QVERIFY(readBytes(path).startsWith(header.join("\r\n").toUtf8() + "\r\n"));
    }

    // What each file shape loads as. A file of two rows is a one-clock list
    // as soon as row 1 holds any text; a file too short for two rows still
    // gives a header row and one record row.
    void loadShapes_data()
    {
        // The number of rows includes the header: a file of ten lines has 2.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("hasRecords");
        QTest::addColumn<QString>("addressHeading");
        QTest::addColumn<QString>("firstAddress");

        QTest::newRow("one clock") << "one-clock-ansi.txt" << 2 << true << "IP adresa"
                                   << "192.168.1.10";
        QTest::newRow("saved empty list") << "saved-empty.txt" << 2 << false << "IP adresa"
                                          << "";
        QTest::newRow("row 1 with only a status") << "status-only.txt" << 2 << true << "IP adresa"
                                                  << "";
        // A last row that lacks lines keeps them as empty cells; one whose
        // lines are all blank is dropped.
        QTest::newRow("13 lines") << "thirteen-lines.txt" << 3 << true << "IP adresa"
                                  << "192.168.1.10";
        QTest::newRow("13 lines, the last 3 blank") << "thirteen-lines-blank.txt" << 2 << true << "IP adresa"
                                                    << "192.168.1.10";
        QTest::newRow("15 lines") << "fifteen-lines.txt" << 3 << true << "IP adresa"
                                  << "192.168.1.10";
        QTest::newRow("lone lf") << "lone-lf.txt" << 2 << true << "IP adresa"
                                 << "192.168.1.10";
        QTest::newRow("utf-8 mark") << "utf8-mark.txt" << 3 << true << "IP adresa"
                                    << "192.168.1.10";
        // Seven lines are a full header and two cells of a record, whose other three cells stay
        // empty. Three lines do not fill a header, so in the next row the header is made from the
        // texts and what was read is dropped.
        QTest::newRow("7 lines keep their header and a short row")
            << "seven-lines.txt" << 2 << true << "Adresa"
            << "10.0.0.1";
        QTest::newRow("3 lines get a new header") << "three-lines.txt" << 2 << false << "IP adresa"
                                                  << "";
        QTest::newRow("empty file gets a new header") << "empty.txt" << 2 << false << "IP adresa"
                                                      << "";
    }
    void loadShapes()
    {
        QFETCH(QString, file);
        QFETCH(int, rows);
        QFETCH(bool, hasRecords);
        QFETCH(QString, addressHeading);
        QFETCH(QString, firstAddress);

        DeviceList list;
        // Attached before the load, so that the signals it sends are checked against the rows.
        QAbstractItemModelTester tester(&list);
        QVERIFY(list.load(fixture(file), m_texts).ok());
        QCOMPARE(list.rows(), rows);
        QCOMPARE(list.hasRecords(), hasRecords);
        QCOMPARE(list.cell(DeviceList::AddressColumn, 0), addressHeading);
        QCOMPARE(list.cell(DeviceList::AddressColumn, 1), firstAddress);
        // The model has no row for the header.
        QCOMPARE(list.rowCount(), rows - 1);

        const QString path = m_dir.filePath("saved.txt");
        QVERIFY(list.save(path).ok());
        // Each row is saved as five lines ending in CR LF, whatever the file looked like: the 13
        // lines of a short file become 3 * 5 = 15. The cast gives both sides the one type that
        // QCOMPARE asks for.
        QCOMPARE(readBytes(path).count("\r\n"), qsizetype(rows) * DeviceList::kColumns);
    }

    // Saved back in the encoding it was read in, mark included, with CR LF;
    // a short last row is filled up with empty lines, a blank one dropped.
    void saveWritesTheFileBack_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("expected");

        // These files have to come back unchanged, so each fixture is its own expected result.
        for (const char *name :
             {"one-clock-ansi.txt", "fifteen-lines.txt", "utf8-mark.txt", "empty-cell.txt"})
            QTest::newRow(name) << name << readBytes(fixture(name));
        QByteArray crlf = readBytes(fixture("lone-lf.txt"));
        // Right only for a fixture with lone LF: a CR LF in it would turn into CR CR LF.
        crlf.replace("\n", "\r\n");
        QTest::newRow("lone lf becomes cr lf") << "lone-lf.txt" << crlf;
        // After ten lines for the header and the first clock, three are left for the second clock.
        // Two empty lines fill that row up to five.
        QTest::newRow("13 lines give 15")
            << "thirteen-lines.txt" << readBytes(fixture("thirteen-lines.txt")) + "\r\n\r\n";
        // When the last three lines are blank, that row is dropped and what remains is the file of
        // one clock.
        QTest::newRow("13 lines, the last 3 blank, give 10")
            << "thirteen-lines-blank.txt" << readBytes(fixture("one-clock-ansi.txt"));
    }
    void saveWritesTheFileBack()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, expected);
        DeviceList list;
        QVERIFY(list.load(fixture(file), m_texts).ok());
        const QString path = m_dir.filePath("saved.txt");
        QVERIFY(list.save(path).ok());
        QCOMPARE(readBytes(path), expected);
    }

    void cellsKeepTheirColumns()
    {
        DeviceList list;
        QVERIFY(list.load(fixture("empty-cell.txt"), m_texts).ok());
        // The empty description keeps its place. If empty lines were skipped, the profile would
        // move into the description and the status into the profile.
        QCOMPARE(row(list, 1), (QStringList {"1", "10.0.0.1", "", "Profil 3", "ok"}));

        QVERIFY(list.load(fixture("one-clock-ansi.txt"), m_texts).ok());
        // The accented letters come from a file in the 8-bit code page without a mark.
        QCOMPARE(list.cell(DeviceList::DescriptionColumn, 1), QStringLiteral("Hala č. 2 - vrátnica"));

        QVERIFY(list.load(fixture("utf8-mark.txt"), m_texts).ok());
        // The range is kept as the text it was written as, and the list does not spread it over
        // several clocks.
        QCOMPARE(row(list, 2), (QStringList {"", "10.0.0.7-9", "Sklad", "Profil 2", ""}));
    }

    void characterOutsideTheCodePage()
    {
        const QString path = m_dir.filePath("saved.txt");
        DeviceList list;
        QVERIFY(list.load(fixture("one-clock-ansi.txt"), m_texts).ok());
        // "Ж" is not in Windows-1250, "€" is. Saving puts "?" for the first and still reports
        // success, so a loss like this shows only when the file is read again.
        list.setCell(DeviceList::DescriptionColumn, 1, QStringLiteral("Ж€"));
        QVERIFY(list.save(path).ok());
        QVERIFY(list.load(path, m_texts).ok());
        QCOMPARE(list.cell(DeviceList::DescriptionColumn, 1), QStringLiteral("?€"));

        // A list read with a UTF-8 mark keeps every character.
        QVERIFY(list.load(fixture("utf8-mark.txt"), m_texts).ok());
        list.setCell(DeviceList::DescriptionColumn, 1, QStringLiteral("Ж€"));
        QVERIFY(list.save(path).ok());
        QVERIFY(list.load(path, m_texts).ok());
        QCOMPARE(list.cell(DeviceList::DescriptionColumn, 1), QStringLiteral("Ж€"));
    }

    void lineBreakInACellDoesNotShiftTheFile()
    {
        DeviceList list;
        QVERIFY(list.load(fixture("fifteen-lines.txt"), m_texts).ok());
        // Written as it stands, this status would take three lines and push the cells after it
        // down by two. Each CR and each LF becomes a blank before that, which gives "a", two
        // blanks, "b", one blank and "c".
        list.setCell(DeviceList::StatusColumn, 1, QStringLiteral("a\r\nb\nc"));
        const QString path = m_dir.filePath("saved.txt");
        QVERIFY(list.save(path).ok());
        QVERIFY(list.load(path, m_texts).ok());
        QCOMPARE(list.rows(), 3);
        QCOMPARE(list.cell(DeviceList::StatusColumn, 1), QStringLiteral("a  b c"));
        // The second clock still has its address in the right column, so nothing has shifted.
        QCOMPARE(list.cell(DeviceList::AddressColumn, 2), QStringLiteral("10.0.0.7-9"));
    }

    void unreadableFileIsAnErrorAndChangesNothing()
    {
        DeviceList list;
        QVERIFY(list.load(fixture("fifteen-lines.txt"), m_texts).ok());
        // A folder with the name of the file: it exists but cannot be read, unlike a missing file,
        // which would load as an empty list.
        QVERIFY(QDir(m_dir.path()).mkpath("folder/List.txt"));
        auto loaded = list.load(m_dir.filePath("folder/List.txt"), m_texts);
        QVERIFY(!loaded.ok());
        QVERIFY(loaded.error().message.startsWith(QStringLiteral("Cannot open file \"")));
        // The list read before is still there, so load must not clear it until the new file has
        // been read.
        QCOMPARE(list.rows(), 3);
        QCOMPARE(list.cell(DeviceList::AddressColumn, 2), QStringLiteral("10.0.0.7-9"));
    }

    // A list that was read can always be saved: with CR LF line ends and a
    // status in every clock, the longest a run writes (a list of about
    // 52,000 clocks loaded, but once a send added the statuses it could no
    // longer be saved, and every status was lost). 100,000 clocks with LF
    // line ends, in each encoding.
    void aListThatWasReadCanAlwaysBeSaved_data()
    {
        // In this table the encoding is carried as a TextEncoding, which the declaration at the
        // top allows.
        QTest::addColumn<TextEncoding>("encoding");
        QTest::newRow("8-bit") << TextEncoding::Ansi;
        QTest::newRow("UTF-8") << TextEncoding::Utf8;
        QTest::newRow("UTF-16") << TextEncoding::Utf16LE;
    }
    void aListThatWasReadCanAlwaysBeSaved()
    {
        QFETCH(TextEncoding, encoding);
        constexpr int kClocks = 100000;
        QString text = QStringLiteral("\nIP adresa\nPopis - umiestnenie\nProfil\nStav\n");
        // The clock number is spread over the last three parts of the address, which keeps the
        // addresses different and each part within 255. Clock 70000 gives 1, 17 and 112, so
        // 10.1.17.112. The status line is left empty, and the lines end in LF, so that the saved
        // file grows by both.
        for (int clock = 1; clock <= kClocks; ++clock)
            text += QStringLiteral("1\n10.%1.%2.%3\nHala č. %4, linka B\nProfil %5\n\n")
                        .arg(clock >> 16)
                        .arg((clock >> 8) & 0xFF)
                        .arg(clock & 0xFF)
                        .arg(clock)
                        .arg(clock % 10 + 1);
        const auto bytes = TextCodec::encode(text, encoding);
        QVERIFY(bytes.ok());
        const QString path = m_dir.filePath("big-read-List.txt");
        QVERIFY(writeBytes(path, *bytes));

        DeviceList list;
        const auto loaded = list.load(path, m_texts);
        // error() is asked for only after a failed load, as QVERIFY2 may work out its message even
        // when the check passes.
        QVERIFY2(loaded.ok(), qPrintable(loaded.ok() ? QString() : loaded.error().message));
        QCOMPARE(list.rows(), kClocks + 1);
        // What a send writes, at its longest: a long wording is cut.
        const QString status = QStringLiteral("15.12.2026 01:03:42 -> Nedostupné: ") + QString(500, u'€');
        // With a status too long for its cell in each clock, the save below has to write about as
        // much as a send could make of this list.
        for (int row = 1; row < list.rows(); ++row)
            list.setStatus(row, status);
        // U+2026 at the end shows that the text really was cut. Otherwise the size check below
        // would not have reached the limit it is about.
        QVERIFY(list.cell(DeviceList::StatusColumn, 1).endsWith(QChar(0x2026)));
        // Without the byte-order mark, which the file holds once.
        const qsizetype mark = TextCodec::encode(QString(), encoding)->size();
        // The limit is in bytes of the encoding of the list and not in characters: a "€" takes one
        // byte in the code page, three in UTF-8 and two in UTF-16. Encoding an empty text gives
        // the mark alone, and its size is taken off because a cell has none of its own.
        QVERIFY(TextCodec::encode(list.cell(DeviceList::StatusColumn, 1), encoding)->size() - mark <=
                DeviceList::kMaxStatusBytes);
        const auto saved = list.save(path);
        QVERIFY2(saved.ok(), qPrintable(saved.ok() ? QString() : saved.error().message));
        DeviceList again;
        QVERIFY(again.load(path, m_texts).ok());
        // The last clock read again has the status that the first one was given, so the file was
        // written to its end and its rows are still in step.
        QCOMPARE(again.cell(DeviceList::StatusColumn, kClocks), list.cell(DeviceList::StatusColumn, 1));
    }

    // A list with no room for its statuses is refused when it is read,
    // never after a send: a file of many clocks without text, or of little
    // but line breaks (each line costs memory of its own).
    void aListWithoutRoomToBeSavedIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Five LF are one empty row, so this is a file of only 2,500,000 bytes. It is refused for
        // the room its clocks would need with their statuses and not for its own size.
        QTest::newRow("500,000 empty clocks") << QByteArray("\n\n\n\n\n").repeated(500000);
        // 30,000,000 bytes are still below the limit of 67,108,864 for the file, so it is again
        // not the size on disk that decides.
        QTest::newRow("30 MB of line breaks") << QByteArray(30000000, '\n');
    }
    void aListWithoutRoomToBeSavedIsRefused()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath("no-room-List.txt");
        QVERIFY(writeBytes(path, bytes));
        DeviceList list;
        const auto loaded = list.load(path, m_texts);
        QVERIFY(!loaded.ok());
        // The refusal reads like any other failed load, with its own reason after the path.
        QCOMPARE(loaded.error().message,
                 QStringLiteral("Cannot open file \"%1\". %2").arg(path, DeviceList::noRoomToSave()));
        // A refused load leaves the new list as it was, with its header and one blank row.
        QCOMPARE(list.rows(), DeviceList::kMinRows);
    }

    // A list larger than the reader takes is not written: the next start
    // would refuse it. The old file stays.
    void listAboveTheFileLimitIsNotSaved()
    {
        const QString path = m_dir.filePath("big-List.txt");
        // Old content to look for afterwards: a refused save must not have emptied or replaced the
        // file.
        QVERIFY(writeBytes(path, "old\r\n"));
        DeviceList list;
        fill(list, {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5"});
        // A fifth of the limit, rounded down, is 13,421,772 characters. Five of them make
        // 67,108,860, which is 4 short of the limit, and the addresses and line ends take the file
        // past it.
        for (int row = 1; row < list.rows(); ++row)
            list.setCell(DeviceList::DescriptionColumn, row, QString(DeviceList::kMaxFileBytes / 5, u'x'));
        const auto saved = list.save(path);
        QVERIFY(!saved.ok());
        QCOMPARE(
            saved.error().message,
            QStringLiteral("Cannot create file \"%1\". It is larger than 67,108,864 bytes, the limit for "
                           "this file.")
                .arg(path));
        QCOMPARE(readBytes(path), QByteArray("old\r\n"));
    }

    void saveFailureIsReported()
    {
        DeviceList list;
        // The folder does not exist, and save reports that instead of making it.
        auto saved = list.save(m_dir.filePath("no/such/folder/List.txt"));
        QVERIFY(!saved.ok());
        QVERIFY(saved.error().message.startsWith(QStringLiteral("Cannot create file \"")));
    }

    void markedIsExactlyOne_data()
    {
        // Only the exact text "1" marks a clock. Nothing is trimmed or read as a number, so "1 ",
        // " 1" and "01" leave it unmarked.
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("marked");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("x") << "x" << false;
        QTest::newRow("1 and a blank") << "1 " << false;
        QTest::newRow("blank and 1") << " 1" << false;
        QTest::newRow("01") << "01" << false;
    }
    void markedIsExactlyOne()
    {
        QFETCH(QString, mark);
        QFETCH(bool, marked);
        DeviceList list;
        list.setCell(DeviceList::MarkColumn, 1, mark);
        // The header gets the same text, so that the checks below would notice if row 0 were ever
        // counted: the snapshot holds one clock for "1" and not two.
        list.setCell(DeviceList::MarkColumn, 0, mark);
        QCOMPARE(list.isMarked(1), marked);
        QVERIFY(!list.isMarked(0)); // the header row is never sent
        QCOMPARE(list.markedSnapshot().size(), marked ? 1 : 0);
    }

    void rowOperations()
    {
        DeviceList list;
        QAbstractItemModelTester tester(&list);
        fill(list, {"a", "b", "c"});
        QCOMPARE(list.rows(), 4);

        list.setCell(DeviceList::StatusColumn, 1, "ok");
        // The first argument is the row copied from, the second the row written over. All cells go
        // along, the status included, and "c" is gone.
        list.copyRow(1, 3);
        QCOMPARE(row(list, 3), (QStringList {"", "a", "", "", "ok"}));

        list.clearRow(2);
        QCOMPARE(row(list, 2), QStringList(5, QString()));

        // New rows are added blank at the bottom, and a smaller number cuts rows off there.
        list.setRows(6);
        QCOMPARE(addresses(list), (QStringList {"a", "", "a", "", ""}));
        list.setRows(2);
        QCOMPARE(addresses(list), QStringList {"a"});
        list.setRows(0); // never below a header row and one record row
        QCOMPARE(list.rows(), 2);

        // Out of range: nothing happens, nothing breaks.
        list.setCell(5, 1, "x");
        // There are two rows here, so row 9 does not exist, just as column 5 lies beyond the last
        // column, 4.
        list.setCell(0, 9, "x");
        list.copyRow(1, 9);
        list.clearRow(-1);
        // Reading outside the list gives an empty text.
        QCOMPARE(list.cell(0, 9), QString());
        QCOMPARE(addresses(list), QStringList {"a"});
    }

    // Ids stay with their clocks when rows move around them, so a send can
    // put each result on the clock it belongs to.
    void idsFollowTheirClocks()
    {
        DeviceList list;
        QAbstractItemModelTester tester(&list);
        fill(list, {"a", "b", "c"});
        const quint64 a = list.rowId(1);
        const quint64 b = list.rowId(2);
        const quint64 c = list.rowId(3);
        QVERIFY(a != b && b != c && a != c);

        // The new row takes place 2 and moves "b" and "c" down by one. Their ids go with them, and
        // the new row gets an id that none of the others has.
        list.insertRow(2);
        QCOMPARE(addresses(list), (QStringList {"a", "", "b", "c"}));
        QCOMPARE(list.rowOfId(a), 1);
        QCOMPARE(list.rowOfId(b), 3);
        QCOMPARE(list.rowOfId(c), 4);
        const quint64 inserted = list.rowId(2);
        QVERIFY(inserted != a && inserted != b && inserted != c);

        list.insertRow(list.rows()); // at the end
        QCOMPARE(addresses(list), (QStringList {"a", "", "b", "c", ""}));
        list.insertRow(0); // never above the header
        QCOMPARE(list.rows(), 6);

        list.removeRow(1);
        QCOMPARE(addresses(list), (QStringList {"", "b", "c", ""}));
        // An id whose clock is gone gives -1, which is how a late result finds out that it has no
        // row.
        QCOMPARE(list.rowOfId(a), -1);
        QCOMPARE(list.rowOfId(c), 3);

        // Overwriting or clearing a row puts another clock there.
        list.copyRow(2, 3);
        // Row 3 now reads like "b", yet it is neither "c" nor "b": the copy has an id of its own,
        // and "b" is still found in row 2.
        QCOMPARE(list.rowOfId(c), -1);
        QCOMPARE(list.rowOfId(b), 2);
        list.clearRow(2);
        QCOMPARE(list.rowOfId(b), -1);
        list.setRows(2);

        // The only record row is blanked, not removed.
        list.setCell(DeviceList::AddressColumn, 1, "z");
        // The row is blanked and gets a new id. A result still on its way to "z" therefore cannot
        // land in the blank row.
        const quint64 z = list.rowId(1);
        list.removeRow(1);
        QCOMPARE(list.rows(), 2);
        QCOMPARE(row(list, 1), QStringList(5, QString()));
        QCOMPARE(list.rowOfId(z), -1);
        list.removeRow(0);
        QCOMPARE(list.rows(), 2);
    }

    // The map from ids to rows is made again after every change that moves
    // rows or gives them new ids: each lookup agrees with the list itself.
    void rowOfIdAfterEveryKindOfChange()
    {
        DeviceList list;
        fill(list, {"a", "b", "c", "d", "e"});
        // Goes from each row to its id and back, the header included. Two rows with the same id
        // would fail too, because a lookup can name only one of them.
        const auto agrees = [&list] {
            for (int r = 0; r < list.rows(); ++r) {
                if (list.rowOfId(list.rowId(r)) != r)
                    return false;
            }
            return true;
        };
        // The changes run in this order on the same list, each on what the one before it left:
        // from 6 rows to 7, 8 and 7, then 9, 4 and, after the load, 3. A change put in between has
        // to fit the rows there at that point.
        const std::vector<std::pair<const char *, std::function<void()>>> changes {
            {"insert",
             [&] {
                 list.insertRow(2);
             }},
            {"insert at the end",
             [&] {
                 list.insertRow(list.rows());
             }},
            {"remove",
             [&] {
                 list.removeRow(1);
             }},
            {"copy",
             [&] {
                 list.copyRow(2, 3);
             }},
            {"clear",
             [&] {
                 list.clearRow(2);
             }},
            {"more rows",
             [&] {
                 list.setRows(9);
             }},
            {"fewer rows",
             [&] {
                 list.setRows(4);
             }},
            {"cell",
             [&] {
                 list.setCell(DeviceList::AddressColumn, 1, "x");
             }},
            {"load",
             [&] {
                 // QVERIFY only leaves the lambda when it fails; the loop still goes on to its own
                 // check and marks the test as failed either way.
                 QVERIFY(list.load(fixture("fifteen-lines.txt"), m_texts).ok());
             }},
        };
        QVERIFY(agrees());
        for (const auto &[name, change] : changes) {
            const quint64 before = list.rowId(1);
            // Without this lookup there might be no map yet, and a change that forgot to throw the
            // old one away would go unnoticed.
            QVERIFY(list.rowOfId(before) == 1); // the map is made before the change
            change();
            // The name tells which of the changes left the map wrong.
            QVERIFY2(agrees(), name);
        }
        // No row has the id 0, so it can stand for no clock.
        QCOMPARE(list.rowOfId(0), -1);
    }

    // Marks exactly the given clocks, wherever their rows are now, and
    // unmarks the others; an unmarked row keeps its unmarked text.
    void markExactly()
    {
        DeviceList list;
        QAbstractItemModelTester tester(&list);
        fill(list, {"a", "b", "c", "d"});
        list.setCell(DeviceList::MarkColumn, 1, "1");
        list.setCell(DeviceList::MarkColumn, 2, "x");
        list.setCell(DeviceList::MarkColumn, 3, "1");
        const quint64 b = list.rowId(2);
        const quint64 d = list.rowId(4);
        // A new row at the top moves the clocks down, so that marking by the old row numbers would
        // hit the wrong ones.
        list.insertRow(1);
        // Made after the setup, so that it counts the signals of markExactly alone.
        QSignalSpy changed(&list, &DeviceList::dataChanged);
        // 12345 is the id of no clock in the list and is passed over, as it is for a clock removed
        // in the meantime.
        list.markExactly({b, d, 12345});
        // The rows are now the new one, a, b, c and d. The "x" of b gives way to "1", while a and
        // c lose theirs.
        QCOMPARE(marks(list), (QStringList {"", "", "1", "", "1"}));
        // One change for the rows marked (b, d), one for those unmarked (a, c):
        // 100,000 rows are not 100,000 changes.
        QCOMPARE(changed.count(), 2);
        list.markExactly({});
        QCOMPARE(marks(list), (QStringList {"", "", "", "", ""}));
        list.setCell(DeviceList::MarkColumn, 1, "x");
        list.markExactly({});
        QCOMPARE(list.cell(DeviceList::MarkColumn, 1), QString("x"));
    }

    // The operator's rows: where an added clock goes and which status and
    // mark it starts with, what an edit keeps, and the only-row rule of a
    // removal. Every clock starts marked, with the status "s" + its address;
    // an empty `clocks` is the new list's placeholder row, marked too.
    void operatorRowRules_data()
    {
        QTest::addColumn<QStringList>("clocks");
        QTest::addColumn<QString>("action");
        // Counted as the list does, with the header as row 0.
        QTest::addColumn<int>("current"); // the current row
        QTest::addColumn<QStringList>("expectedAddresses");
        QTest::addColumn<QStringList>("expectedStatuses");
        QTest::addColumn<QStringList>("expectedMarks");
        QTest::addColumn<int>("returned"); // -1: nothing
        QTest::addColumn<bool>("expectedRecords");
        const QStringList abc {"a", "b", "c"};

        // The blank row is used and no second one is added. Its mark is cleared, since an added
        // clock starts unmarked, and the list has records from then on.
        QTest::newRow("add on an empty list fills the placeholder")
            << QStringList() << "add" << 1 << QStringList {"new"} << QStringList {""} << QStringList {""} << 1
            << true;
        // Below row 1 means the new clock becomes row 2, which is also the number given back.
        QTest::newRow("add goes below the current row, without a status")
            << abc << "add" << 1 << QStringList {"a", "new", "b", "c"} << QStringList {"sa", "", "sb", "sc"}
            << QStringList {"1", "", "1", "1"} << 2 << true;
        QTest::newRow("add below the last row")
            << abc << "add" << 3 << QStringList {"a", "b", "c", "new"} << QStringList {"sa", "sb", "sc", ""}
            << QStringList {"1", "1", "1", ""} << 4 << true;
        QTest::newRow("edit keeps mark and status")
            << QStringList {"a", "b"} << "edit" << 2 << QStringList {"a", "new"} << QStringList {"sa", "sb"}
            << QStringList {"1", "1"} << -1 << true;
        // An edit leaves the mark alone, so the "1" of the blank row stays, in contrast to adding
        // a clock there.
        QTest::newRow("edit of the placeholder makes a record")
            << QStringList() << "edit" << 1 << QStringList {"new"} << QStringList {""} << QStringList {"1"}
            << -1 << true;
        // A removal gives the row that becomes the current one. Row 2 held "b" and now holds "c",
        // so it is 2 again.
        QTest::newRow("remove a middle row: the current row keeps its place")
            << abc << "remove" << 2 << QStringList {"a", "c"} << QStringList {"sa", "sc"}
            << QStringList {"1", "1"} << 2 << true;
        QTest::newRow("remove the first row")
            << abc << "remove" << 1 << QStringList {"b", "c"} << QStringList {"sb", "sc"}
            << QStringList {"1", "1"} << 1 << true;
        // Row 3 no longer exists, so the current row becomes 2, the last one left.
        QTest::newRow("remove the last row: the current row goes up")
            << abc << "remove" << 3 << QStringList {"a", "b"} << QStringList {"sa", "sb"}
            << QStringList {"1", "1"} << 2 << true;
        // The only row is blanked, and no row is given back. Mark and status go with the clock,
        // and the list no longer has records.
        QTest::newRow("remove the only clock: the placeholder stays")
            << QStringList {"a"} << "remove" << 1 << QStringList {""} << QStringList {""} << QStringList {""}
            << -1 << false;
        QTest::newRow("remove on the empty list") << QStringList() << "remove" << 1 << QStringList {""}
                                                  << QStringList {""} << QStringList {""} << -1 << false;
        // The current row can be the header; nothing is removed then, and no row is given back.
        QTest::newRow("the header row is never removed")
            << QStringList {"a", "b"} << "remove" << 0 << QStringList {"a", "b"} << QStringList {"sa", "sb"}
            << QStringList {"1", "1"} << -1 << true;
    }
    void operatorRowRules()
    {
        QFETCH(QStringList, clocks);
        QFETCH(QString, action);
        QFETCH(int, current);
        QFETCH(QStringList, expectedAddresses);
        QFETCH(QStringList, expectedStatuses);
        QFETCH(QStringList, expectedMarks);
        QFETCH(int, returned);
        QFETCH(bool, expectedRecords);

        DeviceList list;
        QAbstractItemModelTester tester(&list);
        // fill needs at least one address. Without clocks the list stays as it was made, with its
        // blank row and no records.
        if (!clocks.isEmpty()) {
            fill(list, clocks);
            list.setHasRecords(true);
        }
        for (int r = 1; r < list.rows(); ++r) {
            // The blank row is marked too, which is what lets the table tell an add, which clears
            // the mark, from an edit, which keeps it.
            list.setCell(DeviceList::MarkColumn, r, QStringLiteral("1"));
            if (!clocks.isEmpty())
                list.setCell(DeviceList::StatusColumn, r, "s" + list.cell(DeviceList::AddressColumn, r));
        }
        // Ids in the order of the rows, so an id here has the same index as its address in clocks.
        // The last loop relies on that.
        const QList<quint64> idsBefore = [&] {
            QList<quint64> ids;
            for (int r = 1; r < list.rows(); ++r)
                ids.append(list.rowId(r));
            return ids;
        }();

        const DeviceList::ClockEntry entry {"new", "description", "Profil 2"};
        // -1 stays for an edit, which gives nothing back, and stands for a removal that names no
        // row.
        int result = -1;
        if (action == "add") {
            result = list.addClock(current, entry);
            // The status expected here is read from the list itself, so this line checks just the
            // other four cells. The statuses are compared below, together with those of the other
            // clocks.
            QCOMPARE(row(list, result),
                     (QStringList {"", "new", "description", "Profil 2",
                                   list.cell(DeviceList::StatusColumn, result)}));
        } else if (action == "edit") {
            list.editClock(current, entry);
            QCOMPARE(list.cell(DeviceList::DescriptionColumn, current), QStringLiteral("description"));
            QCOMPARE(list.cell(DeviceList::ProfileColumn, current), QStringLiteral("Profil 2"));
        } else {
            result = list.removeRow(current).value_or(-1);
        }
        QCOMPARE(result, returned);
        QCOMPARE(addresses(list), expectedAddresses);
        QStringList statuses;
        for (int r = 1; r < list.rows(); ++r)
            statuses.append(list.cell(DeviceList::StatusColumn, r));
        QCOMPARE(statuses, expectedStatuses);
        QCOMPARE(marks(list), expectedMarks);
        QCOMPARE(list.hasRecords(), expectedRecords);
        // The clocks that stay keep their ids.
        for (int r = 1; r < list.rows(); ++r) {
            // Clocks are found again by their address. An added or edited one is now called "new",
            // which is not in clocks, so it is passed over, and so is a blank row.
            const qsizetype before = clocks.indexOf(list.cell(DeviceList::AddressColumn, r));
            if (before >= 0)
                QCOMPARE(list.rowId(r), idsBefore.at(before));
        }
    }

    void markedSnapshotTakesMarkedRowsTopDown()
    {
        DeviceList list;
        fill(list, {"a", "b", "c", "d"});
        for (int r : {1, 3, 4})
            list.setCell(DeviceList::MarkColumn, r, "1");
        // Row 4 was marked a moment ago and now holds "x", which is unmarked. Rows 1 and 3 are
        // left, in the order of the list.
        list.setCell(DeviceList::MarkColumn, 4, "x");
        list.setCell(DeviceList::ProfileColumn, 3, "Profil 2");
        const QList<DeviceRecord> marked = list.markedSnapshot();
        QCOMPARE(marked.size(), 2);
        // The id goes into the snapshot with the texts, so that a result can be brought back to
        // its clock even if the rows have moved since.
        QCOMPARE(marked.at(0).id, list.rowId(1));
        QCOMPARE(marked.at(0).address, QStringLiteral("a"));
        QCOMPARE(marked.at(1).id, list.rowId(3));
        QCOMPARE(marked.at(1).mark, QStringLiteral("1"));
        QCOMPARE(marked.at(1).address, QStringLiteral("c"));
        QCOMPARE(marked.at(1).profileName, QStringLiteral("Profil 2"));
    }

    // The grid shows the model: record rows only, the header row as header.
    void modelShowsTheList()
    {
        DeviceList list;
        QAbstractItemModelTester tester(&list);
        QVERIFY(list.load(fixture("fifteen-lines.txt"), m_texts).ok());
        QCOMPARE(list.rowCount(), 2);
        QCOMPARE(list.columnCount(), 5);
        QCOMPARE(list.headerData(1, Qt::Horizontal).toString(), QStringLiteral("IP adresa"));
        // Model row 1 is list row 2, the second clock, and column 1 is the address.
        QCOMPARE(list.data(list.index(1, 1)).toString(), QStringLiteral("10.0.0.7-9"));
        // The mark column is shown as a check box: the first clock of this file is marked, the
        // second is not.
        QCOMPARE(list.data(list.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(list.data(list.index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // Views start no editor on a cell. setData still takes a text from code, as a later step
        // shows.
        QVERIFY(!(list.flags(list.index(0, 1)) & Qt::ItemIsEditable));

        // The spies are made after the load, so the counts below start from zero.
        QSignalSpy changed(&list, &DeviceList::dataChanged);
        QSignalSpy header(&list, &DeviceList::headerDataChanged);
        QSignalSpy inserted(&list, &DeviceList::rowsInserted);
        QSignalSpy removed(&list, &DeviceList::rowsRemoved);

        list.setCell(DeviceList::StatusColumn, 2, "done");
        QCOMPARE(changed.size(), 1);
        // The first argument of the first signal is the top left cell of the change: the status of
        // list row 2 is model row 1, column 4.
        QCOMPARE(changed.at(0).at(0).toModelIndex(), list.index(1, 4));

        // The header has no model row, so a change to it is announced as a change of the header
        // data.
        list.setCell(DeviceList::StatusColumn, 0, "Výsledok");
        QCOMPARE(header.size(), 1);
        QCOMPARE(list.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Výsledok"));

        // Checking the box writes "1" into the mark, the one text that marks a clock; unchecking
        // writes an empty text.
        QVERIFY(list.setData(list.index(1, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(list.isMarked(2));
        QVERIFY(list.setData(list.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(list.cell(DeviceList::MarkColumn, 2), QString());
        QVERIFY(list.setData(list.index(0, 2), "Dielňa"));
        QCOMPARE(list.cell(DeviceList::DescriptionColumn, 1), QStringLiteral("Dielňa"));
        // Only the mark column takes a check state. The description refuses it and reports false.
        QVERIFY(!list.setData(list.index(0, 2), Qt::Checked, Qt::CheckStateRole));

        // insertRow and removeRow take list rows, while the signals carry model rows. The argument
        // at index 1 is the first row concerned: 2 becomes 1 here, and 3 becomes 2 for the
        // removal.
        list.insertRow(2);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
        list.removeRow(3);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 2);
    }
};

// The model is tested without a view, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestDeviceList)
#include "TestDeviceList.moc"
