#pragma once

#include "chem/formula_composition.h"
#include "chem/golden_rule_tables.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace quorvel {

// The plausibility rules a candidate formula is checked by. Each applies to
// the neutral molecule M, never to the ion.
enum class FormulaRule {
    kElementCounts, // at most the atoms per element of Kind & Fiehn Table 1 for M's mass
    kLewisSenior,   // Senior's three conditions on the valences (Kind & Fiehn rule 2)
    kRdbeRange,     // rings plus double bonds within RuleSettings' range
    kRdbeInteger,   // a whole RDBE: M is an even-electron (closed-shell) molecule
    kNitrogenRule,  // an odd nominal mass if and only if an odd number of N
    kElementRatios, // H/C and heteroatom/C within Kind & Fiehn Table 2
};
inline constexpr int kFormulaRuleCount = 6;

// A set of rules, one bit each.
using RuleSet = unsigned;
constexpr RuleSet RuleBit(FormulaRule rule)
{
    return 1U << static_cast<unsigned>(rule);
}
inline constexpr RuleSet kNoRules = 0;
inline constexpr RuleSet kAllRules = (1U << kFormulaRuleCount) - 1;

// A rule's name for command lines and files, and its caption for people.
struct FormulaRuleInfo {
    FormulaRule rule;
    const char* key;
    const char* caption;
};
// In FormulaRule order: "counts", "senior", "rdbe", "rdbe-integer", "nitrogen", "ratios".
extern const std::array<FormulaRuleInfo, kFormulaRuleCount> kFormulaRules;

// The rules of a comma list of keys: "senior,rdbe" -> kLewisSenior and
// kRdbeRange; "all" and "none" too. Throws FinderError naming an unknown key.
RuleSet ParseRuleKeys(std::string_view text);
// The keys of a set, comma-separated in FormulaRule order; "" for none.
std::string RuleKeys(RuleSet rules);

// Which rules a search enforces, and their settings.
struct RuleSettings {
    RuleSet enabled = kAllRules;
    // Bounds of M's RDBE, both included. 0 to 40 on M is -0.5 to 39.5 on [M+H]+.
    double rdbeMin = 0.0;
    double rdbeMax = 40.0;
    RatioRange ratioRange = RatioRange::kCommon;
};

// Rings plus double bonds, 1 + sum of n(v - 2) / 2 with ElementValence's v:
// C6H12O6 -> 1, C8H10N4O2 -> 6, CH3 -> 0.5.
double Rdbe(std::span<const ElementCount> atoms);

// Whether the neutral formula atoms, of monoisotopic mass neutralMass (u),
// passes one rule: (kNitrogenRule, C5H5N) -> true, (kNitrogenRule, C5H6N) -> false.
bool PassesRule(FormulaRule rule, std::span<const ElementCount> atoms, double neutralMass,
                const RuleSettings& settings);

// The rules of kFormulaRules the formula passes, enforced or not.
RuleSet CheckRules(std::span<const ElementCount> atoms, double neutralMass, const RuleSettings& settings);
RuleSet CheckRules(std::span<const ElementCount> atoms, const RuleSettings& settings);

} // namespace quorvel
