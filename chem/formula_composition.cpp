#include "chem/formula_composition.h"

#include "chem/element_table.h"
#include "chem/finder_error.h"
#include "chem/monoisotopic_mass.h"

#include <algorithm>
#include <array>
#include <cstring>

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
        if (!IsUpper(text[i]))
            ThrowAt(text, i, std::string("unexpected '") + text[i] + "'");
        const std::size_t start = i++;
        while (i < text.size() && IsLower(text[i]))
            ++i;
        const std::string_view symbol = text.substr(start, i - start);
        const std::optional<int> element = FindElementIndex(symbol);
        if (!element)
            ThrowAt(text, start, "unknown element '" + std::string(symbol) + "'");
        int count = 1;
        if (i < text.size() && IsDigit(text[i])) {
            count = 0;
            const std::size_t digits = i;
            while (i < text.size() && IsDigit(text[i])) {
                count = count * 10 + (text[i++] - '0');
                if (count > kMaxAtomCount)
                    ThrowAt(text, digits, "count above " + std::to_string(kMaxAtomCount));
            }
        }
        atoms.push_back({*element, count});
    }
    return Normalized(atoms);
}

Composition Normalized(std::span<const ElementCount> atoms)
{
    std::array<int, kElementCount> counts{};
    for (const ElementCount& atom : atoms)
        counts.at(static_cast<std::size_t>(atom.element)) += atom.count;
    Composition result;
    for (int e = 0; e < kElementCount; ++e) {
        if (counts[static_cast<std::size_t>(e)] != 0)
            result.push_back({e, counts[static_cast<std::size_t>(e)]});
    }
    return result;
}

std::string HillFormula(std::span<const ElementCount> atoms)
{
    Composition order = Normalized(atoms);
    const int carbon = *FindElementIndex("C");
    const int hydrogen = *FindElementIndex("H");
    const bool hasCarbon = CountOf(order, carbon) > 0;
    auto rank = [&](const ElementCount& a) {
        if (hasCarbon && a.element == carbon)
            return 0;
        return hasCarbon && a.element == hydrogen ? 1 : 2;
    };
    std::sort(order.begin(), order.end(), [&](const ElementCount& a, const ElementCount& b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        return std::strcmp(kElementTable[a.element].symbol, kElementTable[b.element].symbol) < 0;
    });
    std::string text;
    for (const ElementCount& atom : order) {
        text += kElementTable[atom.element].symbol;
        if (atom.count != 1)
            text += std::to_string(atom.count);
    }
    return text;
}

double CompositionMass(std::span<const ElementCount> atoms)
{
    double mass = 0.0;
    for (const ElementCount& atom : Normalized(atoms))
        mass += atom.count * MonoisotopicMass(atom.element);
    return mass;
}

int CountOf(std::span<const ElementCount> atoms, int element)
{
    int count = 0;
    for (const ElementCount& atom : atoms) {
        if (atom.element == element)
            count += atom.count;
    }
    return count;
}

} // namespace quorvel
