/*
 * Converts between a mass tolerance's own unit and m/z windows, and parses a tolerance from text
 * such as "5ppm" or "10mDa".
 */
#include "spectra/mass_tolerance.h"

#include <charconv>
#include <cmath>

namespace quorvel::spectra {

double MassTolerance::WindowAt(double mz) const
{
    // Only a ppm window grows with m/z; a Dalton window is the same everywhere.
    return unit == MassUnit::Ppm ? value * 1e-6 * mz : value;
}

double MassTolerance::InUnit(double difference, double mz) const
{
    return unit == MassUnit::Ppm ? difference / mz * 1e6 : difference;
}

std::optional<MassTolerance> ParseMassTolerance(std::string_view text)
{
    MassTolerance tolerance;
    const char* end = text.data() + text.size();
    // chars_format::fixed stops at an exponent, so "5e0ppm" leaves "e0ppm" as the unit and fails.
    // !(value > 0) also rejects NaN.
    const auto [unitStart, error] = std::from_chars(text.data(), end, tolerance.value, std::chars_format::fixed);
    if (error != std::errc() || unitStart == text.data() || !std::isfinite(tolerance.value) || !(tolerance.value > 0))
        return std::nullopt;
    std::string_view unit(unitStart, static_cast<std::size_t>(end - unitStart));
    // Only one space is skipped, so "5  ppm" is rejected.
    if (!unit.empty() && unit.front() == ' ')
        unit.remove_prefix(1);
    if (unit == "ppm") {
        tolerance.unit = MassUnit::Ppm;
    } else if (unit == "Da" || unit == "da") {
        tolerance.unit = MassUnit::Dalton;
    } else if (unit == "mDa" || unit == "mda") {
        tolerance.unit = MassUnit::Dalton;
        // Converted to Da: "10mDa" becomes 0.01.
        tolerance.value /= 1000;
    } else {
        return std::nullopt;
    }
    return tolerance;
}

} // namespace quorvel::spectra
