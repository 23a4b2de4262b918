/*
 * Defines the quorvel Python module: the calculate function, the Calculator and Result classes for
 * unit-mode runs, and FormulaError. The high-resolution, formula-search and spectrum bindings are
 * added from their own files. A call reads its formula and options, then either hands fine and
 * profile modes to RunHighResolutionCall or runs the unit calculation through RunReleased.
 * RunReleased drops the GIL, lets SignalObserver poll for Ctrl-C and interpreter exit, and applies
 * sorting and strict checks. The CalculationResult is wrapped in Result, which builds its rows and
 * arrays on first use, keeps them, and pickles through a versioned state tuple.
 */
#include "python/calculation_options.h"
#include "python/find_formulas.h"
#include "python/high_resolution_result.h"
#include "python/interpreter_exit.h"
#include "python/spectrum_binding.h"

#include "chem/adduct_table.h"
#include "chem/calculator.h"
#include "chem/column_sort.h"
#include "chem/report_text.h"
#include "chem/version.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace py = pybind11;
using namespace quorvel;
using namespace quorvel::python;

namespace {

// Raised as quorvel.FormulaError: a strict run met input the reader ignores.
class FormulaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Python runs signal handlers on its main thread only, so only a run there
// takes the GIL to look for them: a run on another thread never waits for
// the GIL inside the calculation, where the interpreter's exit could end it.
unsigned long g_mainThread = 0;

// Cancels a run when Python has a signal to handle (Ctrl-C) or is exiting.
// Signals are polled every 20 ms at most, on the main thread: the GIL is taken only then.
// A run on the main thread stopped by Ctrl-C leaves KeyboardInterrupt to raise.
class SignalObserver : public CalculationObserver {
public:
    // Returns true at once when a signal error is already held or the interpreter is exiting, so a
    // cancelled run stays cancelled. Runs on other threads never poll. On the main thread the GIL
    // is retaken at most every 20 ms: a check 5 ms after the last poll returns false without
    // touching Python.
    bool Cancelled(const RunProgress& /*progress*/) override
    {
        if (m_error != nullptr || InterpreterExiting())
            return true;
        if (!m_onMainThread)
            return false;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastPoll < kPollEvery)
            return false;
        m_lastPoll = now;
        // PyErr_CheckSignals runs the pending Python handlers while the GIL is held. An exception
        // they raise is moved into the members, and the GIL is released again before returning, so
        // the calculation goes on without it.
        PyEval_RestoreThread(m_state);
        if (PyErr_CheckSignals() != 0)
            PyErr_Fetch(&m_error, &m_value, &m_traceback);
        m_state = PyEval_SaveThread();
        return m_error != nullptr;
    }

    // The thread state the run released, to take the GIL back with.
    PyThreadState* m_state = nullptr;
    // The exception a signal handler raised, to raise once the run is over.
    PyObject* m_error = nullptr;
    // Together with m_error, these are the three references PyErr_Fetch hands over and
    // PyErr_Restore later takes back.
    PyObject* m_value = nullptr;
    PyObject* m_traceback = nullptr;

private:
    // Decided when the observer is built, which RunReleased does on the thread that runs the
    // calculation.
    bool m_onMainThread = PyThread_get_thread_ident() == g_mainThread;
    static constexpr std::chrono::milliseconds kPollEvery{20};
    // Starting from construction time means the first poll comes only after 20 ms of running.
    std::chrono::steady_clock::time_point m_lastPoll = std::chrono::steady_clock::now();
};

// Runs a request without the GIL, sorting the rows as asked; raises what a
// signal handler raised, or FormulaError for a strict run's unknown symbol.
// `lock` guards a calculator shared between threads, which keeps a copy of the
// result for Keep ions; without one the result is moved out of the calculator.
CalculationResult RunReleased(CCalculator& calculator, std::mutex* lock, const CallOptions& options)
{
    SignalObserver observer;
    CalculationResult result;
    // The GIL is released before the mutex is taken, so a thread waiting for a shared calculator
    // never holds the GIL while it waits.
    observer.m_state = PyEval_SaveThread();
    try {
        // The lock lives inside the try, so it is released before the GIL is taken back, whether
        // the run succeeds or throws.
        std::unique_lock<std::mutex> held;
        if (lock != nullptr)
            held = std::unique_lock<std::mutex>(*lock);
        calculator.Calculate(options.request, &observer);
        // The model's rows: a later Keep ions run merges into them in this order.
        if (options.sort.column >= 0)
            calculator.SortRows(options.sort.column, options.sort.ascending);
        result = lock != nullptr ? calculator.Result() : calculator.TakeResult();
    } catch (...) {
        // On an exception the GIL is retaken directly and the C++ exception is rethrown, for
        // pybind11 to turn into a Python one.
        PyEval_RestoreThread(observer.m_state);
        throw;
    }
    // Returns only with the GIL held. Once the interpreter is exiting it does not return at all.
    RestoreThreadUnlessExiting(observer.m_state);
    // A handler's exception, such as KeyboardInterrupt, is raised only once the GIL is back, and
    // the result of the stopped run is dropped.
    if (observer.m_error != nullptr) {
        PyErr_Restore(observer.m_error, observer.m_value, observer.m_traceback);
        throw py::error_already_set();
    }
    // Strict mode raises for the first unknown-symbol or unbalanced-bracket diagnostic in message
    // order. Other codes, such as bad_formula, stay as messages of the result.
    if (options.request.strict) {
        for (const Diagnostic& diagnostic : result.diagnostics) {
            if (diagnostic.code == DiagnosticCode::kUnknownSymbol ||
                diagnostic.code == DiagnosticCode::kUnbalancedBracket)
                throw FormulaError(diagnostic.text);
        }
    }
    return result;
}

// The Python name of a diagnostic code: kBadFormula -> "bad_formula".
const char* CodeName(DiagnosticCode code)
{
    switch (code) {
    case DiagnosticCode::kUnknownSymbol:
        return "unknown_symbol";
    case DiagnosticCode::kFormulaTooLong:
        return "formula_too_long";
    case DiagnosticCode::kBadFormula:
        return "bad_formula";
    case DiagnosticCode::kOutOfMemory:
        return "out_of_memory";
    case DiagnosticCode::kPatternTooLarge:
        return "pattern_too_large";
    case DiagnosticCode::kUnbalancedBracket:
        return "unbalanced_bracket";
    }
    // Reached only by a value outside the six named codes.
    return "unknown";
}

// FromState accepts diagnostic codes from 0 up to this value.
constexpr int kLastCode = static_cast<int>(DiagnosticCode::kUnbalancedBracket);

// A row's ion kind as to_pandas names it: kDimer -> "dimer"; kNone -> None.
py::object KindName(RowIon::Kind kind)
{
    switch (kind) {
    case RowIon::Kind::kAdduct:
        return py::str("adduct");
    case RowIon::Kind::kMolecule:
        return py::str("molecule");
    case RowIon::Kind::kDimer:
        return py::str("dimer");
    case RowIon::Kind::kTrimer:
        return py::str("trimer");
    case RowIon::Kind::kNone:
        break;
    }
    // kNone, and any value the switch does not list, gives None.
    return py::none();
}

// One run's result; the Python views of its rows are made on first use.
class Result {
public:
    explicit Result(CalculationResult data) : m_data(std::move(data)) {}

    const CalculationResult& Data() const { return m_data; }

    // [(adduct, mz, intensity, bar)], built once: [('C6H6+H', 79.054775, 100.0, '***...')].
    py::list Rows()
    {
        // Built on first access and kept in m_rows, so each later read returns the same list
        // object. A change made to that list is seen by later reads of rows and by to_pandas.
        if (!m_rows) {
            const CResultTable& table = m_data.rows;
            py::list rows(table.GetItemCount());
            for (int r = 0; r < table.GetItemCount(); ++r) {
                // Column 0 goes through Trimmed and column 3 is used as text. m/z and intensity
                // come from the table's numeric accessors, not from the text of columns 1 and 2.
                rows[r] = py::make_tuple(Trimmed(table.ItemText(r, 0)), table.Mz(r), table.Intensity(r),
                                         table.ItemText(r, 3));
            }
            m_rows = std::move(rows);
        }
        return m_rows;
    }

    // A read-only float64 array of a number column: Column(&CResultTable::Mz).
    py::array Column(py::object& cache, double (CResultTable::*value)(int) const)
    {
        // The first call fills cache with a read-only array, and later calls return that same
        // array. The flag is cleared only after mutable_data has been used to fill it.
        if (!cache) {
            const CResultTable& table = m_data.rows;
            py::array_t<double> values(table.GetItemCount());
            double* out = values.mutable_data();
            for (int r = 0; r < table.GetItemCount(); ++r)
                out[r] = (table.*value)(r);
            py::detail::array_proxy(values.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
            cache = std::move(values);
        }
        return cache;
    }

    py::array Mz() { return Column(m_mz, &CResultTable::Mz); }
    py::array Intensity() { return Column(m_intensity, &CResultTable::Intensity); }

    py::list Messages() const
    {
        py::list messages;
        for (const Diagnostic& diagnostic : m_data.diagnostics)
            messages.append(py::make_tuple(diagnostic.caption, diagnostic.text));
        return messages;
    }

    py::list Diagnostics() const
    {
        py::list diagnostics;
        for (const Diagnostic& diagnostic : m_data.diagnostics)
            diagnostics.append(py::make_tuple(CodeName(diagnostic.code), diagnostic.caption, diagnostic.text));
        return diagnostics;
    }

    // Builds the DataFrame from a dict of equal-length columns: the four row columns first, then
    // four taken from each row's ion.
    py::object ToPandas()
    {
        const CResultTable& table = m_data.rows;
        py::list ion;
        py::list adductName;
        py::list charge;
        py::list pass;
        for (int r = 0; r < table.GetItemCount(); ++r) {
            const RowIon& row = table.Ion(r);
            ion.append(KindName(row.kind));
            // adduct_name is a kAdducts name only for adduct rows whose index lies in 0 to
            // kAdductCount - 1. Every other row, molecule, dimer and trimer rows included, gets
            // None.
            const bool named = row.kind == RowIon::Kind::kAdduct && row.adduct >= 0 && row.adduct < kAdductCount;
            adductName.append(named ? py::object(py::str(kAdducts[row.adduct].name)) : py::object(py::none()));
            charge.append(row.charge);
            pass.append(row.pass);
        }
        py::list bars;
        py::list adducts;
        // adduct and bar come from the cached rows, so they match rows exactly, including the
        // trimmed adduct text.
        for (const py::handle row : Rows()) {
            adducts.append(row[py::int_(0)]);
            bars.append(row[py::int_(3)]);
        }
        py::dict columns;
        columns["adduct"] = adducts;
        // Copies of the cached read-only arrays, so the DataFrame owns columns it can write to.
        columns["mz"] = Mz().attr("copy")();
        columns["intensity"] = Intensity().attr("copy")();
        columns["bar"] = bars;
        columns["ion"] = ion;
        columns["adduct_name"] = adductName;
        columns["charge"] = charge;
        columns["pass"] = pass;
        // pandas is imported only here, so the module loads without it and to_pandas alone raises
        // ImportError when it is absent.
        return py::module_::import("pandas").attr("DataFrame")(columns);
    }

    // Everything the result holds, as plain Python values.
    py::tuple State() const
    {
        const CResultTable& table = m_data.rows;
        py::list rows;
        for (int r = 0; r < table.GetItemCount(); ++r) {
            const RowIon& ion = table.Ion(r);
            // All four text cells of each row are kept, plus the row ion's fields as ints, so
            // FromState can rebuild the table without recalculating.
            rows.append(py::make_tuple(table.ItemText(r, 0), table.ItemText(r, 1), table.ItemText(r, 2),
                                       table.ItemText(r, 3), static_cast<int>(ion.kind), ion.adduct, ion.charge,
                                       ion.pass));
        }
        py::list diagnostics;
        for (const Diagnostic& diagnostic : m_data.diagnostics)
            diagnostics.append(py::make_tuple(static_cast<int>(diagnostic.code), diagnostic.caption, diagnostic.text));
        // Ten items in the order FromState reads them: version, the two formulas, rows, model
        // lines, list lines, ignored, diagnostics, cancelled and the isotope table name.
        return py::make_tuple(kStateVersion, m_data.typedFormula, m_data.plainFormula, rows, m_data.modelLines,
                              m_data.listLines, m_data.ignored, diagnostics, m_data.cancelled,
                              IsotopeTableName(m_data.isotopes));
    }

    static Result FromState(const py::tuple& state)
    {
        // Version 1 states (nine items) were all of the classic table.
        const bool first = state.size() == 9 && state[0].cast<int>() == 1;
        // Only a nine-item state with version 1, or a ten-item state with kStateVersion, passes;
        // anything else raises ValueError.
        if (!first && (state.size() != 10 || state[0].cast<int>() != kStateVersion))
            throw py::value_error("Result: not a state this version wrote");
        CalculationResult data;
        data.typedFormula = state[1].cast<std::string>();
        data.plainFormula = state[2].cast<std::string>();
        for (const py::handle item : state[3].cast<py::list>()) {
            const auto row = item.cast<py::tuple>();
            const int kind = row[4].cast<int>();
            if (kind < 0 || kind > static_cast<int>(RowIon::Kind::kTrimer))
                throw py::value_error("Result: a row's ion kind is out of range");
            std::vector<CResultTable::Row> cells(1);
            // The first kColumnCount entries of a row are read as strings, and entries 4 to 7
            // become its ion, following the layout State writes.
            for (int c = 0; c < CResultTable::kColumnCount; ++c)
                cells[0][c] = row[c].cast<std::string>();
            data.rows.AppendRows(std::move(cells), RowIon{static_cast<RowIon::Kind>(kind), row[5].cast<int>(),
                                                          row[6].cast<int>(), row[7].cast<int>()});
        }
        data.modelLines = state[4].cast<std::vector<std::string>>();
        data.listLines = state[5].cast<std::vector<std::string>>();
        data.ignored = state[6].cast<std::vector<std::string>>();
        for (const py::handle item : state[7].cast<py::list>()) {
            const auto diagnostic = item.cast<py::tuple>();
            const int code = diagnostic[0].cast<int>();
            if (code < 0 || code > kLastCode)
                throw py::value_error("Result: a diagnostic code is out of range");
            data.diagnostics.push_back({static_cast<DiagnosticCode>(code), diagnostic[1].cast<std::string>(),
                                        diagnostic[2].cast<std::string>()});
        }
        data.cancelled = state[8].cast<bool>();
        // A version 1 state sets no table, so data keeps the one a new CalculationResult has.
        if (!first) {
            // The table is stored by name, not as an int; a name ReadIsotopeTable does not know
            // raises ValueError.
            const std::optional<IsotopeTable> table = ReadIsotopeTable(state[9].cast<std::string>());
            if (!table)
                throw py::value_error("Result: the isotope table is neither classic nor current");
            data.isotopes = *table;
        }
        return Result(std::move(data));
    }

private:
    // Result's own state version, separate from the 1 HighResolutionResult writes.
    static constexpr int kStateVersion = 2;

    CalculationResult m_data;
    py::object m_rows;
    py::object m_mz;
    py::object m_intensity;
};

// Keeps one model between calls, so a Keep ions run merges into the last one.
class Calculator {
public:
    // Passes its mutex, so calls on one Calculator from several threads run one at a time, each
    // getting a copy of the result while the model keeps its own.
    Result Calculate(const CallOptions& options) { return Result(RunReleased(m_calculator, &m_mutex, options)); }

private:
    std::mutex m_mutex;
    CCalculator m_calculator;
};

// The formula of a call: one positional str, or the keyword.
std::string Formula(const char* function, const py::args& args, py::kwargs& keywords)
{
    py::object formula;
    // Exactly one of a single positional argument and the formula keyword is accepted. Both,
    // neither or extra positionals raise TypeError. The keyword is deleted from the dict so that
    // ReadOptions sees only options.
    if (args.size() == 1 && !keywords.contains("formula")) {
        formula = args[0];
    } else if (args.empty() && keywords.contains("formula")) {
        formula = keywords["formula"];
        PyDict_DelItemString(keywords.ptr(), "formula");
    } else {
        throw py::type_error(std::string(function) + "() takes the formula as its one positional argument, and " +
                             "options as keywords");
    }
    // Checked as str before the cast, so any other object is refused with its type named in the
    // message.
    if (!PyUnicode_Check(formula.ptr()))
        throw py::type_error(std::string(function) + "(): formula: expected a str, got " +
                             Py_TYPE(formula.ptr())->tp_name);
    return formula.cast<std::string>();
}

py::object CalculateOnce(const py::args& args, py::kwargs keywords)
{
    const std::string formula = Formula("calculate", args, keywords);
    CallOptions options = ReadOptions("calculate", keywords, false);
    options.request.formula = formula;
    // Fine and profile modes skip the thread's calculator and run through RunHighResolutionCall.
    if (options.mode != PatternMode::kUnit)
        return RunHighResolutionCall(options);
    // Each thread keeps a calculator, so a call does not build a model; a
    // call made while one runs (from a signal handler) gets its own.
    thread_local CCalculator calculator;
    thread_local bool busy = false;
    // busy is true only while this thread's calculator runs. A call that arrives then, from a
    // Python signal handler run during a poll, gets a fresh calculator, so the thread's own is
    // never entered twice.
    if (busy) {
        CCalculator own;
        return py::cast(Result(RunReleased(own, nullptr, options)));
    }
    busy = true;
    try {
        Result result(RunReleased(calculator, nullptr, options));
        busy = false;
        return py::cast(std::move(result));
    } catch (...) {
        // busy is reset on both paths, so a call that raised does not leave every later call on
        // this thread using a fresh calculator.
        busy = false;
        throw;
    }
}

const char* kModuleDoc = R"(Isotope patterns of the ions of molecular formulas, as quorvel-cli computes them.

Each call is one calculation run, as if the formula were typed into the dialog
and Calculate pressed; the options are those of quorvel-cli.

>>> import quorvel
>>> r = quorvel.calculate("C6H6", adducts=["H+"])
>>> r.rows[0]
('C6H6+H', 79.054775, 100.0, '************************************************************')

The calculation releases the GIL, so threads calculate in parallel; Ctrl-C
stops a long one with KeyboardInterrupt.
)";

const char* kCalculateDoc = R"(

One calculation run, exactly as quorvel-cli runs it with the same options:
positive (--positive; None: the polarity of the adducts, negative without any),
adducts (--adducts: names from H+, NH4+, Na+, K+, Other, -H, Cl-, as a list or
"H+,Na+"), other (--other), charge (--charge: an int or text, or a (from, to)
pair of them, read as the dialog reads its boxes), limit (--limit: a float or a
number as text), dimer, trimer, electron_mass (--electron-mass), sort (--sort:
"mz", "intensity", "adduct" or "pattern", with ":desc" for descending), strict
(--strict: a symbol the reader would ignore raises FormulaError).

A value of the wrong type raises TypeError, a wrong value ValueError, both
naming the option. Positive adducts with positive=False (or negative ones with
True), or positive and negative adducts together, raise ValueError. -H takes one
H off per charge, so with -H a charge range below 1 raises ValueError rather
than giving no rows. Formula errors are messages of the result.

mode="fine" or "profile" (--mode) returns a HighResolutionResult instead: each
ion's fine structure (coverage, default 0.999, or threshold: every peak of at
least that share of the ion's highest) or the profile an instrument of
resolving power `resolution` at m/z `resolution_mz` records (instrument
"orbitrap", "fticr" or "tof") with its centroids, and their sum as "total".
isotopes is "classic" or "current" (None: current for these modes, classic for
unit, whose rows are then those of the table chosen); electron_mass None means
on for these modes, off for unit.

>>> quorvel.calculate("C6H6Xx", strict=True)
Traceback (most recent call last):
quorvel.FormulaError: Unknown symbol Xx

>>> quorvel.calculate("C6H6", adducts=["-H"], charge=(1, 2)).rows[0][:2]
('C6H6-2H', 38.01565)
)";

const char* kCalculatorDoc = R"(A calculator that keeps its model between calls, for Keep ions runs.

calculate(formula, *, keep=False, **options) takes the options of
quorvel.calculate; keep=True merges the new ions into the result of the
previous call, as quorvel-cli --keep does for every formula after the first.

>>> c = quorvel.Calculator()
>>> _ = c.calculate("C6H6", positive=True)
>>> c.calculate("C6D6", positive=True, keep=True).rows[0][0]
'C6H6+'
)";

// The result's numbers, rows and messages as read-only properties.
void DefineResultData(py::class_<Result>& result)
{
    // rows, mz and intensity return cached objects; the other properties are built on each read.
    result
        .def_property_readonly("rows", &Result::Rows,
                               "rows -> list[tuple[str, float, float, str]]\n\n"
                               "Rows (adduct, mz, intensity, bar), one list made once: r.rows[0][1] -> 79.054775")
        .def_property_readonly("mz", &Result::Mz,
                               "mz -> numpy.ndarray\n\nThe m/z of the rows, read-only float64: r.mz[0] -> 79.054775")
        .def_property_readonly("intensity", &Result::Intensity,
                               "intensity -> numpy.ndarray\n\n"
                               "The intensities of the rows, read-only float64: r.intensity.max() -> 100.0")
        .def_property_readonly("messages", &Result::Messages,
                               "messages -> list[tuple[str, str]]\n\n"
                               "Messages (caption, text) in the order shown: [('Formula Error', 'Bad Formula')]")
        .def_property_readonly("diagnostics", &Result::Diagnostics,
                               "diagnostics -> list[tuple[str, str, str]]\n\n"
                               "The messages with their codes: [('bad_formula', 'Formula Error', 'Bad Formula')]")
        .def_property_readonly(
            "formula", [](const Result& r) { return r.Data().typedFormula; },
            "formula -> str\n\nThe formula as typed: 'C6H5CH3'")
        .def_property_readonly(
            "plain_formula", [](const Result& r) { return r.Data().plainFormula; },
            "plain_formula -> str\n\nThe plain formula of the run: 'C6H5CH3' -> 'C7H8'")
        .def_property_readonly(
            "isotopes", [](const Result& r) { return IsotopeTableName(r.Data().isotopes); },
            "isotopes -> str\n\nThe isotope table of the rows: 'classic' (the default) or 'current'")
        .def_property_readonly(
            "cancelled", [](const Result& r) { return r.Data().cancelled; },
            "cancelled -> bool\n\nTrue when the run was stopped before its end");
}

// The texts the command line writes, and the DataFrame.
void DefineResultTexts(py::class_<Result>& result)
{
    result
        .def(
            "report_text",
            [](const Result& r) {
                const auto& d = r.Data();
                // Like the other texts, built from the stored lines and rows without a new run,
                // and returned as bytes, not str.
                return py::bytes(ReportText(d.listLines, d.plainFormula, d.rows, d.isotopes));
            },
            "report_text() -> bytes\n\n"
            "The bytes Save As writes (quorvel-cli --format report): r.report_text().splitlines()[0]")
        .def(
            "model_text", [](const Result& r) { return py::bytes(ModelText(r.Data().modelLines)); },
            "model_text() -> bytes\n\n"
            "The model text Copy puts on the clipboard (--format model): b'Quorvel Model for :C6H6\\n...'")
        .def(
            "tsv_text",
            [](const Result& r, bool header) {
                const auto& d = r.Data();
                return py::bytes(TsvText(d.typedFormula, d.plainFormula, d.rows, header, d.isotopes));
            },
            py::arg("header") = false,
            "tsv_text(header=False) -> bytes\n\n"
            "The run's lines of quorvel-cli --format tsv: r.tsv_text(header=True).split(b'\\n')[0] -> "
            "b'formula\\tplain\\tadduct\\tmz\\tintensity'")
        .def("to_pandas", &Result::ToPandas,
             "to_pandas() -> pandas.DataFrame\n\n"
             "The rows as a DataFrame: columns adduct, mz, intensity, bar as in rows, and each row's ion:\n"
             "ion ('adduct', 'molecule', 'dimer' or 'trimer'), adduct_name ('H+'; None but for adducts),\n"
             "charge and pass (the run's passes counted from 0): r.to_pandas().mz.max()");
}

// Pickling through the result's state, and its repr.
void DefineResultState(py::class_<Result>& result)
{
    // This constructor is what the __reduce__ below makes pickle call: Result(state).
    result
        .def(py::init(&Result::FromState), py::arg("state"),
             "__init__(self, state: tuple)\n\nA result back from the state __reduce__ gives, for pickle")
        // __reduce__ rather than py::pickle: pickle protocols 0 and 1 rebuild
        // through object.__new__, which a pybind11 class aborts on.
        .def(
            "__reduce__",
            [](const Result& r) { return py::make_tuple(py::type::of<Result>(), py::make_tuple(r.State())); },
            "__reduce__() -> tuple\n\nFor pickle: pickle.loads(pickle.dumps(r)).rows == r.rows")
        .def("__repr__", [](const Result& r) {
            // Counts rows and messages from the stored data only.
            return "<quorvel.Result " + r.Data().typedFormula + ": " + std::to_string(r.Data().rows.GetItemCount()) +
                   " rows, " + std::to_string(r.Data().diagnostics.size()) + " messages>";
        });
}

void DefineCalculator(py::module_& m)
{
    py::class_<Calculator>(m, "Calculator", kCalculatorDoc)
        .def(py::init<>(), "__init__(self)\n\nA calculator with a fresh model: quorvel.Calculator()")
        .def(
            "calculate",
            [](Calculator& c, const py::args& args, py::kwargs keywords) {
                // Same flow as CalculateOnce, but on this object's calculator and mutex. Fine and
                // profile modes still bypass the model.
                const std::string formula = Formula("calculate", args, keywords);
                CallOptions options = ReadOptions("calculate", keywords, true);
                options.request.formula = formula;
                if (options.mode != PatternMode::kUnit)
                    return RunHighResolutionCall(options);
                return py::cast(c.Calculate(options));
            },
            (SignatureText("calculate", true) + "\n--\n" +
             "\n\nOne run on this calculator's model, with the options of quorvel.calculate; keep=True\n"
             "merges into the previous result (Keep ions): c.calculate('C6D6', positive=True, keep=True)")
                .c_str());
}

} // namespace

PYBIND11_MODULE(quorvel, m)
{
    m.doc() = kModuleDoc;
    m.attr("__version__") = quorvel::ProjectVersion();
    // In Python FormulaError derives from ValueError, so except ValueError also catches it.
    py::register_exception<FormulaError>(m, "FormulaError", PyExc_ValueError).doc() =
        "A strict calculation met a symbol the formula reader would ignore: "
        "quorvel.calculate('C6H6Xx', strict=True) raises FormulaError('Unknown symbol Xx')";

    // Read once at import, from threading, for SignalObserver to compare against
    // PyThread_get_thread_ident.
    g_mainThread = py::module_::import("threading").attr("main_thread")().attr("ident").cast<unsigned long>();
    // Runs before the interpreter ends daemon threads.
    InstallExitGuard();

    // The options object turns pybind11's generated signatures off for the rest of module
    // creation. calculate and Calculator.calculate give their own through SignatureText, ending in
    // the "\n--\n" line that CPython reads as a text signature.
    py::options signatures;
    signatures.disable_function_signatures();

    py::class_<Result> result(m, "Result", R"(The result of one run.

rows: list of (adduct, mz, intensity, bar) in list order, e.g.
      ('C6H6+H', 79.054775, 100.0, '*****...'); mz, intensity: the numbers as
      NumPy arrays; messages: list of (caption, text), e.g. ('Formula Error',
      'Bad Formula'); diagnostics: (code, caption, text), e.g. ('bad_formula',
      'Formula Error', 'Bad Formula'); formula: as typed; plain_formula: the
      expanded formula (C6H5CH3 -> C7H8). Results pickle.)");
    DefineResultData(result);
    DefineResultTexts(result);
    DefineResultState(result);

    m.def("calculate", &CalculateOnce, (SignatureText("calculate", false) + "\n--\n" + kCalculateDoc).c_str());
    DefineCalculator(m);
    DefineHighResolutionResult(m);
    DefineFindFormulas(m);
    DefineSpectrumBinding(m);
}
