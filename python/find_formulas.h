#pragma once

#include <pybind11/pybind11.h>

namespace quorvel::python {

// Adds find_formulas and its FormulaCandidates result to the module:
// quorvel.find_formulas(195.087652, tolerance_ppm=3).candidates[0][0] -> 'C8H10N4O2'.
void DefineFindFormulas(pybind11::module_& m);

} // namespace quorvel::python
