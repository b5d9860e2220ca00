#include "support/MainFormHarness.h"

#include "app/QtTranslations.h"
#include "profiles/ui/ProfilForm.h"
#include "texts/TextEntry.h"
#include "widgets/Prompts.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTranslator>

// Qt's own texts in the desktop's language. The test runs as on a Slovak
// desktop (see main below): the buttons of the program's questions and of
// file dialogs read Slovak, whatever the program's text file says.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private:
    // The captions of a question box's buttons as the operator reads them.
    static QStringList buttonTexts(const QMessageBox *box)
    {
        QStringList texts;
        for (const QAbstractButton *button : box->buttons())
            texts << button->text().remove(u'&');
        texts.sort();
        return texts;
    }

    // Asks through the real question box and notes its buttons; presses the
    // one that reads `answer`. Returns what the question returned.
    static bool askAndAnswer(QObject *context, const QString &answer, QStringList *seen)
    {
        QTimer::singleShot(0, context, [answer, seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            *seen = buttonTexts(box);
            for (QAbstractButton *button : box->buttons()) {
                if (button->text().remove(u'&') == answer) {
                    button->click();
                    return;
                }
            }
            // No such button: the box must not stay open.
            box->reject();
        });
        return Prompts::askYesNo(nullptr, TextTable::builtIn().entry(QuestionTitle),
                                 QStringLiteral("Otázka?"));
    }

    QTranslator *m_desktop = nullptr;

private slots:
    void initTestCase()
    {
        QCOMPARE(QLocale().name(), QString("sk_SK"));
        // As the program does at start.
        m_desktop = QtTranslations::install(qApp);
        QVERIFY(m_desktop);
    }

    void questionsAnswerInTheDesktopLanguage_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("result");
        QTest::newRow("Áno") << QStringLiteral("Áno") << true;
        QTest::newRow("Nie") << QStringLiteral("Nie") << false;
    }
    void questionsAnswerInTheDesktopLanguage()
    {
        QFETCH(QString, answer);
        QFETCH(bool, result);
        QStringList seen;
        QObject context;
        QCOMPARE(askAndAnswer(&context, answer, &seen), result);
        QCOMPARE(seen, (QStringList {"Nie", "Áno"}));
    }

    // Removing a clock from the main window asks with Slovak buttons, also
    // when the program's own texts are English; Nie keeps the clock.
    void removingAClockAsksInTheDesktopLanguage()
    {
        MainFormHarness h;
        QVERIFY(QFile::copy(PORTABLE_DIR "/TikvoraText.en.ini", h.file(QStringLiteral("TikvoraText.ini"))));
        h.writeList(2);
        QVERIFY(h.start());
        Prompts::setQuestionHandler({});
        QStringList seen;
        QString question;
        h.onNextDialog([&](QDialog *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            QVERIFY(box);
            seen = buttonTexts(box);
            question = box->text();
            box->button(QMessageBox::No)->click();
        });
        h.main()->findChild<QAction *>(QStringLiteral("ActPrec"))->trigger();
        QVERIFY(h.handled);
        QCOMPARE(question, QString("Really remove the selected item from the list?"));
        QCOMPARE(seen, (QStringList {"Nie", "Áno"}));
        QCOMPARE(h.list().rows(), 3);
    }

    // The profile editor's "New" asks the same way; Nie keeps the profile.
    void newProfileAsksInTheDesktopLanguage()
    {
        MainFormHarness h;
        QVERIFY(QFile::copy(PORTABLE_DIR "/TikvoraText.ini", h.file(QStringLiteral("TikvoraText.ini"))));
        QVERIFY(h.start());
        Prompts::setQuestionHandler({});
        TProfilForm *editor = h.windows->profilForm();
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        auto *volume = editor->findChild<QSpinBox *>(QStringLiteral("CSpinEdit16"));
        volume->setValue(8);
        QStringList seen;
        QString question;
        QTimer::singleShot(0, editor, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = buttonTexts(box);
            question = box->text();
            box->button(QMessageBox::No)->click();
        });
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        editor->hide();
        QCOMPARE(question,
                 TextTable::load(h.file(QStringLiteral("TikvoraText.ini"))).entry(NewProfileQuestion));
        QCOMPARE(seen, (QStringList {"Nie", "Áno"}));
        QCOMPARE(volume->value(), 8);
    }

    void fileDialogsSpeakTheDesktopLanguage()
    {
        QFileDialog dialog(nullptr, QString(), QDir::tempPath());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QStringList texts;
        for (const QAbstractButton *button : buttons->buttons())
            texts << button->text().remove(u'&');
        texts.sort();
        QCOMPARE(texts, (QStringList {"Otvoriť", "Zrušiť"}));
        auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        QCOMPARE(lookIn->text(), QString("Hľadať v:"));
    }

    // Another language gets its own texts; one that Qt has no translation
    // for keeps Qt's English.
    void eachLanguageGetsItsOwn_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("translated");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("czech") << QStringLiteral("cs_CZ") << true << QStringList {"Ano", "Ne"};
        QTest::newRow("english") << QStringLiteral("en_GB") << false << QStringList {"No", "Yes"};
    }
    void eachLanguageGetsItsOwn()
    {
        QFETCH(QString, locale);
        QFETCH(bool, translated);
        QFETCH(QStringList, buttons);
        QCoreApplication::removeTranslator(m_desktop);
        QTranslator *other = QtTranslations::install(qApp, QLocale(locale));
        QCOMPARE(other != nullptr, translated);
        QStringList seen;
        QObject context;
        askAndAnswer(&context, buttons.first(), &seen);
        if (other) {
            QCoreApplication::removeTranslator(other);
            delete other;
        }
        QCoreApplication::installTranslator(m_desktop);
        QCOMPARE(seen, buttons);
    }
};

int main(int argc, char *argv[])
{
    // A Slovak desktop session; the variables that would outrank LANG are
    // cleared. Qt reads them when it first needs the desktop's locale.
    qputenv("LANG", "sk_SK.UTF-8");
    for (const char *outranking : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        qunsetenv(outranking);
    QApplication app(argc, argv);
    TestQtTranslations test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestQtTranslations.moc"
