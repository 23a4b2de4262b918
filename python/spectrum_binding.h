#pragma once

#include <pybind11/pybind11.h>

namespace quorvel::python {

// Adds read_spectrum, its Spectrum, match, its IonMatches result and the
// SpectrumReadError exception to the module:
// quorvel.match(quorvel.calculate("C6H6", adducts="H+"), quorvel.read_spectrum("peaks.txt")).ions[0][6] -> score.
void DefineSpectrumBinding(pybind11::module_& m);

} // namespace quorvel::python
