/*
 * Builds the sampled profile of one ion, or of several ions and their abundance-weighted sum. For
 * each ion, ChooseCurve first models the nominal groups and checks their Hermite bound against
 * half the tolerance, falling back to fine structure when the bound is too large. FinishIon then
 * finds centroids, scales points and centroids so the apex is 100, and turns the error bounds into
 * fractions of that apex. Options are checked before any work, and the sample density is fixed
 * once per call.
 */
#include "chem/profile_spectrum.h"

#include "chem/nominal_groups.h"
#include "chem/profile_grid.h"
#include "chem/profile_lines.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace quorvel {

namespace {

// The model's share of the tolerance, and the sampling's.
constexpr double kModelShare = 0.5;
constexpr double kSamplingShare = 0.4;
// The group bound is the leading Hermite terms times this, for the terms after them.
constexpr double kGroupSafety = 2.0;

// Linear interpolation errs by at most step^2 / 8 times the largest |f''|;
// for sums of Gaussians |f''| stays within 2 apex / sigma^2.
double SamplesPerFwhm(const ProfileOptions& options)
{
    if (options.samplesPerFwhm > 0.0)
        return options.samplesPerFwhm;
    // Requiring step^2 / 8 times 2 apex / sigma^2 to stay within kSamplingShare times tolerance
    // times apex gives step / sigma = sqrt(8 share tolerance / 2). For 1e-3 that is 0.04, and
    // 2.35482 / 0.04 = 58.9, which rounds up to 59.
    const double stepPerSigma = std::sqrt(8.0 * kSamplingShare * options.tolerance / 2.0);
    return std::ceil(kFwhmPerSigma / stepPerSigma);
}

void CheckOptions(const ProfileOptions& options)
{
    const std::string problem = ResolutionModelProblem(options.resolution);
    if (!problem.empty())
        throw std::invalid_argument(problem);
    // Written as negated ranges so that NaN, for which every comparison is false, is rejected too.
    if (!(options.tolerance > 0.0 && options.tolerance < 1.0))
        throw std::invalid_argument("the tolerance must lie in (0, 1)");
    if (!(options.samplesPerFwhm >= 0.0) || options.samplesPerFwhm > 1e6)
        throw std::invalid_argument("the samples per FWHM must lie in [0, 1e6]");
}

// A curve sampled on its own grid.
struct Sampled {
    ProfileGrid grid;
    std::vector<double> positions;
    std::vector<double> values;
};

Sampled Sample(const GaussianCurve& curve, double samplesPerFwhm)
{
    const GaussianCurve* curves[] = {&curve};
    // The grid is built from this curve alone, so its extent and step follow only its own lines;
    // the values start at zero before the curve is added with weight 1.
    Sampled s{BuildProfileGrid(curves, samplesPerFwhm), {}, {}};
    s.positions = GridPositions(s.grid);
    s.values.assign(s.grid.size, 0.0);
    AddCurve(curve, 1.0, s.grid, s.values);
    return s;
}

double Largest(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// An eighth of the largest second difference inside any run of the grid.
double SamplingError(const Sampled& s)
{
    double largest = 0.0;
    // Second differences are taken only inside a segment, so none spans the gap between two runs,
    // and a segment of fewer than three samples adds nothing. A second difference approximates
    // step^2 f'', so its eighth matches the interpolation bound.
    for (const GridSegment& segment : s.grid.segments) {
        for (std::size_t i = segment.offset + 1; i + 1 < segment.offset + segment.count; ++i)
            largest = std::max(largest, std::abs(s.values[i - 1] - 2.0 * s.values[i] + s.values[i + 1]));
    }
    return largest / 8.0;
}

// No point of the Hermite envelope exceeds this: every line's terms at their
// largest (|He3| e^(-t^2/2) <= 1.38, |He4| <= 3, |He6| <= 15) summed over lines.
double EnvelopeCeiling(const GroupLines& lines)
{
    double ceiling = 0.0;
    for (std::size_t i = 0; i < lines.weights.size(); ++i) {
        const HermiteWeights& w = lines.weights[i];
        // The weights are relative to each line, so multiplying by the line's height puts them in
        // curve units.
        ceiling += lines.curve.Lines()[i].height * (1.38 * w.third + 3.0 * w.fourth + 15.0 * w.sixth);
    }
    return ceiling;
}

struct IonCurve {
    GaussianCurve curve;
    Sampled sampled;
    ProfileMethod method;
    // Nominal groups: the bound as a fraction of the apex; fine structure:
    // the omitted probability, divided by the apex once it is known.
    double modelError;
    bool withinTolerance;
};

// Returns the nominal-group curve when its bound fits half the tolerance, otherwise the fine
// structure. If the fine structure would list more than maxFinePeaks peaks, the groups come back
// marked as not within tolerance.
IonCurve ChooseCurve(CNominalGroupCalculator& groups, std::span<const CompositionEntry> composition, int charge,
                     const ProfileOptions& options, double samplesPerFwhm, const PeakListPoll& cancelled = {})
{
    const double reach = ReachFor(options.tolerance);
    const std::vector<NominalGroup> nominal = groups.Calculate(composition);
    GroupLines lines = NominalGroupLines(nominal, charge, options.electronMass, options.resolution, reach);
    Sampled sampled = Sample(lines.curve, samplesPerFwhm);
    const double apex = Largest(sampled.values);
    const double budget = kModelShare * options.tolerance;
    // The cheap ceiling is tried first, and a curve with no apex counts as exact.
    double groupError = apex > 0.0 ? kGroupSafety * EnvelopeCeiling(lines) / apex : 0.0;
    // The envelope is sampled on the same grid only when the ceiling is over budget, because
    // sampling it gives a tighter bound.
    if (groupError > budget) {
        std::vector<double> envelope(sampled.grid.size, 0.0);
        AddHermiteEnvelope(lines.curve, lines.weights, sampled.grid, envelope);
        groupError = kGroupSafety * Largest(envelope) / apex;
    }
    if (groupError <= budget)
        return {std::move(lines.curve), std::move(sampled), ProfileMethod::kNominalGroups, groupError, true};
    FineStructureOptions fine;
    fine.table = options.table;
    // The apex is at least apexLowerBound, so omitting at most budget times that bound keeps the
    // omitted share of the apex within budget. For example, tolerance 1e-3 and a bound of 0.2 give
    // a coverage of 1 - 1e-4. The floor of 1e-14 keeps the coverage below 1.
    fine.coverage = 1.0 - std::max(1e-14, budget * lines.apexLowerBound);
    fine.maxPeaks = options.maxFinePeaks;
    fine.charge = charge;
    fine.electronMass = options.electronMass;
    fine.cancelled = cancelled;
    try {
        const FineStructure structure = CalculateFineStructure(composition, fine);
        GaussianCurve curve = FinePeakLines(structure.peaks, options.resolution, reach);
        Sampled fineSampled = Sample(curve, samplesPerFwhm);
        // This error is the raw omitted probability, clamped so that a covered probability above 1
        // gives 0; FinishIon later divides it by the apex.
        return {std::move(curve), std::move(fineSampled), ProfileMethod::kFineStructure,
                std::max(0.0, 1.0 - structure.coveredProbability), true};
    } catch (const FinePeakLimitError&) {
        return {std::move(lines.curve), std::move(sampled), ProfileMethod::kNominalGroups, groupError, false};
    }
}

std::vector<ProfilePoint> Points(const Sampled& s, double scale)
{
    std::vector<ProfilePoint> points(s.positions.size());
    for (std::size_t i = 0; i < s.positions.size(); ++i)
        points[i] = {s.positions[i], s.values[i] * scale};
    return points;
}

// The centroids of a sampled curve, scaled so that the highest is 100; the apex in the curve's units.
double ScaledCentroids(const GaussianCurve& curve, const Sampled& s, double minPercent,
                       std::vector<Centroid>& centroids)
{
    const double sampledApex = Largest(s.values);
    // Centroids below minPercent percent of the highest sample are dropped: 0.001 with a sampled
    // apex of 0.5 sets the floor at 5e-6.
    centroids = FindCentroids(curve, s.positions, s.values, sampledApex * minPercent / 100.0);
    // A centroid can lie between samples and rise above the highest one, so the apex is the larger
    // of the two and no scaled intensity exceeds 100.
    double apex = sampledApex;
    for (const Centroid& c : centroids)
        apex = std::max(apex, c.intensity);
    for (Centroid& c : centroids)
        c.intensity *= 100.0 / apex;
    return apex;
}

IonProfile FinishIon(IonCurve&& chosen, const ProfileOptions& options)
{
    IonProfile ion;
    ion.apex = ScaledCentroids(chosen.curve, chosen.sampled, options.minCentroidIntensity, ion.centroids);
    const double scale = ion.apex > 0.0 ? 100.0 / ion.apex : 0.0;
    ion.points = Points(chosen.sampled, scale);
    ion.method = chosen.method;
    ion.modelError = chosen.method == ProfileMethod::kFineStructure && ion.apex > 0.0 ? chosen.modelError / ion.apex
                                                                                      : chosen.modelError;
    ion.samplingError = ion.apex > 0.0 ? SamplingError(chosen.sampled) / ion.apex : 0.0;
    // An ion fails when its fine structure was cut off, or when its bound as a fraction of the
    // apex exceeds half the tolerance.
    ion.withinTolerance = chosen.withinTolerance && ion.modelError <= kModelShare * options.tolerance;
    ion.curve = std::move(chosen.curve);
    return ion;
}

} // namespace

IonProfile CalculateIonProfile(std::span<const CompositionEntry> composition, int charge, const ProfileOptions& options)
{
    CheckOptions(options);
    CNominalGroupCalculator groups(options.table);
    return FinishIon(ChooseCurve(groups, composition, charge, options, SamplesPerFwhm(options)), options);
}

ProfileSpectrum CalculateProfileSpectrum(std::span<const ProfileIon> ions, const ProfileOptions& options)
{
    return CalculateProfileSpectrum(ions, options, {});
}

ProfileSpectrum CalculateProfileSpectrum(std::span<const ProfileIon> ions, const ProfileOptions& options,
                                         const HighResolutionPoll& poll)
{
    CheckOptions(options);
    for (const ProfileIon& ion : ions) {
        // NaN fails the first test and infinities fail the second; every ion is checked before any
        // is profiled.
        if (!(ion.abundance >= 0.0) || !std::isfinite(ion.abundance))
            throw std::invalid_argument("an ion's abundance must be a number of at least 0");
    }
    const double samplesPerFwhm = SamplesPerFwhm(options);
    CNominalGroupCalculator groups(options.table);
    ProfileSpectrum spectrum;
    HighResolutionProgress progress{0, ions.size(), 0};
    PeakListPoll cancelled;
    if (poll) {
        // The callback holds a reference to progress, so each poll inside the fine structure
        // reports the current ion count together with the peaks listed so far.
        cancelled = [&](std::size_t peaks) {
            progress.peaksListed = peaks;
            return poll(progress);
        };
    }
    for (const ProfileIon& ion : ions) {
        progress.peaksListed = 0;
        if (poll && poll(progress))
            throw HighResolutionCancelled();
        spectrum.ions.push_back(
            FinishIon(ChooseCurve(groups, ion.composition, ion.charge, options, samplesPerFwhm, cancelled), options));
        ++progress.ionsDone;
    }
    // The total: every ion's lines, heights times abundance, on one grid.
    std::vector<GaussianLine> lines;
    for (std::size_t i = 0; i < ions.size(); ++i) {
        for (GaussianLine line : spectrum.ions[i].curve.Lines()) {
            line.height *= ions[i].abundance;
            lines.push_back(line);
        }
    }
    // The total gets its own grid and is scaled so its highest point is 100; when every abundance
    // is 0 its apex is 0 and every point is 0.
    const GaussianCurve total(std::move(lines), ReachFor(options.tolerance));
    const Sampled sampled = Sample(total, samplesPerFwhm);
    const double apex = ScaledCentroids(total, sampled, options.minCentroidIntensity, spectrum.totalCentroids);
    spectrum.total = Points(sampled, apex > 0.0 ? 100.0 / apex : 0.0);
    return spectrum;
}

} // namespace quorvel
