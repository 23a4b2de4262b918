#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A number of atoms of one element (an index into kElementTable).
struct ElementCount {
    int element;
    int count;

    bool operator==(const ElementCount&) const = default;
};

// Atoms by element, each element once, in kElementTable order, no zero
// counts: "NH4" -> {H 4, N 1}.
using Composition = std::vector<ElementCount>;

// A plain formula of element symbols and counts, no brackets or charges:
// "NH4" -> {H 4, N 1}; "CH3CH3" -> {H 6, C 2}. Throws FinderError naming the
// text and the character at fault ("formula 'NH4?': unexpected '?' at character 4").
Composition ParsePlainFormula(std::string_view text);

// The counts of one element added up and put in table order, zeros dropped.
Composition Normalized(std::span<const ElementCount> atoms);

// The formula in Hill order: C, then H, then the rest alphabetically; without
// carbon all alphabetically. {C 8, H 10, N 4, O 2} -> "C8H10N4O2"; {H 1, Cl 1} -> "ClH".
std::string HillFormula(std::span<const ElementCount> atoms);

// Elements (indices into kElementTable) in Hill order: with carbon C, H,
// then the rest alphabetically; without, all alphabetically: {H, N, Cl, C}
// -> {C, H, Cl, N}; without carbon {H, Cl} -> {Cl, H}.
std::vector<int> HillOrder(std::vector<int> elements, bool withCarbon);

// Appends an element and its count as a formula writes them: (Cl, 2) "Cl2",
// (N, 1) "N", (O, 0) nothing.
void AppendAtoms(std::string& text, int element, int count);

// The sum of monoisotopic masses, added in kElementTable order: H2O -> 18.010564684.
double CompositionMass(std::span<const ElementCount> atoms);

// The atoms of element in atoms (0 when absent).
int CountOf(std::span<const ElementCount> atoms, int element);

} // namespace quorvel
