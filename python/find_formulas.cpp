/*
 * Binds find_formulas to Python. Each argument is type- and value-checked into a FinderRequest,
 * and the optional spectrum's sticks are read while the GIL is held. SearchReleased then runs the
 * formula search, plus the pattern ranking when sticks are given, with the GIL released, polling
 * for Ctrl-C on the main thread. The result comes back as a FormulaCandidates object, whose Python
 * properties build tuples from the finder's candidates on each access. to_pandas lays out the same
 * tuples as columns. Finder errors become ValueError prefixed with the argument's or the
 * function's name.
 */
#include "python/find_formulas.h"

#include "chem/adduct_table.h"
#include "chem/element_ranges.h"
#include "chem/finder_error.h"
#include "chem/finder_target.h"
#include "chem/formula_finder.h"
#include "python/interpreter_exit.h"
#include "scoring/candidate_ranking.h"
#include "spectra/peak_list.h"

#include <pybind11/stl.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace py = pybind11;

namespace quorvel::python {

namespace {

[[noreturn]] void WrongType(const char* name, const char* wanted, const py::handle& value)
{
    // The message names the argument, what was wanted and the Python type that came: "mz: expected
    // a float, got str".
    throw py::type_error(std::string(name) + ": expected " + wanted + ", got " + Py_TYPE(value.ptr())->tp_name);
}

bool IsInt(const py::handle& value)
{
    // bool is refused because it subclasses int, so charge=True is a type error.
    return PyLong_Check(value.ptr()) && !PyBool_Check(value.ptr());
}

double Number(const char* name, const py::handle& value)
{
    // An int is accepted even though the message asks for a float, and it is converted: 195
    // becomes 195.0.
    if (!IsInt(value) && !PyFloat_Check(value.ptr()))
        WrongType(name, "a float", value);
    return value.cast<double>();
}

int Whole(const char* name, const py::handle& value)
{
    if (!IsInt(value))
        WrongType(name, "an int", value);
    const long long number = value.cast<long long>();
    // Python ints are unbounded, so the value is read as long long and checked against int's
    // range: charge=2**40 raises ValueError showing the number.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw py::value_error(std::string(name) + ": " + std::to_string(number) + " is out of range");
    return static_cast<int>(number);
}

std::string Text(const char* name, const py::handle& value)
{
    if (!PyUnicode_Check(value.ptr()))
        WrongType(name, "a str", value);
    return value.cast<std::string>();
}

// What one search found, as Python sees it; with a spectrum ranked by score.
struct FormulaCandidates {
    FinderResult result;
    // When scored is set, Candidates and ToPandas add score and cosine. Without a spectrum,
    // dropped stays 0.
    bool scored = false;
    std::size_t dropped = 0; // by the pattern filter
};

// A quorvel.Spectrum's sticks, as the matching reads them: a profile centroided.
spectra::PeakList SticksOf(const py::handle& spectrum)
{
    // By its type's name: importing the module here could wait on the import lock of a thread.
    const py::handle type = reinterpret_cast<PyObject*>(Py_TYPE(spectrum.ptr()));
    // Only a type named Spectrum in module quorvel passes. Any other object, even one with mz and
    // intensity, is a TypeError.
    if (py::str(type.attr("__name__")).cast<std::string>() != "Spectrum" ||
        py::str(type.attr("__module__")).cast<std::string>() != "quorvel")
        WrongType("spectrum", "a quorvel.Spectrum (from read_spectrum)", spectrum);
    const auto mz = spectrum.attr("mz").cast<std::vector<double>>();
    const auto intensity = spectrum.attr("intensity").cast<std::vector<double>>();
    // A profile is centroided into sticks. Any other mode's points are taken as sticks and only
    // sorted.
    return spectrum.attr("mode").cast<std::string>() == "profile" ? spectra::CentroidProfile(mz, intensity)
                                                                  : spectra::SortedPeaks(mz, intensity);
}

// The pattern filter in percentage points: None, or a number from 0 up.
std::optional<double> PatternFilter(const py::handle& value)
{
    if (value.is_none())
        return std::nullopt;
    const double points = Number("pattern_filter", value);
    // Written as !(points >= 0) so that NaN fails as well. Zero is allowed.
    if (!(points >= 0) || !std::isfinite(points))
        throw py::value_error("pattern_filter: percentage points from 0 up, not " +
                              py::repr(value).cast<std::string>());
    return points;
}

// A str of comma-separated keys, or a list of keys: "senior,rdbe", ["senior", "rdbe"].
RuleSet Rules(const py::handle& value)
{
    std::string keys;
    if (PyUnicode_Check(value.ptr())) {
        keys = value.cast<std::string>();
    } else if (PyList_Check(value.ptr()) || PyTuple_Check(value.ptr())) {
        // Each list or tuple item must be a str, and the items are joined with commas: ["senior",
        // "rdbe"] becomes "senior,rdbe". An empty list asks for no rules and is written "none".
        for (const py::handle item : value)
            keys += (keys.empty() ? "" : ",") + Text("rules", item);
        if (keys.empty())
            keys = "none";
    } else {
        WrongType("rules", "a str or a list of rule keys", value);
    }
    try {
        // ParseRuleKeys decides which keys are valid. Its message is kept, behind "rules: ".
        return ParseRuleKeys(keys);
    } catch (const FinderError& e) {
        throw py::value_error(std::string("rules: ") + e.what());
    }
}

// The adduct: None for the polarity's default, "none" for the molecular ion.
std::string Adduct(const py::handle& value, int charge)
{
    // None gives H+ for a positive charge and -H for a negative one. "none" gives an empty name,
    // which asks for the molecular ion.
    if (value.is_none())
        return charge < 0 ? "-H" : "H+";
    std::string name = Text("adduct", value);
    if (name == "none")
        return {};
    if (FindAdduct(name) == nullptr)
        throw py::value_error("adduct: unknown adduct \"" + name + "\" (choose from " + AdductNames(", ") +
                              ", or \"none\")");
    return name;
}

// The tolerance checked as --tolerance and the finder's field check it, with
// their message after the argument's name: tolerance_ppm=0 -> "tolerance_ppm:
// tolerance must be a number above 0 ppm, not 0". Needs request.mz.
void ReadTolerance(const py::handle& ppm, const py::handle& mda, FinderRequest& request)
{
    // A tolerance_mda that is not None replaces tolerance_ppm, even though ppm defaults to 5. The
    // error names whichever argument was used.
    const bool inMda = !mda.is_none();
    const char* name = inMda ? "tolerance_mda" : "tolerance_ppm";
    request.tolerance = Number(name, inMda ? mda : ppm);
    request.toleranceUnit = inMda ? ToleranceUnit::kMilliDalton : ToleranceUnit::kPpm;
    try {
        CheckTolerance(request);
    } catch (const FinderError& e) {
        throw py::value_error(std::string(name) + ": " + e.what());
    }
}

FinderRequest ReadRequest(const py::handle& mz, const py::handle& charge, const py::handle& adduct,
                          const py::handle& ppm, const py::handle& mda, const py::handle& elements,
                          const py::handle& rules, const py::handle& maxCandidates)
{
    FinderRequest request;
    // mz is set before ReadTolerance, which needs it. NaN fails the > 0 test.
    request.mz = Number("mz", mz);
    if (!(request.mz > 0))
        throw py::value_error("mz: must be above 0, not " + py::repr(mz).cast<std::string>());
    request.charge = Whole("charge", charge);
    // Charge 0 has no polarity, and both signs are capped by kMaxFinderCharge.
    if (request.charge == 0 || request.charge > kMaxFinderCharge || request.charge < -kMaxFinderCharge)
        throw py::value_error("charge: must be 1 to 999 or -1 to -999 (its sign is the polarity), not " +
                              std::to_string(request.charge));
    // The adduct is read after the charge, because its default follows the charge's sign.
    request.adduct = Adduct(adduct, request.charge);
    ReadTolerance(ppm, mda, request);
    request.elements = Text("elements", elements);
    try {
        // The ranges are parsed only to raise early with an "elements: " prefix; the request keeps
        // the text.
        ParseElementRanges(request.elements);
    } catch (const FinderError& e) {
        throw py::value_error(std::string("elements: ") + e.what());
    }
    request.rules.enabled = Rules(rules);
    request.maxCandidates = Whole("max_candidates", maxCandidates);
    if (request.maxCandidates < 1)
        throw py::value_error("max_candidates: at least 1, not " + std::to_string(request.maxCandidates));
    try {
        // Runs after every field is set, since it reads the whole request.
        ResolveTarget(request);
    } catch (const FinderError& e) {
        throw py::value_error(std::string("find_formulas: ") + e.what());
    }
    return request;
}

// Searches, and with sticks ranks, without the GIL; a search on the main
// thread takes it back every 20 ms to let Python run its signal handlers, and
// ends when one raises (Ctrl-C). Every run ends once the interpreter exits.
FormulaCandidates SearchReleased(const FinderRequest& request, const std::optional<spectra::PeakList>& sticks,
                                 std::optional<double> patternFilter)
{
    // Checked before the GIL is released, because it imports threading and calls into Python. Only
    // the main thread polls, since only it runs signal handlers.
    const bool onMainThread =
        PyThread_get_thread_ident() ==
        py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
    // From here until the restore, no Python call is made except inside the lambda, which takes
    // the GIL back first.
    PyThreadState* state = PyEval_SaveThread();
    bool interrupted = false;
    auto lastPoll = std::chrono::steady_clock::now();
    // The finder and the ranking call this and stop when it returns true. state is captured by
    // reference, so the thread state saved after each poll is the one restored at the end.
    const std::function<bool()> cancelled = [&] {
        if (interrupted || InterpreterExiting())
            return true;
        if (!onMainThread)
            return false;
        const auto now = std::chrono::steady_clock::now();
        // Polls at most once per 20 ms. Between polls it returns false without touching Python.
        if (now - lastPoll < std::chrono::milliseconds(20))
            return false;
        lastPoll = now;
        PyEval_RestoreThread(state);
        // PyErr_CheckSignals runs the handlers. A Ctrl-C leaves KeyboardInterrupt pending and
        // returns nonzero, and from then on every call returns true at once.
        interrupted = PyErr_CheckSignals() != 0;
        state = PyEval_SaveThread();
        return interrupted;
    };
    FormulaCandidates found;
    try {
        found.result = FindFormulas(request, cancelled);
        // Ranking is skipped after an interrupt. The candidates are moved into the ranking and
        // replaced by its output, which holds fewer when the filter drops some.
        if (sticks && !interrupted) {
            PatternRanking ranking;
            ranking.tolerance = MatchToleranceOf(request);
            ranking.maxDeviation = patternFilter;
            RankedCandidates ranked =
                RankByPattern(request, std::move(found.result.candidates), *sticks, ranking, cancelled);
            found.result.candidates = std::move(ranked.candidates);
            found.scored = true;
            found.dropped = ranked.dropped;
            if (ranked.cancelled)
                found.result.stop = SearchStop::kCancelled;
        }
    } catch (const FinderError& e) {
        // The GIL is taken back before rethrowing, so the exception leaves with the GIL held.
        RestoreThreadUnlessExiting(state);
        throw py::value_error(std::string("find_formulas: ") + e.what());
    } catch (...) {
        RestoreThreadUnlessExiting(state);
        throw;
    }
    RestoreThreadUnlessExiting(state);
    // error_already_set picks up the KeyboardInterrupt that PyErr_CheckSignals left pending.
    if (interrupted)
        throw py::error_already_set();
    return found;
}

py::list Candidates(const FormulaCandidates& found)
{
    py::list list;
    // Each row looks like ('C8H10N4O2', 194.08, 195.09, 0.0, 0.0, 6.0, ('counts', ...)). Its rule
    // keys follow kFormulaRules order and list only the bits set in passed.
    for (const FormulaCandidate& c : found.result.candidates) {
        py::list rules;
        for (const FormulaRuleInfo& info : kFormulaRules) {
            if ((c.passed & RuleBit(info.rule)) != 0)
                rules.append(info.key);
        }
        py::tuple row =
            py::make_tuple(c.formula, c.neutralMass, c.mz, c.errorPpm, c.errorMilliDalton, c.rdbe, py::tuple(rules));
        if (found.scored)
            row =
                py::reinterpret_steal<py::tuple>(PySequence_Concat(row.ptr(), py::make_tuple(c.score, c.cosine).ptr()));
        list.append(row);
    }
    return list;
}

const char* StopName(SearchStop stop)
{
    switch (stop) {
    case SearchStop::kComplete:
        return "complete";
    case SearchStop::kCandidateLimit:
        return "candidate_limit";
    case SearchStop::kExaminedLimit:
        return "examined_limit";
    case SearchStop::kCancelled:
        return "cancelled";
    }
    // Reached only by a value outside the listed cases.
    return "complete";
}

py::object ToPandas(const FormulaCandidates& found)
{
    py::dict columns;
    const char* names[] = {"formula", "neutral_mass", "mz",    "error_ppm", "error_mda",
                           "rdbe",    "rules",        "score", "cosine"};
    // Columns follow names; with count 7, score and cosine are left out.
    const std::size_t count = found.scored ? 9 : 7;
    for (std::size_t i = 0; i < count; ++i)
        columns[names[i]] = py::list();
    for (const py::handle row : Candidates(found)) {
        const auto tuple = py::reinterpret_borrow<py::tuple>(row);
        for (std::size_t i = 0; i < count; ++i)
            py::list(columns[names[i]]).append(i == 6 ? py::str(",").attr("join")(tuple[i]) : tuple[i]);
    }
    // pandas is imported only when to_pandas is called.
    return py::module_::import("pandas").attr("DataFrame")(columns);
}

// The first line states the signature and its defaults, so it must agree with the py::arg defaults
// below.
const char* kFindDoc =
    R"(find_formulas(mz, *, charge=1, adduct=None, tolerance_ppm=5, tolerance_mda=None, elements="C H N O P S", rules="all", max_candidates=10000, spectrum=None, pattern_filter=None, isotopes="current")
--

The neutral formulas M whose ion lies within the tolerance of the measured
m/z, as quorvel-cli --find lists them: charge (its sign is the polarity),
adduct (H+, NH4+, Na+, K+, -H, Cl-, or "none" for the molecular ion; None: H+,
or -H when negative), tolerance_ppm, or tolerance_mda when given, element
ranges ("C0-100 H0-200 N0-10"), rules (a comma list or a list of rule keys:
counts, senior, rdbe, rdbe-integer, nitrogen, ratios; "all" or "none") and the
most candidates listed. With a spectrum (read_spectrum) each candidate's
ion pattern is matched with it and the candidates, gaining score and cosine,
are ranked by score; pattern_filter (percentage points) then drops those whose
M+1 or M+2, in % of M, differ more from the measured; the patterns are those of
the isotopes table ("current", or "classic"). The search releases the GIL; Ctrl-C stops it with
KeyboardInterrupt. A value of the wrong type raises TypeError, a wrong value
ValueError, both naming the argument.

>>> quorvel.find_formulas(195.087652, tolerance_ppm=3).candidates[0][0]
'C8H10N4O2')";

} // namespace

void DefineFindFormulas(py::module_& m)
{
    // Each property reads the stored result when accessed, and candidates builds a new list on
    // every access.
    py::class_<FormulaCandidates>(m, "FormulaCandidates", R"(What find_formulas found.

candidates: list of (formula, neutral_mass, mz, error_ppm, error_mda, rdbe,
rules) by absolute ppm error, e.g. ('C8H10N4O2', 194.0803756, 195.0876520, 0.0,
0.0, 6.0, ('counts', ...)); with a spectrum also score and cosine, ranked by
score; dropped: how many the pattern filter dropped; truncated: True when a limit cut the list; stop:
'complete', 'candidate_limit', 'examined_limit' or 'cancelled'.)")
        .def_property_readonly("candidates", &Candidates, "candidates -> list[tuple]\n\nThe candidates, best first")
        .def_property_readonly(
            "truncated", [](const FormulaCandidates& f) { return f.result.Truncated(); },
            "truncated -> bool\n\nTrue when more candidates may exist than the list holds")
        .def_property_readonly(
            "stop", [](const FormulaCandidates& f) { return StopName(f.result.stop); },
            "stop -> str\n\nWhy the search ended: 'complete', 'candidate_limit', ...")
        .def_property_readonly(
            "dropped", [](const FormulaCandidates& f) { return f.dropped; },
            "dropped -> int\n\nCandidates the pattern filter dropped")
        .def_property_readonly(
            "neutral_mass", [](const FormulaCandidates& f) { return f.result.neutralMass; },
            "neutral_mass -> float\n\nM of the measured m/z: 194.080376 for caffeine's [M+H]+")
        .def("to_pandas", &ToPandas,
             "to_pandas() -> pandas.DataFrame\n\nColumns formula, neutral_mass, mz, error_ppm, error_mda, rdbe, "
             "rules (a comma list); with a spectrum score and cosine")
        .def("__len__", [](const FormulaCandidates& f) { return f.result.candidates.size(); })
        .def("__repr__", [](const FormulaCandidates& f) {
            // For example "<quorvel.FormulaCandidates 12 candidates, truncated>".
            return "<quorvel.FormulaCandidates " + std::to_string(f.result.candidates.size()) + " candidates" +
                   (f.result.Truncated() ? ", truncated>" : ">");
        });
    m.def(
        "find_formulas",
        [](const py::object& mz, const py::object& charge, const py::object& adduct, const py::object& ppm,
           const py::object& mda, const py::object& elements, const py::object& rules, const py::object& maxCandidates,
           const py::object& spectrum, const py::object& patternFilter, const std::string& isotopes) {
            // Checks run in this order: the request's arguments, then isotopes, then spectrum,
            // then pattern_filter. The first failure raises.
            FinderRequest request = ReadRequest(mz, charge, adduct, ppm, mda, elements, rules, maxCandidates);
            const std::optional<IsotopeTable> table = ReadIsotopeTable(isotopes);
            if (!table)
                throw py::value_error("isotopes: choose 'classic' or 'current'; got \"" + isotopes + "\"");
            request.isotopes = *table;
            std::optional<spectra::PeakList> sticks;
            // The sticks are read here, while the GIL is still held, because SticksOf reads Python
            // attributes.
            if (!spectrum.is_none())
                sticks = SticksOf(spectrum);
            const std::optional<double> points = PatternFilter(patternFilter);
            // A filter with no spectrum is refused rather than ignored.
            if (points && !sticks)
                throw py::value_error("pattern_filter: compares with a spectrum: give spectrum=");
            return SearchReleased(request, sticks, points);
        },
        py::arg("mz"), py::kw_only(), py::arg("charge") = 1, py::arg("adduct") = py::none(),
        py::arg("tolerance_ppm") = 5, py::arg("tolerance_mda") = py::none(), py::arg("elements") = "C H N O P S",
        py::arg("rules") = "all", py::arg("max_candidates") = kDefaultMaxCandidates, py::arg("spectrum") = py::none(),
        py::arg("pattern_filter") = py::none(), py::arg("isotopes") = "current", kFindDoc);
}

} // namespace quorvel::python
