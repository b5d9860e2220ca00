// Start-up, scrolling, mark-all and saving with a device list of 10,000
// clocks, as the operator meets them. Runs offscreen unless a display is
// asked for:  build/release-tests/bench/bench_mainwindow [COUNT]
#include "BenchFolder.h"
#include "app/MainForm.h"
#include "app/MainWindows.h"
#include "app/StartOptions.h"
#include "devices/ui/DeviceGrid.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr int kDefaultClocks = 10000;

// repaint() draws at once instead of queueing an update, and the pass through the event queue then
// handles what the drawing or an earlier call left pending, so the caller's timer covers that work
// too.
void paintNow(QWidget *widget)
{
    widget->repaint();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    // The platform is chosen while QApplication is constructed, so a later change of the
    // environment would have no effect.
    offscreenUnlessDisplay();
    QApplication app(argc, argv);
    const int clocks = clockCount(argc, argv, kDefaultClocks);
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString folder = folderWithList(dir, clocks);
    if (folder.isEmpty()) {
        out << "cannot write the device list\n";
        return 1;
    }
    const auto options =
        StartOptions::parse({QStringLiteral("--dir"), folder},
                            QCoreApplication::applicationDirPath() + QStringLiteral("/Tikvora"));

    // Reads the timer without stopping it; steps that want their own figure restart it first.
    auto report = [&out](const char *what, const QElapsedTimer &timer) {
        out << QString::fromLatin1(what).leftJustified(42)
            << QString::number(timer.nsecsElapsed() / 1e6, 'f', 1) << " ms\n";
        out.flush();
    };

    // Not restarted between the first two reports, so the start-up figure includes the
    // construction.
    QElapsedTimer timer;
    timer.start();
    auto windows = MainWindows::create(*options);
    if (!windows) {
        out << windows.error().message << '\n';
        return 1;
    }
    TMainForm *main = (*windows)->mainForm();
    report("construction (settings, list)", timer);
    main->show();
    paintNow(main);
    report("start-up to first show, painted", timer);

    DeviceGrid *grid = main->grid();
    QScrollBar *bar = grid->verticalScrollBar();
    timer.restart();
    int pages = 0;
    // The step is at least 1, so a page step of 0 cannot loop forever. With maximum 100 and page
    // step 40 it paints at 0, 40 and 80: three pages.
    for (int value = 0; value <= bar->maximum(); value += std::max(1, bar->pageStep()), ++pages) {
        bar->setValue(value);
        paintNow(grid->viewport());
    }
    report(qPrintable(QStringLiteral("scroll through, %1 pages painted").arg(pages)), timer);

    timer.restart();
    grid->scrollToBottom();
    paintNow(grid->viewport());
    grid->scrollToTop();
    paintNow(grid->viewport());
    report("jump to the end and back", timer);

    timer.restart();
    main->ActVsetkoExecute();
    paintNow(grid->viewport());
    report("mark all, painted", timer);

    timer.restart();
    main->ActZrusExecute();
    paintNow(grid->viewport());
    report("clear marks, painted", timer);

    timer.restart();
    // close() returns whether the window accepted closing; that answer becomes both the "list
    // saved" text and the exit code.
    const bool closed = main->close();
    report("close (save the list)", timer);
    out << "clocks: " << clocks << ", list saved: " << (closed ? "yes" : "no") << '\n';
    return closed ? 0 : 1;
}
