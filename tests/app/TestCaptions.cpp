/*
 * Opens the program's windows through a MainFormHarness, once with each delivered text file, and
 * inspects the widgets as they are laid out on screen. The data functions make one row per
 * language and window, where the window's name is the object name it is looked up by. Each row
 * builds a harness of its own and puts the text file and profile in place before starting it. The
 * last test feeds in captions that are too long, to show that the clipping check reports them.
 */
#include "support/MainFormHarness.h"

#include "app/Tabb.h"
#include "app/ViewForm.h"
#include "ledger/ui/HistoryForm.h"
#include "plan/ui/PlanForm.h"
#include "profiles/ui/CasForm.h"
#include "profiles/ui/ProfilForm.h"
#include "rings/ui/RingsForm.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "widgets/AccessKeys.h"
#include "widgets/DesignFonts.h"

#include "support/ClippedTexts.h"

#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPointer>

// Every window with the delivered Slovak and English texts, in the faces the
// windows are laid out for: no caption, heading or field may be cut off.
class TestCaptions : public QObject
{
    Q_OBJECT

private:
    // PORTABLE_DIR must be defined by the build as a string literal, because it is joined to the
    // file name by placing the two side by side.
    static QString slovak() { return QStringLiteral(PORTABLE_DIR "/TikvoraText.ini"); }
    static QString english() { return QStringLiteral(PORTABLE_DIR "/TikvoraText.en.ini"); }

    // The demo's first profile (breaks and shift changes), its kind labels
    // in the language of the text file, so the grid shows that language's
    // widest words.
    static void writeProfile(MainFormHarness &h, const QString &textFile)
    {
        // QVERIFY leaves the function with a plain return, so this helper has to be void. A
        // failure here marks the running test as failed but ends only the helper.
        auto lines = TextFile::read(QStringLiteral(SOURCE_DIR "/data/demo/Profile1.txt"));
        QVERIFY(lines.ok());
        const TextTable texts = TextTable::load(textFile);
        for (QString &line : lines->lines) {
            // Only a line that consists of the kind label alone is replaced; a longer text
            // containing the word stays as it is.
            if (line == QStringLiteral("Prestávka"))
                line = texts.entry(BreakKind);
            else if (line == QStringLiteral("Zmena"))
                line = texts.entry(ShiftChangeKind);
        }
        QVERIFY(TextFile::write(h.file(QStringLiteral("Profile1.txt")), lines->lines).ok());
    }

private slots:
    // Runs once before the first test, so the faces are installed before any window is created and
    // measured.
    void initTestCase() { DesignFonts::install(); }

    void theDesignedFacesAreThere()
    {
        MainFormHarness h;
        QVERIFY(h.create());
        // QFontInfo gives the face really in use, while QFont would only repeat the one asked for.
        // A missing face therefore shows up here as its substitute.
        QCOMPARE(QFontInfo(h.windows->profilForm()->font()).family(), QString("Tahoma"));
        QCOMPARE(QFontInfo(h.windows->casForm()->font()).family(), QString("Tahoma"));
        // Arial is fontconfig's to replace, with the metric-compatible face.
        QCOMPARE(QFontInfo(h.windows->abb()->font()).family(), QString("Liberation Sans"));
        auto *memo = h.windows->viewForm()->findChild<QPlainTextEdit *>(QStringLiteral("Zapisnik"));
        QCOMPARE(QFontInfo(memo->font()).family(), QString("Liberation Sans"));
    }

    void nothingIsCutOff_data()
    {
        QTest::addColumn<QString>("textFile");
        QTest::addColumn<QString>("window");
        // Five windows in two languages make ten rows, named like "slovak CasForm".
        for (const char *window : {"ProfilForm", "CasForm", "VlozForm", "NastavForm", "abb"}) {
            QTest::addRow("slovak %s", window) << slovak() << QString::fromLatin1(window);
            QTest::addRow("english %s", window) << english() << QString::fromLatin1(window);
        }
    }
    void nothingIsCutOff()
    {
        QFETCH(QString, textFile);
        QFETCH(QString, window);
        MainFormHarness h;
        // Either language goes under the same file name. QFile::copy does not overwrite, so this
        // also fails if the harness folder already has such a file.
        QVERIFY(QFile::copy(textFile, h.file(QStringLiteral("TikvoraText.ini"))));
        writeProfile(h, textFile);
        QVERIFY(h.start());
        auto *dialog = h.main()->findChild<QDialog *>(window);
        QVERIFY(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QStringList clipped = ClippedTexts::find(dialog);
        // Hidden before the checks below, because a failing QVERIFY2 returns at once and would
        // leave the window open.
        dialog->hide();
        QVERIFY2(h.errors.isEmpty(), qPrintable(h.errors.join(u'\n')));
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
    }

    // Within a window, Alt and a key reaches one control (two captions with
    // one key would only move the focus between them), and its title is a
    // title, not the caption of the menu item that opens it.
    void accessKeysAndTitle_data()
    {
        QTest::addColumn<QString>("textFile");
        QTest::addColumn<QString>("window");
        for (const char *window : {"ProfilForm", "CasForm", "VlozForm", "NastavForm", "abb", "PlanForm",
                                   "RingsForm", "HistoryForm", "SendPreviewForm"}) {
            QTest::addRow("slovak %s", window) << slovak() << QString::fromLatin1(window);
            QTest::addRow("english %s", window) << english() << QString::fromLatin1(window);
        }
    }
    void accessKeysAndTitle()
    {
        QFETCH(QString, textFile);
        QFETCH(QString, window);
        MainFormHarness h;
        QVERIFY(QFile::copy(textFile, h.file(QStringLiteral("TikvoraText.ini"))));
        writeProfile(h, textFile);
        h.writeList(1);
        QVERIFY(h.start());
        // Windows that exist after the start are found here by name; for the other four the
        // pointer is replaced below. As a QPointer it turns null if the dialog is destroyed in the
        // meantime.
        QPointer<QDialog> dialog = h.main()->findChild<QDialog *>(window);
        if (window == QLatin1String("PlanForm"))
            dialog = h.main()->openPlanForm();
        else if (window == QLatin1String("RingsForm"))
            dialog = h.main()->openRingsForm();
        else if (window == QLatin1String("HistoryForm"))
            dialog = h.main()->openHistoryForm();
        else if (window == QLatin1String("SendPreviewForm")) {
            // The trigger must return with the window already created, since the next line looks
            // it up by name.
            h.main()->findChild<QAction *>(QStringLiteral("ActNahlad"))->trigger();
            dialog = h.main()->findChild<QDialog *>(window);
        }
        QVERIFY(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Its title reads as a title: no access key's "&", no "..." of a
        // menu item.
        const QString title = dialog->windowTitle();
        QVERIFY2(!title.isEmpty() && !title.contains(u'&') && !title.endsWith("...") &&
                     !title.endsWith(u'\u2026'),
                 qPrintable(title));
        // Maps each access key to the caption that took it last.
        QHash<QChar, QString> keys;
        QStringList clashes;
        // A caption without an access key is passed over. The insert also runs after a clash, so
        // captions A, B and C on one key are reported as two pairs, "A / B" and "B / C".
        const auto take = [&](const QString &caption) {
            const QChar key = AccessKeys::keyOf(caption);
            if (key.isNull())
                return;
            if (keys.contains(key))
                clashes << keys.value(key) + " / " + caption;
            keys.insert(key, caption);
        };
        for (QWidget *widget : dialog->findChildren<QWidget *>()) {
            // Leaves out what is hidden inside the dialog, such as the page of a tab that is not
            // selected. Keys on pages that are not shown together may therefore repeat.
            if (!widget->isVisibleTo(dialog))
                continue;
            // A label counts only when it has a buddy, since without one its "&" gives no access
            // key. A tab bar has a caption for each tab, and every one is taken.
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                take(button->text());
            else if (auto *label = qobject_cast<QLabel *>(widget); label && label->buddy())
                take(label->text());
            else if (auto *group = qobject_cast<QGroupBox *>(widget))
                take(group->title());
            else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
                for (int t = 0; t < tabs->count(); ++t)
                    take(tabs->tabText(t));
            }
        }
        dialog->hide();
        // These three windows are deleted by the test itself, and before the last check, which may
        // return early. If one is already gone the QPointer is null and the delete does nothing.
        if (window == QLatin1String("PlanForm") || window == QLatin1String("RingsForm") ||
            window == QLatin1String("HistoryForm"))
            delete dialog;
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(", ")));
    }

    // The check finds what it is there for: a caption too long for its place.
    void anOverlongCaptionIsFound()
    {
        MainFormHarness h;
        // A copy of the harness's entries, indexed by the TextEntry constants; only the three
        // captions set below differ from it.
        QStringList entries = MainFormHarness::textEntries();
        entries[BreakStartLabel] = QStringLiteral("Začiatok prestávky pre všetky zmeny v hale aj v sklade");
        entries[DaylightSavingCheckBox] = QStringLiteral("Letný čas podľa zóny");
        entries[NewProfileCaption] = QStringLiteral("Predvolený profil");
        h.writeTexts(entries);
        QVERIFY(h.start());
        TProfilForm *editor = h.windows->profilForm();
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        const QStringList clipped = ClippedTexts::find(editor);
        editor->hide();
        // Each report line starts with the control's name and a colon. The colon belongs to the
        // match, or "Button1" would also accept a line about a "Button10".
        const QStringList expected {"Label6:", "CheckBox:", "Button1:"};
        for (const QString &control : expected) {
            const bool found = std::any_of(clipped.begin(), clipped.end(),
                                           [&](const QString &line) { return line.startsWith(control); });
            QVERIFY2(found, qPrintable(control + u'\n' + clipped.join(u'\n')));
        }
        // The other direction: every reported line must belong to one of the three controls, so a
        // false alarm on a caption that fits fails the test too.
        for (const QString &line : clipped) {
            const bool known = std::any_of(expected.begin(), expected.end(),
                                           [&](const QString &control) { return line.startsWith(control); });
            QVERIFY2(known, qPrintable(line));
        }
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included here, after the class.
QTEST_MAIN(TestCaptions)
#include "TestCaptions.moc"
