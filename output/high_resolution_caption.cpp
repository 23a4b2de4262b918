/*
 * Builds the caption that says how a unit, fine or profile spectrum was calculated, from the run's
 * settings. Numbers go through Short, which uses to_chars and so does not depend on the process
 * locale. Grouped adds thousands commas to Short's output. Every fine or profile caption ends with
 * the isotope table, and a note is added when the electron mass was not corrected.
 */
#include "output/high_resolution_caption.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace quorvel {
namespace {

// Ten significant digits, trailing zeros dropped, in the "C" locale's form
// whatever the process locale: 0.999 * 100 -> "99.9", 200 -> "200".
std::string Short(double value)
{
    char buffer[64];
    const std::to_chars_result end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
    // to_chars writes no terminator; end.ptr marks where the digits stop.
    return std::string(buffer, end.ptr);
}

// The whole part's digits grouped by thousands: 100000 -> "100,000", 12345.5 -> "12,345.5".
std::string Grouped(double value)
{
    std::string text = Short(value);
    // Non-finite values and exponent forms, such as 1e15 giving "1e+15", are returned without
    // commas.
    if (!std::isfinite(value) || text.find('e') != std::string::npos)
        return text;
    const std::size_t first = text[0] == '-' ? 1 : 0;
    std::size_t wholeEnd = text.find('.');
    if (wholeEnd == std::string::npos)
        wholeEnd = text.size();
    // For "1234567.5", wholeEnd is 7: a comma goes in at 4 ("1234,567.5"), then at 1
    // ("1,234,567.5"). For "-1234", first is 1, so the result is "-1,234", with no comma after the
    // sign.
    for (std::size_t at = wholeEnd; at > first + 3; at -= 3)
        text.insert(at - 3, 1, ',');
    return text;
}

const char* InstrumentTitle(Analyzer analyzer)
{
    switch (analyzer) {
    case Analyzer::kOrbitrap:
        return "Orbitrap";
    case Analyzer::kFticr:
        return "FT-ICR";
    case Analyzer::kTof:
        return "TOF";
    }
    // An analyzer value outside the three cases gives an empty title.
    return "";
}

} // namespace

std::string UnitResolutionCaption(IsotopeTable isotopes)
{
    if (isotopes == IsotopeTable::kClassic)
        return {};
    return std::string("Unit resolution, ") + IsotopeTableName(isotopes) + " isotopes";
}

std::string HighResolutionCaption(const HighResolutionSettings& settings)
{
    std::string text;
    switch (settings.mode) {
    case PatternMode::kUnit:
        return text;
    case PatternMode::kFine:
        // A positive threshold takes precedence over the coverage: 1e-4 gives Short(0.01) =
        // "0.01".
        text = settings.relativeThreshold > 0.0
                   ? "Fine structure, peaks down to " + Short(settings.relativeThreshold * 100.0) + " % of the highest"
                   : "Fine structure, " + Short(settings.coverage * 100.0) + " % coverage";
        break;
    case PatternMode::kProfile: {
        const ResolutionModel& r = settings.resolution;
        text = "Profile, R = " + Grouped(r.resolvingPower) + " @ m/z " + Short(r.referenceMz) + " (" +
               InstrumentTitle(r.analyzer) + ")";
        break;
    }
    }
    text += std::string(", ") + IsotopeTableName(settings.isotopes) + " isotopes";
    if (!settings.electronMass)
        text += ", electron mass not corrected";
    return text;
}

} // namespace quorvel
