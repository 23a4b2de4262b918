/*
 * Parses a two-column text peak list into a Spectrum. ParseTextPeakList walks the text one line at
 * a time, trims each line, and skips blank lines and lines starting with '#'. If the first line
 * with content does not start with a number, it is dropped as a header. The separator is chosen
 * once, from the first line read as a peak, and every later line is split and parsed with it by
 * ReadPeak. ReadPeak's error text becomes a SpectrumReadError that names the line number.
 * ReadTextPeakList reads a whole file and hands its text to the parser.
 */
#include "spectra/text_peak_list.h"

#include "spectra/input_stream.h"
#include "spectra/number_field.h"
#include "spectra/spectrum_read_error.h"

#include <optional>
#include <vector>

namespace quorvel::spectra {

namespace {

enum class Separator { Tab, Semicolon, Comma, Spaces };

// Splits at every separator and trims each field. Empty fields in the middle are kept:
// "445.1;;1200" gives "445.1", "" and "1200". Only empty fields at the end are dropped, and at
// least one field always remains. A line without the separator gives one field.
std::vector<std::string_view> SplitAt(std::string_view line, char separator)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t at = line.find(separator);
        fields.push_back(Trim(line.substr(0, at)));
        if (at == std::string_view::npos)
            break;
        line.remove_prefix(at + 1);
    }
    // "445.1;1200;" ends with an empty field that holds nothing.
    while (fields.size() > 1 && fields.back().empty())
        fields.pop_back();
    return fields;
}

// A run of spaces and tabs counts as a single separator, so leading, trailing or repeated blanks
// never make empty fields. A line of only blanks gives no fields.
std::vector<std::string_view> SplitSpaces(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        if (at > start)
            fields.push_back(line.substr(start, at - start));
    }
    return fields;
}

std::vector<std::string_view> Split(std::string_view line, Separator separator)
{
    switch (separator) {
    case Separator::Tab:
        return SplitAt(line, '\t');
    case Separator::Semicolon:
        return SplitAt(line, ';');
    case Separator::Comma:
        return SplitAt(line, ',');
    case Separator::Spaces:
        return SplitSpaces(line);
    }
    return {};
}

// Tab wins over semicolon, and semicolon wins over comma. So in "445,12\t1200" the comma is a
// decimal comma and not a separator. A comma is chosen only when there are at least two fields and
// every field parses with plain ParseNumber.
Separator SeparatorOf(std::string_view line)
{
    if (line.find('\t') != std::string_view::npos)
        return Separator::Tab;
    if (line.find(';') != std::string_view::npos)
        return Separator::Semicolon;
    if (line.find(',') != std::string_view::npos) {
        // "445.12,1200" splits into numbers at the comma; "445,12 1200,5" does not.
        const std::vector<std::string_view> fields = SplitAt(line, ',');
        bool numbers = fields.size() >= 2;
        for (const std::string_view field : fields)
            numbers = numbers && ParseNumber(field).has_value();
        if (numbers)
            return Separator::Comma;
    }
    return Separator::Spaces;
}

// With a comma separator a decimal comma cannot be accepted, since the comma already splits the
// fields. Every other separator leaves commas free to be decimal commas.
std::optional<double> FieldNumber(std::string_view field, Separator separator)
{
    return separator == Separator::Comma ? ParseNumber(field) : ParseNumberOrDecimalComma(field);
}

// The caller passes the line already trimmed, so an indented '#' still marks a comment.
bool Skipped(std::string_view line)
{
    return line.empty() || line.front() == '#';
}

// The peak of one line, or the reason it is none.
std::string ReadPeak(std::string_view line, Separator separator, Spectrum& spectrum)
{
    const std::vector<std::string_view> fields = Split(line, separator);
    if (fields.size() < 2)
        return "expected m/z and intensity, found '" + std::string(line) + "'";
    double values[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const std::optional<double> value = FieldNumber(fields[i], separator);
        if (!value)
            return "'" + std::string(fields[i]) + "' is not a number";
        values[i] = *value;
    }
    // The peak is appended before ValueProblem checks it. A negative or non-finite value therefore
    // stays in spectrum, but the caller throws on any non-empty result, so that spectrum is never
    // returned.
    spectrum.mz.push_back(values[0]);
    spectrum.intensity.push_back(values[1]);
    if (std::string problem = ValueProblem(values[0]); !problem.empty())
        return "m/z " + problem;
    if (std::string problem = ValueProblem(values[1]); !problem.empty())
        return "intensity " + problem;
    return {};
}

} // namespace

Spectrum ParseTextPeakList(std::string_view text, const std::string& sourceName)
{
    Spectrum spectrum;
    spectrum.info.source = sourceName;
    std::optional<Separator> separator;
    // Counts every line, including skipped ones, starting at 1, so the number in an error matches
    // the line as it appears in the file.
    std::size_t lineNumber = 0;
    bool sawContent = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // A last line without '\n' drops the rest of the text. A text ending in '\n' stops there,
        // with no extra empty line counted.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (Skipped(line))
            continue;
        // Only the first line with content can be a header. A later line that does not start with
        // a number is an error.
        if (!sawContent) {
            sawContent = true;
            const Separator first = SeparatorOf(line);
            if (!FieldNumber(Split(line, first).front(), first))
                continue; // the header
        }
        if (!separator)
            separator = SeparatorOf(line);
        if (const std::string problem = ReadPeak(line, *separator, spectrum); !problem.empty())
            throw SpectrumReadError(sourceName, LinePlace(lineNumber), "", problem);
    }
    // If sawContent is true here, the first content line was a header: a first peak line either
    // adds a peak or throws.
    if (spectrum.mz.empty())
        throw SpectrumReadError(sourceName, "", "", sawContent ? "no peaks, only a header" : "empty: no peaks");
    return spectrum;
}

Spectrum ReadTextPeakList(const std::filesystem::path& path)
{
    return ParseTextPeakList(ReadWholeFile(path), path.string());
}

} // namespace quorvel::spectra
