/*
 * Turns a HighResolutionCall into a tuple of plain Python values for pickle, and rebuilds a call
 * from such a tuple. The tuple is (version, settings, typed formula, plain formula, ions, total,
 * total centroids, diagnostics), and the writer and reader share these positions. Each enum
 * crosses as an int, and the reader checks it against its range before casting back. Points and
 * fine peaks travel as (m/z, value) pairs.
 */
#include "python/high_resolution_state.h"

#include <string>
#include <vector>

namespace py = pybind11;

namespace quorvel::python {

namespace {

// Written first in every state; HighResolutionFromState refuses any other value.
constexpr int kStateVersion = 1;

// Points as a list of (m/z, value) pairs, and back.
template <typename Point> py::list PairList(const std::vector<Point>& points)
{
    py::list out;
    for (const Point& point : points)
        out.append(py::make_tuple(point.mz, point.intensity));
    return out;
}

// Reads back what PairList wrote. Each item is cast to a tuple and its first two entries to
// double; any further entries are ignored.
template <typename Point> std::vector<Point> PointsOf(const py::handle& list)
{
    std::vector<Point> points;
    for (const py::handle item : list) {
        const auto pair = item.cast<py::tuple>();
        points.push_back({pair[0].cast<double>(), pair[1].cast<double>()});
    }
    return points;
}

} // namespace

py::tuple HighResolutionState(const HighResolutionCall& call)
{
    const HighResolutionSettings& s = call.settings;
    py::list ions;
    for (const HighResolutionIon& ion : call.result.ions) {
        py::list peaks;
        for (const FinePeak& peak : ion.fine.peaks)
            peaks.append(py::make_tuple(peak.mz, peak.probability));
        const RowIon& row = ion.pass.ion;
        // The row ion's four fields go between the label and the signed charge, and IonFromState
        // reads them back from positions 1 to 5 in the same order.
        ions.append(py::make_tuple(ion.pass.label, static_cast<int>(row.kind), row.adduct, row.charge, row.pass,
                                   ion.pass.charge, peaks, PairList(ion.profile.points),
                                   PairList(ion.profile.centroids)));
    }
    py::list diagnostics;
    for (const Diagnostic& d : call.result.diagnostics)
        diagnostics.append(py::make_tuple(static_cast<int>(d.code), d.caption, d.text));
    // The relative threshold is the eighth and last setting. The reader takes seven or more, so
    // older seven-setting states still load.
    const py::tuple settings =
        py::make_tuple(static_cast<int>(s.mode), static_cast<int>(s.isotopes), s.electronMass, s.coverage,
                       static_cast<int>(s.resolution.analyzer), s.resolution.resolvingPower, s.resolution.referenceMz,
                       s.relativeThreshold);
    return py::make_tuple(kStateVersion, settings, call.result.typedFormula, call.result.plainFormula, ions,
                          PairList(call.result.total), PairList(call.result.totalCentroids), diagnostics);
}

namespace {

HighResolutionIon IonFromState(const py::tuple& t)
{
    HighResolutionIon ion;
    ion.pass.label = t[0].cast<std::string>();
    const int kind = t[1].cast<int>();
    // Kinds outside 0 to kTrimer raise before the cast, so no int beyond the enum's listed values
    // becomes a RowIon::Kind.
    if (kind < 0 || kind > static_cast<int>(RowIon::Kind::kTrimer))
        throw py::value_error("HighResolutionResult: an ion kind is out of range");
    ion.pass.ion = {static_cast<RowIon::Kind>(kind), t[2].cast<int>(), t[3].cast<int>(), t[4].cast<int>()};
    ion.pass.charge = t[5].cast<int>();
    for (const py::handle item : t[6]) {
        const auto pair = item.cast<py::tuple>();
        ion.fine.peaks.push_back({pair[0].cast<double>(), pair[1].cast<double>()});
        // coveredProbability is not stored; it is rebuilt by adding each restored peak's
        // probability onto the new ion's value.
        ion.fine.coveredProbability += ion.fine.peaks.back().probability;
    }
    ion.profile.points = PointsOf<ProfilePoint>(t[7]);
    ion.profile.centroids = PointsOf<Centroid>(t[8]);
    return ion;
}

} // namespace

HighResolutionCall HighResolutionFromState(const py::tuple& state)
{
    // A state must have exactly eight items and start with kStateVersion. Anything else raises
    // ValueError before any other item is read.
    if (state.size() != 8 || state[0].cast<int>() != kStateVersion)
        throw py::value_error("HighResolutionResult: not a state this version wrote");
    HighResolutionCall call;
    const auto s = state[1].cast<py::tuple>();
    const int mode = s[0].cast<int>();
    const int table = s[1].cast<int>();
    const int analyzer = s[4].cast<int>();
    // Mode must be 1 or 2, table 0 or 1 and analyzer 0 to 2. All three are checked together,
    // before any enum cast or field assignment.
    if (mode < 1 || mode > 2 || table < 0 || table > 1 || analyzer < 0 || analyzer > 2)
        throw py::value_error("HighResolutionResult: a setting is out of range");
    call.settings.mode = static_cast<PatternMode>(mode);
    call.settings.isotopes = static_cast<IsotopeTable>(table);
    call.settings.electronMass = s[2].cast<bool>();
    call.settings.coverage = s[3].cast<double>();
    call.settings.resolution = {static_cast<Analyzer>(analyzer), s[5].cast<double>(), s[6].cast<double>()};
    // Results pickled before the threshold existed have seven settings, and none.
    if (s.size() > 7)
        call.settings.relativeThreshold = s[7].cast<double>();
    call.result.typedFormula = state[2].cast<std::string>();
    call.result.plainFormula = state[3].cast<std::string>();
    // The result's isotope table is not stored on its own; it is copied from the settings.
    call.result.isotopes = call.settings.isotopes;
    for (const py::handle item : state[4])
        call.result.ions.push_back(IonFromState(item.cast<py::tuple>()));
    call.result.total = PointsOf<ProfilePoint>(state[5]);
    call.result.totalCentroids = PointsOf<Centroid>(state[6]);
    for (const py::handle item : state[7]) {
        const auto d = item.cast<py::tuple>();
        const int code = d[0].cast<int>();
        // Codes are limited to 0 through kUnbalancedBracket, the same upper bound the unit-mode
        // Result uses.
        if (code < 0 || code > static_cast<int>(DiagnosticCode::kUnbalancedBracket))
            throw py::value_error("HighResolutionResult: a diagnostic code is out of range");
        call.result.diagnostics.push_back(
            {static_cast<DiagnosticCode>(code), d[1].cast<std::string>(), d[2].cast<std::string>()});
    }
    return call;
}

} // namespace quorvel::python
