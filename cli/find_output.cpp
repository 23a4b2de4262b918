/*
 * Formats one searched m/z as TSV rows or as a JSON object, and builds the standard-error line for
 * a search that was cut short. FinderNumber prints every number the outputs write. StopName and
 * RuleList turn the result's stop and rule bits into words, and TargetObject and SpectrumObject
 * build the JSON sub-objects. The score and cosine fields, and the spectrum keys, appear only when
 * search.spectrum is set. The header's withScore flag must follow that same condition, or the TSV
 * columns fall out of line.
 */
#include "cli/find_output.h"

#include "chem/formula_rules.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <string_view>

namespace quorvel::cli {

std::string FinderNumber(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // The sign is dropped only when everything after '-' is zeros and dots: -0.0001 at 3 decimals
    // prints "-0.000" and returns "0.000", while -0.5 keeps "-0.500" because '5' is found.
    if (text[0] == '-' && std::string_view(text + 1).find_first_not_of("0.") == std::string_view::npos)
        return text + 1;
    return text;
}

namespace {

const char* StopName(SearchStop stop)
{
    switch (stop) {
    case SearchStop::kComplete:
        return "complete";
    case SearchStop::kCandidateLimit:
        return "candidate limit";
    case SearchStop::kExaminedLimit:
        return "examined limit";
    case SearchStop::kCancelled:
        return "cancelled";
    }
    // Reached only for a value outside the four enumerators; it falls back to "complete".
    return "complete";
}

nlohmann::json RuleList(RuleSet rules)
{
    nlohmann::json list = nlohmann::json::array();
    // Keys come out in kFormulaRules' order, not in bit order, and only bits that have an entry in
    // that table are listed.
    for (const FormulaRuleInfo& info : kFormulaRules) {
        if ((rules & RuleBit(info.rule)) != 0)
            list.push_back(info.key);
    }
    return list;
}

nlohmann::json TargetObject(const FindSearch& search)
{
    const FinderRequest& request = search.request;
    return {
        {"mz", request.mz},
        {"charge", request.charge},
        {"adduct", request.adduct.empty() ? "none" : request.adduct},
        {"tolerance", request.tolerance},
        {"tolerance_unit", request.toleranceUnit == ToleranceUnit::kPpm ? "ppm" : "mDa"},
        {"elements", request.elements},
        {"rules", RuleList(request.rules.enabled)},
        {"neutral_mass", search.result.neutralMass},
    };
}

nlohmann::json SpectrumObject(const ChosenSpectrum& spectrum)
{
    return {
        {"id", spectrum.id},
        {"indices", spectrum.indices},
        {"ms_level", spectrum.msLevel},
        {"rt", std::isnan(spectrum.retentionTime) ? nlohmann::json() : nlohmann::json(spectrum.retentionTime)},
        {"sticks", spectrum.peaks.mz.size()},
    };
}

} // namespace

std::string FindTsvHeader(bool withTarget, bool withScore)
{
    return std::string(withTarget ? "target_mz\t" : "") +
           "formula\tneutral_mass\tmz\terror_ppm\terror_mda\trdbe\trules" + (withScore ? "\tscore\tcosine\n" : "\n");
}

std::string FindTsvRows(const FindSearch& search, bool withTarget)
{
    std::string rows;
    for (const FormulaCandidate& candidate : search.result.candidates) {
        if (withTarget)
            rows += search.mzText + "\t";
        rows += candidate.formula + "\t" + FinderNumber(candidate.neutralMass, 6) + "\t" +
                FinderNumber(candidate.mz, 6) + "\t" + FinderNumber(candidate.errorPpm, 3) + "\t" +
                FinderNumber(candidate.errorMilliDalton, 4) + "\t" + FinderNumber(candidate.rdbe, 1) + "\t" +
                RuleKeys(candidate.passed);
        // These two columns match the header only when FindTsvHeader was called with withScore
        // true for the same run.
        if (search.spectrum != nullptr)
            rows += "\t" + FinderNumber(candidate.score, 3) + "\t" + FinderNumber(candidate.cosine, 5);
        rows += "\n";
    }
    return rows;
}

std::string FindJsonObject(const FindSearch& search)
{
    nlohmann::json candidates = nlohmann::json::array();
    for (const FormulaCandidate& candidate : search.result.candidates) {
        nlohmann::json entry = {
            {"formula", candidate.formula},        {"neutral_mass", candidate.neutralMass},   {"mz", candidate.mz},
            {"error_ppm", candidate.errorPpm},     {"error_mda", candidate.errorMilliDalton}, {"rdbe", candidate.rdbe},
            {"rules", RuleList(candidate.passed)},
        };
        if (search.spectrum != nullptr) {
            entry["score"] = candidate.score;
            entry["cosine"] = candidate.cosine;
        }
        candidates.push_back(std::move(entry));
    }
    nlohmann::json object = {
        {"target", TargetObject(search)},
        {"truncated", search.result.Truncated()},
        {"stop", StopName(search.result.stop)},
    };
    if (search.spectrum != nullptr) {
        object["spectrum"] = SpectrumObject(*search.spectrum);
        // A missing filter is written as null; spectrum, pattern_filter and dropped are all left
        // out when the candidates were not ranked.
        object["pattern_filter"] = search.patternFilter ? nlohmann::json(*search.patternFilter) : nlohmann::json();
        object["dropped"] = search.dropped;
    }
    object["candidates"] = std::move(candidates);
    // The dump is indented by two spaces and has no trailing newline; the writer adds the
    // separators and the final newline.
    return object.dump(2);
}

std::string FindTruncatedText(const FindSearch& search, const std::string& program)
{
    const std::string head = program + ": m/z " + search.mzText + ": ";
    // A candidate-limit stop suggests raising --max; any other stop reports how many formulas were
    // examined.
    if (search.result.stop == SearchStop::kCandidateLimit)
        return head + "more than " + std::to_string(search.request.maxCandidates) +
               " candidates, the list is cut; raise --max or narrow --tolerance or --elements\n";
    return head + "the search stopped after " + std::to_string(search.result.examined) +
           " formulas examined, the list may be incomplete; narrow --tolerance or --elements\n";
}

} // namespace quorvel::cli
