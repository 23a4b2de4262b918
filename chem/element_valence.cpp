/*
 * Gives each element the valence the formula rules use. The values live in a static table built
 * once, on the first call, by laying kValences over a default of 2. ElementValence reads one entry
 * with a bounds check.
 */
#include "chem/element_valence.h"

#include "chem/monoisotopic_mass.h"

namespace quorvel {

namespace {

constexpr int kUnlistedValence = 2;

struct ValenceRow {
    const char* symbol;
    int valence;
};

constexpr ValenceRow kValences[] = {
    {"H", 1},  {"D", 1},  {"He", 0}, {"Li", 1}, {"Be", 2}, {"B", 3},  {"C", 4},  {"N", 3},  {"O", 2},
    {"F", 1},  {"Ne", 0}, {"Na", 1}, {"Mg", 2}, {"Al", 3}, {"Si", 4}, {"P", 3},  {"S", 2},  {"Cl", 1},
    {"Ar", 0}, {"K", 1},  {"Ca", 2}, {"Ga", 3}, {"Ge", 4}, {"As", 3}, {"Se", 2}, {"Br", 1}, {"Kr", 0},
    {"Rb", 1}, {"Sr", 2}, {"In", 3}, {"Sn", 4}, {"Sb", 3}, {"Te", 2}, {"I", 1},  {"Xe", 0}, {"Cs", 1},
    {"Ba", 2}, {"Tl", 3}, {"Pb", 4}, {"Bi", 3}, {"Po", 2}, {"At", 1}, {"Rn", 0}, {"Fr", 1}, {"Ra", 2},
};

} // namespace

const std::array<int, kElementCount>& ElementValences()
{
    static const std::array<int, kElementCount> valences = [] {
        std::array<int, kElementCount> v{};
        v.fill(kUnlistedValence);
        for (const ValenceRow& row : kValences)
            v.at(static_cast<std::size_t>(*FindElementIndex(row.symbol))) = row.valence;
        return v;
    }();
    return valences;
}

int ElementValence(int element)
{
    // at() throws std::out_of_range for an index outside 0..kElementCount-1.
    return ElementValences().at(static_cast<std::size_t>(element));
}

} // namespace quorvel
