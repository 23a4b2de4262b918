// The settings file reader and writer on arbitrary file contents: every value
// the program reads, then a write, which must leave a file that reads back.
#include "profile/profile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// These are the keys read from the QUORVEL section, each read both as an int and as a string.
const char* const kQuorvel[] = {"Formula",        "IntenLimit",    "m_bHplusCheck",  "m_bNH4plusCheck",
                                "m_bNaplusCheck", "m_bKplusCheck", "m_bHminusCheck", "m_bClminusCheck",
                                "m_bOtherCheck",  "RadioPos",      "LineThickness",  "Other",
                                "Ion0",           "Ion1",          "Ion2",           "Ion3",
                                "Ion4",           "Font Face",     "Font height",    "Font width",
                                "Font weight",    "Font Italic",   "Font color",     "Font pointsize"};
// These are the keys read the same way from the Spectrum Globals section.
const char* const kGlobals[] = {"CheckRC",
                                "CheckTC",
                                "CheckCS",
                                "CheckLS",
                                "CheckPH",
                                "MIHeader Font Face",
                                "MIHeader Font pointsize",
                                "MIFooter Font Face",
                                "MIFooter Font pointsize",
                                "MIList Font Face",
                                "MIList Font pointsize",
                                "CheckPL",
                                "CheckPHR",
                                "CheckPFR"};

std::filesystem::path FilePath()
{
    // The path is built once per process; the pid keeps fuzzers running side by side from sharing
    // a file.
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("quorvel-settings-fuzz-" + std::to_string(::getpid()) + ".ini");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = FilePath();
    {
        // The bytes are written raw, and the stream closes at the end of the block, so the reader
        // sees the whole input.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    quorvel::CProfile profile(path);
    for (const char* name : kQuorvel) {
        // Return values are discarded; only the reading itself, and any crash it causes, matters
        // here.
        profile.GetProfileInt("QUORVEL", name, 7);
        profile.GetProfileString("QUORVEL", name, "default");
    }
    for (const char* name : kGlobals) {
        profile.GetProfileInt("Spectrum Globals", name, 1);
        profile.GetProfileString("Spectrum Globals", name, "Times New Roman");
    }

    // The write-back check runs only when both writes report success, so a write that fails does
    // not trap.
    if (profile.WriteProfileString("QUORVEL", "Formula", "C6H6") &&
        profile.WriteProfileInt("QUORVEL", "RadioPos", -5)) {
        // A new CProfile on the same path must return both written values; -5 checks that a
        // negative int survives the round trip.
        quorvel::CProfile again(path);
        if (again.GetProfileString("QUORVEL", "Formula", "") != "C6H6" ||
            again.GetProfileInt("QUORVEL", "RadioPos", 0) != -5)
            __builtin_trap();
    }
    // The file is removed after each input, so the run leaves no file behind.
    std::filesystem::remove(path);
    return 0;
}
