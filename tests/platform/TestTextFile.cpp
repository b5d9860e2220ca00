/*
 * Exercises the text file layer from line splitting and decoding up to writing back and reporting
 * failures. Most cases are table rows, with a _data slot filling the columns that the slot of the
 * same name fetches. File tests work in a temporary folder of their own, so no file passes from
 * one to another.
 */
#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "support/EnglishTexts.h"

#include "support/TestFiles.h"
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using TestFiles::readBytes;
using TestFiles::writeBytes;

// Lets the enum be a column type in the encoding table, which stores its values in QVariant.
Q_DECLARE_METATYPE(TextEncoding)

class TestTextFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots; the failure tests below compare the English wording of
    // messages.
    void initTestCase() { installEnglishTexts(); }

    void codePageIsAvailable()
    {
        // The 8-bit rows further down need this code page, and slots run in declaration order, so
        // its absence shows here first.
        auto check = TextCodec::checkAnsiCodePage();
        QVERIFY2(check.ok(), qPrintable(check.ok() ? QString() : check.error().message));
    }

    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // Empty text gives no line at all, not one empty line. Likewise a final break ends the
        // last line without opening another.
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList {"a", "b"};
        QTest::newRow("lone lf") << "a\nb\n" << QStringList {"a", "b"};
        QTest::newRow("lone cr") << "a\rb\r" << QStringList {"a", "b"};
        QTest::newRow("no final break") << "a\r\nb" << QStringList {"a", "b"};
        QTest::newRow("empty lines kept") << "\r\n\r\nx\r\n" << QStringList {"", "", "x"};
        // Only CR directly followed by LF counts as one break. Here LF ends "a", CR ends an empty
        // line, and "b" remains.
        QTest::newRow("lf cr is two breaks") << "a\n\rb" << QStringList {"a", "", "b"};
        QTest::newRow("mixed") << "a\rb\nc\r\nd" << QStringList {"a", "b", "c", "d"};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(TextFile::splitLines(text), lines);
    }

    void readsEveryEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextEncoding>("encoding");
        // Splitting drops the breaks, so the bytes can only come back the same if the text uses CR
        // LF and ends with one.
        const QString text = QStringLiteral("Čas\r\nšťž\r\n");
        // The literal is split after \xC8 because the "a" that follows is a hex digit and would be
        // read into the escape.
        QTest::newRow("8-bit") << QByteArray("\xC8"
                                             "as\r\n\x9A\x9D\x9E\r\n")
                               << TextEncoding::Ansi;
        QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBF" + text.toUtf8()) << TextEncoding::Utf8;
        QByteArray le("\xFF\xFE", 2);
        QByteArray be("\xFE\xFF", 2);
        // Č is U+010C, so it goes in as 0C 01 in little-endian order and 01 0C in big-endian.
        for (QChar c : text) {
            le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        }
        QTest::newRow("utf-16 le mark") << le << TextEncoding::Utf16LE;
        QTest::newRow("utf-16 be mark") << be << TextEncoding::Utf16BE;
    }
    void readsEveryEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextEncoding, encoding);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.txt");
        QVERIFY(writeBytes(path, bytes));

        auto read = TextFile::read(path);
        QVERIFY(read.ok());
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(read->lines, (QStringList {QStringLiteral("Čas"), QStringLiteral("šťž")}));
        QCOMPARE(read->encoding, encoding);

        // Written back in the encoding it came in: the same bytes, mark included.
        QVERIFY(TextFile::write(path, read->lines, read->encoding).ok());
        QCOMPARE(readBytes(path), bytes);
    }

    // The encoder is made once and used again: every call is on its own,
    // whatever the one before met. The code page's own 0x1A stays.
    void unmappableCharacterBecomesQuestionMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // The emoji is two UTF-16 units but one character, so it yields one question mark; the
        // other stands for Ж.
        QTest::newRow("mapped and not") << QStringLiteral("a€Ж😀b") << QByteArray("a\x80??b");
        QTest::newRow("after a miss, all mapped") << QStringLiteral("ščť") << QByteArray("\x9A\xE8\x9D");
        QTest::newRow("a miss again") << QStringLiteral("Ж") << QByteArray("?");
        QTest::newRow("the control character 0x1A") << QStringLiteral("a\x1A") << QByteArray("a\x1A");
        // A real 0x1A must survive even when another character in the same call is replaced.
        QTest::newRow("0x1A beside a miss") << QStringLiteral("\x1AЖ") << QByteArray("\x1A?");
    }
    void unmappableCharacterBecomesQuestionMark()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // The second round meets an encoder that has just handled the same text.
        for (int time = 0; time < 2; ++time) {
            const auto encoded = TextCodec::toAnsi(text);
            QVERIFY(encoded.ok());
            QCOMPARE(*encoded, bytes);
        }
    }

    void missingFileReportsPathAndReason()
    {
        QTemporaryDir dir;
        auto read = TextFile::read(dir.filePath("missing.txt"));
        QVERIFY(!read.ok());
        QVERIFY(read.error().message.startsWith(QStringLiteral("Cannot open file \"")));
        // Checks that the path is closed and a reason can follow, leaving the reason's wording
        // open.
        QVERIFY(read.error().message.contains(QStringLiteral("missing.txt\". ")));
    }

    void writeFailureIsReported()
    {
        QTemporaryDir dir;
        // The parent folders don't exist, and the write is expected to fail rather than make them.
        auto bad = AtomicFile::write(dir.filePath("no/such/folder/f.txt"), "x");
        QVERIFY(!bad.ok());
        QVERIFY(bad.error().message.startsWith(QStringLiteral("Cannot create file \"")));
        QVERIFY(bad.error().message.contains(QStringLiteral("f.txt\". ")));
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "TestTextFile.moc"
