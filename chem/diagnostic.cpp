/*
 * Maps each diagnostic code to the caption and text a message box shows; only an unknown symbol
 * names its item.
 */
#include "chem/diagnostic.h"

namespace quorvel {

Diagnostic MakeDiagnostic(DiagnosticCode code, const std::string& item)
{
    switch (code) {
    case DiagnosticCode::kUnknownSymbol:
        return {code, "Formula Error", "Unknown symbol " + item};
    case DiagnosticCode::kFormulaTooLong:
        return {code, "Formula Error", "Formula too long"};
    case DiagnosticCode::kBadFormula:
        return {code, "Formula Error", "Bad Formula"};
    case DiagnosticCode::kOutOfMemory:
        return {code, "MEM Error", "Out of Memory!"};
    case DiagnosticCode::kPatternTooLarge:
        return {code, "MEM Error", "Pattern too large"};
    case DiagnosticCode::kUnbalancedBracket:
        return {code, "Formula Error", "Unbalanced bracket"};
    }
    // Reached only for a value outside the enumerators, such as one cast from an int; the item
    // then becomes the whole text.
    return {code, "Error", item};
}

} // namespace quorvel
