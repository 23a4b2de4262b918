/*
 * Exposes spectrum reading and ion matching to Python through pybind11. read_spectrum opens a file
 * with the GIL released and returns a PySpectrum: one spectrum chosen by scan, index or native id,
 * or the sum of the MS1 spectra in a retention time window. match turns a Result, a list of
 * Results, or (mz, intensity) pairs into ions sorted and scaled to 100. It then gives each ion
 * either the one spectrum passed or its best MS1 scan in a file, runs MatchIon per ion, and
 * converts the outcome into IonMatches, one per Result when a list was given.
 * DefineSpectrumBinding registers all of this and adds a match method only to Result classes
 * already on the module.
 */
#include "python/spectrum_binding.h"

#include "spectra/best_scans.h"
#include "spectra/ion_overlap.h"
#include "spectra/ion_pattern.h"
#include "spectra/isotope_match.h"
#include "spectra/merged_peaks.h"
#include "spectra/peak_list.h"
#include "spectra/spectrum_file.h"
#include "spectra/spectrum_read_error.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <limits>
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
    // The indices the data came from: one for a single read, every summed spectrum's index for a
    // window.
    std::vector<std::size_t> indices;
    std::optional<std::int64_t> scan;
    // A summed window always gets level 1.
    int msLevel = 0;
    // Absent when the file gave no finite retention time, and for any summed window.
    std::optional<double> rt; // seconds
    SpectrumMode mode = SpectrumMode::Unknown;

    // Profile data is centroided into sticks; centroid and unknown data are taken as sticks as
    // they stand, through SortedPeaks.
    PeakList Sticks() const
    {
        return mode == SpectrumMode::Profile ? CentroidProfile(mz, intensity) : SortedPeaks(mz, intensity);
    }
};

// Each access to mz or intensity builds a fresh NumPy copy with its writeable flag cleared, so
// Python code cannot change it, and the spectrum's own vectors stay untouched.
py::array ReadOnlyArray(const std::vector<double>& values)
{
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    py::detail::array_proxy(array.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return array;
}

// Moves the data out of spectrum, which must not be used afterwards; a non-finite retention time
// becomes an absent rt.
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
    // More than one selector is refused; none at all reads the spectrum at index 0.
    const int given = (scan ? 1 : 0) + (rt ? 1 : 0) + (index ? 1 : 0) + (id ? 1 : 0);
    if (given > 1)
        throw py::value_error("read_spectrum: give one of scan, rt, index and id");
    // All arguments are plain C++ values by now, so the file is read without holding the GIL and
    // other Python threads can run.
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
    // rt is (from, to) in seconds; the sum gets id "sum", MS level 1, no scan and no rt.
    SpectrumSum sum = file.SumMs1(rt->first, rt->second);
    return PySpectrum{
        std::move(sum.mz), std::move(sum.intensity), path, "sum", std::move(sum.indices), std::nullopt, 1, std::nullopt,
        sum.mode};
}

// One ion's label and calculated peaks, and which of the Results given it came from.
struct Ion {
    std::string label;
    std::vector<TheoreticalPeak> peaks;
    // The source Result's position in a list, 0 otherwise; Match relies on ions of one Result
    // being contiguous.
    std::size_t result = 0;
};

// Any object with rows and plain_formula attributes is treated as a Result.
bool IsResult(const py::handle& source)
{
    return py::hasattr(source, "rows") && py::hasattr(source, "plain_formula");
}

// A non-empty list of Results (a list of (mz, intensity) pairs is one ion).
bool IsResultList(const py::object& source)
{
    // Only the first element is checked; an empty list falls through to the peaks branch and gives
    // one ion with no peaks.
    return py::isinstance<py::list>(source) && py::len(source) > 0 && IsResult(source.cast<py::list>()[0]);
}

// A Result's or HighResolutionResult's rows grouped into ions by label, in
// order of first row (fine peaks merged within the tolerance, which a match
// cannot tell apart), appended to ions.
void AppendIonsOfResult(const py::handle& result, std::size_t position, const MassTolerance& tolerance,
                        std::vector<Ion>& ions)
{
    const std::size_t first = ions.size();
    for (const py::handle row : result.attr("rows").cast<py::list>()) {
        const auto cells = row.cast<py::tuple>();
        const auto label = cells[0].cast<std::string>();
        // The search starts at first, so a label repeated by an earlier Result in the list stays a
        // separate ion. Rows ("A",100,80), ("B",120,50), ("A",101,20) give ion A with two peaks,
        // then B.
        auto found = std::find_if(ions.begin() + static_cast<std::ptrdiff_t>(first), ions.end(),
                                  [&label](const Ion& ion) { return ion.label == label; });
        if (found == ions.end())
            found = ions.insert(ions.end(), Ion{label, {}, position});
        // Cell 1 is taken as the m/z and cell 2 as the intensity.
        found->peaks.push_back({cells[1].cast<double>(), cells[2].cast<double>()});
    }
    // Only a mode whose str is exactly "fine" merges, and only the ions this call appended.
    if (py::hasattr(result, "mode") && py::str(result.attr("mode")).cast<std::string>() == "fine") {
        for (auto ion = ions.begin() + static_cast<std::ptrdiff_t>(first); ion != ions.end(); ++ion)
            ion->peaks = MergedWithin(std::move(ion->peaks), tolerance);
    }
}

// The ions of a Result, of a list of Results (result by result), or one ion
// "ion" of (mz, intensity) pairs; each by m/z, highest 100.
std::vector<Ion> IonsOf(const py::object& source, const MassTolerance& tolerance)
{
    std::vector<Ion> ions;
    if (IsResult(source)) {
        AppendIonsOfResult(source, 0, tolerance, ions);
    } else if (IsResultList(source)) {
        std::size_t position = 0;
        for (const py::handle result : source.cast<py::list>())
            AppendIonsOfResult(result, position++, tolerance, ions);
    } else {
        Ion ion{"ion", {}, 0};
        // Each element must be a two-item sequence; any other length raises ValueError.
        for (const py::handle pair : source) {
            const auto values = py::reinterpret_borrow<py::sequence>(pair);
            if (values.size() != 2)
                throw py::value_error("match: peaks are (mz, intensity) pairs");
            ion.peaks.push_back({values[0].cast<double>(), values[1].cast<double>()});
        }
        ions.push_back(std::move(ion));
    }
    // Scaling comes after any fine-peak merge, so merged peaks are scaled too.
    for (Ion& ion : ions)
        SortAndScaleTo100(ion.peaks);
    return ions;
}

// A string is parsed with its unit; anything else must convert to a float and is read as ppm, so 5
// means 5 ppm. NaN fails the first test and infinity the second.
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
    py::list scans;    // (ion, index, id, rt in seconds): the spectrum each ion was matched with (a sum: its
                       // first); None for an ion a best-scan search found nowhere
};

// Gives None for an unmatched peak instead of whatever number the match holds.
py::object OrNone(bool present, double value)
{
    return present ? py::object(py::float_(value)) : py::object(py::none());
}

// The spectra a match reads, and which one each ion takes.
struct IonSpectra {
    std::vector<SpectrumSticks> spectra;
    // Per ion, the index into spectra it is matched with, or empty when no spectrum was found.
    std::vector<std::optional<std::size_t>> ofIon;
};

// Each ion's best MS1 scan of the file at path (BestScansOf at its strongest peak).
IonSpectra BestScansOfIons(const py::object& path, const std::vector<Ion>& ions, const MassTolerance& tolerance)
{
    // Each ion is searched by one m/z, ApexMz of its peaks, in the same order as ions, so ofApex
    // lines up with ions.
    std::vector<double> apexes;
    apexes.reserve(ions.size());
    for (const Ion& ion : ions)
        apexes.push_back(ApexMz(ion.peaks));
    // os.fspath accepts a str or any os.PathLike, so pathlib paths work; conversion happens before
    // the GIL is released.
    const auto file = py::str(py::module_::import("os").attr("fspath")(path)).cast<std::string>();
    py::gil_scoped_release released;
    BestScans scans = BestScansOf(file, apexes, tolerance);
    return {std::move(scans.spectra), std::move(scans.ofApex)};
}

// One spectrum for every ion.
IonSpectra OneSpectrum(const py::object& spectrum, std::size_t ionCount)
{
    // Anything else, including a path passed without best_scan, raises TypeError.
    if (!py::isinstance<PySpectrum>(spectrum))
        throw py::type_error(
            "match: spectrum is a quorvel.Spectrum (from read_spectrum), or a path with best_scan=True");
    const auto& read = spectrum.cast<const PySpectrum&>();
    SpectrumInfo info;
    info.nativeId = read.id;
    // A summed spectrum reports its first index; an empty list falls back to 0.
    info.index = read.indices.empty() ? 0 : read.indices.front();
    // NaN stands for no retention time; MatchesOf turns it into None.
    info.retentionTime = read.rt ? *read.rt : std::numeric_limits<double>::quiet_NaN();
    // Every ion points to spectrum 0, the only one.
    return {{SpectrumSticks{std::move(info), read.Sticks()}}, std::vector<std::optional<std::size_t>>(ionCount, 0)};
}

// Ions [first, end) of a match, the ions of one Result, as Python values.
IonMatches MatchesOf(const std::vector<Ion>& ions, const std::vector<IonMatch>& matches, const IonSpectra& measured,
                     std::size_t first, std::size_t end)
{
    IonMatches out;
    for (std::size_t i = first; i < end; ++i) {
        for (const PeakMatch& p : matches[i].peaks) {
            out.rows.append(py::make_tuple(ions[i].label, p.theoreticalMz, p.theoreticalIntensity,
                                           OrNone(p.matched, p.measuredMz), OrNone(p.matched, p.scaledIntensity),
                                           OrNone(p.matched, p.errorPpm), OrNone(p.matched, p.intensityError),
                                           OrNone(p.matched, p.measuredIntensity)));
        }
        const IonSummary& s = matches[i].summary;
        out.ions.append(py::make_tuple(ions[i].label, s.considered, s.matched, s.meanAbsErrorPpm, s.maxAbsErrorPpm,
                                       s.cosine, s.score));
        // An ion without a spectrum gets None for index, id and rt.
        const std::optional<std::size_t> taken = measured.ofIon[i];
        const SpectrumSticks* sticks = taken ? &measured.spectra[*taken] : nullptr;
        const double rt = sticks ? sticks->info.retentionTime : std::numeric_limits<double>::quiet_NaN();
        out.scans.append(py::make_tuple(ions[i].label, sticks ? py::object(py::int_(sticks->info.index)) : py::none(),
                                        sticks ? py::object(py::str(sticks->info.nativeId)) : py::none(),
                                        OrNone(std::isfinite(rt), rt)));
    }
    // Overlaps are searched only within this range, so ions of different Results never overlap;
    // the pair indices come back relative to first and are shifted to find the labels.
    const auto from = static_cast<std::ptrdiff_t>(first);
    const auto to = static_cast<std::ptrdiff_t>(end);
    for (const IonOverlap& overlap :
         FindOverlapsBySpectrum({matches.begin() + from, matches.begin() + to},
                                {measured.ofIon.begin() + from, measured.ofIon.begin() + to}))
        out.overlaps.append(py::make_tuple(ions[first + overlap.first].label, ions[first + overlap.second].label,
                                           overlap.measuredPeaks.size()));
    return out;
}

// IonMatches for a Result or peaks; a list of them, one per Result, for a list of Results.
py::object Match(const py::object& source, const py::object& spectrum, const py::object& tolerance, bool bestScan)
{
    MatchOptions options;
    options.tolerance = ToleranceOf(tolerance);
    const std::vector<Ion> ions = IonsOf(source, options.tolerance);
    const IonSpectra measured =
        bestScan ? BestScansOfIons(spectrum, ions, options.tolerance) : OneSpectrum(spectrum, ions.size());
    // An ion without a spectrum is matched against this empty list, so matches stays aligned with
    // ions by index.
    const PeakList nothing;
    std::vector<IonMatch> matches;
    matches.reserve(ions.size());
    for (std::size_t i = 0; i < ions.size(); ++i) {
        const std::optional<std::size_t> taken = measured.ofIon[i];
        const PeakList& sticks = taken ? measured.spectra[*taken].peaks : nothing;
        // The floor is the weakest stick of the ion's own spectrum, or 0 when it has none.
        options.detectionFloor = taken ? SmallestIntensity(sticks) : 0;
        matches.push_back(MatchIon(ions[i].peaks, sticks, options));
    }
    // A single Result or a peak list gives one IonMatches over all ions.
    if (!IsResultList(source))
        return py::cast(MatchesOf(ions, matches, measured, 0, ions.size()));
    py::list each;
    std::size_t first = 0;
    // Each range runs to the first ion with another result index. Results with 2, 0 and 3 ions
    // give [0,2), [2,2) and [2,5); an empty Result yields an empty IonMatches.
    for (std::size_t result = 0; result < py::len(source); ++result) {
        std::size_t end = first;
        while (end < ions.size() && ions[end].result == result)
            ++end;
        each.append(py::cast(MatchesOf(ions, matches, measured, first, end)));
        first = end;
    }
    return each;
}

// result.match(spectrum, tolerance_ppm=5): quorvel.match(result, spectrum, tolerance=...).
py::object MatchMethod(const py::object& self, const py::object& spectrum, const py::object& tolerancePpm,
                       const py::object& tolerance, bool bestScan)
{
    // tolerance wins when given; both go through ToleranceOf, so tolerance_ppm may also be a
    // string.
    return Match(self, spectrum, tolerance.is_none() ? tolerancePpm : tolerance, bestScan);
}

// Builds one column per name by taking that position from every row tuple; only rows are exported.
// pandas is imported on each call, so it is needed only when to_pandas is used.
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
    // Any mode other than profile or centroid reads as "unknown".
    return mode == SpectrumMode::Profile ? "profile" : mode == SpectrumMode::Centroid ? "centroid" : "unknown";
}

} // namespace

void DefineSpectrumBinding(py::module_& m)
{
    // SpectrumReadError thrown in C++ reaches Python as this exception, a subclass of ValueError.
    py::register_exception<SpectrumReadError>(m, "SpectrumReadError", PyExc_ValueError).doc() =
        "A measured spectrum could not be read; the message names the file and the place: "
        "\"'run.mzML', line 178, spectrum 'scan=5': wrong base64: character '!' at 17\"";
    // Every attribute is read-only; len() gives the number of points.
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
        .def_readonly("scans", &IonMatches::scans)
        .def("to_pandas", &RowsFrame);
    // The default tolerance is the string "5ppm", parsed by ToleranceOf like any given string.
    m.def("match", &Match, py::arg("result_or_peaks"), py::arg("spectrum"), py::kw_only(),
          py::arg("tolerance") = py::str("5ppm"), py::arg("best_scan") = false,
          "match(result_or_peaks, spectrum, *, tolerance='5ppm', best_scan=False) -> IonMatches\n--\n\n"
          "Each ion of a Result (or one ion of (mz, intensity) pairs) matched with the spectrum's\n"
          "sticks (a profile is centroided) within tolerance ('5ppm', '0.01Da', '10mDa' or a\n"
          "number of ppm); scores as README \"Matching a measured spectrum\" states. With\n"
          "best_scan=True, spectrum is a file's path and each ion is matched with the MS1 spectrum\n"
          "where its strongest peak is highest (.scans says which). A list of Results gives a list\n"
          "of IonMatches, one per Result, from one reading of the file.");
    // Classes not yet defined on the module are skipped, so they get no match method.
    for (const char* name : {"Result", "HighResolutionResult"}) {
        if (!py::hasattr(m, name))
            continue;
        const py::object cls = m.attr(name);
        // is_method binds the Result as self, and sibling chains onto any existing match attribute
        // as an overload.
        cls.attr("match") = py::cpp_function(
            &MatchMethod, py::name("match"), py::is_method(cls), py::sibling(py::getattr(cls, "match", py::none())),
            py::arg("spectrum"), py::arg("tolerance_ppm") = 5.0, py::kw_only(), py::arg("tolerance") = py::none(),
            py::arg("best_scan") = false,
            "match(self, spectrum, tolerance_ppm=5, *, tolerance=None, best_scan=False) -> IonMatches\n--\n\n"
            "quorvel.match(self, spectrum): each ion's rows (a HighResolutionResult's centroids, or its\n"
            "fine peaks merged within the tolerance) matched with the spectrum within tolerance_ppm,\n"
            "or tolerance ('0.01Da', '10mDa', '5ppm') when given; best_scan as quorvel.match.");
    }
}

} // namespace quorvel::python
