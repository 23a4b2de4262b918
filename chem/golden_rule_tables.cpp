/*
 * Holds element-to-carbon ratio bounds and per-mass-class atom count maxima as rows keyed by
 * element symbol, and indexes them once by element row so each lookup is one array read. MassClass
 * maps a neutral mass to a column with upper_bound over the class upper edges. MassClassCountLimit
 * reads that column, and WidestCountLimit takes the largest limit over every class a mass range
 * touches. An element without a row, or a mass past the last class, gives nullopt.
 */
#include "chem/golden_rule_tables.h"

#include "chem/element_table.h"
#include "chem/monoisotopic_mass.h"

#include <algorithm>
#include <array>

namespace quorvel {

namespace {

struct RatioRow {
    const char* symbol;
    CarbonRatio common;
    CarbonRatio extended;
};

// Table 2 of the paper.
constexpr std::array<RatioRow, 9> kRatioRows = {{
    {"H", {0.2, 3.1}, {0.1, 6.0}},
    {"F", {0.0, 1.5}, {0.0, 6.0}},
    {"Cl", {0.0, 0.8}, {0.0, 2.0}},
    {"Br", {0.0, 0.8}, {0.0, 2.0}},
    {"N", {0.0, 1.3}, {0.0, 4.0}},
    {"O", {0.0, 1.2}, {0.0, 3.0}},
    {"P", {0.0, 0.3}, {0.0, 2.0}},
    {"S", {0.0, 0.8}, {0.0, 3.0}},
    {"Si", {0.0, 0.5}, {0.0, 1.0}},
}};

// Marks a cell with no count; MassClassCountLimit turns it into nullopt rather than a number.
constexpr int kNoLimit = -1;
// Exclusive upper edges of the four mass classes: 499.9 falls in class 0 and 500.0 in class 1,
// because upper_bound finds the first edge greater than the mass.
constexpr std::array<double, 4> kClassUpperMass = {500.0, 1000.0, 2000.0, 3000.0};

struct CountRow {
    const char* symbol;
    std::array<int, 4> maxByClass;
};

// Table 1 of the paper, the larger of its DNP and Wiley counts per element;
// its 2000-3000 u row has DNP counts only, and no Si.
constexpr std::array<CountRow, 10> kCountRows = {{
    {"C", {39, 78, 156, 162}},
    {"H", {72, 126, 236, 208}},
    {"N", {20, 25, 32, 48}},
    {"O", {20, 27, 63, 78}},
    {"P", {9, 9, 9, 6}},
    {"S", {10, 14, 14, 9}},
    {"F", {16, 34, 48, 16}},
    {"Cl", {10, 12, 12, 11}},
    {"Br", {5, 8, 10, 8}},
    {"Si", {8, 14, 15, kNoLimit}},
}};

// Pointers into the constant rows by element index, null for any element the tables leave out.
struct IndexedTables {
    std::array<const RatioRow*, kElementCount> ratio{};
    std::array<const CountRow*, kElementCount> count{};
};

const IndexedTables& Tables()
{
    // Built on the first call through a function-local static, whose initialisation C++ runs once
    // even with concurrent callers; every symbol in both tables must be found by FindElementIndex.
    static const IndexedTables tables = [] {
        IndexedTables t;
        for (const RatioRow& row : kRatioRows)
            t.ratio.at(static_cast<std::size_t>(*FindElementIndex(row.symbol))) = &row;
        for (const CountRow& row : kCountRows)
            t.count.at(static_cast<std::size_t>(*FindElementIndex(row.symbol))) = &row;
        return t;
    }();
    return tables;
}

// The row of kClassUpperMass a mass falls in; kClassUpperMass.size() beyond the last.
std::size_t MassClass(double neutralMass)
{
    // Example: 1200 u stops at the 2000 edge, index 2; 3000 u or more passes every edge and gives
    // 4, one past the last class.
    return static_cast<std::size_t>(std::upper_bound(kClassUpperMass.begin(), kClassUpperMass.end(), neutralMass) -
                                    kClassUpperMass.begin());
}

} // namespace

std::optional<CarbonRatio> CarbonRatioLimit(int element, RatioRange range)
{
    // at() throws std::out_of_range for an index outside the table's kElementCount slots.
    const RatioRow* row = Tables().ratio.at(static_cast<std::size_t>(element));
    if (row == nullptr)
        return std::nullopt;
    return range == RatioRange::kCommon ? row->common : row->extended;
}

std::optional<int> MassClassCountLimit(int element, double neutralMass)
{
    const CountRow* row = Tables().count.at(static_cast<std::size_t>(element));
    const std::size_t massClass = MassClass(neutralMass);
    // The null row is tested first; a class of 4 (3000 u and up) and a kNoLimit cell both mean no
    // limit.
    if (row == nullptr || massClass >= kClassUpperMass.size() || row->maxByClass[massClass] == kNoLimit)
        return std::nullopt;
    return row->maxByClass[massClass];
}

std::optional<int> WidestCountLimit(int element, double low, double high)
{
    std::optional<int> widest;
    // Each class is probed at its lowest mass: 0 for class 0, otherwise the previous class's upper
    // edge, which upper_bound places in class c. For C from 400 to 1200 u, classes 0 to 2 give 39,
    // 78 and 156, so 156. If low exceeds high, the loop never runs and the result is nullopt.
    for (std::size_t c = MassClass(low); c <= MassClass(high); ++c) {
        const double representative = c == 0 ? 0.0 : kClassUpperMass[c - 1];
        const std::optional<int> limit = MassClassCountLimit(element, representative);
        // One unlimited class makes the whole range unlimited; a high of 3000 u or more always
        // ends here, because class 4 has no column.
        if (!limit)
            return std::nullopt;
        widest = std::max(widest.value_or(0), *limit);
    }
    return widest;
}

} // namespace quorvel
