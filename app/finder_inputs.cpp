/*
 * Moves the Find Formula fields between the settings file, the dialog and a checked FinderRequest.
 * ReadFinderRequest fills a local request and copies it into the caller's only when every check
 * passes; otherwise it returns the first fault's message. LoadFinderInputs starts from
 * FinderInputs' defaults and replaces each one with the kept value, falling back where that value
 * cannot be used. SaveFinderInputs writes every field back in one call.
 */
#include "app/finder_inputs.h"

#include "chem/adduct_table.h"
#include "chem/element_ranges.h"
#include "chem/finder_error.h"
#include "chem/finder_target.h"
#include "chem/finder_text.h"
#include "chem/formula_rules.h"

namespace quorvel {

using namespace finder_settings;

std::string ReadFinderRequest(const FinderInputs& inputs, const std::string& other, FinderRequest& request)
{
    // The request is built in a copy, so the caller's request stays untouched on any fault.
    FinderRequest read;
    if (inputs.mz.empty())
        return "m/z: type the ion's m/z, as 609.2807";
    if (!ReadMz(inputs.mz, read.mz))
        return "m/z must be a number, not \"" + inputs.mz + "\"";
    read.charge = inputs.charge;
    // kNoAdduct becomes an empty adduct string in the request.
    read.adduct = inputs.adduct == kNoAdduct ? std::string() : inputs.adduct;
    read.other = other;
    // The number and the unit box read as --tolerance reads "5ppm".
    const std::string tolerance = inputs.tolerance + ToleranceUnitName(inputs.toleranceUnit);
    // For example, "5" with ppm reads as "5ppm". A box of "abc" fails, and the message quotes the
    // box alone, without the unit.
    if (!ReadTolerance(tolerance, read.tolerance, read.toleranceUnit))
        return "tolerance: write a number, as 5 or 0.5, not \"" + inputs.tolerance + "\"";
    read.elements = inputs.elements;
    read.rules.enabled = inputs.rules;
    read.maxCandidates = inputs.maxCandidates;
    if (read.maxCandidates < 1)
        return "max candidates: at least 1, not " + std::to_string(read.maxCandidates);
    // ParseElementRanges' result is not kept here; it is called for the FinderError it throws on
    // bad ranges. Any FinderError message from either call becomes the returned fault.
    try {
        ParseElementRanges(read.elements);
        ResolveTarget(read);
    } catch (const FinderError& e) {
        return e.what();
    }
    request = std::move(read);
    return {};
}

FinderInputs LoadFinderInputs(const CProfile& profile)
{
    FinderInputs inputs;
    inputs.mz = profile.GetProfileString(kSection, kMz, inputs.mz);
    inputs.charge = profile.GetProfileInt(kSection, kCharge, inputs.charge);
    const std::string adduct = profile.GetProfileString(kSection, kAdduct, inputs.adduct);
    // A kept adduct that is neither kNoAdduct nor in the adduct table is dropped. The default "H+"
    // then stays, or "-H" is used when the kept charge is negative.
    if (adduct == kNoAdduct || FindAdduct(adduct) != nullptr)
        inputs.adduct = adduct;
    else if (inputs.charge < 0)
        inputs.adduct = "-H";
    inputs.tolerance = profile.GetProfileString(kSection, kTolerance, inputs.tolerance);
    const std::string unit =
        profile.GetProfileString(kSection, kToleranceUnit, ToleranceUnitName(inputs.toleranceUnit));
    // Any kept unit other than "mDa", including an unreadable one, reads as ppm.
    inputs.toleranceUnit =
        unit == ToleranceUnitName(ToleranceUnit::kMilliDalton) ? ToleranceUnit::kMilliDalton : ToleranceUnit::kPpm;
    inputs.elements = profile.GetProfileString(kSection, kElements, inputs.elements);
    try {
        inputs.rules = ParseRuleKeys(profile.GetProfileString(kSection, kRules, "all"));
    } catch (const FinderError&) {
        inputs.rules = kAllRules; // a hand-edited list the program cannot read
    }
    inputs.maxCandidates = profile.GetProfileInt(kSection, kMaxCandidates, inputs.maxCandidates);
    // A kept limit below 1 would fail ReadFinderRequest's check, so it falls back to the default.
    if (inputs.maxCandidates < 1)
        inputs.maxCandidates = kDefaultMaxCandidates;
    return inputs;
}

bool SaveFinderInputs(CProfile& profile, const FinderInputs& inputs)
{
    // An empty rule set is written as "none"; any other set is written as its keys.
    const std::string rules = inputs.rules == kNoRules ? "none" : RuleKeys(inputs.rules);
    return profile.WriteProfileValues({
        {kSection, kMz, inputs.mz},
        {kSection, kCharge, std::to_string(inputs.charge)},
        {kSection, kAdduct, inputs.adduct},
        {kSection, kTolerance, inputs.tolerance},
        {kSection, kToleranceUnit, ToleranceUnitName(inputs.toleranceUnit)},
        {kSection, kElements, inputs.elements},
        {kSection, kRules, rules},
        {kSection, kMaxCandidates, std::to_string(inputs.maxCandidates)},
    });
}

const char* ToleranceUnitName(ToleranceUnit unit)
{
    // Every unit but ppm is named "mDa".
    return unit == ToleranceUnit::kPpm ? "ppm" : "mDa";
}

} // namespace quorvel
