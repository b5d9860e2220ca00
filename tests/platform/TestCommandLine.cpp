/*
 * Feeds argument lists to CommandLine::parse and checks what comes out. setUp gives each table row
 * a new QCommandLineParser with the same options, so nothing parsed for one row can reach the
 * next. On success the result is read from the parser itself, as set options, values and
 * positional arguments. On failure it is the exact message in the returned error that counts.
 */
#include "platform/CommandLine.h"

#include <QCommandLineParser>
#include <QTest>

// The command-line reading both executables share: what it accepts and the
// words of each usage error.
class TestCommandLine : public QObject
{
    Q_OBJECT

private:
    // Registration in setUp and the lookups in accepted() share this one string, so they cannot
    // drift apart. The static keeps the returned reference valid after the call.
    static const QString &dir()
    {
        static const QString name = QStringLiteral("dir");
        return name;
    }

    // A parser with "--help"/"-h", "--quiet" and the value option "--dir".
    static void setUp(QCommandLineParser &parser)
    {
        CommandLine::prepare(parser);
        // Help is an ordinary flag here, so giving it only marks it as set and parsing goes on.
        parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("help")});
        parser.addOption({QStringLiteral("quiet"), QStringLiteral("quiet")});
        // The third string names the value, and that is what makes the option take one; "--quiet"
        // has none and so stays a flag.
        parser.addOption({dir(), QStringLiteral("folder"), QStringLiteral("FOLDER")});
    }

private slots:
    void accepted_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder"); // empty: --dir not given
        QTest::addColumn<QStringList>("positional");
        QTest::newRow("nothing") << QStringList() << QString() << QStringList();
        QTest::newRow("value after a blank") << QStringList {"--dir", "a"} << "a" << QStringList();
        QTest::newRow("value after =") << QStringList {"--dir=a"} << "a" << QStringList();
        // "" arrives as an empty but non-null string, so accepted() expects --dir to be set with
        // an empty value, and "1" stays positional. QString() in other rows is null and means not
        // given.
        QTest::newRow("empty value after =") << QStringList {"--dir=", "1"} << "" << QStringList {"1"};
        // By default QCommandLineParser reads "-dir" as the short options d, i and r; here it must
        // mean the long option.
        QTest::newRow("one dash") << QStringList {"-dir", "a"} << "a" << QStringList();
        QTest::newRow("option after the argument")
            << QStringList {"1", "--dir", "a"} << "a" << QStringList {"1"};
        // The argument after --dir is its value whatever it looks like, so "--quiet" ends up as
        // the folder.
        QTest::newRow("value that looks like an option")
            << QStringList {"--dir", "--quiet"} << "--quiet" << QStringList();
        QTest::newRow("a lone dash is an argument") << QStringList {"-"} << QString() << QStringList {"-"};
        QTest::newRow("after --, options are arguments")
            << QStringList {"--", "-x"} << QString() << QStringList {"-x"};
        QTest::newRow("flags may repeat")
            << QStringList {"--quiet", "--quiet", "-h"} << QString() << QStringList();
    }
    void accepted()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        QFETCH(QStringList, positional);
        QCommandLineParser parser;
        setUp(parser);
        // The lists hold no program name, so the first entry already counts. The 1 is the number
        // of positional arguments allowed.
        const auto parsed = CommandLine::parse(parser, arguments, 1);
        // The message may be evaluated even when the check passes, so error() is read only from a
        // failed result.
        QVERIFY2(parsed.ok(), parsed.ok() ? "" : qPrintable(parsed.error().message));
        // A null and an empty QString compare equal, so the value check below cannot tell "--dir="
        // from no --dir at all; this one does.
        QCOMPARE(parser.isSet(dir()), !folder.isNull());
        QCOMPARE(parser.value(dir()), folder.isNull() ? QString() : folder);
        QCOMPARE(parser.positionalArguments(), positional);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown option") << QStringList {"--fast"} << "unexpected argument --fast";
        QTest::newRow("unknown option with a value")
            << QStringList {"--fast=1"} << "unexpected argument --fast=1";
        QTest::newRow("unknown option, one dash") << QStringList {"-fast"} << "unexpected argument -fast";
        QTest::newRow("unknown short option") << QStringList {"-x"} << "unexpected argument -x";
        QTest::newRow("too many arguments") << QStringList {"1", "2"} << "unexpected argument 2";
        QTest::newRow("value missing") << QStringList {"1", "--dir"} << "--dir needs a value";
        QTest::newRow("value option twice") << QStringList {"--dir", "a", "--dir=b"} << "--dir given twice";
        // This wording is QCommandLineParser's own, passed on unchanged.
        QTest::newRow("value for a flag")
            << QStringList {"--quiet=yes"} << "Unexpected value after '--quiet'.";
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QCommandLineParser parser;
        setUp(parser);
        const auto parsed = CommandLine::parse(parser, arguments, 1);
        QVERIFY(!parsed.ok());
        QCOMPARE(parsed.error().message, error);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "TestCommandLine.moc"
