#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// One fuzz target for every reader of bytes from outside the program. Each
// takes any bytes, runs the reader on them and checks what must hold for
// every input (FuzzCheck.h); it returns 0, as libFuzzer expects.
//
// The fuzzers (FuzzerMain.cpp, built by the "fuzz" preset) call these, and
// the test suite replays the seed corpus fuzz/corpus/<name>/ through the same
// functions, so every input a fuzzer once found stays tested.
class FuzzTargets
{
public:
    FuzzTargets() = delete;

    using Function = int (*)(const std::uint8_t *data, std::size_t size);
    struct Target
    {
        const char *name; // also the corpus folder's name
        Function run;
    };

    static std::span<const Target> all();
    // nullptr for an unknown name.
    static const Target *find(std::string_view name);

    // Text-file decoder and line splitter.
    static int textFile(const std::uint8_t *data, std::size_t size);
    // INI reader, and the rewrite of one key.
    static int iniFile(const std::uint8_t *data, std::size_t size);
    // Device list loader, and its save.
    static int deviceList(const std::uint8_t *data, std::size_t size);
    // Device list import from CSV, and the export.
    static int deviceCsv(const std::uint8_t *data, std::size_t size);
    // Profile reader.
    static int profileFile(const std::uint8_t *data, std::size_t size);
    // Profile lines to the clock messages.
    static int clockMessages(const std::uint8_t *data, std::size_t size);
    // Address and range of an address cell.
    static int addressRange(const std::uint8_t *data, std::size_t size);
    // Strict integer conversion.
    static int integerText(const std::uint8_t *data, std::size_t size);
    // The simulator's frame reader and what it says of each frame.
    static int clockFrames(const std::uint8_t *data, std::size_t size);
    // The zip reader of backup archives: directory and entries, within limits.
    static int zipReader(const std::uint8_t *data, std::size_t size);
    // The week plan's file, and the plan written back.
    static int planFile(const std::uint8_t *data, std::size_t size);
    // A ledger file: its checks, and its opening for reading.
    static int ledgerFile(const std::uint8_t *data, std::size_t size);
    // A host name from an address cell: what the resolver is asked, and a
    // look-up to its end.
    static int hostLookup(const std::uint8_t *data, std::size_t size);
};
