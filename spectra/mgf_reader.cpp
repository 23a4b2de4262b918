/*
 * Reads MGF text, plain or gzip, into spectra handed to a SpectrumSink. Run takes trimmed lines
 * from a CLineReader, skips comments, opens a Block at BEGIN IONS and finishes it at END IONS.
 * Every other line goes to Line, which sends number-led lines inside a block to Peak and KEY=value
 * lines to Parameter. Finish fills in derived fields, asks the sink what it wants and hands the
 * spectrum over, and the sink can stop the reading. Problems throw SpectrumReadError naming the
 * file, the line and the block's title when it has one.
 */
#include "spectra/mgf_reader.h"

#include "spectra/line_reader.h"
#include "spectra/native_id.h"
#include "spectra/number_field.h"
#include "spectra/spectrum_read_error.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::spectra {

namespace {

bool SameWords(std::string_view line, std::string_view words)
{
    // The four-iterator equal also requires equal lengths, so "BEGIN IONS X" or a doubled space
    // does not match.
    return std::equal(line.begin(), line.end(), words.begin(), words.end(), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
}

bool IsComment(std::string_view line)
{
    // Empty lines count as comments, so later code can read line.front() safely.
    return line.empty() || line.front() == '#' || line.front() == ';' || line.front() == '!' || line.front() == '/';
}

// The first item of a value that may list several: "5-7" -> "5", "2+ and 3+" -> "2+", "60.5,61" -> "60.5".
std::string_view FirstItem(std::string_view value)
{
    value = Trim(value);
    // The search starts at 1, so the first character is never treated as a separator.
    const std::size_t end = value.find_first_of(" \t,", 1);
    std::string_view item = value.substr(0, end);
    // A range "5-7", but not the sign of "-3" or the exponent of "1e-3".
    for (std::size_t i = 1; i < item.size(); ++i) {
        // A '-' counts as a range only after a digit and before more text. "1e-3" has 'e' before
        // its '-', and "-3" has nothing before it.
        if (item[i] == '-' && std::isdigit(static_cast<unsigned char>(item[i - 1])) && i + 1 < item.size())
            return item.substr(0, i);
    }
    return item;
}

// "2+" -> 2, "3-" -> -3, "+2" -> 2, "2" -> 2.
std::optional<int> ParseCharge(std::string_view value)
{
    std::string_view item = Trim(value);
    // Only the first item counts: "2+ and 3+" gives "2+".
    item = item.substr(0, item.find_first_of(" \t,"));
    int sign = 1;
    if (!item.empty() && (item.back() == '+' || item.back() == '-')) {
        sign = item.back() == '-' ? -1 : 1;
        item.remove_suffix(1);
    }
    const std::optional<std::int64_t> number = ParseInteger(item);
    // The bound keeps the cast to int and the multiplication by the sign in range.
    if (!number || *number < -1000 || *number > 1000)
        return std::nullopt;
    return sign * static_cast<int>(*number);
}

// One BEGIN IONS block being read.
struct Block {
    Spectrum spectrum;
    // Used for the "BEGIN IONS without END IONS" error, the nested BEGIN IONS message and the
    // spectrum's source text.
    std::size_t firstLine = 0;
    bool hasTitle = false;
    // Set only by a CHARGE inside this block; otherwise the file's default charge applies.
    std::optional<int> charge;
};

class MgfReader {
public:
    MgfReader(CInputStream& in, SpectrumSink& sink) : m_in(in), m_lines(in), m_sink(sink) {}
    ReadStats Run();

private:
    void Line(std::string_view line);
    void Parameter(std::string_view key, std::string_view value);
    void Peak(std::string_view line);
    bool Finish();
    [[noreturn]] void Fail(const std::string& problem) const;

    CInputStream& m_in;
    CLineReader m_lines;
    SpectrumSink& m_sink;
    // Engaged exactly while between BEGIN IONS and END IONS.
    std::optional<Block> m_block;
    // A CHARGE before or between blocks; it applies to later blocks that have none of their own.
    std::optional<int> m_defaultCharge;
    ReadStats m_stats;
};

void MgfReader::Fail(const std::string& problem) const
{
    // A block without a TITLE has no ID worth naming yet, so the message leaves it empty.
    const std::string id = m_block && m_block->hasTitle ? m_block->spectrum.info.nativeId : std::string();
    throw SpectrumReadError(m_in.Name(), LinePlace(m_lines.LineNumber()), id, problem);
}

ReadStats MgfReader::Run()
{
    bool stopped = false;
    while (!stopped) {
        const std::optional<std::string_view> line = m_lines.Next();
        if (!line)
            break;
        const std::string_view text = Trim(*line);
        if (IsComment(text))
            continue;
        if (!m_block && SameWords(text, "BEGIN IONS")) {
            m_block.emplace();
            m_block->firstLine = m_lines.LineNumber();
        } else if (m_block && SameWords(text, "END IONS")) {
            // Finish returns false when the sink's Take asks to stop, which ends the loop.
            stopped = !Finish();
        } else {
            Line(text);
        }
    }
    // Finish resets m_block before calling the sink, so a stop requested by the sink never reaches
    // this error.
    if (m_block)
        throw SpectrumReadError(m_in.Name(), LinePlace(m_block->firstLine), "", "BEGIN IONS without END IONS");
    // Skipped blocks also count in spectraSeen, so this error means the file had no complete block
    // at all.
    if (m_stats.spectraSeen == 0)
        throw SpectrumReadError(m_in.Name(), "", "", "no BEGIN IONS ... END IONS block");
    m_stats.bytesRead = m_in.BytesRead();
    return m_stats;
}

void MgfReader::Line(std::string_view line)
{
    // Run passes BEGIN IONS here only when a block is already open, and END IONS only when none
    // is.
    if (SameWords(line, "BEGIN IONS"))
        Fail("BEGIN IONS inside the block of line " + std::to_string(m_block->firstLine));
    if (SameWords(line, "END IONS"))
        Fail("END IONS without BEGIN IONS");
    const std::size_t equals = line.find('=');
    // The first character alone decides this: inside a block, a line starting with a digit, '.',
    // '-' or '+' is a peak even if it contains '='.
    const bool number = std::isdigit(static_cast<unsigned char>(line.front())) || line.front() == '.' ||
                        line.front() == '-' || line.front() == '+';
    if (m_block && number)
        Peak(line);
    else if (equals != std::string_view::npos && equals > 0)
        Parameter(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    else if (!m_block)
        Fail("'" + std::string(line) + "' outside a BEGIN IONS block");
    else
        Fail("neither a peak nor KEY=value: '" + std::string(line) + "'");
}

void MgfReader::Parameter(std::string_view key, std::string_view value)
{
    std::string upper(key);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // CHARGE is handled before the block check because it is also valid outside a block, where it
    // sets the default.
    if (upper == "CHARGE") {
        const std::optional<int> charge = ParseCharge(value);
        if (!charge)
            Fail("CHARGE '" + std::string(value) + "' is not a charge");
        (m_block ? m_block->charge : m_defaultCharge) = charge;
    }
    // Outside a block, keys other than CHARGE are ignored; inside one, unknown keys are ignored
    // too.
    if (!m_block)
        return;
    SpectrumInfo& info = m_block->spectrum.info;
    if (upper == "TITLE") {
        info.nativeId = std::string(value);
        m_block->hasTitle = true;
    } else if (upper == "PEPMASS" || upper == "RTINSECONDS") {
        // Only the first item is used: "PEPMASS=500.2 1000" takes 500.2, and the intensity after
        // it is ignored.
        const std::optional<double> number = ParseNumber(FirstItem(value));
        if (!number || !ValueProblem(*number).empty())
            Fail(upper + " '" + std::string(value) + "' is not a number of at least 0");
        if (upper == "PEPMASS")
            info.precursorMz = *number;
        else
            info.retentionTime = *number;
    } else if (upper == "SCANS") {
        // A range such as "5-7" gives its first scan, 5.
        const std::optional<std::int64_t> scan = ParseInteger(FirstItem(value));
        if (!scan)
            Fail("SCANS '" + std::string(value) + "' is not a scan number");
        info.scanNumber = scan;
    }
}

void MgfReader::Peak(std::string_view line)
{
    std::vector<std::string_view> fields;
    // Splits on spaces and tabs; fields after the second, such as a charge column, are ignored.
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos)
            break;
        // find_first_of returns npos for the last field, so the end is clamped to the line's
        // length.
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        fields.push_back(line.substr(start, end - start));
        at = end;
    }
    if (fields.size() < 2)
        Fail("expected m/z and intensity, found '" + std::string(line) + "'");
    const std::optional<double> mz = ParseNumber(fields[0]);
    const std::optional<double> intensity = ParseNumber(fields[1]);
    if (!mz || !intensity)
        Fail("'" + std::string(mz ? fields[1] : fields[0]) + "' is not a number");
    if (const std::string problem = ValueProblem(*mz); !problem.empty())
        Fail("m/z " + problem);
    if (const std::string problem = ValueProblem(*intensity); !problem.empty())
        Fail("intensity " + problem);
    // m/z and intensity are pushed together, so the two arrays always have the same length.
    m_block->spectrum.mz.push_back(*mz);
    m_block->spectrum.intensity.push_back(*intensity);
}

// Hands the finished block to the sink; false when the sink stops the reading.
bool MgfReader::Finish()
{
    // Moving the block out and resetting m_block leaves the reader outside any block, even when
    // the sink skips this one.
    Block block = std::move(*m_block);
    m_block.reset();
    SpectrumInfo& info = block.spectrum.info;
    // The 0-based index counts every finished block, skipped ones included.
    info.index = m_stats.spectraSeen++;
    if (!block.hasTitle)
        info.nativeId = "index=" + std::to_string(info.index);
    // A SCANS value wins; the scan number is derived from the ID only when SCANS is absent.
    if (!info.scanNumber)
        info.scanNumber = ScanNumberFromId(info.nativeId);
    // A PEPMASS makes the spectrum MS level 2; without one the level is 0.
    info.msLevel = info.precursorMz ? 2 : 0;
    info.mode = SpectrumMode::Centroid;
    // The block's charge comes first, then the file default, then 0.
    info.precursorCharge = block.charge.value_or(m_defaultCharge.value_or(0));
    info.source = m_in.Name() + ", " + LinePlace(block.firstLine);
    const SpectrumWant want = m_sink.Want(info);
    // A skipped spectrum adds no decoded arrays, and reading goes on.
    if (want == SpectrumWant::Skip)
        return true;
    // Only the intensities are kept; this counts as one decoded array.
    if (want == SpectrumWant::Intensity)
        block.spectrum.mz.clear();
    m_stats.arraysDecoded += want == SpectrumWant::All ? 2 : 1;
    // Take's answer decides whether Run goes on to the next block.
    return m_sink.Take(std::move(block.spectrum));
}

} // namespace

ReadStats ReadMgf(const std::filesystem::path& path, SpectrumSink& sink)
{
    // The stream must outlive the reader, which holds references to it; both live until Run
    // returns.
    CInputStream in(path);
    MgfReader reader(in, sink);
    return reader.Run();
}

} // namespace quorvel::spectra
