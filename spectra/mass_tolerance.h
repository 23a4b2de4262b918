#pragma once

#include <optional>
#include <string_view>

namespace quorvel::spectra {

enum class MassUnit { Ppm, Dalton };

// How far a measured peak may lie from a calculated one: 5 ppm, or 0.01 Da.
struct MassTolerance {
    double value = 5;
    MassUnit unit = MassUnit::Ppm;

    // The half width in m/z at an m/z: 5 ppm at 500 is 0.0025; 0.01 Da is 0.01 anywhere.
    double WindowAt(double mz) const;
    // An m/z difference in the tolerance's unit: 0.0025 at 500 is 5 (ppm), or 0.0025 (Da).
    double InUnit(double difference, double mz) const;
};

// "5ppm", "0.01Da", "10mDa" (a space before the unit is allowed); empty for any
// other text, a value that is not above zero, or one that is not finite.
std::optional<MassTolerance> ParseMassTolerance(std::string_view text);

} // namespace quorvel::spectra
