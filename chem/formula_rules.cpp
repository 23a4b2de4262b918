/*
 * Checks candidate formulas against the plausibility rules and converts rule sets to and from
 * their text keys. Tally gathers valence, atom, RDBE, nominal mass and C/H/N counts in one pass,
 * and Passes judges one rule from that tally and the atoms. CheckRules runs every rule in table
 * order into a bit set, whether enabled or not, and leaves the masking to the caller.
 * ParseRuleKeys and RuleKeys both work from the kFormulaRules table.
 */
#include "chem/formula_rules.h"

#include "chem/element_valence.h"
#include "chem/finder_error.h"
#include "chem/monoisotopic_mass.h"

#include <algorithm>

namespace quorvel {

// RuleKeys writes keys in this table's order, and ParseRuleKeys knows only the keys listed here.
const std::array<FormulaRuleInfo, kFormulaRuleCount> kFormulaRules = {{
    {FormulaRule::kElementCounts, "counts", "element counts by mass"},
    {FormulaRule::kLewisSenior, "senior", "LEWIS and SENIOR"},
    {FormulaRule::kRdbeRange, "rdbe", "RDBE range"},
    {FormulaRule::kRdbeInteger, "rdbe-integer", "whole RDBE"},
    {FormulaRule::kNitrogenRule, "nitrogen", "nitrogen rule"},
    {FormulaRule::kElementRatios, "ratios", "element ratios"},
}};

namespace {

// Ratio bounds compare counts with products such as 0.3 * 10.
constexpr double kRatioSlack = 1e-9;

bool PassesCounts(std::span<const ElementCount> atoms, double neutralMass)
{
    return std::all_of(atoms.begin(), atoms.end(), [&](const ElementCount& atom) {
        const std::optional<int> limit = MassClassCountLimit(atom.element, neutralMass);
        // An element with no limit at this mass passes.
        return !limit || atom.count <= *limit;
    });
}

// What the valence rules read of a formula, gathered in one pass.
struct FormulaTally {
    long long valenceSum = 0;
    long long atomCount = 0;
    int largestValence = 0;
    // Twice the RDBE, in whole numbers.
    long long twiceRdbe = 2;
    long long nominalMass = 0;
    int carbons = 0;
    int hydrogens = 0;
    int nitrogens = 0;
};

FormulaTally Tally(std::span<const ElementCount> atoms)
{
    static const int carbon = *FindElementIndex("C");
    static const int hydrogen = *FindElementIndex("H");
    static const int nitrogen = *FindElementIndex("N");
    const std::array<int, kElementCount>& valences = ElementValences();
    const std::array<int, kElementCount>& nominalMasses = NominalMasses();
    FormulaTally tally;
    for (const ElementCount& atom : atoms) {
        // Zero counts are skipped so they cannot raise largestValence.
        if (atom.count == 0)
            continue;
        const auto element = static_cast<std::size_t>(atom.element);
        const int valence = valences.at(element);
        // Products and sums are kept in long long so large counts times valences do not overflow
        // int.
        tally.valenceSum += static_cast<long long>(valence) * atom.count;
        tally.atomCount += atom.count;
        tally.largestValence = std::max(tally.largestValence, valence);
        tally.twiceRdbe += static_cast<long long>(atom.count) * (valence - 2);
        tally.nominalMass += static_cast<long long>(atom.count) * nominalMasses.at(element);
        tally.carbons += atom.element == carbon ? atom.count : 0;
        tally.hydrogens += atom.element == hydrogen ? atom.count : 0;
        tally.nitrogens += atom.element == nitrogen ? atom.count : 0;
    }
    return tally;
}

// Senior: (i) an even sum of valences, (ii) at least twice the largest
// valence, (iii) at least twice the atoms less one.
bool PassesSenior(const FormulaTally& tally)
{
    // With valences 4 and 1, CH4 gives a sum of 8: it is even, at least 2 * 4, and at least 2 * (5
    // - 1), so it passes.
    return tally.valenceSum % 2 == 0 && tally.valenceSum >= 2LL * tally.largestValence &&
           tally.valenceSum >= 2 * (tally.atomCount - 1);
}

bool WithinRatio(int count, int carbon, const CarbonRatio& ratio)
{
    // The slack lets a count equal to a bound product, such as 3 against 0.3 * 10, pass despite
    // rounding in the product.
    return count >= ratio.low * carbon - kRatioSlack && count <= ratio.high * carbon + kRatioSlack;
}

// A formula without carbon has no ratios to C and fails.
bool PassesRatios(std::span<const ElementCount> atoms, const FormulaTally& tally, RatioRange range)
{
    static const int hydrogen = *FindElementIndex("H");
    // H/C is tested even when the formula has no hydrogen, so 0 H is held against the lower bound.
    // Every element with a limit, H included, is then tested against carbon.
    if (tally.carbons == 0 || !WithinRatio(tally.hydrogens, tally.carbons, *CarbonRatioLimit(hydrogen, range)))
        return false;
    return std::all_of(atoms.begin(), atoms.end(), [&](const ElementCount& atom) {
        const std::optional<CarbonRatio> ratio = CarbonRatioLimit(atom.element, range);
        return !ratio || WithinRatio(atom.count, tally.carbons, *ratio);
    });
}

bool Passes(FormulaRule rule, std::span<const ElementCount> atoms, const FormulaTally& tally, double neutralMass,
            const RuleSettings& settings)
{
    switch (rule) {
    case FormulaRule::kElementCounts:
        return PassesCounts(atoms, neutralMass);
    case FormulaRule::kLewisSenior:
        return PassesSenior(tally);
    case FormulaRule::kRdbeRange: {
        // The range compares half of twiceRdbe, so a half-integer such as 0.5 can pass here; whole
        // numbers are the kRdbeInteger rule's job.
        const double rdbe = static_cast<double>(tally.twiceRdbe) / 2.0;
        return rdbe >= settings.rdbeMin && rdbe <= settings.rdbeMax;
    }
    case FormulaRule::kRdbeInteger:
        return tally.twiceRdbe % 2 == 0;
    case FormulaRule::kNitrogenRule:
        // With nominal masses 12, 1 and 14, C5H5N weighs 79, which is odd, and has one N, so it
        // passes.
        return tally.nominalMass % 2 == tally.nitrogens % 2;
    case FormulaRule::kElementRatios:
        return PassesRatios(atoms, tally, settings.ratioRange);
    }
    // Reached only by a value outside the enumerators, which fails.
    return false;
}

} // namespace

RuleSet ParseRuleKeys(std::string_view text)
{
    RuleSet rules = kNoRules;
    std::size_t start = 0;
    // The <= also reads the text after the last comma, so empty text or a trailing comma yields
    // the key "", which matches nothing and throws.
    while (start <= text.size()) {
        // With no comma left, find returns npos and min clamps it to the end.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view key = text.substr(start, comma - start);
        const auto* info = std::find_if(kFormulaRules.begin(), kFormulaRules.end(),
                                        [&](const FormulaRuleInfo& r) { return key == r.key; });
        // Keys apply left to right, and "all" and "none" replace the whole set: "senior,none" is
        // empty, "none,rdbe" is only kRdbeRange.
        if (key == "all")
            rules = kAllRules;
        else if (key == "none")
            rules = kNoRules;
        else if (info != kFormulaRules.end())
            rules |= RuleBit(info->rule);
        else
            throw FinderError("rules '" + std::string(text) + "': unknown rule '" + std::string(key) +
                              "' (known: all, none, " + RuleKeys(kAllRules) + ")");
        // After the last key comma equals the size, so start passes it and the loop ends.
        start = comma + 1;
    }
    return rules;
}

std::string RuleKeys(RuleSet rules)
{
    std::string keys;
    for (const FormulaRuleInfo& info : kFormulaRules) {
        // Bits not in the table are ignored.
        if ((rules & RuleBit(info.rule)) == 0)
            continue;
        if (!keys.empty())
            keys += ',';
        keys += info.key;
    }
    return keys;
}

double Rdbe(std::span<const ElementCount> atoms)
{
    return static_cast<double>(Tally(atoms).twiceRdbe) / 2.0;
}

bool PassesRule(FormulaRule rule, std::span<const ElementCount> atoms, double neutralMass, const RuleSettings& settings)
{
    return Passes(rule, atoms, Tally(atoms), neutralMass, settings);
}

RuleSet CheckRules(std::span<const ElementCount> atoms, double neutralMass, const RuleSettings& settings)
{
    // One tally serves all six rules.
    const FormulaTally tally = Tally(atoms);
    RuleSet passed = kNoRules;
    for (const FormulaRuleInfo& info : kFormulaRules) {
        if (Passes(info.rule, atoms, tally, neutralMass, settings))
            passed |= RuleBit(info.rule);
    }
    return passed;
}

RuleSet CheckRules(std::span<const ElementCount> atoms, const RuleSettings& settings)
{
    // Without a given mass, the monoisotopic mass of the atoms stands in for the mass the count
    // limits read.
    return CheckRules(atoms, CompositionMass(atoms), settings);
}

} // namespace quorvel
