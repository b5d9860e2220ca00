// The main window's longest block with a device list of 100,000 clocks:
// while each of the operator's actions and what follows it runs (the row
// states read on their thread and taken in, the view filtered or sorted
// again, the summary counted), a 1 ms timer on the window's thread notes the
// longest time between its ticks. The goal is 100 ms.
//
//   build/dev/bench/bench_windowblock [COUNT]
#include "BenchFolder.h"
#include "app/MainForm.h"
#include "app/MainWindows.h"
#include "app/StartOptions.h"
#include "devices/ui/DeviceGrid.h"
#include "platform/TextFile.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <functional>

namespace {

constexpr int kDefaultClocks = 100000;

// The longest gap between the ticks of a 1 ms timer while `act` and what
// follows it run, until `settled` holds.
class BlockMeter
{
public:
    BlockMeter()
    {
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { note(); });
        m_clock.start();
        m_tick.start();
    }
    double measure(const std::function<void()> &act, const std::function<bool()> &settled)
    {
        QCoreApplication::processEvents();
        m_worst = 0;
        m_last = m_clock.nsecsElapsed();
        bool done = false;
        QTimer::singleShot(0, [&] {
            act();
            done = true;
        });
        // Then a little more, so that what the action queued is taken in too.
        qint64 calm = 0;
        while (!done || !settled() || calm < 50) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            calm = done && settled() ? calm + 1 : 0;
        }
        note();
        return double(m_worst) / 1e6;
    }

private:
    void note()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_worst = std::max(m_worst, now - m_last);
        m_last = now;
    }
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    offscreenUnlessDisplay();
    QApplication app(argc, argv);
    const int clocks = clockCount(argc, argv, kDefaultClocks);
    QTextStream out(stdout);
    // The questions are answered yes, the notes taken as read.
    Prompts::setQuestionHandler([](QWidget *, const QString &, const QString &) { return true; });
    Prompts::setInformationHandler([](QWidget *, const QString &, const QString &) {});
    Prompts::setErrorHandler([](QWidget *, const QString &) {});

    QTemporaryDir dir;
    const QString folder = folderWithList(dir, clocks);
    const auto options =
        StartOptions::parse({QStringLiteral("--dir"), folder},
                            QCoreApplication::applicationDirPath() + QStringLiteral("/Tikvora"));
    auto windows = MainWindows::create(*options);
    if (!windows) {
        out << windows.error().message << '\n';
        return 1;
    }
    TMainForm *main = (*windows)->mainForm();
    BlockMeter meter;
    const auto settled = [main] {
        return main->rowStatesSettled();
    };
    double worst = 0;
    const auto report = [&](const char *what, double ms) {
        worst = std::max(worst, ms);
        out << QString::fromUtf8(what).leftJustified(44) << QString::number(ms, 'f', 1) << " ms\n";
        out.flush();
    };
    out << "clocks: " << clocks << "; the longest block of the window's thread:\n";
    // Start-up reads the list file whole before the window shows; not an action.
    main->show();
    meter.measure([] {}, settled);
    DeviceGrid *grid = main->grid();
    const auto trigger = [main](const char *name) {
        return [main, name] {
            main->findChild<QAction *>(QLatin1String(name))->trigger();
        };
    };
    report("Označiť chybné", meter.measure(trigger("ActChybne"), settled));
    report("Vybrať všetko", meter.measure(trigger("ActVsetko"), settled));
    report("Zrušiť výber", meter.measure(trigger("ActZrus"), settled));
    report("search: one letter typed",
           meter.measure([main] { main->searchBox()->setText("Hala 7"); }, settled));
    report("search cleared", meter.measure([main] { main->searchBox()->clear(); }, settled));
    report("filter: never sent", meter.measure([main] { main->stateFilter()->setCurrentIndex(3); }, settled));
    report("filter: all", meter.measure([main] { main->stateFilter()->setCurrentIndex(0); }, settled));
    report("sort by address (heading click)",
           meter.measure([grid] { grid->sortByColumn(1, Qt::DescendingOrder); }, settled));
    report("sort back to the list's order",
           meter.measure([grid] { grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); },
                         settled));
    report("select all, mark the selected",
           meter.measure(
               [grid, trigger] {
                   grid->selectAll();
                   trigger("ActMarkSelected")();
               },
               settled));
    report("a profile for 1,000 selected rows",
           meter.measure(
               [grid, main] {
                   grid->clearSelection();
                   grid->selectionModel()->select(
                       QItemSelection(grid->model()->index(0, 0), grid->model()->index(999, 4)),
                       QItemSelectionModel::Select);
                   main->assignProfile(3);
               },
               settled));
    report("Odoslať neaktuálne (until its view shows)",
           meter.measure(
               [main] {
                   QTimer::singleShot(0, main, [] {
                       if (QWidget *modal = QApplication::activeModalWidget())
                           modal->close();
                   });
                   main->ActNeaktualneExecute();
               },
               settled));
    out << "longest: " << QString::number(worst, 'f', 1) << " ms (goal 100 ms)\n";
    // Parts of the above, timed alone.
    QElapsedTimer part;
    part.start();
    (void)main->deviceList().save(dir.filePath(QStringLiteral("List.txt")));
    out << "  of which the list's save after a change: " << QString::number(part.nsecsElapsed() / 1e6, 'f', 1)
        << " ms\n";
    grid->selectAll();
    part.restart();
    const qsizetype selected = grid->selectedListRows().size();
    out << "  of which the selected rows (" << selected
        << "): " << QString::number(part.nsecsElapsed() / 1e6, 'f', 1) << " ms\n";
    main->close();
    return 0;
}
