#include "app/MainForm.h"
#include "app/MainWindows.h"
#include "app/NastavForm.h"
#include "app/ViewForm.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "platform/Wording.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "profiles/ui/CasForm.h"
#include "profiles/ui/ProfilForm.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"

#include "cli/CliProcess.h"
#include "support/MainFormHarness.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>

#include "support/TestFiles.h"

#include <map>

// Every text the program shows, with the three text files an installation
// may have: an original program's (T0 to T99, T83 to T99 empty or unused
// placeholders), the delivered one, and none. Each run goes through the
// windows' design texts, a send's and a connection test's reports, check,
// show, the list's export and import and the warnings. An original
// program's file shows exactly what the delivered one does (its T0 to T82
// are the same words); none shows the original program's entries blank and
// the rest as delivered. No key name, no placeholder and no English shows.
class TestTextFiles : public QObject
{
    Q_OBJECT

    using Shown = std::map<QString, QString>; // where: what

private:
    enum class FileKind
    {
        OriginalWithPlaceholders,
        OriginalEmpty,
        Delivered,
        None,
    };

    static const TextTable &delivered()
    {
        static const TextTable table = TextTable::load(QStringLiteral(PORTABLE_DIR "/TikvoraText.ini"));
        return table;
    }

    // An original program's file: its hundred keys, T83 to T99 unused.
    static QByteArray originalFile(bool placeholders)
    {
        QString text = QStringLiteral("[MAIN]\r\n");
        for (int k = 0; k < kOriginalTextEntryCount; ++k) {
            QString value = delivered().entry(k);
            if (k >= UnknownProfile)
                value = placeholders ? QStringLiteral("(nepoužité %1)").arg(k) : QString();
            text += QStringLiteral("T%1=%2\r\n").arg(k).arg(value);
        }
        return TextCodec::toAnsi(text).value();
    }

    // The folder: the text file, a list with a clock that refuses the
    // connection, a bad range and an unknown profile, a profile with
    // warnings, and the port of a closed loopback server.
    static bool makeFolder(const QString &folder, FileKind kind, quint16 port)
    {
        const QDir dir(folder);
        bool ok = true;
        if (kind == FileKind::Delivered)
            ok =
                QFile::copy(QStringLiteral(PORTABLE_DIR "/TikvoraText.ini"), dir.filePath("TikvoraText.ini"));
        else if (kind != FileKind::None)
            ok = TestFiles::writeBytes(dir.filePath("TikvoraText.ini"),
                                       originalFile(kind == FileKind::OriginalWithPlaceholders));
        QStringList list {"", "IP adresa", "Popis - umiestnenie", "Profil", "Stav"};
        list << "1"
             << "127.0.0.1"
             << "Hala"
             << "Profil 1"
             << ""
             << "1"
             << "127.0.0.1-300"
             << "Sklad"
             << "Profil 1"
             << ""
             << "1"
             << "127.0.0.2"
             << "Dielňa"
             << "Profil X"
             << "";
        ok = ok && TextFile::write(dir.filePath("List.txt"), list).ok();
        Profile warned = Profile::defaults();
        warned.schedule[5].time = QStringLiteral("7:45"); // row 6's time, not HH:MM
        QStringList profile = warned.toLines();
        profile[100] = QStringLiteral("150"); // the brightness, above 100
        ok = ok && TextFile::write(dir.filePath("Profile1.txt"), profile).ok();
        for (int k = 2; k <= 10; ++k)
            ok =
                ok && ProfileFile::write(dir.filePath(FolderFiles::profileName(k)), Profile::defaults()).ok();
        return ok &&
            TestFiles::writeBytes(dir.filePath("Tikvora.INI"),
                                  QStringLiteral("[PC]\r\nPort=%1\r\n").arg(port).toLatin1());
    }

    // What the command-line tool prints, the folder's path taken out.
    static void runCli(Shown &shown, const QString &folder, const QString &what, const QStringList &arguments)
    {
        const CliProcess::Run run = CliProcess::run(arguments);
        QString text = run.out + run.err;
        text.replace(folder, QStringLiteral("<dir>"));
        shown[QStringLiteral("cli ") + what] = text;
    }

    static void collect(Shown &shown, const QString &where, QWidget *top)
    {
        shown[where + QStringLiteral(" title")] = top->windowTitle();
        int unnamed = 0;
        for (QWidget *widget : top->findChildren<QWidget *>()) {
            const QString name =
                widget->objectName().isEmpty() ? QStringLiteral("#%1").arg(unnamed++) : widget->objectName();
            const QString at =
                where + u'/' + name + u'/' + QString::fromLatin1(widget->metaObject()->className());
            if (auto *label = qobject_cast<QLabel *>(widget))
                shown[at + QStringLiteral(" text")] = label->text();
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                shown[at + QStringLiteral(" text")] = button->text();
            if (auto *group = qobject_cast<QGroupBox *>(widget))
                shown[at + QStringLiteral(" title")] = group->title();
            if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
                for (int i = 0; i < tabs->count(); ++i)
                    shown[at + QStringLiteral(" tab %1").arg(i)] = tabs->tabText(i);
            }
            if (auto *table = qobject_cast<QTableWidget *>(widget)) {
                for (int c = 0; c < table->columnCount(); ++c) {
                    if (const QTableWidgetItem *item = table->horizontalHeaderItem(c))
                        shown[at + QStringLiteral(" heading %1").arg(c)] = item->text();
                }
            }
            shown[at + QStringLiteral(" tip")] = widget->toolTip();
        }
        for (QAction *action : top->findChildren<QAction *>()) {
            if (action->objectName().isEmpty())
                continue;
            const QString at = where + QStringLiteral("/action ") + action->objectName();
            shown[at + QStringLiteral(" text")] = action->text();
            shown[at + QStringLiteral(" tip")] = action->toolTip();
            shown[at + QStringLiteral(" status")] = action->statusTip();
        }
        for (QMenu *menu : top->findChildren<QMenu *>())
            shown[where + QStringLiteral("/menu ") + menu->objectName()] = menu->title();
    }

    static Shown everythingShown(FileKind kind)
    {
        Shown shown;
        QTcpServer closed; // a port where nothing listens once it is closed
        if (!closed.listen(QHostAddress::LocalHost))
            return {};
        const quint16 port = closed.serverPort();
        closed.close();

        MainFormHarness h;
        if (!makeFolder(h.folder(), kind, port))
            return {};
        const QString dir = h.folder();
        runCli(shown, dir, "check", {"check", "--dir", dir});
        runCli(shown, dir, "show", {"show", "--dir", dir, "1"});
        runCli(shown, dir, "export", {"list", "export", h.file("out.csv"), "--dir", dir});
        if (!TestFiles::writeBytes(h.file("bad.csv"), "mark;address\r\n1;127.0.0.1-300\r\n"))
            return {};
        runCli(shown, dir, "import", {"list", "import", h.file("bad.csv"), "--dir", dir});
        runCli(shown, dir, "probe", {"probe", "--dir", dir});
        runCli(shown, dir, "send", {"send", "--dir", dir});
        // A port the clocks cannot have: the send names why, not only the file.
        const QString settings = h.file("Tikvora.INI");
        if (!TestFiles::writeBytes(settings, "[PC]\r\nPort=65536\r\n"))
            return {};
        runCli(shown, dir, "send, port 0", {"send", "--dir", dir});
        if (!TestFiles::writeBytes(settings, QStringLiteral("[PC]\r\nPort=%1\r\n").arg(port).toLatin1()))
            return {};

        // The windows, their design texts replaced by the file's.
        if (!h.start())
            return {};
        collect(shown, QStringLiteral("main"), h.main());
        collect(shown, QStringLiteral("communication"), h.windows->nastavForm());
        collect(shown, QStringLiteral("record"), h.windows->vlozForm());
        collect(shown, QStringLiteral("schedule entry"), h.windows->casForm());
        collect(shown, QStringLiteral("log"), h.windows->viewForm());
        // The profile editor with profile 1's warnings.
        h.onNextDialog([&](QDialog *dialog) {
            collect(shown, QStringLiteral("profile editor"), dialog);
            dialog->reject();
        });
        h.main()->ActProfilExecute();
        return shown;
    }

    // Wordings of the English file that the Slovak one never has.
    static QStringList englishPieces()
    {
        const TextTable english = TextTable::load(QStringLiteral(PORTABLE_DIR "/TikvoraText.en.ini"));
        QStringList slovak;
        for (int k = 0; k < TextTable::kEntryCount; ++k)
            slovak << delivered().entry(k);
        const QString allSlovak = slovak.join(u'\n');
        QStringList pieces;
        static const QRegularExpression split(QStringLiteral("%\\d|\\|"));
        for (int k = 0; k < TextTable::kEntryCount; ++k) {
            for (QString piece : english.entry(k).split(split)) {
                piece = piece.remove(u'&').trimmed();
                if (piece.size() >= 10 && !allSlovak.contains(piece) && !pieces.contains(piece))
                    pieces << piece;
            }
        }
        return pieces;
    }

    static void checkClean(const Shown &shown)
    {
        static const QRegularExpression key(QStringLiteral("\\bT\\d{1,3}\\b"));
        static const QStringList english = englishPieces();
        QVERIFY(english.size() > 100);
        for (const auto &[where, text] : shown) {
            QVERIFY2(!text.contains(QStringLiteral("nepoužité")), qPrintable(where + ": " + text));
            QVERIFY2(!key.match(text).hasMatch(), qPrintable(where + ": " + text));
            for (const QString &piece : english)
                QVERIFY2(!text.contains(piece), qPrintable(where + ": " + text + " holds " + piece));
        }
    }

private slots:
    void everyTextWithEveryFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("original file, placeholders") << int(FileKind::OriginalWithPlaceholders);
        QTest::newRow("original file, T83 to T99 empty") << int(FileKind::OriginalEmpty);
        QTest::newRow("delivered file") << int(FileKind::Delivered);
        QTest::newRow("no file") << int(FileKind::None);
    }
    void everyTextWithEveryFile()
    {
        QFETCH(int, kind);
        static const Shown fromDelivered = everythingShown(FileKind::Delivered);
        QVERIFY(fromDelivered.size() > 100);
        const Shown shown = everythingShown(FileKind(kind));
        checkClean(shown);
        QStringList where;
        for (const auto &[at, text] : shown)
            where << at;
        QStringList whereDelivered;
        for (const auto &[at, text] : fromDelivered)
            whereDelivered << at;
        QCOMPARE(where, whereDelivered);
        // The reports and the command line say what they say with the
        // delivered file: a report of the program's own never goes blank.
        for (const char *what :
             {"cli check", "cli show", "cli probe", "cli send", "cli import", "cli export"})
            QVERIFY2(!shown.at(QLatin1String(what)).trimmed().isEmpty(), what);
        if (FileKind(kind) == FileKind::None) {
            // The original program's entries are blank without a file, as
            // that program shows them; every other text is the delivered one.
            QStringList originals;
            for (int k = 0; k < UnknownProfile; ++k) {
                for (const QString &part :
                     QString(delivered().entry(k)).remove(u'&').remove(QStringLiteral("...")).split(u'|')) {
                    if (!part.isEmpty())
                        originals << part;
                }
            }
            for (const auto &[where, text] : fromDelivered) {
                if (shown.at(where) == text || where.startsWith(QLatin1String("cli ")))
                    continue;
                const bool fromOriginal =
                    std::any_of(originals.cbegin(), originals.cend(),
                                [&](const QString &o) { return QString(text).remove(u'&').contains(o); });
                QVERIFY2(fromOriginal,
                         qPrintable(where + ": \"" + shown.at(where) + "\" for \"" + text + "\""));
            }
            return;
        }
        for (const auto &[where, text] : fromDelivered)
            QVERIFY2(shown.at(where) == text,
                     qPrintable(where + ": \"" + shown.at(where) + "\" for \"" + text + "\""));
    }
};

QTEST_MAIN(TestTextFiles)
#include "TestTextFiles.moc"
