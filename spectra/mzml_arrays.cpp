// CMzmlDocument's binary arrays and the end of each spectrum and chromatogram.
#include "spectra/mzml_document.h"
#include "spectra/mzml_record.h"

#include "spectra/base64.h"
#include "spectra/number_field.h"

#include <algorithm>
#include <utility>

namespace quorvel::spectra {

namespace {

// encodedLength is a hint for the base64 text's buffer, trusted up to this size.
constexpr std::size_t kLargestReserve = std::size_t{64} * 1024 * 1024;

// Joins with ", " between items, so {"a", "b"} gives "a, b" and an empty list gives "". It lists
// unknown terms in error messages.
std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

// Other leaves the switch and falls through to the final return, so every kind yields a label.
const char* ArrayName(ArrayKind kind)
{
    switch (kind) {
    case ArrayKind::Mz:
        return "m/z";
    case ArrayKind::Intensity:
        return "intensity";
    case ArrayKind::Time:
        return "time";
    case ArrayKind::Other:
        break;
    }
    return "other";
}

} // namespace

// An absent arrayLength stays nullopt, so EndArray falls back to the record's defaultArrayLength.
// An absent encodedLength becomes 0, which reserves nothing.
void CMzmlDocument::StartArray(const char** attributes)
{
    m_array = std::make_unique<Array>();
    m_array->length = LengthAttribute(attributes, "arrayLength");
    m_array->encodedLength = LengthAttribute(attributes, "encodedLength").value_or(0);
}

void CMzmlDocument::StartBinary(const char** /*attributes*/)
{
    Array& array = *m_array;
    // By <binary> the array's cvParams have set its kind, and Decide ensures the sink has answered
    // before any text is collected.
    Decide(*m_record);
    const SpectrumWant want = m_record->want;
    if (m_record->chromatogram)
        array.wanted =
            want != SpectrumWant::Skip && (array.kind == ArrayKind::Time || array.kind == ArrayKind::Intensity);
    else
        array.wanted = (array.kind == ArrayKind::Mz && want == SpectrumWant::All) ||
                       (array.kind == ArrayKind::Intensity && want != SpectrumWant::Skip);
    if (!array.wanted)
        return;
    array.collecting = true;
    // The place is taken at <binary>, so errors found later in EndArray point at the array's text.
    array.place = m_position.Place();
    // The cap limits what an oversized encodedLength can reserve in advance. For example, 100 MiB
    // reserves 64 MiB, and the text still grows past that as it is appended.
    array.text.reserve(std::min(array.encodedLength, kLargestReserve));
}

void CMzmlDocument::EndArray()
{
    // Moving the array out leaves m_array null even when a Fail below throws, so later cvParams go
    // to the record again.
    std::unique_ptr<Array> array = std::move(m_array);
    if (!array->wanted)
        return;
    if (!array->compression)
        Fail(array->place, "the " + std::string(ArrayName(array->kind)) + " array has no known compression term" +
                               (array->unknownTerms.empty() ? "" : " (unknown: " + Joined(array->unknownTerms) + ")"));
    // Every compression other than None and Zlib is a Numpress one. For those a missing number
    // type is tolerated, and Float64 is passed to the decoder.
    const bool numpress =
        *array->compression != ArrayCompression::None && *array->compression != ArrayCompression::Zlib;
    if (!array->type && !numpress)
        Fail(array->place, "the " + std::string(ArrayName(array->kind)) + " array has no known number type" +
                               (array->unknownTerms.empty() ? "" : " (unknown: " + Joined(array->unknownTerms) + ")"));
    std::optional<std::vector<double>> values;
    try {
        // The array's own arrayLength is used when given, else the record's defaultArrayLength.
        // Decode errors are rethrown as read errors at the array's place.
        values = DecodeBinaryArray(array->text, {array->type.value_or(ArrayNumberType::Float64), *array->compression},
                                   array->length ? array->length : m_record->length);
    } catch (const ArrayDecodeError& error) {
        Fail(array->place, std::string(ArrayName(array->kind)) + " array: " + error.what());
    }
    ++m_stats.arraysDecoded;
    // Only m/z, intensity and time arrays are ever wanted, so any kind here that is neither m/z
    // nor intensity is time.
    std::optional<std::vector<double>>& slot = array->kind == ArrayKind::Mz          ? m_record->mz
                                               : array->kind == ArrayKind::Intensity ? m_record->intensity
                                                                                     : m_record->time;
    if (slot)
        Fail(array->place, "a second " + std::string(ArrayName(array->kind)) + " array");
    if (array->kind == ArrayKind::Time) {
        // Times are scaled to seconds. For example, 1.5 with a minute unit, where secondsPerUnit
        // is 60, becomes 90. Without a known unit the values are left as they are.
        const double seconds = array->secondsPerUnit.value_or(1.0);
        for (double& time : *values)
            time *= seconds;
    }
    slot = std::move(values);
}

void CMzmlDocument::EndRecord()
{
    // The array of a <binaryDataArray> left open by the end of its spectrum is not read.
    m_array.reset();
    // A record with no arrays reaches here undecided, and the sink must still be asked before the
    // record is delivered or dropped.
    Decide(*m_record);
    // m_record stays set while its arrays are checked, so that errors name it.
    if (m_record->want != SpectrumWant::Skip) {
        if (m_record->chromatogram)
            EndChromatogram(*m_record);
        else
            EndSpectrum(*m_record);
    }
    // Once the record is reset, CurrentId is empty again for errors raised between records.
    m_record.reset();
}

void CMzmlDocument::EndSpectrum(Record& record)
{
    // A spectrum without arrays is empty, when its length says so.
    const auto take = [&](std::optional<std::vector<double>>& array, const char* name) {
        // A missing array is an error only when defaultArrayLength is present and nonzero.
        // Otherwise the array becomes empty.
        if (!array && record.length.value_or(0) != 0)
            Fail(record.place, std::string("no ") + name + " array");
        std::vector<double> values = array ? std::move(*array) : std::vector<double>();
        if (const std::string problem = ArrayValueProblem(values, name); !problem.empty())
            Fail(record.place, problem);
        return values;
    };
    Spectrum spectrum;
    spectrum.info = record.info;
    spectrum.intensity = take(record.intensity, "intensity");
    if (record.want == SpectrumWant::All) {
        spectrum.mz = take(record.mz, "m/z");
        // For example, 3 m/z and 2 intensity values fail with "arrays of different lengths: 3 m/z,
        // 2 intensity values".
        if (spectrum.mz.size() != spectrum.intensity.size())
            Fail(record.place, "arrays of different lengths: " + std::to_string(spectrum.mz.size()) + " m/z, " +
                                   std::to_string(spectrum.intensity.size()) + " intensity values");
    }
    // A false return from the sink sets m_stopped, which the reader's callbacks check to halt the
    // parser.
    m_stopped = !m_sink.Take(std::move(spectrum));
}

void CMzmlDocument::EndChromatogram(Record& record)
{
    Chromatogram chromatogram;
    chromatogram.index = record.info.index;
    chromatogram.nativeId = record.info.nativeId;
    chromatogram.source = record.info.source;
    // Unlike a spectrum, a chromatogram missing an array gets an empty one with no length check
    // against defaultArrayLength.
    chromatogram.time = record.time ? std::move(*record.time) : std::vector<double>();
    chromatogram.intensity = record.intensity ? std::move(*record.intensity) : std::vector<double>();
    // Lengths are compared before the values are checked, so a length mismatch is reported first.
    if (chromatogram.time.size() != chromatogram.intensity.size())
        Fail(record.place, "arrays of different lengths: " + std::to_string(chromatogram.time.size()) + " time, " +
                               std::to_string(chromatogram.intensity.size()) + " intensity values");
    if (const std::string problem = ArrayValueProblem(chromatogram.time, "time"); !problem.empty())
        Fail(record.place, problem);
    if (const std::string problem = ArrayValueProblem(chromatogram.intensity, "intensity"); !problem.empty())
        Fail(record.place, problem);
    m_stopped = !m_sink.TakeChromatogram(std::move(chromatogram));
}

} // namespace quorvel::spectra
