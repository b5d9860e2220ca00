#pragma once

#include "devices/DeviceRecord.h"
#include "texts/TextTable.h"
#include "transfer/TransferKind.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The addresses a send is restricted to, by row id: a row listed sends only
// these of its addresses (a range only those inside it); a row not listed
// sends all of them.
using AddressesByRow = QHash<quint64, QSet<QString>>;

// Everything a run works from, copied on the main thread when the run
// starts, so that nothing the operator does meanwhile changes what the run
// reads.
struct TransferOrder
{
    QList<DeviceRecord> records; // the marked rows, top to bottom
    TextTable texts;
    QString folder; // the program folder, holding the profile files (a probe reads none)
    QString logPath; // the transfer log; empty: no log file
    int connections = 1; // clocks served at once
    TransferKind kind = TransferKind::Send;
    QString ledgerPath {}; // the ledger of transfers; empty: none
    int historyDays = 0; // attempts older than this are removed as the run starts; 0: none
    AddressesByRow addresses {}; // empty: every address of every row
    // Lines the run reports and logs right after its start line (a send by
    // the week plan: each row's profile of the day and why).
    QStringList notes {};
    // The records are candidates: the run's thread reads their clocks'
    // states as the run starts and takes only the addresses that are not up
    // to date, whatever their marks; a row it takes adds its line of
    // rowNotes to the notes.
    bool onlyNotUpToDate = false;
    QHash<quint64, QString> rowNotes {};
    // With onlyNotUpToDate: the records name the profile their clocks
    // should hold already (a send by the plan's). Else each row is sent what
    // it should hold today (ExpectedProfile), and its reason is its note.
    bool profilesNamed = false;
    // Lines for the log file alone, before the run's start line, in the
    // run's first rewrite of the log (the command line's send by the plan
    // prints each row's reason before the run).
    QStringList logNotes {};
    // The metrics file for monitoring (FleetMetrics), written when the run
    // ends from the states of every row of the list (`fleet`); empty: none.
    QString metricsPath {};
    QList<DeviceRecord> fleet {};
};
