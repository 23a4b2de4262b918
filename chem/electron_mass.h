#pragma once

namespace quorvel {

// The electron's rest mass in u.
inline constexpr double kElectronMass = 0.000548579909065;

// The mass of an ion of charge z without (positive mode) or with (negative
// mode) its z electrons: M - z*me or M + z*me. Charges below 1 are not
// corrected. Example: [C6H6+H]+ at 79.054775 becomes 79.054227.
double ElectronCorrectedMass(double mass, int z, bool positive);

} // namespace quorvel
