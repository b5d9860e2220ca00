#include "cli/SendCommand.h"

#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/ConsoleText.h"
#include "devices/DeviceList.h"
#include "platform/IntegerText.h"
#include "platform/RegularFile.h"
#include "platform/TerminationSignals.h"
#include "settings/Settings.h"
#include "texts/TextTable.h"
#include "transfer/FailedClocks.h"
#include "transfer/TransferLog.h"
#include "transfer/TransferRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <optional>

#include <unistd.h>

namespace {

const QString kDirOption = QStringLiteral("dir");
const QString kPortOption = QStringLiteral("port");
const QString kConnectionsOption = QStringLiteral("connections");
const QString kFailedOption = QStringLiteral("failed");

int usageError(const QString &reason)
{
    return CliExit::usageError(SendCommand::kName, SendCommand::usage(), reason);
}

int unreadable(const QString &message)
{
    QTextStream(stderr) << "tikvora-cli send: " << ConsoleText::escaped(message) << '\n';
    return CliExit::kUsage;
}

// Prints the reports as they come and writes the status cells into the list.
// On a terminal, standard error shows one line that counts the clocks done;
// it is taken away while a report is printed, so the two never mix.
class ConsoleReporter : public TransferReporter
{
public:
    ConsoleReporter(DeviceList &list, bool showProgress)
        : m_list(list), m_out(stdout), m_err(stderr), m_showProgress(showProgress)
    { }

    ~ConsoleReporter() override
    {
        if (m_progressShown)
            m_err << '\n' << Qt::flush;
    }

    ConsoleReporter(const ConsoleReporter &) = delete;
    ConsoleReporter &operator=(const ConsoleReporter &) = delete;

    void logLine(const QString &text) override
    {
        eraseProgress();
        m_out << ConsoleText::escaped(text) << Qt::endl;
        drawProgress();
    }

    void statusCell(quint64 rowId, const QString &text) override
    {
        if (const int row = m_list.rowOfId(rowId); row >= 0)
            m_list.setCell(DeviceList::StatusColumn, row, text);
    }

    void progress(const TransferProgress &progress) override
    {
        m_progress = progress;
        drawProgress();
    }

private:
    void eraseProgress()
    {
        if (m_progressShown)
            m_err << "\r\x1b[K" << Qt::flush;
    }

    void drawProgress()
    {
        if (!m_showProgress || m_progress.total == 0)
            return;
        m_err << QStringLiteral("\r%1 of %2 clocks done, %3 failed\x1b[K")
                     .arg(m_progress.done)
                     .arg(m_progress.total)
                     .arg(m_progress.failed)
              << Qt::flush;
        m_progressShown = true;
    }

    DeviceList &m_list;
    QTextStream m_out;
    QTextStream m_err;
    bool m_showProgress;
    bool m_progressShown = false;
    TransferProgress m_progress;
};

} // namespace

QString SendCommand::usage()
{
    return QStringLiteral("  tikvora-cli send [--dir FOLDER] [--port P] [--connections K] [--failed]\n"
                          "      Sends every marked clock of FOLDER's List.txt its profile, as the\n"
                          "      program's send does, printing each report as the log viewer shows\n"
                          "      it; writes the log file and the status cells and saves List.txt.\n"
                          "      FOLDER defaults to the program folder, P to the port of its\n"
                          "      settings file, K (1 to 64, clocks served at once) to its\n"
                          "      connections. --failed sends only the marked clocks whose status\n"
                          "      says their last transfer failed; the marks stay as they are.\n"
                          "      Ctrl-C or SIGTERM stops the run: no further clock is started, the\n"
                          "      ones under way finish, and List.txt and the log are saved. On a\n"
                          "      terminal, standard error counts the clocks done. Exit status 0\n"
                          "      when every clock took its messages, 1 when one did not or the\n"
                          "      run was stopped, 2 for a usage error, a file that cannot be read\n"
                          "      or a folder that another program is using (nothing is then\n"
                          "      changed).\n");
}

std::optional<TransferTiming> SendCommand::timingFrom(const QByteArray &variable)
{
    TransferTiming timing;
    if (variable.isEmpty())
        return timing;
    const QList<QByteArray> parts = variable.split(',');
    if (parts.size() != 2)
        return std::nullopt;
    const auto pause = [&](int part) {
        return IntegerText::parse(QString::fromLatin1(parts.at(part).trimmed()),
                                  IntegerText::Mode::CommandLine);
    };
    const auto messagePause = pause(0);
    const auto passPause = pause(1);
    if (!messagePause || !passPause)
        return std::nullopt;
    timing.messagePauseMs = *messagePause;
    timing.passPauseMs = *passPause;
    return timing;
}

void SendCommand::setUp(QCommandLineParser &parser)
{
    parser.addOption({kDirOption, QStringLiteral("the program folder"), QStringLiteral("FOLDER")});
    parser.addOption({kPortOption, QStringLiteral("the clocks' port"), QStringLiteral("P")});
    parser.addOption({kConnectionsOption, QStringLiteral("clocks served at once"), QStringLiteral("K")});
    parser.addOption({kFailedOption, QStringLiteral("only the clocks whose last transfer failed")});
}

int SendCommand::run(const QCommandLineParser &parser)
{
    std::optional<qint32> port;
    if (parser.isSet(kPortOption)) {
        const auto value = IntegerText::parse(parser.value(kPortOption));
        if (!value)
            return usageError(value.error().message);
        port = *value;
    }
    std::optional<qint32> connections;
    if (parser.isSet(kConnectionsOption)) {
        const QString typed = parser.value(kConnectionsOption);
        const auto value = IntegerText::parse(typed);
        if (!value)
            return usageError(value.error().message);
        if (!Settings::validConnections(*value))
            return usageError(QStringLiteral("--connections must be %1 to %2, not %3")
                                  .arg(Settings::kMinConnections)
                                  .arg(Settings::kMaxConnections)
                                  .arg(typed));
        connections = *value;
    }
    const auto timing = timingFrom(qgetenv(kPausesVariable));
    if (!timing)
        return usageError(
            QStringLiteral("%1 must be MESSAGE,PASS in milliseconds").arg(QLatin1String(kPausesVariable)));

    const QString folder = QDir::cleanPath(parser.isSet(kDirOption) ? parser.value(kDirOption)
                                                                    : QCoreApplication::applicationDirPath());
    const QString textsPath = QDir(folder).filePath(QLatin1String(TextTable::kFileName));
    const QString settingsPath = QDir(folder).filePath(QLatin1String(Settings::kFileName));
    const QString listPath = QDir(folder).filePath(QLatin1String(DeviceList::kFileName));
    const QString logPath = QDir(folder).filePath(QLatin1String(TransferLog::kFileName));

    // Everything is read before anything is sent or written, and nothing
    // that is saved later before the folder is this program's alone.
    const auto texts = TextTable::read(textsPath);
    if (!texts)
        return unreadable(texts.error().message);
    const auto lock = CliFolder::lock(folder, *texts);
    if (!lock)
        return unreadable(lock.error().message);
    const auto settings = Settings::loadPort(settingsPath);
    if (!settings)
        return unreadable(settings.error().message);
    const qint32 setting = port.value_or(*settings);
    // Without a list there is nothing to send, and a new one would be
    // written into a folder that may be the wrong one.
    if (const auto listFile = RegularFile::open(listPath); !listFile)
        return unreadable(listFile.error().message);
    DeviceList list;
    if (auto loaded = list.load(listPath, *texts); !loaded)
        return unreadable(loaded.error().message);

    const QList<DeviceRecord> records = parser.isSet(kFailedOption)
        ? FailedClocks::markedWithFailedStatus(list, *texts)
        : list.markedSnapshot();
    const int atOnce = connections.value_or(Settings::readConnections(settingsPath));

    TransferSummary summary;
    {
        ConsoleReporter reporter(list, ::isatty(STDERR_FILENO) == 1);
        TransferRun run(TransferOrder {records, *texts, folder, logPath, atOnce}, reporter);
        run.setTiming(*timing);
        run.setPortSource([setting] { return Settings::wirePort(setting); });
        // A signal stops the run as the progress view's button does; the
        // list and the log are saved all the same.
        TerminationSignals termination;
        QObject::connect(&termination, &TerminationSignals::received, &run, &TransferRun::stop);
        summary = run.run();
    }

    if (auto saved = list.save(listPath); !saved) {
        QTextStream(stderr) << "tikvora-cli send: " << ConsoleText::escaped(saved.error().message) << '\n';
        return CliExit::kFailure;
    }
    return summary.failures == 0 && !summary.stopped ? CliExit::kSuccess : CliExit::kFailure;
}
