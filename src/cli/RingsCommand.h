#pragma once

#include <QString>

class QCommandLineParser;

// `tikvora-cli rings [--date D] [--days N] [--dir FOLDER] [--format
// text|csv|json|ics]`: when the clocks of FOLDER's List.txt ring, day by
// day, from the profile each row's clocks should hold that day (the row's
// profile, or what the week plan makes of it). Reads only, and takes no
// lock.
class RingsCommand
{
public:
    RingsCommand() = delete;

    static constexpr const char *kName = "rings";
    static constexpr int kMaxArguments = 0;
    // The longest span asked for at once: a school year and more.
    static constexpr int kMaxDays = 400;

    static QString usage();
    static void setUp(QCommandLineParser &parser);
    // Exit 0 when printed, 2 for a wrong command line or a file that cannot
    // be read.
    static int run(const QCommandLineParser &parser);
};
