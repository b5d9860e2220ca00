// tikvora-file-writer: a stand-in for the program that the file tests start
// and kill. It takes the program folder as the program does (the lock, then
// the removal of leftovers of cut-short writes) and then, by mode:
//   write FOLDER FIRST  writes rounds FIRST, FIRST + 1, ... of every file
//                       until it is killed, printing "round g" after each;
//   hold FOLDER         keeps the folder until its standard input closes;
//   restore FOLDER A B  restores the backup archives A, B, A, ... into the
//                       folder until it is killed, printing "restored A"
//                       or "restored B" after each;
//   ledger FOLDER FIRST writes the ledger's runs FIRST, FIRST + 1, ... as a
//                       send does (TransferLedger), printing "committed r b"
//                       after batch b of run r is written;
//   clean FOLDER        ends at once.
// It prints "locked" once the folder is its own; a folder in use is exit
// status 2 with the message on standard error.

#include "WriterRounds.h"

#include "backup/SetupFiles.h"
#include "backup/SetupRestore.h"
#include "ledger/Ledger.h"
#include "transfer/ProgramFolder.h"
#include "transfer/TransferLedger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (arguments.size() < 2) {
        err << "usage: tikvora-file-writer write|ledger|hold|restore|clean FOLDER [FIRST | A B]\n";
        return 2;
    }
    const QString &mode = arguments.at(0);
    const QString &folder = arguments.at(1);

    const auto lock = ProgramFolder::take(folder, TextTable());
    if (!lock) {
        err << lock.error().message << '\n';
        return 2;
    }
    out << "locked" << Qt::endl;

    if (mode == QLatin1String("hold")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return 1;
        while (!in.read(1).isEmpty()) { }
        return 0;
    }
    if (mode == QLatin1String("restore")) {
        const SetupFiles files = SetupFiles::inFolder(folder);
        const QStringList archives = arguments.mid(2, 2);
        for (qsizetype n = 0;; ++n) {
            const QString &archive = archives.at(n % 2);
            const auto checked = SetupRestore::check(archive, files);
            if (!checked) {
                err << checked.error().message << '\n';
                return 1;
            }
            if (auto applied = SetupRestore::apply(*checked, files, QDateTime::currentDateTime()); !applied) {
                err << applied.error().message << '\n';
                return 1;
            }
            out << "restored " << (n % 2 ? 'B' : 'A') << Qt::endl;
        }
    }
    if (mode == QLatin1String("ledger")) {
        const QString path = FolderFiles(folder).ledger();
        bool troubled = false;
        const auto note = [&err, &troubled](int entry, const QString &detail) {
            err << "ledger trouble " << entry << ": " << detail << Qt::endl;
            troubled = true;
        };
        for (int run = arguments.value(2).toInt();; ++run) {
            TransferLedger ledger(path, WriterRounds::kLedgerHistoryDays, LedgerAttempt::Kind::Send,
                                  WriterRounds::ledgerRunStart(run), note);
            for (int batch = 0; batch < WriterRounds::kLedgerBatches; ++batch) {
                const int before = ledger.writes();
                for (int n = 0; n < WriterRounds::kLedgerBatchSize; ++n)
                    ledger.add(WriterRounds::ledgerAttempt(run, batch, n));
                ledger.flush();
                if (troubled || ledger.writes() == before)
                    return 1;
                out << "committed " << run << ' ' << batch << Qt::endl;
            }
        }
    }
    if (mode == QLatin1String("write")) {
        for (int round = arguments.value(2).toInt();; ++round) {
            if (auto written = WriterRounds::writeRound(folder, round); !written) {
                err << written.error().message << '\n';
                return 1;
            }
            out << WriterRounds::roundText(round) << Qt::endl;
        }
    }
    return 0;
}
