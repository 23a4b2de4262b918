/*
 * Turns expat element events into mzML records. Start and End strip any namespace prefix and
 * dispatch by local name, keeping at most one open Record and at most one open Array. Each cvParam
 * goes to the group being defined, else to the open array, else to the open spectrum.
 * Referenceable parameter groups are stored by id and replayed where they are referenced. Decide
 * asks the sink once per record what to decode, at the first of <binaryDataArrayList>, <binary> or
 * the record's end. Faults go through Fail, which adds the current native id to the message.
 */
#include "spectra/mzml_document.h"

#include "spectra/mzml_record.h"

#include "spectra/base64.h"
#include "spectra/native_id.h"
#include "spectra/number_field.h"
#include "spectra/spectrum_read_error.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace quorvel::spectra {

namespace {

// Unknown terms named in the message about a missing compression.
constexpr std::size_t kUnknownTermsShown = 4;

} // namespace

// Compares local names only, dropping everything up to the last colon, so "xs:id" matches "id".
// The list is read in pairs, and the first match wins. A null list gives nullptr.
const char* XmlAttribute(const char** attributes, std::string_view name)
{
    for (const char** at = attributes; at != nullptr && *at != nullptr; at += 2) {
        std::string_view key = *at;
        if (const std::size_t colon = key.rfind(':'); colon != std::string_view::npos)
            key.remove_prefix(colon + 1);
        if (key == name)
            return at[1];
    }
    return nullptr;
}

// An absent attribute and an empty one both give "", so callers cannot tell them apart.
std::string XmlAttributeText(const char** attributes, std::string_view name)
{
    const char* value = XmlAttribute(attributes, name);
    return value != nullptr ? value : "";
}

namespace {

// One pass over the attributes: a file has tens of thousands of cvParams.
CvParam ReadCvParam(const char** attributes)
{
    CvParam param;
    // Keys are compared whole, with no prefix stripping as in XmlAttribute. Any attribute that is
    // not one of the five is ignored.
    for (const char** at = attributes; at != nullptr && *at != nullptr; at += 2) {
        const std::string_view key = *at;
        if (key == "accession")
            param.accession = at[1];
        else if (key == "name")
            param.name = at[1];
        else if (key == "value")
            param.value = at[1];
        else if (key == "unitAccession")
            param.unitAccession = at[1];
        else if (key == "unitName")
            param.unitName = at[1];
    }
    return param;
}

} // namespace

CMzmlDocument::CMzmlDocument(std::string fileName, SpectrumSink& sink, const XmlPosition& position)
    : m_fileName(std::move(fileName)), m_sink(sink), m_position(position)
{
}

CMzmlDocument::~CMzmlDocument() = default;

// Between records CurrentId is empty, so errors raised there name no spectrum.
void CMzmlDocument::Fail(const std::string& place, const std::string& problem) const
{
    throw SpectrumReadError(m_fileName, place, CurrentId(), problem);
}

std::string CMzmlDocument::CurrentId() const
{
    return m_record ? m_record->info.nativeId : std::string();
}

void CMzmlDocument::Start(std::string_view name, const char** attributes)
{
    if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    // Only the first element is checked against the root names; after that, any element name is
    // dispatched without checks.
    if (!m_sawRoot) {
        if (name != "mzML" && name != "indexedmzML")
            Fail(m_position.Place(), "not an mzML file: the root element is <" + std::string(name) + ">");
        m_sawRoot = true;
    } else if (name == "cvParam") {
        ApplyParameter(ReadCvParam(attributes));
    } else if (name == "referenceableParamGroupRef") {
        StartParameterGroupReference(attributes);
    } else if (name == "referenceableParamGroup") {
        m_groupBeingRead = XmlAttributeText(attributes, "id");
        // A repeated group id clears the earlier definition, so the group's parameters are
        // replaced rather than appended to.
        m_groups[*m_groupBeingRead].clear();
    } else if (name == "spectrum" || name == "chromatogram") {
        StartRecord(name == "chromatogram", attributes);
    } else if (name == "precursor") {
        // Selected ion, isolation target and charge parameters count only while this depth is
        // above zero.
        ++m_precursorDepth;
    } else if (name == "binaryDataArrayList" && m_record) {
        // By <binaryDataArrayList> the record's metadata cvParams have been read, so the sink can
        // decide before any array text arrives.
        Decide(*m_record);
    } else if (name == "binaryDataArray" && m_record) {
        StartArray(attributes);
    } else if (name == "binary" && m_array) {
        StartBinary(attributes);
    }
}

void CMzmlDocument::End(std::string_view name)
{
    if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    if (name == "referenceableParamGroup") {
        m_groupBeingRead.reset();
    } else if (name == "precursor") {
        // The clamp at zero keeps a stray </precursor> from making later precursors look closed.
        m_precursorDepth = std::max(0, m_precursorDepth - 1);
    } else if (name == "binary" && m_array) {
        // Clearing the flag at </binary> stops any text later in <binaryDataArray> from being
        // appended to the base64 text.
        m_array->collecting = false;
    } else if (name == "binaryDataArray" && m_array) {
        EndArray();
    } else if ((name == "spectrum" || name == "chromatogram") && m_record) {
        EndRecord();
    }
}

void CMzmlDocument::Text(std::string_view text)
{
    if (Collecting())
        m_array->text.append(text);
}

bool CMzmlDocument::Collecting() const
{
    return m_array && m_array->collecting;
}

// Returns nullopt when the attribute is absent and throws when it is present but not a
// non-negative integer. For example, "12" gives 12 and "-1" fails.
std::optional<std::size_t> CMzmlDocument::LengthAttribute(const char** attributes, const char* name) const
{
    const char* text = XmlAttribute(attributes, name);
    if (text == nullptr)
        return std::nullopt;
    const std::optional<std::int64_t> length = ParseInteger(text);
    if (!length || *length < 0)
        Fail(m_position.Place(), std::string(name) + " '" + text + "' is not a length");
    return static_cast<std::size_t>(*length);
}

// Spectra and chromatograms are numbered by separate counters, starting at 0. spectraSeen also
// counts spectra the sink later skips.
void CMzmlDocument::StartRecord(bool chromatogram, const char** attributes)
{
    if (m_record)
        Fail(m_position.Place(), "a spectrum or chromatogram inside another");
    auto record = std::make_unique<Record>();
    record->chromatogram = chromatogram;
    record->info.index = chromatogram ? m_chromatogramsSeen++ : m_stats.spectraSeen++;
    record->info.nativeId = XmlAttributeText(attributes, "id");
    record->info.scanNumber = ScanNumberFromId(record->info.nativeId);
    record->place = m_position.Place();
    record->info.source = m_fileName + ", " + LinePlace(m_position.Line());
    // m_record is set before defaultArrayLength is parsed, so a bad length raises an error that
    // names this record's id.
    m_record = std::move(record);
    m_record->length = LengthAttribute(attributes, "defaultArrayLength");
    // The depth is reset per record, so an unclosed <precursor> in one spectrum does not carry
    // into the next.
    m_precursorDepth = 0;
}

// The metadata is complete: asks the sink what to decode.
void CMzmlDocument::Decide(Record& record)
{
    // The decided flag makes every call after the first return at once, so the sink is asked once
    // per record.
    if (record.decided)
        return;
    record.decided = true;
    if (record.chromatogram) {
        record.want = m_sink.WantsChromatograms() ? SpectrumWant::All : SpectrumWant::Skip;
        return;
    }
    // The isolation target fills in the precursor m/z only when no selected ion m/z was given. For
    // example, a target of 445.3 alone gives a precursorMz of 445.3.
    if (!record.info.precursorMz)
        record.info.precursorMz = record.isolationTarget;
    record.want = m_sink.Want(record.info);
}

void CMzmlDocument::StartParameterGroupReference(const char** attributes)
{
    const std::string reference = XmlAttributeText(attributes, "ref");
    // A group that referred to a group (itself, even) would grow while it is applied.
    if (m_groupBeingRead)
        Fail(m_position.Place(),
             "a referenceableParamGroupRef inside referenceableParamGroup '" + *m_groupBeingRead + "'");
    const auto group = m_groups.find(reference);
    // Groups must be defined before they are referenced, because only groups already read are in
    // m_groups.
    if (group == m_groups.end())
        Fail(m_position.Place(), "no referenceableParamGroup '" + reference + "'");
    // Replaying through ApplyParameter sends each stored parameter wherever a cvParam written at
    // this point would go.
    for (const CvParam& param : group->second)
        ApplyParameter(param);
}

void CMzmlDocument::ApplyParameter(const CvParam& param)
{
    // The order gives priority to a group definition, then the open array, then the open spectrum.
    // Chromatogram-level parameters and those outside any record are dropped.
    if (m_groupBeingRead)
        m_groups[*m_groupBeingRead].push_back(param);
    else if (m_array)
        ApplyArrayParameter(param);
    else if (m_record && !m_record->chromatogram)
        ApplyRecordParameter(param);
}

void CMzmlDocument::ApplyRecordParameter(const CvParam& param)
{
    SpectrumInfo& info = m_record->info;
    const std::string_view accession = param.accession;
    // Rejects values that do not parse and NaN or infinite ones, naming the parameter in the
    // message.
    const auto number = [&]() {
        const std::optional<double> value = ParseNumber(param.value);
        if (!value || !std::isfinite(*value))
            Fail(m_position.Place(), param.name + " '" + param.value + "' is not a number");
        return *value;
    };
    if (accession == term::kMsLevel) {
        const std::optional<std::int64_t> level = ParseInteger(param.value);
        // The level must be an integer from 0 to 1000. A later ms level parameter overwrites an
        // earlier one.
        if (!level || *level < 0 || *level > 1000)
            Fail(m_position.Place(), "ms level '" + param.value + "' is not a level");
        info.msLevel = static_cast<int>(*level);
    } else if (accession == term::kMs1Spectrum && info.msLevel == 0) {
        info.msLevel = 1;
    } else if (accession == term::kCentroid) {
        info.mode = SpectrumMode::Centroid;
    } else if (accession == term::kProfile) {
        info.mode = SpectrumMode::Profile;
    } else if (accession == term::kScanStartTime && std::isnan(info.retentionTime)) {
        const double time = number();
        if (const std::optional<double> seconds = SecondsPerUnit(param))
            info.retentionTime = time * *seconds;
    } else if (accession == term::kSelectedIonMz && m_precursorDepth > 0 && !info.precursorMz) {
        info.precursorMz = number();
    } else if (accession == term::kIsolationTarget && m_precursorDepth > 0 && !m_record->isolationTarget) {
        m_record->isolationTarget = number();
    } else if (accession == term::kChargeState && m_precursorDepth > 0 && info.precursorCharge == 0) {
        const double charge = number();
        // Charges beyond ±1000 are ignored, and others are truncated toward zero. Because 0 means
        // "unset", a later charge parameter can still fill it in.
        if (std::abs(charge) <= 1000)
            info.precursorCharge = static_cast<int>(charge);
    }
}

void CMzmlDocument::ApplyArrayParameter(const CvParam& param)
{
    Array& array = *m_array;
    // A kind term also carries the unit for a time array. An unknown unit leaves secondsPerUnit
    // empty, and EndArray then treats it as 1.
    if (const ArrayKind kind = ArrayKindTerm(param.accession); kind != ArrayKind::Other) {
        array.kind = kind;
        array.secondsPerUnit = SecondsPerUnit(param);
    } else if (const auto type = NumberTypeTerm(param.accession)) {
        array.type = type;
    } else if (const auto compression = CompressionTerm(param.accession)) {
        array.compression = compression;
    } else if (array.unknownTerms.size() < kUnknownTermsShown) {
        array.unknownTerms.push_back(param.accession + " '" + param.name + "'");
    }
}

} // namespace quorvel::spectra
