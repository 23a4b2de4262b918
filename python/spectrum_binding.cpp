#include "python/spectrum_binding.h"

#include "spectra/ion_overlap.h"
#include "spectra/isotope_match.h"
#include "spectra/merged_peaks.h"
#include "spectra/peak_list.h"
#include "spectra/spectrum_file.h"
#include "spectra/spectrum_read_error.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace quorvel::python {

namespace {

using namespace quorvel::spectra;

// A measured spectrum as read (or an RT window's sum), with its metadata.
struct PySpectrum {
    std::vector<double> mz;
    std::vector<double> intensity;
    std::string file;
    std::string id; // "sum" for a window
    std::vector<std::size_t> indices;
    std::optional<std::int64_t> scan;
    int msLevel = 0;
    std::optional<double> rt; // seconds
    SpectrumMode mode = SpectrumMode::Unknown;

    PeakList Sticks() const
    {
        return mode == SpectrumMode::Profile ? CentroidProfile(mz, intensity) : SortedPeaks(mz, intensity);
    }
};

py::array ReadOnlyArray(const std::vector<double>& values)
{
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    py::detail::array_proxy(array.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return array;
}

PySpectrum FromSpectrum(Spectrum&& spectrum, const std::string& file)
{
    PySpectrum out{std::move(spectrum.mz),
                   std::move(spectrum.intensity),
                   file,
                   spectrum.info.nativeId,
                   {spectrum.info.index},
                   spectrum.info.scanNumber,
                   spectrum.info.msLevel,
                   std::nullopt,
                   spectrum.info.mode};
    if (std::isfinite(spectrum.info.retentionTime))
        out.rt = spectrum.info.retentionTime;
    return out;
}

// read_spectrum(path, scan=None, rt=None, index=None, id=None): one of them, or the first spectrum.
PySpectrum ReadSpectrum(const std::string& path, std::optional<std::int64_t> scan,
                        std::optional<std::pair<double, double>> rt, std::optional<std::size_t> index,
                        std::optional<std::string> id)
{
    const int given = (scan ? 1 : 0) + (rt ? 1 : 0) + (index ? 1 : 0) + (id ? 1 : 0);
    if (given > 1)
        throw py::value_error("read_spectrum: give one of scan, rt, index and id");
    py::gil_scoped_release released;
    CSpectrumFile file(path);
    if (scan)
        return FromSpectrum(file.ReadByScan(*scan), path);
    if (index)
        return FromSpectrum(file.ReadByIndex(*index), path);
    if (id)
        return FromSpectrum(file.ReadById(*id), path);
    if (!rt)
        return FromSpectrum(file.ReadByIndex(0), path);
    SpectrumSum sum = file.SumMs1(rt->first, rt->second);
    return PySpectrum{
        std::move(sum.mz), std::move(sum.intensity), path, "sum", std::move(sum.indices), std::nullopt, 1, std::nullopt,
        sum.mode};
}

// One ion's label and calculated peaks.
struct Ion {
    std::string label;
    std::vector<TheoreticalPeak> peaks;
};

// A Result's rows grouped by their ion label in order of first row, each scaled to
// its highest peak 100; or a sequence of (mz, intensity) pairs, one ion "ion".
// The ions of a Result or HighResolutionResult (its rows by label; fine peaks
// merged within the tolerance, which a match cannot tell apart), or one ion of
// (mz, intensity) pairs; each by m/z, highest 100.
std::vector<Ion> IonsOf(const py::object& source, const MassTolerance& tolerance)
{
    std::vector<Ion> ions;
    if (py::hasattr(source, "rows") && py::hasattr(source, "plain_formula")) {
        for (const py::handle row : source.attr("rows").cast<py::list>()) {
            const auto cells = row.cast<py::tuple>();
            const auto label = cells[0].cast<std::string>();
            auto found =
                std::find_if(ions.begin(), ions.end(), [&label](const Ion& ion) { return ion.label == label; });
            if (found == ions.end())
                found = ions.insert(ions.end(), Ion{label, {}});
            found->peaks.push_back({cells[1].cast<double>(), cells[2].cast<double>()});
        }
    } else {
        Ion ion{"ion", {}};
        for (const py::handle pair : source) {
            const auto values = py::reinterpret_borrow<py::sequence>(pair);
            if (values.size() != 2)
                throw py::value_error("match: peaks are (mz, intensity) pairs");
            ion.peaks.push_back({values[0].cast<double>(), values[1].cast<double>()});
        }
        ions.push_back(std::move(ion));
    }
    const bool fine = py::hasattr(source, "mode") && py::str(source.attr("mode")).cast<std::string>() == "fine";
    for (Ion& ion : ions) {
        if (fine)
            ion.peaks = MergedWithin(std::move(ion.peaks), tolerance);
        std::stable_sort(ion.peaks.begin(), ion.peaks.end(), [](const auto& a, const auto& b) { return a.mz < b.mz; });
        double highest = 0;
        for (const auto& peak : ion.peaks)
            highest = std::max(highest, peak.intensity);
        for (auto& peak : ion.peaks)
            peak.intensity = highest > 0 ? peak.intensity / highest * 100 : 0;
    }
    return ions;
}

MassTolerance ToleranceOf(const py::object& tolerance)
{
    if (py::isinstance<py::str>(tolerance)) {
        const auto text = tolerance.cast<std::string>();
        if (const std::optional<MassTolerance> read = ParseMassTolerance(text))
            return *read;
        throw py::value_error("match: tolerance \"" + text + "\" is not a number with ppm, Da or mDa, as \"5ppm\"");
    }
    const double ppm = tolerance.cast<double>();
    if (!(ppm > 0) || !std::isfinite(ppm))
        throw py::value_error("match: a tolerance in ppm is a number above 0");
    return {ppm, MassUnit::Ppm};
}

// The matches of each ion with a spectrum, as Python values.
struct IonMatches {
    py::list rows;     // (ion, theoretical_mz, theoretical_intensity, measured_mz, measured_intensity, error_ppm,
                       //  intensity_error, measured_raw_intensity); None where nothing was found
    py::list ions;     // (ion, considered, matched, mean_abs_error_ppm, max_abs_error_ppm, cosine, score)
    py::list overlaps; // (ion, ion, shared measured peaks)
};

py::object OrNone(bool present, double value)
{
    return present ? py::object(py::float_(value)) : py::object(py::none());
}

IonMatches Match(const py::object& source, const PySpectrum& spectrum, const py::object& tolerance)
{
    MatchOptions options;
    options.tolerance = ToleranceOf(tolerance);
    const std::vector<Ion> ions = IonsOf(source, options.tolerance);
    const PeakList sticks = spectrum.Sticks();
    options.detectionFloor = SmallestIntensity(sticks);
    std::vector<IonMatch> matches;
    matches.reserve(ions.size());
    for (const Ion& ion : ions)
        matches.push_back(MatchIon(ion.peaks, sticks, options));
    IonMatches out;
    for (std::size_t i = 0; i < ions.size(); ++i) {
        for (const PeakMatch& p : matches[i].peaks) {
            out.rows.append(py::make_tuple(ions[i].label, p.theoreticalMz, p.theoreticalIntensity,
                                           OrNone(p.matched, p.measuredMz), OrNone(p.matched, p.scaledIntensity),
                                           OrNone(p.matched, p.errorPpm), OrNone(p.matched, p.intensityError),
                                           OrNone(p.matched, p.measuredIntensity)));
        }
        const IonSummary& s = matches[i].summary;
        out.ions.append(py::make_tuple(ions[i].label, s.considered, s.matched, s.meanAbsErrorPpm, s.maxAbsErrorPpm,
                                       s.cosine, s.score));
    }
    for (const IonOverlap& overlap : FindOverlaps(matches))
        out.overlaps.append(
            py::make_tuple(ions[overlap.first].label, ions[overlap.second].label, overlap.measuredPeaks.size()));
    return out;
}

// result.match(spectrum, tolerance_ppm=5): quorvel.match(result, spectrum, tolerance=...).
IonMatches MatchMethod(const py::object& self, const PySpectrum& spectrum, const py::object& tolerancePpm,
                       const py::object& tolerance)
{
    return Match(self, spectrum, tolerance.is_none() ? tolerancePpm : tolerance);
}

py::object RowsFrame(const IonMatches& matches)
{
    const char* const names[] = {
        "ion",       "theoretical_mz",  "theoretical_intensity", "measured_mz", "measured_intensity",
        "error_ppm", "intensity_error", "measured_raw_intensity"};
    py::dict columns;
    for (std::size_t c = 0; c < std::size(names); ++c) {
        py::list column;
        for (const py::handle row : matches.rows)
            column.append(row.cast<py::tuple>()[c]);
        columns[names[c]] = column;
    }
    return py::module_::import("pandas").attr("DataFrame")(columns);
}

const char* ModeName(SpectrumMode mode)
{
    return mode == SpectrumMode::Profile ? "profile" : mode == SpectrumMode::Centroid ? "centroid" : "unknown";
}

} // namespace

void DefineSpectrumBinding(py::module_& m)
{
    py::register_exception<SpectrumReadError>(m, "SpectrumReadError", PyExc_ValueError).doc() =
        "A measured spectrum could not be read; the message names the file and the place: "
        "\"'run.mzML', line 178, spectrum 'scan=5': wrong base64: character '!' at 17\"";
    py::class_<PySpectrum>(m, "Spectrum", "A measured spectrum: read_spectrum('run.mzML.gz', scan=1481).mz")
        .def_property_readonly("mz", [](const PySpectrum& s) { return ReadOnlyArray(s.mz); })
        .def_property_readonly("intensity", [](const PySpectrum& s) { return ReadOnlyArray(s.intensity); })
        .def_readonly("file", &PySpectrum::file)
        .def_readonly("id", &PySpectrum::id)
        .def_readonly("indices", &PySpectrum::indices)
        .def_readonly("scan", &PySpectrum::scan)
        .def_readonly("ms_level", &PySpectrum::msLevel)
        .def_readonly("rt", &PySpectrum::rt)
        .def_property_readonly("mode", [](const PySpectrum& s) { return ModeName(s.mode); })
        .def("__len__", [](const PySpectrum& s) { return s.mz.size(); });
    m.def("read_spectrum", &ReadSpectrum, py::arg("path"), py::kw_only(), py::arg("scan") = py::none(),
          py::arg("rt") = py::none(), py::arg("index") = py::none(), py::arg("id") = py::none(),
          "read_spectrum(path, *, scan=None, rt=None, index=None, id=None) -> Spectrum\n--\n\n"
          "One spectrum of an mzML, MGF or text peak list file (gzip too): by scan number, 0-based\n"
          "index or native id, the MS1 spectra of rt=(from, to) seconds added, or the first.\n"
          "read_spectrum('BSA1.mzML.gz', scan=1481).id == 'spectrum=1481'.");
    py::class_<IonMatches>(m, "IonMatches",
                           "Ions matched with a spectrum: rows per calculated peak, ions per ion, overlaps")
        .def_readonly("rows", &IonMatches::rows)
        .def_readonly("ions", &IonMatches::ions)
        .def_readonly("overlaps", &IonMatches::overlaps)
        .def("to_pandas", &RowsFrame);
    m.def("match", &Match, py::arg("result_or_peaks"), py::arg("spectrum"), py::kw_only(),
          py::arg("tolerance") = py::str("5ppm"),
          "match(result_or_peaks, spectrum, *, tolerance='5ppm') -> IonMatches\n--\n\n"
          "Each ion of a Result (or one ion of (mz, intensity) pairs) matched with the spectrum's\n"
          "sticks (a profile is centroided) within tolerance ('5ppm', '0.01Da', '10mDa' or a\n"
          "number of ppm); scores as README \"Matching a measured spectrum\" states.");
    for (const char* name : {"Result", "HighResolutionResult"}) {
        if (!py::hasattr(m, name))
            continue;
        const py::object cls = m.attr(name);
        cls.attr("match") = py::cpp_function(
            &MatchMethod, py::name("match"), py::is_method(cls), py::sibling(py::getattr(cls, "match", py::none())),
            py::arg("spectrum"), py::arg("tolerance_ppm") = 5.0, py::kw_only(), py::arg("tolerance") = py::none(),
            "match(self, spectrum, tolerance_ppm=5, *, tolerance=None) -> IonMatches\n--\n\n"
            "quorvel.match(self, spectrum): each ion's rows (a HighResolutionResult's centroids, or its\n"
            "fine peaks merged within the tolerance) matched with the spectrum within tolerance_ppm,\n"
            "or tolerance ('0.01Da', '10mDa', '5ppm') when given.");
    }
}

} // namespace quorvel::python
