#pragma once

#include <string>

namespace quorvel {

// What a calculation run has to tell its user. The run goes on after each.
enum class DiagnosticCode {
    kUnknownSymbol,     // a strict run met input the reader ignores; the run adds no rows
    kFormulaTooLong,    // a pass of more than 1000 composition entries; it adds no rows
    kBadFormula,        // a pass's working formula cannot be read; the pass adds no rows
    kOutOfMemory,       // a pattern's memory could not be had; the pass adds no rows
    kPatternTooLarge,   // a pattern passed 5000 peaks; the pass adds no rows
    kUnbalancedBracket, // a strict run met a bracket without its partner; the run adds no rows
};

// A diagnostic as the user sees it: a message box's caption and text.
struct Diagnostic {
    DiagnosticCode code;
    std::string caption;
    std::string text;

    bool operator==(const Diagnostic&) const = default;
};

// The diagnostic of a code, naming `item` where the text names one:
// (kUnknownSymbol, "Xx") -> {"Formula Error", "Unknown symbol Xx"}.
Diagnostic MakeDiagnostic(DiagnosticCode code, const std::string& item = {});

} // namespace quorvel
