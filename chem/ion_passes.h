#pragma once

#include "chem/calculator.h"
#include "chem/diagnostic.h"
#include "chem/model.h"
#include "chem/result_table.h"

#include <string>
#include <vector>

namespace quorvel {

// One pass of a run as the unit-resolution run makes it: its rows' label, the
// working formula, the composition read from it and the ion's charge.
struct IonPass {
    // The Adduct cell of its rows: "C6H6+H", "C6H6+(H+)2", "(C6H6)2+".
    std::string label;
    // The formula the pass calculates: "C6H6H", "C6H6H2", "C6H6C6H6".
    std::string workFormula;
    std::vector<CompositionEntry> composition;
    // The row ion (kind, adduct, charge state, pass number) of its rows.
    RowIon ion;
    // The charge the m/z is divided by, signed: +2 for a positive run at 2,
    // -1 for a negative one at 1; 0 for charge states below 1, which the unit
    // run leaves undivided.
    int charge = 0;
};

// The passes of a request and what its reader had to say.
struct IonPassList {
    std::string typedFormula;
    std::string plainFormula;
    std::vector<IonPass> passes;
    std::vector<Diagnostic> diagnostics;
};

// The passes a unit-resolution run of the request makes, in its order:
// C6H6, positive, H+ and Na+, charges 1 to 2 -> C6H6+H, C6H6+Na,
// C6H6+(H+)2, C6H6+(Na+)2. A pass whose working formula cannot be read
// gives a Bad Formula diagnostic and no entry; a strict request with ignored
// input gives its diagnostics and no passes. Keep ions is not read.
IonPassList ListIonPasses(const CalculationRequest& request);

} // namespace quorvel
