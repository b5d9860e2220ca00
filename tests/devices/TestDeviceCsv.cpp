#include "devices/DeviceCsv.h"
#include "devices/DeviceList.h"
#include "platform/TextFile.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include "TestFiles.h"
#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QTest>

using TestFiles::readBytes;
using TestFiles::writeBytes;

using Cells = DeviceList::Cells;
Q_DECLARE_METATYPE(QList<Cells>)

// The device list as CSV: the exact bytes an export writes, a round trip
// that changes nothing, and an import that checks every line and lists each
// problem with its line number.
class TestDeviceCsv : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    TextTable m_texts;

    static QByteArray bom() { return QByteArray("\xEF\xBB\xBF"); }
    static QByteArray utf8(const char *text) { return bom() + QByteArray(text); }

    // A saved List.txt of these clocks under the usual header, read back.
    bool makeList(DeviceList &list, const QList<Cells> &clocks, TextEncoding encoding = TextEncoding::Ansi)
    {
        QStringList lines {"", "IP adresa", "Popis", "Profil", "Stav"};
        for (const Cells &cells : clocks)
            lines.append(QStringList(cells.begin(), cells.end()));
        const QString path = m_dir.filePath("made-List.txt");
        return TextFile::write(path, lines, encoding).ok() && list.load(path, m_texts).ok();
    }
    static QList<Cells> records(const DeviceList &list)
    {
        QList<Cells> result;
        for (int row = 1; list.hasRecords() && row < list.rows(); ++row) {
            Cells cells;
            for (int c = 0; c < DeviceList::kColumns; ++c)
                cells.at(c) = list.cell(c, row);
            result.append(cells);
        }
        return result;
    }
    QStringList described(const QList<DeviceCsv::Problem> &problems) const
    {
        QStringList lines;
        for (const DeviceCsv::Problem &problem : problems)
            lines << DeviceCsv::describe(problem, m_texts);
        return lines;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QStringList texts {
            "[MAIN]",      "T29=IP adresa",      "T30=Popis",         "T31=Profil",
            "T32=Stav",    "T83=Neznámy profil", "T85=Chybná adresa", "T141=Nedá sa importovať:",
            "T142=Riadok", "T143=Zlá hlavička",  "T144=Počet polí",   "T145=Chybné úvodzovky"};
        for (int k = 1; k <= 10; ++k)
            texts << QStringLiteral("T%1=Profil %2").arg(48 + k).arg(k);
        const QString path = m_dir.filePath("texts.ini");
        QVERIFY(TextFile::write(path, texts).ok());
        m_texts = TextTable::load(path);
        QCOMPARE(m_texts.entry(CsvLine), QString("Riadok"));
    }

    void exportWritesTheAgreedBytes()
    {
        DeviceList list;
        QVERIFY(makeList(list,
                         {{"1", "192.168.1.10-12", "Hala 1", "Profil 2", "01.02.2024 10:00:00 -> OK"},
                          {"", "10.0.0.5", "Sklad; \"B\"", "Profil 10", ""}}));
        const auto bytes = DeviceCsv::toBytes(list);
        QVERIFY(bytes.ok());
        QCOMPARE(*bytes,
                 utf8("mark;address;description;profile;status\r\n"
                      "1;192.168.1.10-12;Hala 1;Profil 2;01.02.2024 10:00:00 -> OK\r\n"
                      ";10.0.0.5;\"Sklad; \"\"B\"\"\";Profil 10;\r\n"));

        // With "," the semicolon needs no quotes, the comma does.
        list.setCell(DeviceList::DescriptionColumn, 2, "Sklad; B, vchod");
        QCOMPARE(*DeviceCsv::toBytes(list, u','),
                 utf8("mark,address,description,profile,status\r\n"
                      "1,192.168.1.10-12,Hala 1,Profil 2,01.02.2024 10:00:00 -> OK\r\n"
                      ",10.0.0.5,\"Sklad; B, vchod\",Profil 10,\r\n"));
    }

    void anEmptyListExportsTheHeaderOnly()
    {
        DeviceList list;
        QVERIFY(list.load(m_dir.filePath("missing.txt"), m_texts).ok());
        QCOMPARE(*DeviceCsv::toBytes(list), utf8("mark;address;description;profile;status\r\n"));
        const auto import = DeviceCsv::parse(*DeviceCsv::toBytes(list), m_texts);
        QVERIFY(import.problems.isEmpty());
        QVERIFY(import.records.isEmpty());
    }

    // Export, import over the same list and save: List.txt keeps every byte,
    // and a second export is the first one again.
    void roundTripChangesNothing_data()
    {
        QTest::addColumn<QList<Cells>>("clocks");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QChar>("separator");
        const QList<Cells> plain {{"1", "10.0.0.1", "Hala", "Profil 1", "OK"},
                                  {"", "10.0.0.2-9", "", "Profil 3", ""}};
        const QList<Cells> awkward {{"1", "10.0.0.1", "\"Uvodzovky\" na zaciatku", "Profil 1", "a;b,c"},
                                    {"", "host.example", "  medzery  ", "Profil 10", "\""},
                                    {"0", "10.0.0.3", "Šťúr ľ ô ä; €", "Profil 2", "2 -> chyba, \"x\""}};
        QTest::newRow("plain, ';'") << plain << int(TextEncoding::Ansi) << QChar(u';');
        QTest::newRow("plain, ','") << plain << int(TextEncoding::Ansi) << QChar(u',');
        QTest::newRow("quotes and separators, ';'") << awkward << int(TextEncoding::Utf8) << QChar(u';');
        QTest::newRow("quotes and separators, ','") << awkward << int(TextEncoding::Utf8) << QChar(u',');
        QTest::newRow("one clock") << QList<Cells> {plain.first()} << int(TextEncoding::Ansi) << QChar(u';');
    }
    void roundTripChangesNothing()
    {
        QFETCH(QList<Cells>, clocks);
        QFETCH(int, encoding);
        QFETCH(QChar, separator);
        DeviceList list;
        QVERIFY(makeList(list, clocks, TextEncoding(encoding)));
        const QByteArray before = readBytes(m_dir.filePath("made-List.txt"));

        const QString csv = m_dir.filePath("list.csv");
        QVERIFY(DeviceCsv::write(csv, list, separator).ok());
        const auto import = DeviceCsv::read(csv, m_texts);
        QVERIFY(import.ok());
        QCOMPARE(described(import->problems), QStringList());
        QCOMPARE(import->records, clocks);

        QAbstractItemModelTester tester(&list);
        list.replaceRecords(import->records);
        const QString saved = m_dir.filePath("saved-List.txt");
        QVERIFY(list.save(saved).ok());
        QCOMPARE(readBytes(saved), before);
        QCOMPARE(readBytes(csv), *DeviceCsv::toBytes(list, separator));
    }

    // What a spreadsheet may write: any of the separators, quotes where it
    // likes, a file without a byte-order mark in the 8-bit code page, no
    // line break after the last row, empty lines.
    void importReadsWhatSpreadsheetsWrite_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QList<Cells> expected {{"1", "10.0.0.1", "Hala č. 1", "Profil 1", ""},
                                     {"", "10.0.0.2", "Dvor", "Profil 2", "x"}};
        QTest::newRow("';'") << utf8("mark;address;description;profile;status\r\n"
                                     "1;10.0.0.1;Hala č. 1;Profil 1;\r\n;10.0.0.2;Dvor;Profil 2;x\r\n");
        QTest::newRow("','") << utf8("mark,address,description,profile,status\r\n"
                                     "1,10.0.0.1,Hala č. 1,Profil 1,\r\n,10.0.0.2,Dvor,Profil 2,x\r\n");
        QTest::newRow("tab") << utf8("mark\taddress\tdescription\tprofile\tstatus\n"
                                     "1\t10.0.0.1\tHala č. 1\tProfil 1\t\n\t10.0.0.2\tDvor\tProfil 2\tx\n");
        QTest::newRow("every field quoted, header in capitals")
            << utf8("\"Mark\";\"Address\";\"Description\";\"Profile\";\"Status\"\r\n"
                    "\"1\";\"10.0.0.1\";\"Hala č. 1\";\"Profil 1\";\"\"\r\n"
                    "\"\";\"10.0.0.2\";\"Dvor\";\"Profil 2\";\"x\"");
        QTest::newRow("code page, no mark, lone LF, empty lines")
            << QByteArray("mark;address;description;profile;status\n\n"
                          "1;10.0.0.1;Hala \xE8. 1;Profil 1;\n\n;10.0.0.2;Dvor;Profil 2;x\n\n");
    }
    void importReadsWhatSpreadsheetsWrite()
    {
        QFETCH(QByteArray, file);
        const auto import = DeviceCsv::parse(file, m_texts);
        QCOMPARE(described(import.problems), QStringList());
        const QList<Cells> expected {{"1", "10.0.0.1", "Hala č. 1", "Profil 1", ""},
                                     {"", "10.0.0.2", "Dvor", "Profil 2", "x"}};
        QCOMPARE(import.records, expected);
    }

    // Every problem of the file, each with the line its row starts on; no
    // records come out of a file with any.
    void importProblemsAreListedWithLineNumbers_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("problems");
        const QByteArray header = "mark;address;description;profile;status\r\n";
        QTest::newRow("no header") << utf8("1;10.0.0.1;Hala;Profil 1;\r\n")
                                   << QStringList {"Riadok 1: Zlá hlavička"};
        QTest::newRow("no separator at all")
            << utf8("mark address\r\n") << QStringList {"Riadok 1: Zlá hlavička"};
        QTest::newRow("header of four")
            << utf8("mark;address;description;profile\r\n") << QStringList {"Riadok 1: Zlá hlavička"};
        QTest::newRow("empty file") << QByteArray() << QStringList {"Riadok 1: Zlá hlavička"};
        QTest::newRow("fields") << bom() + header + ";10.0.0.1;Hala;Profil 1\r\n;10.0.0.2;a;Profil 1;;\r\n"
                                << QStringList {"Riadok 2: Počet polí: 4", "Riadok 3: Počet polí: 6"};
        QTest::newRow("addresses") << bom() + header +
                ";10.0.0.1;ok;Profil 1;\r\n;;bez adresy;Profil 1;\r\n"
                ";192.168.1.x-12;zly rozsah;Profil 1;\r\n;10.0.0.1-1x;zly koniec;Profil 1;\r\n"
                                   << QStringList {
                                          "Riadok 3: Chybná adresa: \"\"",
                                          "Riadok 4: Chybná adresa: \"192.168.1.x-12\" '192.168.1.x' is "
                                          "not an IPv4 address: four numbers 0 to 255 with dots",
                                          "Riadok 5: Chybná adresa: \"10.0.0.1-1x\" the range end '1x' is "
                                          "not a number"};
        QTest::newRow("profiles") << bom() + header +
                ";10.0.0.1;a;Profil 11;\r\n;10.0.0.2;b;profil 1;\r\n;10.0.0.3;c;;\r\n;10.0.0.4;d;Profil "
                "10;\r\n"
                                  << QStringList {"Riadok 2: Neznámy profil: \"Profil 11\"",
                                                  "Riadok 3: Neznámy profil: \"profil 1\"",
                                                  "Riadok 4: Neznámy profil: \"\""};
        QTest::newRow("two problems on one line")
            << bom() + header + ";x_y;a;P;\r\n"
            << QStringList {"Riadok 2: Chybná adresa: \"x_y\" 'x_y' is neither an address nor a host name",
                            "Riadok 2: Neznámy profil: \"P\""};
        // A quoted line break belongs to its field: later rows count it.
        QTest::newRow("line numbers after a quoted line break")
            << bom() + header + ";10.0.0.1;\"dva\r\nriadky\";Profil 1;\r\n;10.0.0.2;b;Profil 99;\r\n"
            << QStringList {"Riadok 4: Neznámy profil: \"Profil 99\""};
        QTest::newRow("text after a closing quote")
            << bom() + header + ";10.0.0.1;\"a\"b;Profil 1;\r\n;10.0.0.2;b;Profil 9;\r\n;10.0.0.3;c;X;\r\n"
            << QStringList {"Riadok 2: Chybné úvodzovky", "Riadok 4: Neznámy profil: \"X\""};
        QTest::newRow("unterminated quote swallows the rest") << bom() + header +
                ";10.0.0.1;a;Profil 1;\r\n;10.0.0.2;\"b;Profil 1;\r\n;10.0.0.3;c;Profil 1;\r\n"
                                                              << QStringList {"Riadok 3: Chybné úvodzovky"};
    }
    void importProblemsAreListedWithLineNumbers()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, problems);
        const auto import = DeviceCsv::parse(file, m_texts);
        QCOMPARE(described(import.problems), problems);
        QVERIFY(import.records.isEmpty());
    }

    void refusedImportIsDescribedUnderItsHeading()
    {
        const auto import = DeviceCsv::parse(
            utf8("mark;address;description;profile;status\r\n;;a;X;\r\n;;b;Y;\r\n;;c;Z;\r\n"), m_texts);
        QCOMPARE(import.problems.size(), 6);
        QCOMPARE(DeviceCsv::describeAll(import.problems, m_texts).split('\n').size(), 7);
        QCOMPARE(DeviceCsv::describeAll(import.problems, m_texts, 2),
                 QString("Nedá sa importovať:\nRiadok 2: Chybná adresa: \"\"\nRiadok 2: Neznámy profil: "
                         "\"X\"\n..."));
    }

    void fileThatCannotBeReadIsThePlatformError()
    {
        const auto import = DeviceCsv::read(m_dir.filePath("none.csv"), m_texts);
        QVERIFY(!import.ok());
        QVERIFY2(import.error().message.startsWith("Cannot open file"), qPrintable(import.error().message));
    }

    void exportThatCannotBeWrittenIsAnError()
    {
        DeviceList list;
        const QString path = m_dir.filePath("a-folder.csv");
        QVERIFY(QDir(m_dir.path()).mkdir("a-folder.csv"));
        const auto written = DeviceCsv::write(path, list);
        QVERIFY(!written.ok());
        QVERIFY2(written.error().message.startsWith("Cannot create file"),
                 qPrintable(written.error().message));
    }

    // Replacing keeps the header row; adding goes below the last clock, or
    // in place of the placeholder row of an empty list.
    void recordsReplaceOrJoinTheList()
    {
        const QList<Cells> two {{"1", "10.0.0.8", "a", "Profil 1", ""},
                                {"", "10.0.0.9", "b", "Profil 2", ""}};
        DeviceList list;
        QAbstractItemModelTester tester(&list);
        QVERIFY(makeList(list, {{"", "10.0.0.1", "old", "Profil 1", "s"}}));
        const quint64 oldId = list.rowId(1);

        list.appendRecords(two);
        QCOMPARE(records(list), (QList<Cells> {{"", "10.0.0.1", "old", "Profil 1", "s"}} + two));
        QCOMPARE(list.rowId(1), oldId);

        list.replaceRecords(two);
        QCOMPARE(records(list), two);
        QCOMPARE(list.cell(DeviceList::AddressColumn, 0), QString("IP adresa"));
        QCOMPARE(list.rowOfId(oldId), -1);

        list.replaceRecords({});
        QVERIFY(!list.hasRecords());
        QCOMPARE(list.rows(), DeviceList::kMinRows);

        list.appendRecords(two);
        QVERIFY(list.hasRecords());
        QCOMPARE(records(list), two);
        list.appendRecords({});
        QCOMPARE(records(list), two);

        // Cells hold one line, as the file does.
        list.replaceRecords({{"", "10.0.0.1", "a\r\nb\nc", "Profil 1", ""}});
        QCOMPARE(list.cell(DeviceList::DescriptionColumn, 1), QString("a  b c"));
    }
};

QTEST_GUILESS_MAIN(TestDeviceCsv)
#include "TestDeviceCsv.moc"
