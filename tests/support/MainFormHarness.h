#pragma once

#include "app/MainForm.h"
#include "app/MainWindows.h"
#include "app/StartOptions.h"
#include "app/ViewForm.h"
#include "devices/ui/DeviceGrid.h"
#include "devices/ui/VlozForm.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "texts/TextTable.h"
#include "transfer/TransferHost.h"
#include "widgets/FileDialogs.h"
#include "widgets/Prompts.h"

#include "support/HeldPause.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// A program folder in a temporary directory and the seven windows started on
// it, with the question and error boxes, the file choosers and the help
// viewer replaced so that tests can answer and watch them.
class MainFormHarness
{
public:
    MainFormHarness()
    {
        Prompts::setQuestionHandler([this](QWidget *, const QString &title, const QString &question) {
            questions << title + u'|' + question;
            return answerYes;
        });
        Prompts::setErrorHandler([this](QWidget *, const QString &message) { errors << message; });
        Prompts::setChoiceHandler(
            [this](QWidget *, const QString &title, const QString &question, const QStringList &buttons) {
                choices << title + u'|' + question + u'|' + buttons.join(u'/');
                return choiceAnswer;
            });
        Prompts::setInformationHandler([this](QWidget *, const QString &title, const QString &message) {
            informations << title + u'|' + message;
        });
        FileDialogs::setHandler([this](QWidget *, FileDialogs::Purpose purpose, const QString &title,
                                       const QString &filter, const QString &suggested) {
            fileRequests << (purpose == FileDialogs::Purpose::Open ? QStringLiteral("open|")
                                                                   : QStringLiteral("save|")) +
                    title + u'|' + filter;
            fileSuggestions << suggested;
            return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
        });
    }
    ~MainFormHarness()
    {
        Prompts::setQuestionHandler({});
        Prompts::setErrorHandler({});
        Prompts::setChoiceHandler({});
        Prompts::setInformationHandler({});
        FileDialogs::setHandler({});
        windows.reset();
    }
    MainFormHarness(const MainFormHarness &) = delete;
    MainFormHarness &operator=(const MainFormHarness &) = delete;

    // The text file delivered with the program, as StartOptions::locate()
    // finds it beside the executable; empty: the test's folder has none.
    QString deliveredTexts;

    QString folder() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    // Entry k reads "Text k" unless given; hints have a short and a long
    // part. The exit hint, the list's headings, the question title and the
    // profile names are the delivered Slovak ones; the title and the removal
    // question are the test's own.
    static QStringList textEntries()
    {
        QStringList entries;
        for (int k = 0; k < 100; ++k)
            entries << QStringLiteral("Text %1").arg(k);
        for (int k = 2; k <= 24; k += 2)
            entries[k] = QStringLiteral("Krátky %1|Dlhý %1").arg(k);
        entries[0] = QStringLiteral("Zelkor - Tikvora šťž");
        const TextTable delivered = TextTable::load(QStringLiteral(PORTABLE_DIR "/TikvoraText.ini"));
        for (int k : {2, 29, 31, 32, 34, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58}) {
            entries[k] = delivered.entry(k);
            if (entries[k].isEmpty())
                qFatal("the delivered text file lacks T%d", k);
        }
        entries[30] = QStringLiteral("Popis");
        entries[33] = QStringLiteral("Odstrániť záznam?");
        return entries;
    }

    // A text file of this program's (it holds a key from T100 on, here an
    // empty T399), so that its T83 to T99 are worded, not placeholders.
    void writeTexts(const QStringList &entries = textEntries())
    {
        QStringList lines {QStringLiteral("[MAIN]")};
        for (int k = 0; k < entries.size(); ++k)
            lines << QStringLiteral("T%1=%2").arg(k).arg(entries.at(k));
        lines << QStringLiteral("T399=");
        QVERIFY(TextFile::write(file(QStringLiteral("TikvoraText.ini")), lines).ok());
    }

    // A list of `count` clocks 10.0.0.1 .., row r's status "stav r".
    void writeList(int count, const QString &mark = QString())
    {
        QStringList lines {QString(), "IP adresa", "Popis", "Profil", "Stav"};
        for (int r = 1; r <= count; ++r)
            lines << mark << QStringLiteral("10.0.0.%1").arg(r) << QStringLiteral("hodiny %1").arg(r)
                  << QStringLiteral("Profil 1") << QStringLiteral("stav %1").arg(r);
        QVERIFY(TextFile::write(file(QStringLiteral("List.txt")), lines).ok());
    }

    // Creates the windows; start() also shows the main window (first show).
    bool create()
    {
        StartOptions options = *StartOptions::parse({QStringLiteral("--dir"), folder()},
                                                    QCoreApplication::applicationDirPath() + "/Tikvora");
        if (!deliveredTexts.isEmpty())
            options.deliveredTexts = deliveredTexts;
        auto created = MainWindows::create(options);
        if (!created) {
            errors << created.error().message;
            return false;
        }
        windows = std::move(*created);
        main()->setHelpOpener([this](const QString &path) {
            openedHelp << path;
            return true;
        });
        return true;
    }
    bool start()
    {
        if (!create())
            return false;
        main()->show();
        return QTest::qWaitForWindowExposed(main());
    }

    // As start(), for a test that sends to simulated clocks: no pause
    // between messages, and the pauses of a pass are `pause`'s (ended at
    // once unless the test holds them).
    bool startSending(std::shared_ptr<TransferPause> pause = HeldPause::instant())
    {
        if (!create())
            return false;
        TransferTiming timing;
        timing.messagePauseMs = 0;
        timing.passPauseMs = 1;
        main()->setTransferTiming(timing);
        main()->setTransferPause(std::move(pause));
        main()->show();
        return QTest::qWaitForWindowExposed(main());
    }

    TMainForm *main() const { return windows->mainForm(); }

    // The centre of a cell in the grid's row `row` as it shows them (1 = the
    // top row), and a click there.
    QPoint cellCentre(int column, int row) const
    {
        DeviceGrid *grid = main()->grid();
        return grid->visualRect(grid->model()->index(row - 1, column)).center();
    }
    void clickCell(int column, int row, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::mouseClick(main()->grid()->viewport(), Qt::LeftButton, modifiers, cellCentre(column, row));
    }
    DeviceList &list() const { return main()->deviceList(); }

    // A list's rows below its header, each as its cells.
    static QList<QStringList> rowsOf(const DeviceList &list)
    {
        QList<QStringList> rows;
        for (int row = 1; row < list.rows(); ++row) {
            QStringList cells;
            for (int column = 0; column < DeviceList::kColumns; ++column)
                cells << list.cell(column, row);
            rows << cells;
        }
        return rows;
    }

    // "Odoslať" to the marked rows once their states are read, to the run's
    // end; the progress view closed.
    void sendMarked(int hangGuardMs = 60000)
    {
        QTRY_VERIFY(main()->rowStatesSettled());
        TViewForm *viewer = windows->viewForm();
        TransferHost *host = main()->transferHost();
        QSignalSpy finished(host, &TransferHost::runFinished);
        const auto closer = QObject::connect(host, &TransferHost::runFinished, viewer,
                                             [viewer] { QTimer::singleShot(0, viewer, &QWidget::close); });
        main()->ActVysliExecute();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, hangGuardMs);
        QTRY_VERIFY(!viewer->isVisible());
        QObject::disconnect(closer);
    }

    QStringList rowCells(int row) const
    {
        QStringList cells;
        for (int c = 0; c < DeviceList::kColumns; ++c)
            cells << list().cell(c, row);
        return cells;
    }

    // Runs `act` on the next modal dialog as soon as it shows. A test that
    // expects no dialog checks `handled` afterwards.
    void onNextDialog(std::function<void(QDialog *)> act)
    {
        handled = false;
        QTimer::singleShot(0, main(), [this, act = std::move(act)] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            handled = true;
            act(dialog);
        });
    }

    // Fills in the record dialog when it shows, and presses OK (or Cancel).
    void answerRecord(const QString &address, const QString &description, const QString &profile,
                      bool ok = true)
    {
        onNextDialog([=](QDialog *dialog) {
            auto *vloz = qobject_cast<TVlozForm *>(dialog);
            QVERIFY(vloz);
            vloz->addressEdit()->setText(address);
            vloz->descriptionEdit()->setText(description);
            vloz->profileBox()->setEditText(profile);
            QTest::mouseClick(ok ? vloz->okButton() : vloz->cancelButton(), Qt::LeftButton);
        });
    }

    std::unique_ptr<MainWindows> windows;
    QStringList questions;
    QStringList errors;
    // "title|question|button/button/..." per question with buttons of its
    // own; each is answered with the button at choiceAnswer.
    QStringList choices;
    int choiceAnswer = 0;
    // "title|message" per information box.
    QStringList informations;
    QStringList openedHelp;
    // "open|title|filter" or "save|title|filter" per file chooser shown;
    // each takes the next answer (none left: cancelled).
    QStringList fileRequests;
    QStringList fileAnswers;
    // The file each chooser offered.
    QStringList fileSuggestions;
    bool answerYes = true;
    bool handled = false;

private:
    QTemporaryDir m_dir;
};
