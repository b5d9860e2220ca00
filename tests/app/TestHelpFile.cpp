#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include "support/MainFormHarness.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextDocument>

// The help file keeps up with the program: every command of the menus, the
// settings and warnings an operator meets, and the table of contents.
class TestHelpFile : public QObject
{
    Q_OBJECT

private:
    static QString helpHtml()
    {
        QFile file(QStringLiteral(SOURCE_DIR "/data/Tikvora.html"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the help file");
        return QString::fromUtf8(file.readAll());
    }

    // The words a reader sees, with the markup and its entities gone and
    // blanks made single, so that a caption split over two lines still counts.
    static QString helpText()
    {
        QTextDocument document;
        document.setHtml(helpHtml());
        return document.toPlainText().simplified();
    }

    // A caption as the help writes it: without the "&" of its access key,
    // the "..." of a command that opens a window, and the hint's long part.
    static QString plain(QString caption)
    {
        // Without the shortcut that follows a tab.
        caption = caption.section(u'\t', 0, 0).section(u'|', 0, 0);
        caption.remove(u'&');
        caption.remove(QRegularExpression(QStringLiteral("(\\.\\.\\.|…)$")));
        return caption.simplified();
    }

private slots:
    // A command added to a menu without a word in the help fails here.
    void everyMenuCommandIsInTheHelp_data()
    {
        QTest::addColumn<QString>("textFile");
        QTest::newRow("delivered Slovak texts") << QStringLiteral(PORTABLE_DIR "/TikvoraText.ini");
    }
    void everyMenuCommandIsInTheHelp()
    {
        QFETCH(QString, textFile);
        MainFormHarness h;
        QVERIFY(QFile::copy(textFile, h.file(QStringLiteral("TikvoraText.ini"))));
        h.writeList(1);
        QVERIFY(h.start());
        const QString help = helpText();
        QStringList missing;
        int commands = 0;
        for (QAction *menuAction : h.main()->menuBar()->actions()) {
            QMenu *menu = menuAction->menu();
            QVERIFY(menu);
            if (!help.contains(plain(menu->title())))
                missing << plain(menu->title());
            for (QAction *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                ++commands;
                const QString caption = plain(action->text());
                QVERIFY2(!caption.isEmpty(), "a menu command without a caption");
                if (!help.contains(caption))
                    missing << caption;
            }
        }
        QVERIFY(commands >= 15);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the help: ") + missing.join(", ")));
    }

    // The words of settings, dialogs and warnings that the help must name.
    void settingsAndWarningsAreInTheHelp_data()
    {
        QTest::addColumn<int>("entry");
        QTest::newRow("connections at once") << int(ConnectionsLabel);
        QTest::newRow("stop button") << int(StopCaption);
        QTest::newRow("new profile button") << int(NewProfileCaption);
        QTest::newRow("mark failed") << int(MarkFailedCaption);
    }
    void settingsAndWarningsAreInTheHelp()
    {
        QFETCH(int, entry);
        const TextTable texts = TextTable::load(QStringLiteral(PORTABLE_DIR "/TikvoraText.ini"));
        const QString wanted = plain(texts.entry(entry)).remove(QRegularExpression(QStringLiteral(":$")));
        QVERIFY(!wanted.isEmpty());
        QVERIFY2(helpText().contains(wanted), qPrintable(wanted));
    }

    // Every section is reached from the table of contents, and the count of
    // texts is the table's.
    void contentsAndFigures()
    {
        const QString html = helpHtml();
        const QRegularExpression heading(QStringLiteral("<h2 id=\"([^\"]+)\">"));
        const QString nav = html.section(QStringLiteral("<nav>"), 1).section(QStringLiteral("</nav>"), 0, 0);
        int sections = 0;
        for (auto match = heading.globalMatch(html); match.hasNext(); ++sections) {
            const QString id = match.next().captured(1);
            QVERIFY2(nav.contains(QStringLiteral("href=\"#%1\"").arg(id)), qPrintable(id));
        }
        QVERIFY(sections >= 10);
        const QString text = helpText();
        QVERIFY2(text.contains(QStringLiteral("T%1").arg(TextTable::kEntryCount - 1)),
                 "the help names the last key of the text file");
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(TextTable::kEntryCount))),
                 "the help gives the number of texts");
    }
};

QTEST_MAIN(TestHelpFile)
#include "TestHelpFile.moc"
