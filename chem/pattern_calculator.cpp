#include "chem/model.h"

#include "chem/number_text.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace quorvel {

namespace {

float Threshold(const std::string& limitText)
{
    const float limit = static_cast<float>(AtoF(limitText));
    if (limit > 0)
        return limit * 0.001f;
    return limit;
}

// Peaks the pattern cache holds at most (32 MB): a pass of many entries on a
// large molecule would otherwise keep a pattern for every entry.
constexpr std::size_t kPatternCachePeaks = std::size_t{1} << 20;

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameEntry(const CompositionEntry& a, const CompositionEntry& b)
{
    return a.element == b.element && a.count == b.count;
}

} // namespace

bool CModel::ReadWorkFormula(const std::string& workFormula)
{
    std::string text = workFormula;
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    m_nComposition = 0;
    if (!ParseFormula(text.c_str()))
        return false;
    // A formula of no atoms ("C0", "C0H0") has no pattern: it is not one.
    if (std::none_of(m_composition, m_composition + m_nComposition,
                     [](const CompositionEntry& entry) { return entry.count > 0; })) {
        Report(DiagnosticCode::kBadFormula);
        return false;
    }
    return true;
}

void CModel::CalculatePattern()
{
    m_nAtomStepsDone = 0;
    m_nAtomStepsTotal = 0;
    // Asked once a pass too: a pass whose pattern is all reused makes no atom step.
    if (!m_bCancelled && PollCancel())
        m_bCancelled = true;
    if (m_bCancelled)
        return;
    const float threshold = Threshold(m_strIntenLimit);

    LinkIsotopes();
    if (!ReadWorkFormula(m_szWorkFormula))
        return;

    try {
        BuildPattern(threshold);
    } catch (const std::bad_alloc&) {
        m_patternCache = {};
        Report(DiagnosticCode::kOutOfMemory);
    }
}

void CModel::BuildPattern(float threshold)
{
    if (!m_pBuilder)
        m_pBuilder = std::make_unique<CPatternBuilder>();
    CPatternBuilder& builder = *m_pBuilder;
    builder.Reset(threshold);

    // Go on from the longest run of leading entries this pass shares with the last one.
    PatternCache& cache = m_patternCache;
    std::size_t shared = 0;
    if (m_bReusePatterns && SameBits(cache.threshold, threshold)) {
        while (shared < cache.entries.size() && shared < static_cast<std::size_t>(m_nComposition) &&
               SameEntry(cache.entries[shared], m_composition[shared]))
            ++shared;
    }
    cache.threshold = threshold;
    cache.entries.resize(shared);
    cache.states.resize(shared);
    std::size_t cachedPeaks = 0;
    for (const CPatternBuilder::State& state : cache.states)
        cachedPeaks += state.peaks.size();
    if (shared > 0)
        builder.SetState(cache.states[shared - 1]);

    m_nAtomStepsDone = 0;
    m_nAtomStepsTotal = 0;
    for (int e = 0; e < m_nComposition; ++e) {
        const std::int64_t atoms = std::max(0, m_composition[e].count);
        m_nAtomStepsTotal += atoms;
        if (static_cast<std::size_t>(e) < shared)
            m_nAtomStepsDone += atoms;
    }
    const auto cancelled = [this, &builder] {
        ++m_nAtomStepsDone;
        m_nContributions += builder.TakeContributions();
        if (PollCancel())
            m_bCancelled = true;
        return m_bCancelled;
    };
    for (int e = static_cast<int>(shared); e < m_nComposition; ++e) {
        const ElementRecord& element = m_elements[m_composition[e].element - 1];
        const CPatternBuilder::Status status = builder.AddAtoms(element, m_composition[e].count, cancelled);
        m_nContributions += builder.TakeContributions();
        if (status == CPatternBuilder::Status::TooLarge) {
            Report(DiagnosticCode::kPatternTooLarge);
            return;
        }
        if (status == CPatternBuilder::Status::Cancelled)
            return;
        // The cache stops growing at its budget; passes then share a shorter prefix.
        if (m_bReusePatterns && cachedPeaks + static_cast<std::size_t>(builder.PeakCount()) <= kPatternCachePeaks) {
            cache.entries.push_back(m_composition[e]);
            cache.states.push_back(builder.GetState());
            cachedPeaks += cache.states.back().peaks.size();
        }
    }

    const int resultCount = builder.ResultCount();
    if (resultCount == 0)
        return;
    std::vector<PeakRecord> peaks = builder.ResultPeaks();
    float maximum = peaks[0].intensity;
    for (const auto& peak : peaks)
        maximum = std::max(maximum, peak.intensity);
    if (maximum > 0) {
        for (auto& peak : peaks)
            peak.intensity = static_cast<float>(1.0 / maximum * peak.intensity * 100.0);
    }
    AddPeakRows(resultCount, 100.0f, peaks.data());
}

void CModel::AddPeakRows(int peakCount, float scaleMax, const PeakRecord* peaks)
{
    for (int k = 0; k < peakCount; ++k) {
        const int n = static_cast<int>(peaks[k].intensity * kBarWidth / scaleMax + 0.5);
        // Rows of charge 2 and above are corrected as DivideByCharge forms their text.
        const double mass = m_nSeriesCharge == 1 ? IonMass(peaks[k].mass, 1) : peaks[k].mass;
        m_listResults.AppendFormedRow(std::string(m_strAdductLabel), FormatFixedRead(mass, 6),
                                      FormatFixedRead(peaks[k].intensity, 6),
                                      std::string(n > 0 ? static_cast<std::size_t>(n) : 0, '*'), m_passIon);
    }
}

} // namespace quorvel
