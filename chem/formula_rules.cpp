#include "chem/formula_rules.h"

#include "chem/element_valence.h"
#include "chem/finder_error.h"
#include "chem/monoisotopic_mass.h"

#include <algorithm>

namespace quorvel {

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
        return !limit || atom.count <= *limit;
    });
}

// Senior: (i) an even sum of valences, (ii) at least twice the largest
// valence, (iii) at least twice the atoms less one.
bool PassesSenior(std::span<const ElementCount> atoms)
{
    long long sum = 0;
    long long atomCount = 0;
    int largest = 0;
    for (const ElementCount& atom : atoms) {
        if (atom.count == 0)
            continue;
        const int valence = ElementValence(atom.element);
        sum += static_cast<long long>(valence) * atom.count;
        atomCount += atom.count;
        largest = std::max(largest, valence);
    }
    return sum % 2 == 0 && sum >= 2LL * largest && sum >= 2 * (atomCount - 1);
}

// Twice the RDBE, in whole numbers.
long long TwiceRdbe(std::span<const ElementCount> atoms)
{
    long long twice = 2;
    for (const ElementCount& atom : atoms)
        twice += static_cast<long long>(atom.count) * (ElementValence(atom.element) - 2);
    return twice;
}

bool PassesNitrogenRule(std::span<const ElementCount> atoms)
{
    static const int nitrogen = *FindElementIndex("N");
    long long nominal = 0;
    for (const ElementCount& atom : atoms)
        nominal += static_cast<long long>(atom.count) * NominalMass(atom.element);
    return nominal % 2 == CountOf(atoms, nitrogen) % 2;
}

bool WithinRatio(int count, int carbon, const CarbonRatio& ratio)
{
    return count >= ratio.low * carbon - kRatioSlack && count <= ratio.high * carbon + kRatioSlack;
}

// A formula without carbon has no ratios to C and fails.
bool PassesRatios(std::span<const ElementCount> atoms, RatioRange range)
{
    static const int carbon = *FindElementIndex("C");
    static const int hydrogen = *FindElementIndex("H");
    const int carbons = CountOf(atoms, carbon);
    if (carbons == 0)
        return false;
    if (!WithinRatio(CountOf(atoms, hydrogen), carbons, *CarbonRatioLimit(hydrogen, range)))
        return false;
    return std::all_of(atoms.begin(), atoms.end(), [&](const ElementCount& atom) {
        const std::optional<CarbonRatio> ratio = CarbonRatioLimit(atom.element, range);
        return !ratio || WithinRatio(atom.count, carbons, *ratio);
    });
}

} // namespace

RuleSet ParseRuleKeys(std::string_view text)
{
    RuleSet rules = kNoRules;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view key = text.substr(start, comma - start);
        const auto* info = std::find_if(kFormulaRules.begin(), kFormulaRules.end(),
                                        [&](const FormulaRuleInfo& r) { return key == r.key; });
        if (key == "all")
            rules = kAllRules;
        else if (key == "none")
            rules = kNoRules;
        else if (info != kFormulaRules.end())
            rules |= RuleBit(info->rule);
        else
            throw FinderError("rules '" + std::string(text) + "': unknown rule '" + std::string(key) +
                              "' (known: all, none, " + RuleKeys(kAllRules) + ")");
        start = comma + 1;
    }
    return rules;
}

std::string RuleKeys(RuleSet rules)
{
    std::string keys;
    for (const FormulaRuleInfo& info : kFormulaRules) {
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
    return static_cast<double>(TwiceRdbe(atoms)) / 2.0;
}

bool PassesRule(FormulaRule rule, std::span<const ElementCount> atoms, double neutralMass, const RuleSettings& settings)
{
    switch (rule) {
    case FormulaRule::kElementCounts:
        return PassesCounts(atoms, neutralMass);
    case FormulaRule::kLewisSenior:
        return PassesSenior(atoms);
    case FormulaRule::kRdbeRange: {
        const double rdbe = Rdbe(atoms);
        return rdbe >= settings.rdbeMin && rdbe <= settings.rdbeMax;
    }
    case FormulaRule::kRdbeInteger:
        return TwiceRdbe(atoms) % 2 == 0;
    case FormulaRule::kNitrogenRule:
        return PassesNitrogenRule(atoms);
    case FormulaRule::kElementRatios:
        return PassesRatios(atoms, settings.ratioRange);
    }
    return false;
}

RuleSet CheckRules(std::span<const ElementCount> atoms, double neutralMass, const RuleSettings& settings)
{
    RuleSet passed = kNoRules;
    for (const FormulaRuleInfo& info : kFormulaRules) {
        if (PassesRule(info.rule, atoms, neutralMass, settings))
            passed |= RuleBit(info.rule);
    }
    return passed;
}

RuleSet CheckRules(std::span<const ElementCount> atoms, const RuleSettings& settings)
{
    return CheckRules(atoms, CompositionMass(atoms), settings);
}

} // namespace quorvel
