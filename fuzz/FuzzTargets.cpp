/*
 * Ties each target's name to its function in one constant table and looks names up in it. The
 * table lives for the whole run, so the span and the pointers handed out stay valid.
 */
#include "FuzzTargets.h"

#include <array>

namespace {
// The array takes its size from the entries, so a new target needs only its line here.
const std::array kTargets {
    FuzzTargets::Target {"textfile", &FuzzTargets::textFile},
    FuzzTargets::Target {"inifile", &FuzzTargets::iniFile},
    FuzzTargets::Target {"devicelist", &FuzzTargets::deviceList},
    FuzzTargets::Target {"devicecsv", &FuzzTargets::deviceCsv},
    FuzzTargets::Target {"profilefile", &FuzzTargets::profileFile},
    FuzzTargets::Target {"clockmessages", &FuzzTargets::clockMessages},
    FuzzTargets::Target {"addressrange", &FuzzTargets::addressRange},
    FuzzTargets::Target {"integertext", &FuzzTargets::integerText},
    FuzzTargets::Target {"clockframes", &FuzzTargets::clockFrames},
    FuzzTargets::Target {"zipreader", &FuzzTargets::zipReader},
    FuzzTargets::Target {"planfile", &FuzzTargets::planFile},
    FuzzTargets::Target {"ledgerfile", &FuzzTargets::ledgerFile},
    FuzzTargets::Target {"hostlookup", &FuzzTargets::hostLookup},
};
} // namespace

std::span<const FuzzTargets::Target> FuzzTargets::all()
{
    return kTargets;
}

const FuzzTargets::Target *FuzzTargets::find(std::string_view name)
{
    for (const Target &target : kTargets) {
        // Compares the characters, whole and case-sensitive: "zip" does not find "zipreader".
        if (name == target.name)
            return &target;
    }
    return nullptr;
}
