#pragma once

#include "chem/high_resolution_run.h"

#include <pybind11/pybind11.h>

namespace quorvel::python {

// One fine or profile run as Python sees it: the result and the settings it was made with.
struct HighResolutionCall {
    HighResolutionResult result;
    HighResolutionSettings settings;
};

// What Python reads of a call, as plain values for pickle: the settings, the
// formulas, each ion (label, row ion, charge, fine peaks, profile, centroids),
// the total and the messages. The curves the centroids were found on are not kept.
pybind11::tuple HighResolutionState(const HighResolutionCall& call);

// The call back from such a state; ValueError for one this version did not write.
HighResolutionCall HighResolutionFromState(const pybind11::tuple& state);

} // namespace quorvel::python
