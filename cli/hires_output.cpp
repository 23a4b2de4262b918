/*
 * Turns one high-resolution run into text in the format chosen by options.format: a report or
 * model text block, tab-separated rows, a JSON object, or sampled profile lines. Rows flattens
 * every ion into label, m/z and intensity triples. Text, Tsv and Json all read those triples, so
 * the three formats list the same peaks in the same order. Profile instead walks each ion's
 * sampled points and then the summed total. The settings echoed in each header come from
 * options.settings, not from the result. FormatHighResolution only dispatches to one of these
 * writers.
 */
#include "cli/hires_output.h"

#include "chem/number_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace quorvel::cli {

namespace {

// m/z with 9 decimals: 1e-9 relative from m/z 1 on.
constexpr int kMzDecimals = 9;
// Intensities get six decimals in the text and tsv rows, while Profile writes its intensities with
// nine.
constexpr int kIntensityDecimals = 6;

// The label points into the ion inside the result, so a Row is valid only while that result lives.
// Each writer below builds its rows and uses them within the same call.
struct Row {
    const std::string* label;
    double mz;
    double intensity;
};

// Each ion's fine peaks (probability over its highest, times 100) or centroids, in ion order.
std::vector<Row> Rows(PatternMode mode, const HighResolutionResult& result)
{
    std::vector<Row> rows;
    for (const HighResolutionIon& ion : result.ions) {
        if (mode == PatternMode::kFine) {
            // Starting at zero means an ion with no peaks, or with all probabilities zero, never
            // divides: its rows get intensity 0. For example, probabilities 0.5 and 0.25 become
            // 100 and 50.
            double highest = 0.0;
            for (const FinePeak& peak : ion.fine.peaks)
                highest = std::max(highest, peak.probability);
            for (const FinePeak& peak : ion.fine.peaks)
                rows.push_back({&ion.pass.label, peak.mz, highest > 0.0 ? peak.probability / highest * 100.0 : 0.0});
        } else {
            // Centroid intensities are written as the profile gave them, without being rescaled
            // here.
            for (const Centroid& centroid : ion.profile.centroids)
                rows.push_back({&ion.pass.label, centroid.mz, centroid.intensity});
        }
    }
    return rows;
}

// Tabs and line breaks inside a field become spaces.
std::string Field(std::string text)
{
    // Each of the three characters is swapped one for one, so the field keeps its length and never
    // spans extra columns or lines.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

// Six significant digits, whatever the locale: 1e-4 -> "0.0001", 2.5e-7 -> "2.5e-07".
std::string ThresholdText(double threshold)
{
    char text[32];
    // to_chars writes no terminating null, so end.ptr bounds the copy. Six significant digits in
    // general form fit well within the 32 bytes.
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, threshold, std::chars_format::general, 6);
    return std::string(text, end.ptr);
}

std::string Settings(const HighResolutionSettings& settings)
{
    // A positive relativeThreshold takes precedence, and coverage is shown only when the threshold
    // is zero or negative. Profile mode shows the resolving power with no decimals and the
    // reference m/z with two.
    std::string text = std::string("Mode : ") + PatternModeName(settings.mode);
    if (settings.mode == PatternMode::kFine) {
        text += settings.relativeThreshold > 0.0 ? ", threshold " + ThresholdText(settings.relativeThreshold)
                                                 : ", coverage " + FormatFixed(settings.coverage, 6);
    } else {
        const ResolutionModel& r = settings.resolution;
        text += std::string(", ") + AnalyzerName(r.analyzer) + " R = " + FormatFixed(r.resolvingPower, 0) + " @ " +
                FormatFixed(r.referenceMz, 2);
    }
    text += std::string("\nIsotopes : ") + IsotopeTableName(settings.isotopes) +
            "\nElectron mass : " + (settings.electronMass ? "on" : "off") + "\n";
    return text;
}

std::string Text(const HighResolutionOptions& options, const HighResolutionResult& result)
{
    // Settings ends in a line feed, so the added "\n" leaves one blank line before the column
    // header.
    std::string text = "Quorvel Model for :" + result.typedFormula + "\nFormula :" + result.plainFormula + "\n" +
                       Settings(options.settings) + "\nAdduct\tMass\tIntensity\n";
    for (const Row& row : Rows(options.settings.mode, result))
        text += *row.label + "\t" + FormatFixed(row.mz, kMzDecimals) + "\t" +
                FormatFixed(row.intensity, kIntensityDecimals) + "\n";
    return text;
}

std::string Tsv(const HighResolutionOptions& options, const HighResolutionResult& result, bool withHeader)
{
    // Every row repeats the formula, the plain formula and the isotope table, so tsv outputs of
    // many formulas can be concatenated. RunHighResolutionLines asks for the header only on the
    // first output.
    std::string text = withHeader ? "formula\tplain\tadduct\tmz\tintensity\tisotopes\n" : "";
    // The isotope table name is looked up once for all rows and is not passed through Field.
    const std::string table = IsotopeTableName(options.settings.isotopes);
    for (const Row& row : Rows(options.settings.mode, result))
        text += Field(result.typedFormula) + "\t" + Field(result.plainFormula) + "\t" + Field(*row.label) + "\t" +
                FormatFixed(row.mz, kMzDecimals) + "\t" + FormatFixed(row.intensity, kIntensityDecimals) + "\t" +
                table + "\n";
    return text;
}

std::string Json(const HighResolutionOptions& options, const HighResolutionResult& result,
                 const std::vector<Message>& messages, bool jsonLines)
{
    const HighResolutionSettings& s = options.settings;
    // ordered_json keeps keys in insertion order, so fields appear as written here, with rows and
    // messages last.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const Row& row : Rows(s.mode, result))
        rows.push_back({{"adduct", *row.label}, {"mz", row.mz}, {"intensity", row.intensity}});
    nlohmann::ordered_json shown = nlohmann::ordered_json::array();
    for (const auto& message : messages)
        shown.push_back({{"caption", message.caption}, {"text", message.text}});
    nlohmann::ordered_json object = {{"formula", result.typedFormula},
                                     {"plain", result.plainFormula},
                                     {"mode", PatternModeName(s.mode)},
                                     {"isotopes", IsotopeTableName(s.isotopes)},
                                     {"electron_mass", s.electronMass}};
    // This uses the same precedence as Settings: a positive threshold, else coverage in fine mode,
    // else the resolution model for profile mode.
    if (s.mode == PatternMode::kFine && s.relativeThreshold > 0.0)
        object["threshold"] = s.relativeThreshold;
    else if (s.mode == PatternMode::kFine)
        object["coverage"] = s.coverage;
    else
        object["resolution"] = {{"instrument", AnalyzerName(s.resolution.analyzer)},
                                {"resolving_power", s.resolution.resolvingPower},
                                {"reference_mz", s.resolution.referenceMz}};
    object["rows"] = std::move(rows);
    object["messages"] = std::move(shown);
    // Indent -1 puts the whole object on one line for JSON Lines, and 2 pretty-prints it. The
    // replace handler substitutes invalid UTF-8 rather than throwing. Each object ends with a line
    // feed.
    return object.dump(jsonLines ? -1 : 2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string Profile(const HighResolutionResult& result, bool withHeader)
{
    std::string text = withHeader ? "ion\tmz\tintensity\n" : "";
    // The lambda appends to text and prepares each ion's label column once, not once per point.
    const auto add = [&text](const std::string& ion, const std::vector<ProfilePoint>& points) {
        const std::string label = Field(ion) + "\t";
        for (const ProfilePoint& point : points)
            text += label + FormatFixed(point.mz, kMzDecimals) + "\t" + FormatFixed(point.intensity, 9) + "\n";
    };
    for (const HighResolutionIon& ion : result.ions)
        add(ion.pass.label, ion.profile.points);
    // The summed profile always comes last, even when there are no ions.
    add("total", result.total);
    return text;
}

} // namespace

std::string FormatHighResolution(const HighResolutionOptions& options, const HighResolutionResult& result,
                                 const std::vector<Message>& messages, bool withHeader, bool jsonLines)
{
    // kReport and kModel share one writer.
    switch (options.format) {
    case HighResolutionFormat::kReport:
    case HighResolutionFormat::kModel:
        return Text(options, result);
    case HighResolutionFormat::kTsv:
        return Tsv(options, result, withHeader);
    case HighResolutionFormat::kJson:
        return Json(options, result, messages, jsonLines);
    case HighResolutionFormat::kProfile:
        return Profile(result, withHeader);
    }
    // This is reached only for a value outside the listed enumerators, and gives empty output.
    return {};
}

} // namespace quorvel::cli
