#include "model.h"

#include "number_text.h"

#include <algorithm>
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

// Index of the newest peak whose open window (mass +- 0.4) holds m, or -1.
int FindMergePeak(const PeakRecord* peaks, int count, double m)
{
    for (int k = count - 1; k >= 0; --k) {
        if (peaks[k].mass - 0.4 < m && m < peaks[k].mass + 0.4)
            return k;
    }
    return -1;
}

void MergeInto(PeakRecord& p, double m, double w)
{
    if (m != p.mass) {
        double upperWeight = 0;
        double lowerWeight = 0;
        if (m > p.upperMass) {
            p.upperMass = m;
            upperWeight = w;
            lowerWeight = p.intensity;
        } else if (m < p.lowerMass) {
            p.lowerMass = m;
            lowerWeight = w;
            upperWeight = p.intensity;
        }
        const double weights = upperWeight + lowerWeight;
        if (weights != 0) {
            const double mass = (p.upperMass - p.lowerMass) / weights * upperWeight + p.lowerMass;
            p.mass = mass;
            p.lowerMass = mass;
            p.upperMass = mass;
        } else {
            // Both weights underflowed to 0: the mean is undefined, keep the mass.
            p.lowerMass = p.mass;
            p.upperMass = p.mass;
        }
    }
    p.intensity = static_cast<float>(static_cast<double>(p.intensity) + w);
}

} // namespace

void CModel::CalculatePattern()
{
    const float threshold = Threshold(m_strIntenLimit);

    LinkIsotopes();
    std::string text = m_szWorkFormula.substr(0, std::min(m_szWorkFormula.size(), kWorkFormulaLength));
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    m_nComposition = 0;
    if (!ParseFormula(text.c_str()))
        return;

    std::vector<PeakRecord> current;
    std::vector<PeakRecord> next;
    try {
        current.resize(kMaxPeaks);
        next.resize(kMaxPeaks);
    } catch (const std::bad_alloc&) {
        MessageBox("Out of Memory!", "MEM Error");
        return;
    }

    int currentCount = 1;
    int start = 0;
    int resultCount = 0;
    current[0] = {0.0, 1.0f, 0.0, 0.0};

    for (int e = 0; e < m_nComposition; ++e) {
        const ElementRecord& element = m_elements[m_composition[e].element - 1];
        for (int atom = 0; atom < m_composition[e].count; ++atom) {
            int nextCount = 0;
            for (int i = 0; i < element.isotopeCount; ++i) {
                const IsotopeRecord& isotope = element.firstIsotope[i];
                for (int k = start; k < currentCount; ++k) {
                    const double m = isotope.mass + current[k].mass;
                    const double w = static_cast<double>(isotope.abundance) * static_cast<double>(current[k].intensity);
                    const int match = FindMergePeak(next.data(), nextCount, m);
                    if (match >= 0) {
                        MergeInto(next[match], m, w);
                    } else {
                        if (nextCount >= kMaxPeaks) {
                            MessageBox("Pattern too large", "MEM Error");
                            return;
                        }
                        next[nextCount++] = {m, static_cast<float>(w), m, m};
                    }
                }
            }

            start = 0;
            if (nextCount >= 11) {
                int first = -1;
                int last = -1;
                for (int k = 0; k < nextCount; ++k) {
                    if (next[k].intensity > threshold) {
                        if (first < 0)
                            first = k;
                        last = k;
                    }
                }
                if (first >= 0) {
                    nextCount = last + 1;
                    start = first;
                }
            }
            std::swap(current, next);
            currentCount = nextCount;
            resultCount = nextCount;
        }
    }

    if (resultCount == 0)
        return;

    float maximum = current[0].intensity;
    for (int k = 1; k < resultCount; ++k)
        maximum = std::max(maximum, current[k].intensity);
    if (maximum > 0) {
        for (int k = 0; k < resultCount; ++k)
            current[k].intensity = static_cast<float>(1.0 / maximum * current[k].intensity * 100.0);
    }
    AddPeakRows(resultCount, 100.0f, current.data());
}

void CModel::AddPeakRows(int peakCount, float scaleMax, const PeakRecord* peaks)
{
    std::vector<CResultTable::Row> rows;
    rows.reserve(static_cast<std::size_t>(peakCount));
    for (int k = 0; k < peakCount; ++k) {
        const int n = static_cast<int>(peaks[k].intensity * 60.0 / scaleMax + 0.5);
        rows.push_back({m_strAdductLabel, FormatFixed(peaks[k].mass, 6), FormatFixed(peaks[k].intensity, 6),
                        std::string(n > 0 ? static_cast<std::size_t>(n) : 0, '*')});
    }
    m_listResults.AppendRows(std::move(rows));
}

} // namespace quorvel
