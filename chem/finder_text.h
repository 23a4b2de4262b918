#pragma once

#include "chem/finder_request.h"

#include <string>

namespace quorvel {

// A whole number text as an m/z: "195.087652", "1.95e2"; false for "", "1e", "12x".
bool ReadMz(const std::string& text, double& mz);

// A tolerance with its unit: "5ppm" and "5 ppm" -> 5 ppm, "0.5mDa" -> 0.5 mDa;
// false for any other text. Its range is ResolveTarget's to check.
bool ReadTolerance(const std::string& text, double& value, ToleranceUnit& unit);

} // namespace quorvel
