#include "app/MainForm.h"
#include "app/MainWindows.h"
#include "app/StartOptions.h"
#include "app/TerminationSignals.h"
#include "platform/TextCodec.h"
#include "widgets/ImageList.h"
#include "widgets/Prompts.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>

namespace {

constexpr int kUsageError = 2;

// --screenshot: the main window as it first shows, saved as a picture; the
// program then closes as usual.
void takeScreenshot(TMainForm *window, const QString &path)
{
    QTimer::singleShot(0, window, [window, path] {
        const bool saved = window->grab().save(path);
        if (!saved)
            QTextStream(stderr) << "Cannot write " << path << '\n';
        window->close();
        QCoreApplication::exit(saved ? 0 : 1);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tikvora"));
    QApplication::setWindowIcon(ImageList::programIcon());

    if (auto codec = TextCodec::checkAnsiCodePage(); !codec) {
        Prompts::showError(nullptr, codec.error().message);
        return 1;
    }
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const Result<StartOptions> options =
        StartOptions::parse(arguments, QCoreApplication::applicationFilePath());
    if (!options || options->helpRequested) {
        QTextStream out(options ? stdout : stderr);
        if (!options)
            out << "Tikvora: " << options.error().message << '\n';
        out << StartOptions::kUsage;
        return options ? 0 : kUsageError;
    }

    // Set up before the windows: a termination while they are made then
    // closes the program once it is up, as its close box would, instead of
    // killing it halfway through its start (with the folder's lock taken).
    // A start that fails ends at it, error box and all.
    TerminationSignals termination;
    const auto endStart =
        QObject::connect(&termination, &TerminationSignals::received, &app, &QCoreApplication::quit);

    auto windows = MainWindows::create(*options);
    if (!windows) {
        // On the terminal too, for a start from a shell or a script.
        QTextStream(stderr) << "Tikvora: " << windows.error().message << '\n';
        Prompts::showError(nullptr, windows.error().message);
        return 1;
    }
    TMainForm *mainForm = (*windows)->mainForm();

    QObject::disconnect(endStart);
    QObject::connect(&termination, &TerminationSignals::received, mainForm, &TMainForm::closeLikeCloseBox);

    mainForm->show();
    if (!options->screenshotPath.isEmpty())
        takeScreenshot(mainForm, options->screenshotPath);
    return QApplication::exec();
}
