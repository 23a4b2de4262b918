#pragma once

#include "python/calculation_options.h"

#include <pybind11/pybind11.h>

namespace quorvel::python {

// Adds the HighResolutionResult class that calculate returns for
// mode="fine" and mode="profile".
void DefineHighResolutionResult(pybind11::module_& m);

// The fine or profile run of a call, calculated without the GIL:
// calculate("C6H6", adducts=["H+"], mode="fine").rows[0][:2] -> ('C6H6+H', 79.0542264...).
// Raises ValueError for a fine structure past its peak limit (the message
// suggests mode="profile") or a profile too wide to sample.
pybind11::object RunHighResolutionCall(const CallOptions& options);

} // namespace quorvel::python
