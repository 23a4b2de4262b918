/*
 * Writes the result of matching formulas against measured spectra as tab-separated text or JSON.
 * MatchTsv writes "#spectrum" lines, two header lines, and then for each ion its peak rows
 * followed by an "#ion" summary. MatchJson nests the same data per formula and per ion, and adds
 * the spectra and the messages. Helpers shared by both find an ion's spectrum through
 * spectrumOfIon and its overlaps through the overlap pairs.
 */
#include "cli/match_output.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

namespace quorvel::cli {

namespace {

using Json = nlohmann::ordered_json;

// A tab or line break inside a field would make extra columns or rows.
std::string TsvField(std::string text)
{
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

// The value is printed with a fixed number of decimals; for example, 2.5 with 3 digits gives
// "2.500".
std::string Fixed(double value, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

std::string General(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// A ppm tolerance of 5 prints "5ppm", and any other unit is printed as Da.
std::string ToleranceText(const spectra::MassTolerance& tolerance)
{
    return General(tolerance.value) + (tolerance.unit == spectra::MassUnit::Ppm ? "ppm" : "Da");
}

// "470" for one spectrum, "470-482" for a window.
std::string IndexText(const ChosenSpectrum& spectrum)
{
    // A spectrum with no indices gives an empty column.
    if (spectrum.indices.empty())
        return {};
    std::string text = std::to_string(spectrum.indices.front());
    if (spectrum.indices.size() > 1)
        text += "-" + std::to_string(spectrum.indices.back());
    return text;
}

// The labels of the ions an ion shares measured peaks with, joined by ";".
std::string OverlapText(const FormulaMatch& formula, std::size_t ion)
{
    std::string text;
    // Each overlap is a pair of ion positions. For ion 0 with pairs (0,2) and (1,0), the text is
    // label 2, then ";", then label 1, in pair order.
    for (const spectra::IonOverlap& overlap : formula.overlaps) {
        if (overlap.first != ion && overlap.second != ion)
            continue;
        const std::size_t other = overlap.first == ion ? overlap.second : overlap.first;
        text += (text.empty() ? "" : ";") + formula.ions[other].label;
    }
    return text;
}

std::string PeakRow(const std::string& formula, const std::string& label, const spectra::PeakMatch& peak)
{
    std::string row = TsvField(formula) + "\t" + TsvField(label) + "\t" + Fixed(peak.theoreticalMz, 6) + "\t" +
                      Fixed(peak.theoreticalIntensity, 6);
    // An unmatched peak gets five empty columns, so every peak row has the header's nine columns.
    if (!peak.matched)
        return row + "\t\t\t\t\t\n";
    return row + "\t" + Fixed(peak.measuredMz, 6) + "\t" + Fixed(peak.scaledIntensity, 6) + "\t" +
           Fixed(peak.errorPpm, 3) + "\t" + Fixed(peak.intensityError, 3) + "\t" + General(peak.measuredIntensity) +
           "\n";
}

// The position of the ion's spectrum; the first when the run does not say.
std::optional<std::size_t> SpectrumOf(const FormulaMatch& formula, std::size_t ion)
{
    // An ion past the end of spectrumOfIon counts as spectrum 0. An entry that is present but
    // empty stays none.
    return ion < formula.spectrumOfIon.size() ? formula.spectrumOfIon[ion] : std::optional<std::size_t>(0);
}

// The index text of the ion's spectrum; empty when it had none.
std::string IonSpectrumText(const ChosenSpectra& spectra, const FormulaMatch& formula, std::size_t ion)
{
    const std::optional<std::size_t> chosen = SpectrumOf(formula, ion);
    // at throws when the stored position is outside the chosen spectra.
    return chosen ? IndexText(spectra.spectra.at(*chosen)) : std::string();
}

std::string SummaryRow(const ChosenSpectra& spectra, const FormulaMatch& formula, std::size_t ion)
{
    const spectra::IonSummary& s = formula.matches[ion].summary;
    // The eleven columns follow the "#ion" header line written by MatchTsv.
    return "#ion\t" + TsvField(formula.formula) + "\t" + TsvField(formula.ions[ion].label) + "\t" +
           std::to_string(s.considered) + "\t" + std::to_string(s.matched) + "\t" + Fixed(s.meanAbsErrorPpm, 3) + "\t" +
           Fixed(s.maxAbsErrorPpm, 3) + "\t" + Fixed(s.cosine, 4) + "\t" + Fixed(s.score, 2) + "\t" +
           TsvField(OverlapText(formula, ion)) + "\t" + IonSpectrumText(spectra, formula, ion) + "\n";
}

// Values that are absent become JSON null rather than a number.
Json OrNull(bool present, double value)
{
    return present ? Json(value) : Json(nullptr);
}

Json SpectrumObject(const MeasuredOptions& options, const ChosenSpectrum& spectrum)
{
    return {{"file", options.file},
            {"id", spectrum.id},
            {"indices", spectrum.indices},
            {"ms_level", spectrum.msLevel},
            {"rt_seconds", OrNull(std::isfinite(spectrum.retentionTime), spectrum.retentionTime)},
            {"centroided_here", spectrum.profile},
            {"peaks", spectrum.peaks.mz.size()},
            {"tolerance", ToleranceText(options.tolerance)}};
}

Json IonObject(const ChosenSpectra& spectra, const FormulaMatch& formula, std::size_t ion)
{
    const std::optional<std::size_t> chosen = SpectrumOf(formula, ion);
    // The spectrum stays null for an ion that had none.
    Json spectrum = nullptr;
    if (chosen)
        spectrum = {{"indices", spectra.spectra.at(*chosen).indices}, {"id", spectra.spectra.at(*chosen).id}};
    Json peaks = Json::array();
    for (const spectra::PeakMatch& p : formula.matches[ion].peaks) {
        peaks.push_back({{"theoretical_mz", p.theoreticalMz},
                         {"theoretical_intensity", p.theoreticalIntensity},
                         {"measured_mz", OrNull(p.matched, p.measuredMz)},
                         {"measured_intensity", OrNull(p.matched, p.scaledIntensity)},
                         {"error_ppm", OrNull(p.matched, p.errorPpm)},
                         {"intensity_error", OrNull(p.matched, p.intensityError)},
                         {"measured_raw_intensity", OrNull(p.matched, p.measuredIntensity)}});
    }
    const spectra::IonSummary& s = formula.matches[ion].summary;
    Json overlaps = Json::array();
    for (const spectra::IonOverlap& overlap : formula.overlaps) {
        if (overlap.first == ion || overlap.second == ion) {
            const std::size_t other = overlap.first == ion ? overlap.second : overlap.first;
            overlaps.push_back({{"ion", formula.ions[other].label}, {"shared_peaks", overlap.measuredPeaks.size()}});
        }
    }
    return {{"ion", formula.ions[ion].label},
            {"spectrum", spectrum},
            {"peaks", peaks},
            {"summary",
             {{"considered", s.considered},
              {"matched", s.matched},
              {"mean_abs_error_ppm", s.meanAbsErrorPpm},
              {"max_abs_error_ppm", s.maxAbsErrorPpm},
              {"cosine", s.cosine},
              {"score", s.score},
              {"scale", s.scale}}},
            {"overlaps", overlaps}};
}

} // namespace

std::string MatchTsv(const MeasuredOptions& options, const ChosenSpectra& spectra,
                     const std::vector<FormulaMatch>& formulas)
{
    // Both header lines are written even when no formula matched.
    std::string text = "#spectrum\tfile\tindex\tid\tms_level\trt_seconds\tpeaks\ttolerance\n";
    for (const ChosenSpectrum& spectrum : spectra.spectra) {
        text += "#spectrum\t" + TsvField(options.file) + "\t" + IndexText(spectrum) + "\t" + TsvField(spectrum.id) +
                "\t" + std::to_string(spectrum.msLevel) + "\t" +
                (std::isfinite(spectrum.retentionTime) ? General(spectrum.retentionTime) : "") + "\t" +
                std::to_string(spectrum.peaks.mz.size()) + "\t" + ToleranceText(options.tolerance) + "\n";
    }
    text += "#ion\tformula\tion\tpeaks\tmatched\tmean_abs_error_ppm\tmax_abs_error_ppm\tcosine\tscore\toverlaps\t"
            "spectrum\n";
    text += "formula\tion\ttheoretical_mz\ttheoretical_intensity\tmeasured_mz\tmeasured_intensity\terror_ppm\t"
            "intensity_error\tmeasured_raw_intensity\n";
    for (const FormulaMatch& formula : formulas) {
        for (std::size_t ion = 0; ion < formula.ions.size(); ++ion) {
            // Each ion's peak rows come first, and its summary line closes the group.
            for (const spectra::PeakMatch& peak : formula.matches[ion].peaks)
                text += PeakRow(formula.formula, formula.ions[ion].label, peak);
            text += SummaryRow(spectra, formula, ion);
        }
    }
    return text;
}

std::string MatchJson(const MeasuredOptions& options, const ChosenSpectra& spectra,
                      const std::vector<FormulaMatch>& formulas, const std::vector<Message>& messages)
{
    Json runs = Json::array();
    for (const FormulaMatch& formula : formulas) {
        Json ions = Json::array();
        for (std::size_t ion = 0; ion < formula.ions.size(); ++ion)
            ions.push_back(IonObject(spectra, formula, ion));
        runs.push_back({{"formula", formula.formula}, {"ions", ions}});
    }
    Json shown = Json::array();
    for (const Message& message : messages)
        shown.push_back({{"caption", message.caption}, {"text", message.text}});
    Json object;
    // With --best-scan every chosen spectrum is listed. Otherwise only the first one is written,
    // and at(0) throws when there is none.
    if (options.choice == SpectrumChoice::kBestScan) {
        Json list = Json::array();
        for (const ChosenSpectrum& spectrum : spectra.spectra)
            list.push_back(SpectrumObject(options, spectrum));
        object["spectra"] = list;
    } else {
        object["spectrum"] = SpectrumObject(options, spectra.spectra.at(0));
    }
    object["runs"] = runs;
    object["messages"] = shown;
    // The output is indented by two spaces, and invalid UTF-8 in labels or messages is replaced
    // rather than raising an error.
    return object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace quorvel::cli
