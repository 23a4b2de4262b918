#pragma once

#include "chem/diagnostic.h"

#include <cstdint>
#include <string>

namespace quorvel {

// How far a run has come, as an observer is told it: plain counts, cheap to
// make after every atom step.
struct RunProgress {
    std::int64_t passesDone = 0;
    std::int64_t passesTotal = 0;
    // Atom steps of the current pass: done (reused ones included) and planned.
    std::int64_t atomStepsDone = 0;
    std::int64_t atomStepsTotal = 0;
    // Isotope x peak products computed so far, and rows made: a measure of work.
    std::int64_t contributions = 0;
    int rows = 0;

    // The share of the run done, 0 to 1: the passes done and the atom steps of
    // the current one, so a run of one long pass moves too. 1 of 4 passes and
    // half of the second: 0.375.
    double Fraction() const;
};

// What a front end hears of a run while it goes on, on the thread that runs it.
// Every function has a default that does nothing, so an observer overrides
// only what it shows.
class CalculationObserver {
public:
    virtual ~CalculationObserver() = default;

    // A diagnostic as it arises; the result keeps it too.
    virtual void Diagnosed(const Diagnostic& /*diagnostic*/) {}
    // The formula as plain terms, before the first pass: "C10H22(OH)3" -> "O3H25C10".
    virtual void FormulaRead(const std::string& /*plainFormula*/) {}
    // Keep ions merged the run into the previous rows (a dialog clears its box).
    virtual void KeptIonsMerged() {}
    // Asked after every atom step of a pass; true cancels the run: no further
    // atom step or pass is calculated.
    virtual bool Cancelled(const RunProgress& /*progress*/) { return false; }
};

} // namespace quorvel
