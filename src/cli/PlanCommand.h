#pragma once

#include <QString>

class QCommandLineParser;

// tikvora-cli plan show [--weeks N] [--date YYYY-MM-DD] [--dir FOLDER]
// tikvora-cli plan timer install [--at HH:MM] [--dir FOLDER]
// tikvora-cli plan timer remove|status [--dir FOLDER]
//
// The week plan of FOLDER from a shell: the coming days with each day's kind
// and what it does to the usual profiles, and the nightly send's systemd
// user timer (PlanTimer), whose time is kept as AutoSend in Plan.ini.
class PlanCommand
{
public:
    PlanCommand() = delete;

    static constexpr const char *kName = "plan";
    static constexpr int kMaxArguments = 2; // show, or timer and its action

    static QString usage();
    static void setUp(QCommandLineParser &parser);
    // Exit status: 0 done (status: a timer is installed), 1 the plan could
    // not be read or written, the units not installed or removed (status: no
    // timer), 2 a usage error.
    static int run(const QCommandLineParser &parser);
};
