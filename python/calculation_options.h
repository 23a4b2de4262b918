#pragma once

#include "cli/arguments.h"

#include <pybind11/pybind11.h>

namespace quorvel::python {

// The keyword options of quorvel.calculate as the command line's options.
struct KeywordOptions {
    bool positive = false;
    pybind11::object adducts;
    std::string other = "D";
    pybind11::object charge;
    pybind11::object limit;
    bool dimer = false;
    bool trimer = false;
    bool electronMass = false;
    pybind11::object sort;
    bool strict = false;
};

// Raises ValueError with the command line's usage message for a bad value.
cli::CliOptions ToCliOptions(const KeywordOptions& keywords);

} // namespace quorvel::python
