/*
 * Reads plain formula text into compositions, merges and orders them, and turns them back into
 * Hill-order text or a summed mass. ParsePlainFormula and CompositionMass both go through
 * Normalized, so their compositions are sorted by element index with duplicates summed and zero
 * counts dropped; HillFormula also normalizes before it orders. HillOrder ranks elements with an
 * alphabetical table built on first use, and puts carbon and hydrogen first only when carbon is
 * present. AppendAtoms then writes each element in that order.
 */
#include "chem/formula_composition.h"

#include "chem/element_table.h"
#include "chem/finder_error.h"
#include "chem/monoisotopic_mass.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <numeric>

namespace quorvel {

namespace {

// Beyond any molecule a formula search handles.
constexpr int kMaxAtomCount = 1000000;

bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool IsLower(char c)
{
    return c >= 'a' && c <= 'z';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void ThrowAt(std::string_view text, std::size_t at, const std::string& what)
{
    // The position is reported one-based, so index 3 of "NH4?" comes out as character 4.
    throw FinderError("formula '" + std::string(text) + "': " + what + " at character " + std::to_string(at + 1));
}

} // namespace

Composition ParsePlainFormula(std::string_view text)
{
    if (text.empty())
        throw FinderError("formula '': no atoms");
    std::vector<ElementCount> atoms;
    std::size_t i = 0;
    while (i < text.size()) {
        // Every token must start with an uppercase letter, so a leading digit or a lowercase
        // letter such as the 'c' of "cH4" is rejected here.
        if (!IsUpper(text[i]))
            ThrowAt(text, i, std::string("unexpected '") + text[i] + "'");
        const std::size_t start = i++;
        // All lowercase letters after the capital belong to the symbol, so "Cl" is looked up as
        // one symbol and never as C followed by l.
        while (i < text.size() && IsLower(text[i]))
            ++i;
        const std::string_view symbol = text.substr(start, i - start);
        const std::optional<int> element = FindElementIndex(symbol);
        if (!element)
            ThrowAt(text, start, "unknown element '" + std::string(symbol) + "'");
        // Without digits the count is 1; "H0" gives count 0, which Normalized later drops.
        int count = 1;
        if (i < text.size() && IsDigit(text[i])) {
            count = 0;
            const std::size_t digits = i;
            while (i < text.size() && IsDigit(text[i])) {
                count = count * 10 + (text[i++] - '0');
                // Checking after each digit keeps the arithmetic in int range: count is at most
                // kMaxAtomCount before a multiply, so the next value is at most 10000009.
                if (count > kMaxAtomCount)
                    ThrowAt(text, digits, "count above " + std::to_string(kMaxAtomCount));
            }
        }
        atoms.push_back({*element, count});
    }
    // Repeated symbols, as in "CH3CH3", arrive as separate entries here and are merged into one
    // count per element.
    return Normalized(atoms);
}

Composition Normalized(std::span<const ElementCount> atoms)
{
    Composition sorted(atoms.begin(), atoms.end());
    // Sorting by element index makes equal elements adjacent, so one pass can merge each run into
    // the last entry of result.
    std::sort(sorted.begin(), sorted.end(),
              [](const ElementCount& a, const ElementCount& b) { return a.element < b.element; });
    Composition result;
    result.reserve(sorted.size());
    for (const ElementCount& atom : sorted) {
        if (!result.empty() && result.back().element == atom.element)
            result.back().count += atom.count;
        else
            result.push_back(atom);
        // The zero check comes after the merge, so a single zero is removed and so is a run that
        // adds up to zero; a later entry of the same element then starts a fresh entry.
        if (result.back().count == 0)
            result.pop_back();
    }
    return result;
}

namespace {

// Each element's place in Hill order without carbon: alphabetical by symbol.
const std::array<int, kElementCount>& AlphabeticalRank()
{
    // Built once on first call: the element indices are sorted by symbol, and the permutation is
    // then inverted so that r[element] is its place in that order.
    static const std::array<int, kElementCount> rank = [] {
        std::array<int, kElementCount> order{};
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [](int a, int b) { return std::strcmp(kElementTable[a].symbol, kElementTable[b].symbol) < 0; });
        std::array<int, kElementCount> r{};
        for (int i = 0; i < kElementCount; ++i)
            r.at(static_cast<std::size_t>(order.at(static_cast<std::size_t>(i)))) = i;
        return r;
    }();
    return rank;
}

} // namespace

std::vector<int> HillOrder(std::vector<int> elements, bool withCarbon)
{
    static const int carbon = *FindElementIndex("C");
    static const int hydrogen = *FindElementIndex("H");
    const std::array<int, kElementCount>& alphabetical = AlphabeticalRank();
    auto rank = [&](int element) {
        // -2 and -1 sort below every alphabetical rank, which starts at 0. Without carbon, H keeps
        // its alphabetical place, so {H, Cl} becomes Cl, H.
        if (withCarbon && (element == carbon || element == hydrogen))
            return element == carbon ? -2 : -1;
        return alphabetical.at(static_cast<std::size_t>(element));
    };
    // std::sort is not stable, but distinct elements have distinct ranks; only repeats of one
    // element tie, and they are interchangeable.
    std::sort(elements.begin(), elements.end(), [&](int a, int b) { return rank(a) < rank(b); });
    return elements;
}

void AppendAtoms(std::string& text, int element, int count)
{
    if (count == 0)
        return;
    // A symbol of at most 2 letters and a count of at most 10 digits.
    std::array<char, 16> buffer{};
    const char* symbol = kElementTable[element].symbol;
    // The symbol is copied without its terminator. A count of 1 is left unwritten, as formulas do.
    char* end = std::copy(symbol, symbol + std::strlen(symbol), buffer.data());
    if (count != 1)
        end = std::to_chars(end, buffer.data() + buffer.size(), count).ptr;
    text.append(buffer.data(), end);
}

std::string HillFormula(std::span<const ElementCount> atoms)
{
    static const int carbon = *FindElementIndex("C");
    const Composition normalized = Normalized(atoms);
    std::vector<int> elements;
    for (const ElementCount& atom : normalized)
        elements.push_back(atom.element);
    std::string text;
    // The carbon test reads the normalized counts, so carbon entries that sum to zero do not put C
    // and H first.
    for (const int element : HillOrder(elements, CountOf(normalized, carbon) > 0))
        AppendAtoms(text, element, CountOf(normalized, element));
    return text;
}

double CompositionMass(std::span<const ElementCount> atoms)
{
    double mass = 0.0;
    // Normalized fixes the order of the additions to table order, so equal compositions given in
    // any order give the same rounded sum.
    for (const ElementCount& atom : Normalized(atoms))
        mass += atom.count * MonoisotopicMass(atom.element);
    return mass;
}

int CountOf(std::span<const ElementCount> atoms, int element)
{
    int count = 0;
    // The input need not be normalized: every entry of the element is added, so duplicates sum.
    for (const ElementCount& atom : atoms) {
        if (atom.element == element)
            count += atom.count;
    }
    return count;
}

} // namespace quorvel
