/*
 * Samples Gaussian curves on a grid of m/z points that covers only the places some line reaches.
 * BuildProfileGrid turns each line's reach into a window whose step is a fixed fraction of its
 * FWHM, joins overlapping windows into segments stepped as finely as their narrowest line, and
 * numbers the points across segments. AddCurve and AddHermiteEnvelope then walk each line over the
 * segments it meets and add into one array indexed by those numbers, which must hold grid.size
 * entries. GridPositions gives the m/z of the same indices.
 */
#include "chem/profile_grid.h"

#include "chem/resolution_model.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quorvel {

namespace {

struct Window {
    double low;
    double high;
    double step;
};

std::vector<Window> WindowsOf(std::span<const GaussianCurve* const> curves, double samplesPerFwhm)
{
    std::vector<Window> windows;
    for (const GaussianCurve* curve : curves) {
        for (const GaussianLine& line : curve->Lines()) {
            const double span = curve->Reach() * line.sigma;
            // The FWHM is kFwhmPerSigma times sigma: sigma 0.1 at 10 points per FWHM gives a step
            // of 0.023548.
            windows.push_back({line.center - span, line.center + span, kFwhmPerSigma * line.sigma / samplesPerFwhm});
        }
    }
    // Sorting by the low end lets overlapping windows be found in one forward sweep.
    std::sort(windows.begin(), windows.end(), [](const Window& a, const Window& b) { return a.low < b.low; });
    return windows;
}

// Calls visit(first point, count, t, eta) for each run of grid points the
// line reaches: t is the first point's distance from the centre and eta the
// step, both in standard deviations of the line.
template <class Visit> void WalkLine(const GaussianLine& line, double reach, const ProfileGrid& grid, Visit visit)
{
    const double low = line.center - reach * line.sigma;
    const double high = line.center + reach * line.sigma;
    // upper_bound finds the first segment starting after low; stepping back one takes in a segment
    // that starts before low but may still cover it.
    auto segment = std::upper_bound(grid.segments.begin(), grid.segments.end(), low,
                                    [](double x, const GridSegment& s) { return x < s.start; });
    if (segment != grid.segments.begin())
        --segment;
    for (; segment != grid.segments.end() && segment->start <= high; ++segment) {
        // from and to are the first and last point indices inside [low, high], clamped to the
        // segment; a segment the line only passes over without a point inside is skipped.
        const double from = std::max(0.0, std::ceil((low - segment->start) / segment->step));
        const double to =
            std::min(static_cast<double>(segment->count) - 1.0, std::floor((high - segment->start) / segment->step));
        if (to < from)
            continue;
        const double eta = segment->step / line.sigma;
        const double t = (segment->start + from * segment->step - line.center) / line.sigma;
        visit(segment->offset + static_cast<std::size_t>(from), static_cast<std::size_t>(to - from) + 1, t, eta);
    }
}

} // namespace

ProfileGrid BuildProfileGrid(std::span<const GaussianCurve* const> curves, double samplesPerFwhm)
{
    ProfileGrid grid;
    const std::vector<Window> windows = WindowsOf(curves, samplesPerFwhm);
    for (std::size_t i = 0; i < windows.size();) {
        Window run = windows[i];
        // A window starting at or before the run's high end joins it, and the run takes the
        // farther end and the finer step: [499.5, 500.5] at 0.023548 and [500.2, 501.0] at 0.05
        // make one run of floor(1.5 / 0.023548) + 1 = 64 points.
        for (++i; i < windows.size() && windows[i].low <= run.high; ++i) {
            run.high = std::max(run.high, windows[i].high);
            run.step = std::min(run.step, windows[i].step);
        }
        // The last point may fall just short of run.high; the check is done in double so an
        // enormous count is rejected before it is cast to size_t.
        const double count = std::floor((run.high - run.low) / run.step) + 1.0;
        if (static_cast<double>(grid.size) + count > static_cast<double>(kMaxGridPoints))
            throw GridSizeError("the profile needs more than " + std::to_string(kMaxGridPoints) +
                                " points at this resolution; narrow the m/z range or lower the resolving power");
        grid.segments.push_back({run.low, run.step, static_cast<std::size_t>(count), grid.size});
        grid.size += static_cast<std::size_t>(count);
    }
    return grid;
}

std::vector<double> GridPositions(const ProfileGrid& grid)
{
    std::vector<double> positions;
    positions.reserve(grid.size);
    for (const GridSegment& s : grid.segments) {
        for (std::size_t i = 0; i < s.count; ++i)
            positions.push_back(s.start + static_cast<double>(i) * s.step);
    }
    return positions;
}

void AddCurve(const GaussianCurve& curve, double scale, const ProfileGrid& grid, std::vector<double>& values)
{
    for (const GaussianLine& line : curve.Lines()) {
        const double height = scale * line.height;
        WalkLine(line, curve.Reach(), grid, [&](std::size_t first, std::size_t count, double t, double eta) {
            // exp(-t^2/2) from point to point: times exp(-t eta - eta^2/2), which itself falls by exp(-eta^2).
            double g = height * std::exp(-0.5 * t * t);
            double ratio = std::exp(-t * eta - 0.5 * eta * eta);
            const double decay = std::exp(-eta * eta);
            double* out = values.data() + first;
            for (std::size_t i = 0; i < count; ++i) {
                out[i] += g;
                g *= ratio;
                ratio *= decay;
            }
        });
    }
}

void AddHermiteEnvelope(const GaussianCurve& curve, std::span<const HermiteWeights> weights, const ProfileGrid& grid,
                        std::vector<double>& values)
{
    for (std::size_t l = 0; l < curve.Lines().size(); ++l) {
        const GaussianLine& line = curve.Lines()[l];
        const HermiteWeights w = weights[l];
        WalkLine(line, curve.Reach(), grid, [&](std::size_t first, std::size_t count, double t0, double eta) {
            double g = line.height * std::exp(-0.5 * t0 * t0);
            double ratio = std::exp(-t0 * eta - 0.5 * eta * eta);
            const double decay = std::exp(-eta * eta);
            for (std::size_t i = 0; i < count; ++i) {
                // t is recomputed from t0 for the polynomials, while the Gaussian factor follows
                // the same recurrence as AddCurve.
                const double t = t0 + static_cast<double>(i) * eta;
                const double t2 = t * t;
                // Probabilists' Hermite polynomials in Horner form; at t = 1 their absolute values
                // are 2, 2 and 16.
                const double he3 = t * (t2 - 3.0);
                const double he4 = t2 * (t2 - 6.0) + 3.0;
                const double he6 = t2 * (t2 * (t2 - 15.0) + 45.0) - 15.0;
                // Weights are read by line index, so weights needs an entry for every line; only
                // the line height scales the sum.
                values[first + i] += g * (w.third * std::abs(he3) + w.fourth * std::abs(he4) + w.sixth * std::abs(he6));
                g *= ratio;
                ratio *= decay;
            }
        });
    }
}

} // namespace quorvel
