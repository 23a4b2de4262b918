/*
 * Moves the Resolution dialog's choice between the settings file and a ResolutionChoice, and
 * checks its three typed texts. ReadResolutionChoice reads each name with its own fallback and
 * keeps a stored text only if it passes the same test ReadResolutionTexts applies. It then calls
 * ReadResolutionTexts so the numbers in the settings match the texts. ResolutionChoiceValues
 * writes every field back as text. All three texts go through ReadNumber, so a text accepted on
 * read is also accepted when checked later.
 */
#include "app/resolution_settings.h"

#include "output/spectrum_settings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace quorvel {

using namespace settings;

namespace {

// The whole text, spaces around it aside, as a finite number: "1e5", " 200 ";
// empty otherwise. A point is the decimal mark, whatever the locale.
std::optional<double> ReadNumber(const std::string& text)
{
    // Trims by index instead of copying: " 200 " gives first 1 and last 4, so from_chars sees only
    // "200".
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    if (first == last)
        return std::nullopt;
    double value = 0.0;
    // from_chars ignores the locale and takes no leading '+', so "+200" does not read as a number.
    const auto [end, error] = std::from_chars(text.data() + first, text.data() + last, value);
    // Anything left after the number ("200x") fails, as does an out-of-range value ("1e400") or
    // one that is not finite, such as "inf".
    if (error != std::errc() || end != text.data() + last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool IsPositive(const std::string& text)
{
    const std::optional<double> value = ReadNumber(text);
    return value && *value > 0.0;
}

bool IsCoverage(const std::string& text)
{
    const std::optional<double> value = ReadNumber(text);
    // Both ends are excluded: 0 and 1 fail and 0.999 passes.
    return value && *value > 0.0 && *value < 1.0;
}

} // namespace

ResolutionChoice ReadResolutionChoice(const CProfile& profile)
{
    ResolutionChoice choice;
    HighResolutionSettings& s = choice.settings;
    // Each read falls back to its default when the name is absent or its value does not read.
    s.mode = ReadPatternMode(profile.GetProfileString(kSection, kResolutionMode, "")).value_or(PatternMode::kUnit);
    s.resolution.analyzer =
        ReadAnalyzer(profile.GetProfileString(kSection, kResolutionInstrument, "")).value_or(Analyzer::kOrbitrap);
    s.isotopes =
        ReadIsotopeTable(profile.GetProfileString(kSection, kResolutionIsotopes, "")).value_or(IsotopeTable::kCurrent);
    choice.unitIsotopes =
        ReadIsotopeTable(profile.GetProfileString(kSection, kUnitIsotopes, "")).value_or(IsotopeTable::kClassic);
    // Any nonzero integer turns the electron mass on; an absent value gives 1.
    s.electronMass = profile.GetProfileInt(kSection, kHighResElectronMass, 1) != 0;
    const std::string power = profile.GetProfileString(kSection, kResolvingPower, "");
    const std::string mz = profile.GetProfileString(kSection, kResolutionMz, "");
    const std::string coverage = profile.GetProfileString(kSection, kFineCoverage, "");
    // A stored text replaces the default text only when it passes the test ReadResolutionTexts
    // applies, so a bad value in the file gives the default rather than an error.
    if (IsPositive(power))
        choice.resolvingPower = power;
    if (IsPositive(mz))
        choice.referenceMz = mz;
    if (IsCoverage(coverage))
        choice.coverage = coverage;
    // Every text now passes, either stored or default, so this fills the three numbers in
    // choice.settings.
    ReadResolutionTexts(choice);
    return choice;
}

std::vector<ProfileValue> ResolutionChoiceValues(const ResolutionChoice& choice)
{
    const HighResolutionSettings& s = choice.settings;
    // The texts are stored as typed, not as numbers, so "7e4" comes back as "7e4"; the electron
    // mass is stored as "1" or "0".
    return {{kSection, kResolutionMode, PatternModeName(s.mode)},
            {kSection, kResolvingPower, choice.resolvingPower},
            {kSection, kResolutionMz, choice.referenceMz},
            {kSection, kResolutionInstrument, AnalyzerName(s.resolution.analyzer)},
            {kSection, kFineCoverage, choice.coverage},
            {kSection, kResolutionIsotopes, IsotopeTableName(s.isotopes)},
            {kSection, kUnitIsotopes, IsotopeTableName(choice.unitIsotopes)},
            {kSection, kHighResElectronMass, s.electronMass ? "1" : "0"}};
}

ResolutionProblem ReadResolutionTexts(ResolutionChoice& choice)
{
    using Field = ResolutionProblem::Field;
    // Checks run in field order and stop at the first failure. Settings are written only after all
    // three pass, so a failed call leaves the previous numbers unchanged.
    if (!IsPositive(choice.resolvingPower))
        return {Field::kResolvingPower, "Resolving power: a positive number, as 100000"};
    if (!IsPositive(choice.referenceMz))
        return {Field::kReferenceMz, "at m/z: the positive m/z the resolving power is given at, as 200"};
    if (!IsCoverage(choice.coverage))
        return {Field::kCoverage, "Coverage: a share of the probability between 0 and 1, as 0.999"};
    HighResolutionSettings& s = choice.settings;
    // Each ReadNumber below has a value, because the same text passed it above.
    s.resolution.resolvingPower = *ReadNumber(choice.resolvingPower);
    s.resolution.referenceMz = *ReadNumber(choice.referenceMz);
    s.coverage = *ReadNumber(choice.coverage);
    return {};
}

} // namespace quorvel
