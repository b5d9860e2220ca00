#include "app/MainForm.h"
#include "app/MainWindows.h"
#include "app/QtTranslations.h"
#include "app/StartOptions.h"
#include "ledger/ui/HistoryForm.h"
#include "plan/ui/PlanForm.h"
#include "platform/BaseFolders.h"
#include "platform/TerminationSignals.h"
#include "platform/TextCodec.h"
#include "platform/VersionText.h"
#include "profiles/ui/ProfilForm.h"
#include "rings/ui/RingsForm.h"
#include "widgets/DesignFonts.h"
#include "widgets/ImageList.h"
#include "widgets/Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <optional>
#include <span>

namespace {

constexpr int kUsageError = 2;

// The arguments after the program's name, read as QCoreApplication reads
// them, for use before there is one.
QStringList argumentsOf(std::span<char *> argv)
{
    QStringList arguments;
    for (const char *argument : argv.empty() ? argv : argv.subspan(1))
        arguments.append(QString::fromLocal8Bit(argument));
    return arguments;
}

// --help, --version or a wrong command line: the answer on the terminal
// and the exit status. Nothing when the program is to start.
std::optional<int> answerWithoutStarting(const Result<StartOptions> &options)
{
    if (options && !options->helpRequested && !options->versionRequested)
        return std::nullopt;
    QTextStream out(options ? stdout : stderr);
    if (!options) {
        out << "Tikvora: " << options.error().message << '\n' << StartOptions::kUsage;
        return kUsageError;
    }
    if (options->helpRequested)
        out << StartOptions::kUsage;
    else
        out << VersionText::of(QStringLiteral("Tikvora"), QStringLiteral(TIKVORA_VERSION));
    return 0;
}

// --screenshot: the main window as it first shows, or the window --window
// names shown over it, saved as a picture; the program then closes as usual.
// "WarningList" is the profile editor's list of the first profile's warnings.
void takeScreenshot(TMainForm *mainForm, const QString &windowName, const QString &path)
{
    QWidget *window = mainForm;
    const bool warningList = windowName == QLatin1String(StartOptions::kWarningListWindow);
    if (windowName != mainForm->objectName()) {
        window = mainForm->findChild<QWidget *>(warningList ? QStringLiteral("ProfilForm") : windowName,
                                                Qt::FindDirectChildrenOnly);
        // The week plan's window is made when it is opened.
        if (!window && windowName == QLatin1String("PlanForm"))
            window = mainForm->openPlanForm();
        // So is the history window, of the first row.
        if (!window && windowName == QLatin1String("HistoryForm"))
            window = mainForm->openHistoryForm();
        // And the rings window, of today.
        if (!window && windowName == QLatin1String("RingsForm"))
            window = mainForm->openRingsForm();
        // A dialog shows without its modal loop, so that the program's runs on.
        if (window)
            window->show();
    }
    if (auto *editor = qobject_cast<TProfilForm *>(window); editor && warningList) {
        editor->showWarningList();
        window = editor->findChild<QDialog *>(windowName);
    }
    // The picture waits for the rows' states, which are read on a thread of
    // their own: their marks and the summary are part of what it shows.
    auto *settle = new QTimer(mainForm);
    settle->setInterval(10);
    QObject::connect(settle, &QTimer::timeout, mainForm, [mainForm, window, path, settle] {
        if (!mainForm->rowStatesSettled())
            return;
        // The history window reads its rows apart too.
        if (const auto *history = qobject_cast<const HistoryForm *>(window); history && history->isReading())
            return;
        settle->stop();
        settle->deleteLater();
        const bool saved = window && window->grab().save(path);
        if (!saved)
            QTextStream(stderr) << "Cannot write " << path << '\n';
        if (window && window != mainForm)
            window->hide();
        mainForm->close();
        QCoreApplication::exit(saved ? 0 : 1);
    });
    settle->start();
}

int run(int argc, char *argv[])
{
    BaseFolders::settleTemporaryFolder();
    // Help, version and a wrong command line are answered before the
    // QApplication exists, so that they need no display; Qt's own options
    // ("-platform offscreen") are left to it.
    const auto early =
        StartOptions::parse(StartOptions::withoutQtOptions(argumentsOf(std::span(argv, argc))));
    if (const auto answered = answerWithoutStarting(early))
        return *answered;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tikvora"));
    QApplication::setWindowIcon(ImageList::programIcon());
    QtTranslations::install(&app);
    DesignFonts::install();

    if (auto codec = TextCodec::checkAnsiCodePage(); !codec) {
        Prompts::showError(nullptr, codec.error().message);
        return 1;
    }
    const Result<StartOptions> options =
        StartOptions::parse(QCoreApplication::arguments().mid(1), QCoreApplication::applicationFilePath());
    if (const auto answered = answerWithoutStarting(options))
        return *answered;

    // Set up before the windows, so that a termination signal ends the
    // program at any point of its start: one that comes while the windows
    // are made closes them once they are up, as their close box would,
    // instead of killing the program halfway (with the folder's lock
    // taken); one that comes while a start-up error box waits for a click
    // closes the box and ends the start. The quit of the application would
    // do nothing there, before its event loop runs.
    TerminationSignals termination;
    bool terminated = false;
    TMainForm *mainForm = nullptr;
    QObject::connect(&termination, &TerminationSignals::received, &app, [&terminated, &mainForm] {
        terminated = true;
        if (mainForm)
            mainForm->closeLikeCloseBox();
        else
            Prompts::endModalWindows();
    });

    auto windows = MainWindows::create(*options);
    if (!windows) {
        // On the terminal too, for a start from a shell or a script.
        QTextStream(stderr) << "Tikvora: " << windows.error().message << '\n';
        Prompts::showError(nullptr, windows.error().message);
        return 1;
    }
    mainForm = (*windows)->mainForm();

    mainForm->show();
    // A termination during the first show (a box about the profile files,
    // say) has closed the window already.
    if (terminated && !mainForm->isVisible())
        return 0;
    if (!options->screenshotPath.isEmpty())
        takeScreenshot(mainForm, options->screenshotWindow, options->screenshotPath);
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // An exception that gets this far (memory ran out) ends the program with
    // a line that says why, instead of an abort.
    try {
        return run(argc, argv);
    } catch (const std::exception &error) {
        std::fputs("Tikvora: ", stderr);
        std::fputs(error.what(), stderr);
        std::fputc('\n', stderr);
    } catch (...) {
        std::fputs("Tikvora: unexpected failure\n", stderr);
    }
    return 1;
}
