/*
 * Turns an ion formula into a perturbed stick spectrum. IsoSpec's isotopologues are grouped by
 * nominal offset from the lightest one, and each group becomes one stick at its
 * probability-weighted mean mass minus one electron. Small groups are dropped, and the rest are
 * shifted in mass and intensity by a cycling Perturbation. PeakListText formats the sticks as
 * tab-separated lines, and WriteStandInPeakList writes them to a file and returns the first
 * stick's m/z as text.
 */
#include "tests/support/stand_in_spectrum.h"

#include <IsoSpec++/fixedEnvelopes.h>
#include <IsoSpec++/isoSpec++.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

namespace quorvel::testing {

namespace {

// Subtracted from every stick so the result is the ion's m/z at charge 1.
constexpr double kElectronMass = 0.000548579909065;
// Groups under 0.1 % of the tallest group's probability are left out.
constexpr double kFloorShare = 0.001;

} // namespace

std::vector<StandInPeak> StandInSpectrum(const std::string& ionFormula, const Perturbation& perturbation)
{
    IsoSpec::FixedEnvelope envelope =
        IsoSpec::FixedEnvelope::FromThreshold(IsoSpec::Iso(ionFormula.c_str()), 1e-7, true);
    const double lightest = *std::min_element(envelope.masses(), envelope.masses() + envelope.confs_no());
    struct Sum {
        double probability = 0;
        double massTimesProbability = 0;
    };
    std::map<long, Sum> nominal;
    for (std::size_t i = 0; i < envelope.confs_no(); ++i) {
        // Offsets are rounded to whole units: a configuration 1.003 heavier than the lightest
        // lands in group 1. std::map keeps the groups in ascending order, so sticks come out
        // lightest first.
        Sum& sum = nominal[std::lround(envelope.masses()[i] - lightest)];
        sum.probability += envelope.probs()[i];
        sum.massTimesProbability += envelope.masses()[i] * envelope.probs()[i];
    }
    double highest = 0;
    for (const auto& [offset, sum] : nominal)
        highest = std::max(highest, sum.probability);
    std::vector<StandInPeak> peaks;
    for (const auto& [offset, sum] : nominal) {
        if (sum.probability < kFloorShare * highest)
            continue;
        const std::size_t i = peaks.size();
        // Example: masses 196.0 and 196.1 with probabilities 0.3 and 0.1 give (58.8 + 19.61) / 0.4
        // = 196.025 before the electron is removed.
        const double mz = sum.massTimesProbability / sum.probability - kElectronMass;
        // i counts kept sticks, not offsets, so dropped groups do not use up a perturbation entry;
        // with four entries, the fifth kept stick (i = 4) reuses entry 0.
        const double ppm = perturbation.massPpm[i % perturbation.massPpm.size()];
        const double share = perturbation.intensityShare[i % perturbation.intensityShare.size()];
        // Example: probability 0.9 with share 0.05 gives 0.9 × 1e6 × 1.05 = 945000.
        peaks.push_back({mz * (1 + ppm * 1e-6), sum.probability * 1e6 * (1 + share)});
    }
    return peaks;
}

std::string PeakListText(const std::vector<StandInPeak>& peaks)
{
    std::string text;
    for (const StandInPeak& peak : peaks) {
        char line[96];
        std::snprintf(line, sizeof line, "%.6f\t%.3f\n", peak.mz, peak.intensity);
        text += line;
    }
    return text;
}

std::string WriteStandInPeakList(const std::filesystem::path& file, const std::string& ionFormula)
{
    const std::vector<StandInPeak> sticks = StandInSpectrum(ionFormula);
    std::ofstream out(file, std::ios::binary);
    out << PeakListText(sticks);
    // Flushing before the check makes a write failure show up here instead of being lost when the
    // stream closes.
    if (!out.flush())
        throw std::runtime_error("cannot write '" + file.string() + "'");
    char mz[32];
    // front() is the lowest nominal group, because the map iterates offsets in ascending order.
    std::snprintf(mz, sizeof mz, "%.6f", sticks.front().mz);
    return mz;
}

} // namespace quorvel::testing
