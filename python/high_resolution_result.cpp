/*
 * Exposes a fine or profile calculation to Python as the HighResolutionResult class.
 * RunHighResolutionCall runs the calculation with the GIL released, turns any C++ exception into
 * ValueError, and hands the owned HighResolutionCall to pybind11. From then on, each property read
 * builds fresh Python lists, dicts or read-only NumPy arrays from the stored result, and nothing
 * is cached. The per-ion dicts all take their keys from Keys, so peaks, profile and centroids name
 * an ion alike. Pickling goes through HighResolutionState and HighResolutionFromState.
 */
#include "python/high_resolution_result.h"

#include "python/high_resolution_state.h"

#include "chem/high_resolution_run.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace py = pybind11;

namespace quorvel::python {

namespace {

// A read-only float64 array of `count` values: value(i).
template <typename Value> py::array ReadOnlyArray(std::size_t count, Value value)
{
    py::array_t<double> values(static_cast<py::ssize_t>(count));
    double* out = values.mutable_data();
    for (std::size_t i = 0; i < count; ++i)
        out[i] = value(i);
    // Clearing NumPy's writeable flag makes item assignment from Python raise. It has to come
    // after the fill, because pybind11's mutable_data refuses an array that is not writeable.
    py::detail::array_proxy(values.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return values;
}

// Splits points into two parallel arrays, m/z first and intensity second. Any type with mz and
// intensity members fits, as both ProfilePoint and Centroid do where PerIon uses it.
template <typename Point> py::tuple Arrays(const std::vector<Point>& points)
{
    return py::make_tuple(ReadOnlyArray(points.size(), [&points](std::size_t i) { return points[i].mz; }),
                          ReadOnlyArray(points.size(), [&points](std::size_t i) { return points[i].intensity; }));
}

// The ions' labels as dict keys: a label met again gets " (pass N)".
std::vector<std::string> Keys(const HighResolutionResult& result)
{
    std::vector<std::string> keys;
    for (const HighResolutionIon& ion : result.ions) {
        std::string key = ion.pass.label;
        // Each key is matched against every earlier key. With ions labelled A, A and total, the
        // keys become A, "A (pass p)" and "total (pass p)", where p is that ion's own row-ion pass
        // number. "total" is renamed even on its first appearance, because PerIon writes that key
        // for the sum.
        if (std::find(keys.begin(), keys.end(), key) != keys.end() || key == "total")
            key += " (pass " + std::to_string(ion.pass.ion.pass) + ")";
        keys.push_back(std::move(key));
    }
    return keys;
}

// {label: (mz, intensity)} of each ion, then "total" when given.
template <typename Points, typename Total>
py::dict PerIon(const HighResolutionResult& result, Points points, const Total* total)
{
    py::dict out;
    // Keys are computed once and indexed alongside result.ions, so keys[i] always names ions[i].
    // The total, written last, cannot overwrite an ion, since Keys never leaves a bare "total".
    const std::vector<std::string> keys = Keys(result);
    for (std::size_t i = 0; i < result.ions.size(); ++i)
        out[py::str(keys[i])] = Arrays(points(result.ions[i]));
    if (total != nullptr)
        out["total"] = Arrays(*total);
    return out;
}

// The table rows: each ion's fine peaks (percent of its highest) or centroids.
py::list Rows(const HighResolutionCall& call)
{
    // Rows carry the plain label, not the key Keys makes, so two ions with one label give rows
    // told apart only by their numbers.
    py::list rows;
    for (const HighResolutionIon& ion : call.result.ions) {
        if (call.settings.mode == PatternMode::kFine) {
            // Fine mode scales each ion on its own. Peak probabilities of 0.8 and 0.2 give highest
            // 0.8 and rows of 100 and 25. An ion with no peaks adds no rows.
            double highest = 0.0;
            for (const FinePeak& peak : ion.fine.peaks)
                highest = std::max(highest, peak.probability);
            for (const FinePeak& peak : ion.fine.peaks)
                rows.append(py::make_tuple(ion.pass.label, peak.mz, peak.probability / highest * 100.0));
        } else {
            // Profile mode passes centroid intensities through as stored, with no scaling here.
            for (const Centroid& centroid : ion.profile.centroids)
                rows.append(py::make_tuple(ion.pass.label, centroid.mz, centroid.intensity));
        }
    }
    return rows;
}

// Like PerIon, but for fine peaks: the second array holds the raw probabilities, not scaled to 100
// as Rows scales them, and there is no "total" entry.
py::dict Peaks(const HighResolutionCall& call)
{
    py::dict out;
    const std::vector<std::string> keys = Keys(call.result);
    for (std::size_t i = 0; i < call.result.ions.size(); ++i) {
        const std::vector<FinePeak>& peaks = call.result.ions[i].fine.peaks;
        out[py::str(keys[i])] =
            py::make_tuple(ReadOnlyArray(peaks.size(), [&peaks](std::size_t k) { return peaks[k].mz; }),
                           ReadOnlyArray(peaks.size(), [&peaks](std::size_t k) { return peaks[k].probability; }));
    }
    return out;
}

// Only caption and text; the codes still travel in the pickled state.
py::list Messages(const HighResolutionCall& call)
{
    py::list messages;
    for (const Diagnostic& diagnostic : call.result.diagnostics)
        messages.append(py::make_tuple(diagnostic.caption, diagnostic.text));
    return messages;
}

void DefineState(py::class_<HighResolutionCall>& c)
{
    c.def(py::init(&HighResolutionFromState), py::arg("state"),
          "__init__(self, state: tuple)\n\nA result back from the state __reduce__ gives, for pickle")
        .def(
            "__reduce__",
            [](const HighResolutionCall& r) {
                // The type object with a one-tuple holding the state is what pickle calls to
                // rebuild, reaching the state constructor above as HighResolutionResult(state).
                return py::make_tuple(py::type::of<HighResolutionCall>(), py::make_tuple(HighResolutionState(r)));
            },
            "__reduce__() -> tuple\n\nFor pickle: pickle.loads(pickle.dumps(r)).rows == r.rows");
}

void DefineSettings(py::class_<HighResolutionCall>& c)
{
    c.def_property_readonly(
         "mode", [](const HighResolutionCall& r) { return PatternModeName(r.settings.mode); },
         "mode -> str\n\n'fine' or 'profile'")
        .def_property_readonly(
            "isotopes", [](const HighResolutionCall& r) { return IsotopeTableName(r.settings.isotopes); },
            "isotopes -> str\n\nThe isotope table used: 'current' (the default) or 'classic'")
        .def_property_readonly(
            "electron_mass", [](const HighResolutionCall& r) { return r.settings.electronMass; },
            "electron_mass -> bool\n\nWhether m/z was corrected for the ions' electrons (the default)")
        .def_property_readonly(
            "formula", [](const HighResolutionCall& r) { return r.result.typedFormula; },
            "formula -> str\n\nThe formula as typed")
        .def_property_readonly(
            "plain_formula", [](const HighResolutionCall& r) { return r.result.plainFormula; },
            "plain_formula -> str\n\nThe plain formula of the run: 'C6H5CH3' -> 'C7H8'")
        .def_property_readonly("messages", &Messages,
                               "messages -> list[tuple[str, str]]\n\nMessages (caption, text), as calculate's");
}

void DefineData(py::class_<HighResolutionCall>& c)
{
    c.def_property_readonly(
         "ions",
         [](const HighResolutionCall& r) {
             py::list ions;
             for (const HighResolutionIon& ion : r.result.ions)
                 ions.append(py::make_tuple(ion.pass.label, ion.pass.charge));
             return ions;
         },
         "ions -> list[tuple[str, int]]\n\nEach ion's label and signed charge, in pass order: [('C6H6+H', 1)]")
        .def_property_readonly("rows", &Rows,
                               "rows -> list[tuple[str, float, float]]\n\n"
                               "(adduct, mz, intensity): fine peaks or centroids, each ion's highest 100")
        .def_property_readonly(
            "peaks", [](const HighResolutionCall& r) { return Peaks(r); },
            "peaks -> dict[str, tuple[numpy.ndarray, numpy.ndarray]]\n\n"
            "mode='fine': each ion's isotopologues, (m/z, probability), sorted by m/z")
        .def_property_readonly(
            "profile",
            [](const HighResolutionCall& r) {
                // The address of the stored total is always passed, so the "total" key appears
                // even for a result with no ions.
                return PerIon(
                    r.result, [](const HighResolutionIon& ion) { return ion.profile.points; }, &r.result.total);
            },
            "profile -> dict[str, tuple[numpy.ndarray, numpy.ndarray]]\n\n"
            "mode='profile': each ion's sampled profile (m/z, intensity, highest 100), and 'total': their sum")
        .def_property_readonly(
            "centroids",
            [](const HighResolutionCall& r) {
                // The total's centroids are taken as stored, not recomputed from the per-ion ones.
                return PerIon(
                    r.result, [](const HighResolutionIon& ion) { return ion.profile.centroids; },
                    &r.result.totalCentroids);
            },
            "centroids -> dict[str, tuple[numpy.ndarray, numpy.ndarray]]\n\n"
            "mode='profile': the maxima of each profile and of 'total' (m/z, intensity, highest 100)")
        .def("__repr__", [](const HighResolutionCall& r) {
            // The repr reads only stored fields and never reruns a calculation.
            return "<quorvel.HighResolutionResult " + r.result.typedFormula + ": " + PatternModeName(r.settings.mode) +
                   ", " + std::to_string(r.result.ions.size()) + " ions, " + IsotopeTableName(r.settings.isotopes) +
                   " isotopes>";
        });
}

} // namespace

void DefineHighResolutionResult(py::module_& m)
{
    py::class_<HighResolutionCall> c(m, "HighResolutionResult",
                                     "The result of calculate(..., mode='fine' or 'profile'): each ion's fine peaks "
                                     "or profile and centroids, and the isotope table used.");
    DefineSettings(c);
    DefineData(c);
    DefineState(c);
}

py::object RunHighResolutionCall(const CallOptions& options)
{
    // Built on the heap so that py::cast of the unique_ptr hands ownership to the Python object
    // instead of copying the result.
    auto call = std::make_unique<HighResolutionCall>();
    call->settings = options.highResolution;
    std::string error;
    {
        // The GIL is dropped only around the run. The error text is kept as a std::string so that
        // the Python exception is raised after the GIL is back, not inside the released scope.
        const py::gil_scoped_release released;
        try {
            call->result = RunHighResolution(options.request, options.highResolution);
        } catch (const FinePeakLimitError& e) {
            error = std::string(e.what()) + " (mode='profile')";
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    // Raised as a Python ValueError here, with the GIL held again.
    if (!error.empty())
        throw py::value_error(error);
    return py::cast(std::move(call));
}

} // namespace quorvel::python
