#include "cli/SendCommand.h"

#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "devices/DeviceList.h"
#include "platform/IntegerText.h"
#include "platform/RegularFile.h"
#include "settings/Settings.h"
#include "texts/TextTable.h"
#include "transfer/TransferLog.h"
#include "transfer/TransferRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <optional>

namespace {

const QString kDirOption = QStringLiteral("dir");
const QString kPortOption = QStringLiteral("port");

int usageError(const QString &reason)
{
    return CliExit::usageError(SendCommand::kName, SendCommand::usage(), reason);
}

int unreadable(const QString &message)
{
    QTextStream(stderr) << "tikvora-cli send: " << message << '\n';
    return CliExit::kUsage;
}

// Prints the reports as they come and writes the status cells into the list.
class ConsoleReporter : public TransferReporter
{
public:
    explicit ConsoleReporter(DeviceList &list) : m_list(list), m_out(stdout) { }

    void logLine(const QString &text) override { m_out << text << Qt::endl; }

    void statusCell(quint64 rowId, const QString &text) override
    {
        if (const int row = m_list.rowOfId(rowId); row >= 0)
            m_list.setCell(DeviceList::StatusColumn, row, text);
    }

private:
    DeviceList &m_list;
    QTextStream m_out;
};

} // namespace

QString SendCommand::usage()
{
    return QStringLiteral("  tikvora-cli send [--dir FOLDER] [--port P]\n"
                          "      Sends every marked clock of FOLDER's List.txt its profile, as the\n"
                          "      program's send does, printing each report as the log viewer shows\n"
                          "      it; writes the log file and the status cells and saves List.txt.\n"
                          "      FOLDER defaults to the program folder, P to the port of its\n"
                          "      settings file. Exit status 0 when every clock took its messages,\n"
                          "      1 when one did not, 2 for a usage error, a file that cannot be\n"
                          "      read or a folder that another program is using (nothing is then\n"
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

    ConsoleReporter reporter(list);
    TransferRun run(TransferOrder {list.markedSnapshot(), *texts, folder, logPath}, reporter);
    run.setTiming(*timing);
    run.setPortSource([setting] { return Settings::wirePort(setting); });
    const TransferSummary summary = run.run();

    if (auto saved = list.save(listPath); !saved) {
        QTextStream(stderr) << "tikvora-cli send: " << saved.error().message << '\n';
        return CliExit::kFailure;
    }
    return summary.failures == 0 ? CliExit::kSuccess : CliExit::kFailure;
}
