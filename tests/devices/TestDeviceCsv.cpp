/*
 * Checks the CSV export and import of a DeviceList by comparing whole byte strings, the records an
 * import gives and the problem lines it describes. initTestCase has to run first: it writes and
 * loads the table of texts that loading, parsing and describing take from m_texts. makeList saves
 * clocks as a List.txt in the shared temporary folder and loads them back; records and described
 * turn a list or its problems into values that QCOMPARE can show. A slot ending in _data fills a
 * table, and the slot of the same name runs once for each row of it and fetches the columns by
 * name.
 */
#include "devices/DeviceCsv.h"
#include "devices/DeviceList.h"
#include "platform/TextFile.h"
#include "support/EnglishTexts.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include "support/TestFiles.h"
#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QTest>

using TestFiles::readBytes;
using TestFiles::writeBytes;

using Cells = DeviceList::Cells;
// Lets QTest::addColumn and QFETCH carry a whole list of clocks as one value of a data table.
Q_DECLARE_METATYPE(QList<Cells>)

// The device list as CSV: the exact bytes an export writes, a round trip
// that changes nothing, and an import that checks every line and lists each
// problem with its line number.
class TestDeviceCsv : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests and deleted with its contents when the test object goes. Files with
    // fixed names, such as made-List.txt, are overwritten by the next test that writes them.
    QTemporaryDir m_dir;
    // Filled once by initTestCase and then only read.
    TextTable m_texts;

    // The UTF-8 byte-order mark, three bytes. None of them is zero, so the constructor that takes
    // a char pointer keeps all three.
    static QByteArray bom() { return QByteArray("\xEF\xBB\xBF"); }
    // Takes the literal as the bytes the compiler stored, so rows with letters such as "č" need
    // this source compiled with UTF-8 as the execution character set.
    static QByteArray utf8(const char *text) { return bom() + QByteArray(text); }

    // A saved List.txt of these clocks under the usual header, read back.
    bool makeList(DeviceList &list, const QList<Cells> &clocks, TextEncoding encoding = TextEncoding::Ansi)
    {
        // One line for each cell: five for the header, the first of them blank because the mark
        // column has no heading, then five for each clock. Two clocks give 15 lines.
        QStringList lines {"", "IP adresa", "Popis", "Profil", "Stav"};
        for (const Cells &cells : clocks)
            lines.append(QStringList(cells.begin(), cells.end()));
        // The name is the same for each list; the round trip test reads this file again as the
        // state before its import.
        const QString path = m_dir.filePath("made-List.txt");
        // The load runs only after a successful write, and one bool stands for both. Callers wrap
        // it in QVERIFY themselves, since the plain return in that macro does not fit a function
        // that gives a bool.
        return TextFile::write(path, lines, encoding).ok() && list.load(path, m_texts).ok();
    }
    // The clocks of a list in the form that an import gives them, so that both can be compared.
    // Row 0 is the header and is left out; the test of hasRecords keeps the placeholder row of an
    // empty list from coming out as a blank clock.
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
    // Problems as the lines a user reads. Tests compare this with an empty QStringList where no
    // problem is expected, because a failure then prints the problems instead of just "false".
    QStringList described(const QList<DeviceCsv::Problem> &problems) const
    {
        QStringList lines;
        for (const DeviceCsv::Problem &problem : problems)
            lines << DeviceCsv::describe(problem, m_texts);
        return lines;
    }

private slots:
    // Qt Test calls this slot before the tests and runs none of them when it fails.
    void initTestCase()
    {
        installEnglishTexts();
        QVERIFY(m_dir.isValid());
        // The expected problem lines are put together from these words: T142 and T85 give "Riadok
        // 3: Chybná adresa", T142 and T340 give "Riadok 2: Mark". A word changed here has to be
        // changed in those lines too.
        QStringList texts {
            "[MAIN]",        "T29=IP adresa",       "T30=Popis",         "T31=Profil",
            "T32=Stav",      "T83=Neznámy profil",  "T85=Chybná adresa", "T141=Nedá sa importovať:",
            "T142=Riadok",   "T143=Zlá hlavička",   "T144=Počet polí",   "T145=Chybné úvodzovky",
            "T340=Mark",     "T341=Header columns", "T342=Empty file",   "T343=More",
            "T344=Code page"};
        // T49 to T58 become "Profil 1" to "Profil 10", the profile names an import accepts.
        // "Profil 11" is therefore an unknown profile in the tests below.
        for (int k = 1; k <= 10; ++k)
            texts << QStringLiteral("T%1=Profil %2").arg(48 + k).arg(k);
        const QString path = m_dir.filePath("texts.ini");
        QVERIFY(TextFile::write(path, texts).ok());
        m_texts = TextTable::load(path);
        // Reads one word back, so that a table that did not load stops the run here and does not
        // show up as wrong words in later tests.
        QCOMPARE(m_texts.entry(CsvLine), QString("Riadok"));
    }

    // Fixes the format down to the byte: the mark in front, the header in English whatever the
    // headings of the list are, and CR LF after each row, the last one included.
    void exportWritesTheAgreedBytes()
    {
        DeviceList list;
        QVERIFY(makeList(list,
                         {{"1", "192.168.1.10-12", "Hala 1", "Profil 2", "01.02.2024 10:00:00 -> OK"},
                          {"", "10.0.0.5", "Sklad; \"B\"", "Profil 10", ""}}));
        // A field that holds the separator or a quote goes out in quotes, with its own quotes
        // doubled: Sklad; "B" becomes "Sklad; ""B""". Empty cells are written as nothing, so the
        // second clock starts and ends with a separator.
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
        // A missing file loads as an empty list, which is no error. Its blank placeholder row must
        // not come out as a row of the CSV.
        QVERIFY(list.load(m_dir.filePath("missing.txt"), m_texts).ok());
        QCOMPARE(*DeviceCsv::toBytes(list), utf8("mark;address;description;profile;status\r\n"));
        // A header without rows is a valid import of no clocks, whereas a file without a header is
        // refused.
        const auto import = DeviceCsv::parse(*DeviceCsv::toBytes(list), m_texts);
        QVERIFY(import.problems.isEmpty());
        QVERIFY(import.records.isEmpty());
    }

    // Export, import over the same list and save: List.txt keeps every byte,
    // and a second export is the first one again.
    void roundTripChangesNothing_data()
    {
        QTest::addColumn<QList<Cells>>("clocks");
        // The encoding travels as an int, and the test casts it back to TextEncoding.
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QChar>("separator");
        const QList<Cells> plain {{"1", "10.0.0.1", "Hala", "Profil 1", "OK"},
                                  {"", "10.0.0.2-9", "", "Profil 3", ""}};
        // Cells that strain the format: quotes at the start, a lone quote, both separators, blanks
        // at both ends that trimming would lose, a host name and a "0" mark. The letters stay
        // within the 8-bit code page, because the round trip reads the CSV without naming an
        // encoding, and a character such as "→" is then refused.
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
        // Taken as bytes before anything is imported; the list saved at the end is held against
        // them.
        const QByteArray before = readBytes(m_dir.filePath("made-List.txt"));

        const QString csv = m_dir.filePath("list.csv");
        QVERIFY(DeviceCsv::write(csv, list, separator).ok());
        const auto import = DeviceCsv::read(csv, m_texts);
        QVERIFY(import.ok());
        QCOMPARE(described(import->problems), QStringList());
        // The records are compared before the list takes them, since replaceRecords changes cells
        // of its own accord: it turns line breaks into blanks.
        QCOMPARE(import->records, clocks);

        // Attached before the records are replaced, so that it watches the signals of that change
        // and fails the test if they do not agree with the rows of the model.
        QAbstractItemModelTester tester(&list);
        list.replaceRecords(import->records);
        const QString saved = m_dir.filePath("saved-List.txt");
        QVERIFY(list.save(saved).ok());
        QCOMPARE(readBytes(saved), before);
        // The file still holds the first export; the right side is a new export of the list after
        // the import.
        QCOMPARE(readBytes(csv), *DeviceCsv::toBytes(list, separator));
    }

    // What LibreOffice 7.4's CSV filter wrote when it opened an export and
    // saved it again as CSV, in UTF-8 and in Windows-1250, with ";" and ","
    // (the fixtures, and how they were made, are in fixtures/libreoffice):
    // importing it gives the list that was exported, byte for byte. The
    // filter writes no byte-order mark, LF line ends and quotes around every
    // text cell, and keeps the single quote before formula-like cells.
    void whatLibreOfficeWroteImportsToTheSameList_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QChar>("separator");
        QTest::newRow("UTF-8, ';'") << "lo-utf8-semicolon.csv" << QChar(u';');
        QTest::newRow("UTF-8, ','") << "lo-utf8-comma.csv" << QChar(u',');
        QTest::newRow("Windows-1250, ';'") << "lo-cp1250-semicolon.csv" << QChar(u';');
        QTest::newRow("Windows-1250, ','") << "lo-cp1250-comma.csv" << QChar(u',');
    }
    void whatLibreOfficeWroteImportsToTheSameList()
    {
        QFETCH(QString, written);
        QFETCH(QChar, separator);
        // The build has to define FIXTURES_DIR as a string literal, since it is joined with the
        // path at compile time.
        const QString fixtures = QStringLiteral(FIXTURES_DIR "/libreoffice/");
        const QByteArray listBytes = readBytes(fixtures + "List.txt");
        DeviceList list;
        QVERIFY(list.load(fixtures + "List.txt", m_texts).ok());
        // LibreOffice was given exactly what an export writes today.
        const QString given = separator == u';' ? "export-semicolon.csv" : "export-comma.csv";
        // If the export changes, the test stops here: the LibreOffice files were made from the
        // earlier bytes and would say nothing about the new ones.
        QCOMPARE(*DeviceCsv::toBytes(list, separator), readBytes(fixtures + given));

        // The encoding of the list goes in because the import checks the characters of each cell
        // against it.
        const auto import = DeviceCsv::read(fixtures + written, m_texts, list.encoding());
        QVERIFY(import.ok());
        QCOMPARE(described(import->problems), QStringList());
        // A second list from the same file supplies the header row and the encoding. Only the
        // records come from the CSV, so equal bytes below mean equal clocks.
        DeviceList imported;
        QVERIFY(imported.load(fixtures + "List.txt", m_texts).ok());
        imported.replaceRecords(import->records);
        const QString saved = m_dir.filePath("from-libreoffice-List.txt");
        QVERIFY(imported.save(saved).ok());
        QCOMPARE(readBytes(saved), listBytes);
    }

    // What a spreadsheet may write: any of the separators, quotes where it
    // likes, a file without a byte-order mark in the 8-bit code page, no
    // line break after the last row, empty lines.
    void importReadsWhatSpreadsheetsWrite_data()
    {
        // The files differ in how they are written but give the same two clocks, so one expected
        // list serves the whole table. The row with "0" changes a single cell of it.
        QTest::addColumn<QByteArray>("file");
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
        // "\xE8" is "č" in Windows-1250 and no complete UTF-8 character when a dot follows. In the
        // row after this one "\xC4\x8D" is the same letter in UTF-8, while in the code page it
        // would be two other characters. Without a mark only the bytes can tell the two apart. The
        // dot also ends the hex escape, which a hex digit would continue.
        QTest::newRow("code page, no mark, lone LF, empty lines")
            << QByteArray("mark;address;description;profile;status\n\n"
                          "1;10.0.0.1;Hala \xE8. 1;Profil 1;\n\n;10.0.0.2;Dvor;Profil 2;x\n\n");
        // Spreadsheets, and Python's csv module, write UTF-8 without a mark.
        QTest::newRow("UTF-8 without a mark")
            << QByteArray("mark;address;description;profile;status\r\n"
                          "1;10.0.0.1;Hala \xC4\x8D. 1;Profil 1;\r\n;10.0.0.2;Dvor;Profil 2;x\r\n");
        QTest::newRow("sep= line names the separator")
            << QByteArray("sep=,\r\nmark,address,description,profile,status\r\n"
                          "1,10.0.0.1,Hala \xC4\x8D. 1,Profil 1,\r\n,10.0.0.2,Dvor,Profil 2,x\r\n");
        QTest::newRow("sep= line after a mark, in capitals")
            << utf8("SEP=;\nmark;address;description;profile;status\n"
                    "1;10.0.0.1;Hala č. 1;Profil 1;\n;10.0.0.2;Dvor;Profil 2;x\n");
        // Empty fields beyond the fifth are dropped, and a row of nothing but separators counts as
        // an empty line, however many it has: three empty fields or seven.
        QTest::newRow("trailing empty columns and rows of separators")
            << QByteArray("mark;address;description;profile;status;;\r\n;;;;;;\r\n"
                          "1;10.0.0.1;Hala \xC4\x8D. 1;Profil 1;;;\r\n;;;;\r\n;;\r\n"
                          ";10.0.0.2;Dvor;Profil 2;x;\r\n;;;;;;\r\n");
        QTest::newRow("0 is unmarked")
            << utf8("mark;address;description;profile;status\r\n"
                    "1;10.0.0.1;Hala č. 1;Profil 1;\r\n0;10.0.0.2;Dvor;Profil 2;x\r\n");
    }
    void importReadsWhatSpreadsheetsWrite()
    {
        QFETCH(QByteArray, file);
        const auto import = DeviceCsv::parse(file, m_texts);
        QCOMPARE(described(import.problems), QStringList());
        QList<Cells> expected {{"1", "10.0.0.1", "Hala č. 1", "Profil 1", ""},
                               {"", "10.0.0.2", "Dvor", "Profil 2", "x"}};
        // Kept as it stands, so that a list holding it round-trips.
        if (QTest::currentDataTag() == QByteArray("0 is unmarked"))
            expected[1][DeviceList::MarkColumn] = "0";
        QCOMPARE(import.records, expected);
    }

    // Every problem of the file, each with the line its row starts on; no
    // records come out of a file with any.
    void importProblemsAreListedWithLineNumbers_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("problems");
        const QByteArray header = "mark;address;description;profile;status\r\n";
        // A wrong header gets one of two answers. "Zlá hlavička" is for a line without column
        // names; "mark address" is one, being a single field when no separator is found. "Header
        // columns", with the line quoted, is for a line that has the names but not exactly these
        // five in this order.
        QTest::newRow("no header") << utf8("1;10.0.0.1;Hala;Profil 1;\r\n")
                                   << QStringList {"Riadok 1: Zlá hlavička"};
        QTest::newRow("no separator at all")
            << utf8("mark address\r\n") << QStringList {"Riadok 1: Zlá hlavička"};
        QTest::newRow("header of four")
            << utf8("mark;address;description;profile\r\n")
            << QStringList {"Riadok 1: Header columns: \"mark;address;description;profile\""};
        QTest::newRow("empty file") << QByteArray() << QStringList {"Riadok 1: Empty file"};
        // Empty columns after the status are a spreadsheet's; one with text is not.
        QTest::newRow("fields") << bom() + header + ";10.0.0.1;Hala;Profil 1\r\n;10.0.0.2;a;Profil 1;;x\r\n"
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
        // The checks of a row do not stop at the first problem; the address comes before the
        // profile.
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
        QTest::newRow("blank file") << utf8("\r\n\r\n") << QStringList {"Riadok 1: Empty file"};
        QTest::newRow("sep= line alone") << utf8("sep=;\r\n") << QStringList {"Riadok 2: Empty file"};
        QTest::newRow("sep= line, then no header")
            << utf8("sep=;\r\n1;10.0.0.1;Hala;Profil 1;\r\n") << QStringList {"Riadok 2: Zlá hlavička"};
        // The header is there: the error says what is wrong with it.
        QTest::newRow("header in another order")
            << utf8("address;mark;description;profile;status\r\n")
            << QStringList {"Riadok 1: Header columns: \"address;mark;description;profile;status\""};
        QTest::newRow("header with a sixth column")
            << utf8("mark;address;description;profile;status;note\r\n")
            << QStringList {"Riadok 1: Header columns: \"mark;address;description;profile;status;note\""};
        // A mark is "1", "0" or empty, and nothing is trimmed or read as a number. The list itself
        // would take "1 " and "01" as unmarked; the import refuses them so that such a clock is
        // not unmarked silently.
        QTest::newRow("marks") << bom() + header +
                "x;10.0.0.1;a;Profil 1;\r\nTRUE;10.0.0.2;b;Profil 1;\r\n"
                "1 ;10.0.0.3;c;Profil 1;\r\n01;10.0.0.4;d;Profil 1;\r\n1;10.0.0.5;e;Profil 1;\r\n"
                               << QStringList {"Riadok 2: Mark: \"x\"", "Riadok 3: Mark: \"TRUE\"",
                                               "Riadok 4: Mark: \"1 \"", "Riadok 5: Mark: \"01\""};
        QTest::newRow("a character the code page lacks")
            << bom() + header +
                ";10.0.0.1;Hala → sever;Profil 1;\r\n;10.0.0.2;Hala 😀;Profil 1;\r\n"
                ";10.0.0.3;Šťúr – ôä €;Profil 1;\r\n"
            << QStringList {"Riadok 2: Code page: \"→\" (U+2192)", "Riadok 3: Code page: \"😀\" (U+1F600)"};
        // A quoted cell is cut, in the line and in the reason that repeats it.
        QTest::newRow("long fields are cut at 80 characters")
            << bom() + header + ";10.0.0.1-" + QByteArray(200, 'y') + ";a;" + QByteArray(300, 'P') + ";\r\n"
            << QStringList {"Riadok 2: Chybná adresa: \"10.0.0.1-" + QString(71, 'y') +
                                "…\" the range end '" + QString(80, 'y') + "…' is not a number",
                            "Riadok 2: Neznámy profil: \"" + QString(80, 'P') + "…\""};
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
        // Each of the three rows lacks an address and names an unknown profile, which makes 3 * 2
        // problems. describeAll puts its heading above them, hence 7 lines.
        QCOMPARE(import.problems.size(), 6);
        QCOMPARE(DeviceCsv::describeAll(import, m_texts).split('\n').size(), 7);
        // With a limit of 2, two problems are written out and a last line counts the others: 6 - 2
        // = 4.
        QCOMPARE(DeviceCsv::describeAll(import, m_texts, 2),
                 QString("Nedá sa importovať:\nRiadok 2: Chybná adresa: \"\"\nRiadok 2: Neznámy profil: "
                         "\"X\"\nMore: 4"));
    }

    // A file of nothing but bad rows: the first problems are kept with their
    // reasons, the rest only counted, and no records are held for it.
    void manyProblemsAreCountedPastTheListedOnes()
    {
        const int rows = 20000;
        QByteArray file = utf8("mark;address;description;profile;status\r\n");
        // The "x" in the status keeps the row from being taken for an empty line of separators,
        // which would give no problem.
        for (int i = 0; i < rows; ++i)
            file += ";;;;x\r\n";
        const auto import = DeviceCsv::parse(file, m_texts);
        QCOMPARE(import.problems.size(), DeviceCsv::kMaxListedProblems);
        // Two problems a row: no address, no profile.
        QCOMPARE(import.unlistedProblems, 2 * rows - DeviceCsv::kMaxListedProblems);
        QCOMPARE(import.problems.last().line, 1 + int(DeviceCsv::kMaxListedProblems / 2));
        QVERIFY(import.records.isEmpty());
        // No heading here, in contrast to describeAll: one line for each listed problem and one
        // for the count of the others.
        const QStringList lines = DeviceCsv::describeEach(import, m_texts);
        QCOMPARE(lines.size(), DeviceCsv::kMaxListedProblems + 1);
        QCOMPARE(lines.last(), QString("More: %1").arg(2 * rows - DeviceCsv::kMaxListedProblems));
    }

    // A cell that a spreadsheet would run as a formula goes out after a
    // single quote, and comes back without it: the round trip keeps every
    // cell, those that begin with quotes of their own included.
    void formulaLikeCellsAreExportedAsText_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("written");
        // The single quote is put in front first and the CSV quoting follows, so it ends up inside
        // the double quotes.
        QTest::newRow("=") << "=HYPERLINK(\"http://x\")"
                           << "\"'=HYPERLINK(\"\"http://x\"\")\"";
        QTest::newRow("+") << "+421 900 000 000"
                           << "'+421 900 000 000";
        QTest::newRow("-") << "-5 °C"
                           << "'-5 °C";
        QTest::newRow("@") << "@SUM(1)"
                           << "'@SUM(1)";
        QTest::newRow("tab") << "\tx"
                             << "'\tx";
        // A quote that stands before a formula character gets another one. Written as it is, '=1
        // would lose its quote on import and come back as =1.
        QTest::newRow("quote and =") << "'=1"
                                     << "''=1";
        QTest::newRow("two quotes and +") << "''+1"
                                          << "'''+1";
        // No formula character follows the quote, so the export adds nothing and the import takes
        // nothing away.
        QTest::newRow("quote alone") << "'a"
                                     << "'a";
        QTest::newRow("= inside") << "a=b"
                                  << "a=b";
        QTest::newRow("plain") << "Hala 1"
                               << "Hala 1";
    }
    void formulaLikeCellsAreExportedAsText()
    {
        QFETCH(QString, cell);
        QFETCH(QString, written);
        DeviceList list;
        // The cell stands in the description and in the status, which shows that the guard does
        // not belong to one column.
        QVERIFY(makeList(list, {{"", "10.0.0.1", cell, "Profil 1", cell}}, TextEncoding::Utf8));
        const auto bytes = DeviceCsv::toBytes(list);
        // mid(3) leaves out the three bytes of the byte-order mark.
        QCOMPARE(QString::fromUtf8(bytes->mid(3)),
                 "mark;address;description;profile;status\r\n;10.0.0.1;" + written + ";Profil 1;" + written +
                     "\r\n");
        const auto import = DeviceCsv::parse(*bytes, m_texts, TextEncoding::Utf8);
        QCOMPARE(described(import.problems), QStringList());
        QCOMPARE(import.records, (QList<Cells> {{"", "10.0.0.1", cell, "Profil 1", cell}}));
    }

    // Any mark text but "1" and "0" means unmarked to the list; it goes out
    // empty, as the import would refuse it.
    void otherMarksAreExportedEmpty()
    {
        DeviceList list;
        QVERIFY(
            makeList(list, {{"x", "10.0.0.1", "a", "Profil 1", ""}, {"0", "10.0.0.2", "b", "Profil 1", ""}}));
        // The "x" goes out empty, so an import over this list would not bring it back, though the
        // clock stays unmarked. "0" is a mark the import takes, and it is kept.
        QCOMPARE(*DeviceCsv::toBytes(list),
                 utf8("mark;address;description;profile;status\r\n"
                      ";10.0.0.1;a;Profil 1;\r\n0;10.0.0.2;b;Profil 1;\r\n"));
    }

    // The code page check follows the list's own encoding: a list kept in
    // UTF-8 takes any character.
    void aListInUtf8TakesAnyCharacter()
    {
        const QByteArray file =
            utf8("mark;address;description;profile;status\r\n;10.0.0.1;→ 😀;Profil 1;\r\n");
        // One problem, although "→" and "😀" are both outside the code page: it is not reported for
        // each character.
        QCOMPARE(DeviceCsv::parse(file, m_texts, TextEncoding::Ansi).problems.size(), 1);
        const auto import = DeviceCsv::parse(file, m_texts, TextEncoding::Utf8);
        QCOMPARE(described(import.problems), QStringList());
        QCOMPARE(import.records.first().at(DeviceList::DescriptionColumn), QString("→ 😀"));
    }

    void fileThatCannotBeReadIsThePlatformError()
    {
        // A file that cannot be opened is an error of read itself. Bad content is a successful
        // read whose problems are filled, so callers test ok() first and the problems after it.
        const auto import = DeviceCsv::read(m_dir.filePath("none.csv"), m_texts);
        QVERIFY(!import.ok());
        QVERIFY2(import.error().message.startsWith("Cannot open file"), qPrintable(import.error().message));
    }

    void exportThatCannotBeWrittenIsAnError()
    {
        DeviceList list;
        const QString path = m_dir.filePath("a-folder.csv");
        // A folder with the name of the file cannot be opened for writing, whatever rights the
        // test runs with.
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
        // Watches the list from before its load to the end, through each append and replace.
        QAbstractItemModelTester tester(&list);
        QVERIFY(makeList(list, {{"", "10.0.0.1", "old", "Profil 1", "s"}}));
        // Remembers which clock is in row 1: an append must leave it there, a replace must give it
        // up.
        const quint64 oldId = list.rowId(1);

        list.appendRecords(two);
        QCOMPARE(records(list), (QList<Cells> {{"", "10.0.0.1", "old", "Profil 1", "s"}} + two));
        QCOMPARE(list.rowId(1), oldId);

        list.replaceRecords(two);
        QCOMPARE(records(list), two);
        QCOMPARE(list.cell(DeviceList::AddressColumn, 0), QString("IP adresa"));
        QCOMPARE(list.rowOfId(oldId), -1);

        // Replacing with nothing leaves the header and one blank row. The row count cannot tell
        // that from a list of one clock; hasRecords does.
        list.replaceRecords({});
        QVERIFY(!list.hasRecords());
        QCOMPARE(list.rows(), DeviceList::kMinRows);

        // Two clocks and not three rows: the first one takes the place of the blank row.
        list.appendRecords(two);
        QVERIFY(list.hasRecords());
        QCOMPARE(records(list), two);
        list.appendRecords({});
        QCOMPARE(records(list), two);

        // Cells hold one line, as the file does.
        list.replaceRecords({{"", "10.0.0.1", "a\r\nb\nc", "Profil 1", ""}});
        // CR and LF become one blank each, so CR LF leaves two blanks after "a" and the lone LF
        // one after "b".
        QCOMPARE(list.cell(DeviceList::DescriptionColumn, 1), QString("a  b c"));
    }
};

// Runs on a QCoreApplication, without a display. The include after it brings in the meta-object
// code of the class, which moc writes to a separate file because Q_OBJECT stands in a .cpp.
QTEST_GUILESS_MAIN(TestDeviceCsv)
#include "TestDeviceCsv.moc"
