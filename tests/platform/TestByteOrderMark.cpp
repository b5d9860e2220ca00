#include "platform/ByteOrderMark.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

#include "support/TestFiles.h"
#include <QTemporaryDir>
#include <QTest>

using TestFiles::writeBytes;

Q_DECLARE_METATYPE(TextEncoding)

// The one byte-order-mark rule, and that every reader of text files follows
// it: the text codec, the text-file reader and the INI reader.
class TestByteOrderMark : public QObject
{
    Q_OBJECT

private:
    // "\r\n[S]\r\nk=Čas\r\n" in `encoding`, without a mark: whatever comes
    // before it stays on a line of its own.
    static QByteArray body(TextEncoding encoding)
    {
        const QString text = QStringLiteral("\r\n[S]\r\nk=Čas\r\n");
        auto bytes = TextCodec::encode(text, encoding);
        return bytes ? bytes->sliced(ByteOrderMark::of(encoding).size()) : QByteArray();
    }

private slots:
    void detect_data()
    {
        QTest::addColumn<QByteArray>("start"); // the file's first bytes
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<qsizetype>("markSize");
        QTest::newRow("no mark") << QByteArray() << TextEncoding::Ansi << qsizetype(0);
        QTest::newRow("utf-8") << QByteArray("\xEF\xBB\xBF") << TextEncoding::Utf8 << qsizetype(3);
        QTest::newRow("utf-16 le") << QByteArray("\xFF\xFE") << TextEncoding::Utf16LE << qsizetype(2);
        QTest::newRow("utf-16 be") << QByteArray("\xFE\xFF") << TextEncoding::Utf16BE << qsizetype(2);
        QTest::newRow("half a utf-8 mark") << QByteArray("\xEF\xBB") << TextEncoding::Ansi << qsizetype(0);
        QTest::newRow("one byte of a utf-16 mark")
            << QByteArray("\xFF") << TextEncoding::Ansi << qsizetype(0);
        QTest::newRow("a utf-8 mark after a blank")
            << QByteArray(" \xEF\xBB\xBF") << TextEncoding::Ansi << qsizetype(0);
    }
    void detect()
    {
        QFETCH(QByteArray, start);
        QFETCH(TextEncoding, encoding);
        QFETCH(qsizetype, markSize);
        const QByteArray bytes = start + body(encoding);

        const ByteOrderMark::Found found = ByteOrderMark::detect(bytes);
        QCOMPARE(found.encoding, encoding);
        QCOMPARE(found.size, markSize);
        QCOMPARE(ByteOrderMark::detect(start).encoding, encoding); // the mark alone is enough
        QCOMPARE(ByteOrderMark::of(encoding), start.left(markSize));

        auto decoded = TextCodec::decode(bytes);
        QVERIFY(decoded.ok());
        QCOMPARE(decoded->encoding, encoding);

        QTemporaryDir dir;
        const QString path = dir.filePath("f.ini");
        QVERIFY(writeBytes(path, bytes));
        auto file = TextFile::read(path);
        QVERIFY(file.ok());
        QCOMPARE(file->encoding, encoding);
        QCOMPARE(file->lines.mid(1), (QStringList {"[S]", QStringLiteral("k=Čas")}));
        auto ini = IniFile::load(path);
        QVERIFY(ini.ok());
        QCOMPARE(ini->readString("S", "k"), QStringLiteral("Čas"));
    }

    // A U+FEFF after the start is text to every reader, not a mark.
    void markInsideIsText()
    {
        const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + "a" + "\xEF\xBB\xBF" + "b";
        auto decoded = TextCodec::decode(bytes);
        QVERIFY(decoded.ok());
        QCOMPARE(decoded->text, QStringLiteral("a\uFEFFb"));
        QCOMPARE(ByteOrderMark::detect(QByteArrayView(bytes).sliced(3)).encoding, TextEncoding::Ansi);
    }
};

QTEST_GUILESS_MAIN(TestByteOrderMark)
#include "TestByteOrderMark.moc"
