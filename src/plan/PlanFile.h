#pragma once

#include "plan/WeekPlan.h"
#include "platform/FolderFiles.h"
#include "platform/Result.h"
#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QString>

// The week plan's file "Plan.ini" in the program folder, an INI file that an
// administrator may write by hand or from a script:
//
//     [Plan]
//     Holidays=1          ; 1: public holidays are days of their own kind
//     AutoSend=00:05      ; the nightly send; empty or missing: none
//     [Saturday]          ; Monday … Sunday, Holiday or PeriodN (N = 1, 2, …)
//     1=9                 ; usual profile 1 becomes profile 9 on such a day
//     [Holiday]
//     *=10                ; every usual profile not named in the section
//     [Period1]
//     Name=Vianočné prázdniny
//     From=2026-12-23     ; both ends included
//     To=2027-01-07
//     *=10
//
// Read by the program's INI rules (names without regard to case, the bytes
// as every text file: a byte-order mark honoured, else the 8-bit code page),
// but strictly: an unknown section or key, a key or section given twice, a
// profile outside 1 to 10, a bad date or time, a period that ends before it
// starts or shares a day with another is an error naming the file and line,
// so that a typo never passes unseen.
class PlanFile
{
public:
    PlanFile() = delete;

    static constexpr const char *kFileName = FolderFiles::kPlanName;
    static constexpr qint64 kMaxFileBytes = FolderFiles::kMaxPlanBytes;

    struct Loaded
    {
        WeekPlan plan;
        // Kept when the file is written again.
        TextEncoding encoding = TextEncoding::Ansi;
        bool exists = false;
    };

    // A missing file is a plan that changes nothing (exists = false), so a
    // folder without one behaves as before there were plans.
    static Result<Loaded> load(const QString &path);
    // What load() makes of the file's bytes; `path` names the file in errors.
    static Result<WeekPlan> fromBytes(const QByteArray &bytes, const QString &path);

    // The file's lines for a plan, in the form above (without the comments):
    // sections only where they map something, the named profiles in order
    // and "*" last.
    static QStringList lines(const WeekPlan &plan);

    // Checks the plan (WeekPlan::check) and writes it atomically, CR LF, in
    // the given encoding.
    static Result<void> write(const QString &path, const WeekPlan &plan,
                              TextEncoding encoding = TextEncoding::Ansi);
};
