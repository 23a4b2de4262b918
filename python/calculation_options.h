#pragma once

#include "chem/calculator.h"
#include "chem/column_sort.h"
#include "chem/high_resolution_run.h"

#include <pybind11/eval.h>
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace quorvel::python {

using RowSort = ColumnSort;

// What one call asks: the run, and the sort of its rows.
// calculate("C6H6", positive=True) -> {request.positive true, sort {-1, true}}.
struct CallOptions {
    CalculationRequest request;
    RowSort sort;
    // None in Python: the polarity of the adducts.
    pybind11::object positive = pybind11::none();
    // mode="fine" or "profile": each ion's fine structure or profile, with these settings.
    PatternMode mode = PatternMode::kUnit;
    HighResolutionSettings highResolution;
    // None: the mode's default (unit: classic, off; fine and profile: current, on).
    pybind11::object isotopes = pybind11::none();
    pybind11::object electronMass = pybind11::none();
};

// One keyword of calculate: its name, default (Python source), type as the
// stub writes it, and how a value sets the options (TypeError or ValueError
// naming the keyword when it cannot). {"dimer", "False", "bool", ...}.
struct KeywordOption {
    const char* name;
    const char* defaultSource;
    const char* type;
    void (*set)(const pybind11::handle& value, CallOptions& options);
    // Only Calculator.calculate takes it.
    bool calculatorOnly;
};

// Every keyword, in signature order.
const std::vector<KeywordOption>& KeywordOptions();

// The signature line of calculate as the table makes it:
// "calculate(formula, *, positive=None, adducts=(), ...)".
std::string SignatureText(const std::string& name, bool calculator);

// The options of one call: the defaults, then every keyword given. An unknown
// keyword raises TypeError; polarity and adducts that disagree, ValueError.
CallOptions ReadOptions(const char* function, const pybind11::kwargs& keywords, bool calculator);

} // namespace quorvel::python
