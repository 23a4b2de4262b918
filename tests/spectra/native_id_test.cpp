// Scan numbers from the native id formats of the PSI-MS vocabulary.
#include "spectra/native_id.h"

#include <gtest/gtest.h>

namespace {

using quorvel::spectra::ScanNumberFromId;

// Each row pairs an id with the result ScanNumberFromId must give, or nullopt when there is none.
// The rows require that subscan= does not count, that a value must be all digits, and that a valid
// scan= after an invalid one is still found.
TEST(NativeId, ScanNumbers)
{
    const struct {
        const char* id;
        std::optional<std::int64_t> scan;
    } cases[] = {
        {"controllerType=0 controllerNumber=1 scan=5", 5}, // Thermo
        {"function=2 process=0 scan=14", 14},              // Waters
        {"scanId=3309", 3309},                             // Agilent
        {"spectrum=1011", 1011},                           // spectrum identifier
        {"File1.raw NativeID:\"controllerType=0 controllerNumber=1 scan=7\"", 7},
        {"sample=1 period=1 cycle=23 experiment=1", std::nullopt}, // SCIEX
        {"index=4", std::nullopt},
        {"subscan=4", std::nullopt},
        {"scan=", std::nullopt},
        {"scan=12a", std::nullopt},
        {"scan=x scan=9", 9},
        {"", std::nullopt},
    };
    // The id is streamed after each expectation so that a failure names its row.
    for (const auto& c : cases)
        EXPECT_EQ(ScanNumberFromId(c.id), c.scan) << c.id;
}

} // namespace
