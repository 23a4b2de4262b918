#include "python/calculation_options.h"
#include "python/result_snapshot.h"

#include "cli/batch.h"
#include "cli/recording_model.h"

#include "chem/number_text.h"
#include "chem/report_text.h"
#include "chem/version.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace py = pybind11;
using namespace quorvel;
using namespace quorvel::python;
using quorvel::cli::Trimmed;

namespace {

// Raised as quorvel.FormulaError: a strict run met input the reader ignores.
class FormulaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The first "Unknown symbol ..." message of a strict run that failed, if any.
void ThrowStrictFailure(const cli::CliOptions& options, const CModel& model, const std::vector<cli::Message>& messages)
{
    if (!options.strict || model.m_arrIgnored.empty())
        return;
    for (const auto& message : messages) {
        if (message.text.rfind("Unknown symbol ", 0) == 0)
            throw FormulaError(message.text);
    }
}

class Result {
public:
    explicit Result(ResultSnapshot snapshot) : m_data(std::move(snapshot)) {}

    py::list Rows() const
    {
        py::list rows;
        const CResultTable& table = m_data.rows;
        for (int r = 0; r < table.GetItemCount(); ++r) {
            rows.append(
                py::make_tuple(Trimmed(table.ItemText(r, 0)), table.Mz(r), table.Intensity(r), table.ItemText(r, 3)));
        }
        return rows;
    }

    py::list Messages() const
    {
        py::list messages;
        for (const auto& message : m_data.messages)
            messages.append(py::make_tuple(message.caption, message.text));
        return messages;
    }

    const ResultSnapshot& Data() const { return m_data; }

private:
    ResultSnapshot m_data;
};

// Keeps one model between calls, so a Keep ions run merges into the last one.
class Calculator {
public:
    Result Calculate(const std::string& formula, bool keep, const KeywordOptions& keywords)
    {
        const cli::CliOptions options = ToCliOptions(keywords);
        const py::gil_scoped_release released;
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_model.m_messages.clear();
        cli::ApplyOptions(options, m_model);
        cli::CalculateFormula(m_model, options, formula, keep);
        ThrowStrictFailure(options, m_model, m_model.m_messages);
        return Result(CopySnapshot(m_model, m_model.m_messages));
    }

private:
    std::mutex m_mutex;
    cli::CRecordingModel m_model;
};

Result CalculateOnce(const std::string& formula, const KeywordOptions& keywords)
{
    const cli::CliOptions options = ToCliOptions(keywords);
    const py::gil_scoped_release released;
    auto model = std::make_unique<cli::CRecordingModel>();
    cli::ApplyOptions(options, *model);
    cli::CalculateFormula(*model, options, formula, false);
    ThrowStrictFailure(options, *model, model->m_messages);
    return Result(TakeSnapshot(*model, model->m_messages));
}

KeywordOptions Keywords(bool positive, py::object adducts, std::string other, py::object charge, py::object limit,
                        bool dimer, bool trimer, bool electronMass, py::object sort, bool strict)
{
    return {positive,         std::move(adducts),
            std::move(other), std::move(charge),
            std::move(limit), dimer,
            trimer,           electronMass,
            std::move(sort),  strict};
}

const char* kModuleDoc = R"(Isotope patterns of the ions of molecular formulas, as quorvel-cli computes them.

Each call is one calculation run, as if the formula were typed into the dialog
and Calculate pressed; the options are those of quorvel-cli.

>>> import quorvel
>>> r = quorvel.calculate("C6H6", positive=True, adducts=["H+"])
>>> r.rows[0]
('C6H6+H', 79.054775, 100.0, '************************************************************')

The calculation releases the GIL, so threads calculate in parallel.
)";

const char* kCalculateDoc = R"(calculate(formula, *, positive=False, adducts=(), other="D", charge=(1, 1),
          limit="0.000001", dimer=False, trimer=False, electron_mass=False, sort=None,
          strict=False) -> Result

One calculation run, exactly as quorvel-cli runs it with the same options:
positive (--positive), adducts (--adducts: names from H+, NH4+, Na+, K+, Other,
-H, Cl-), other (--other), charge (--charge: an int or text, or a (from, to)
pair of them, read as the dialog reads its boxes), limit (--limit: a float or
the text), dimer, trimer, electron_mass (--electron-mass), sort (--sort: "mz",
"intensity", "adduct" or "pattern", with ":desc" for descending), strict
(--strict: a symbol the reader would ignore raises FormulaError).
A bad option value raises ValueError; formula errors are messages of the result.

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

} // namespace

PYBIND11_MODULE(quorvel, m)
{
    m.doc() = kModuleDoc;
    m.attr("__version__") = quorvel::ProjectVersion();
    py::register_exception<FormulaError>(m, "FormulaError", PyExc_ValueError).doc() =
        "A strict calculation met a symbol the formula reader would ignore: "
        "quorvel.calculate('C6H6Xx', strict=True) raises FormulaError('Unknown symbol Xx')";

    py::class_<Result>(m, "Result", R"(The result of one run.

rows: list of (adduct, mz, intensity, bar) in list order, e.g.
      ('C6H6+H', 79.054775, 100.0, '*****...'); messages: list of (caption, text),
      e.g. ('Formula Error', 'Bad Formula'); formula: as typed; plain_formula:
      the expanded formula (C6H5CH3 -> C7H8).)")
        .def_property_readonly("rows", &Result::Rows, "Rows (adduct, mz, intensity, bar): r.rows[0][1] -> 79.054775")
        .def_property_readonly("messages", &Result::Messages,
                               "Messages (caption, text) in the order shown: [('Formula Error', 'Bad Formula')]")
        .def_property_readonly(
            "formula", [](const Result& r) { return r.Data().typedFormula; }, "The formula as typed: 'C6H5CH3'")
        .def_property_readonly(
            "plain_formula", [](const Result& r) { return r.Data().plainFormula; },
            "The plain formula of the run: 'C6H5CH3' -> 'C7H8'")
        .def(
            "report_text",
            [](const Result& r) {
                const auto& d = r.Data();
                return py::bytes(ReportText(d.listBoxLines, d.plainFormula, d.rows));
            },
            "The bytes Save As writes (quorvel-cli --format report): r.report_text().splitlines()[0]")
        .def(
            "model_text", [](const Result& r) { return py::bytes(ModelText(r.Data().modelLines)); },
            "The model text Copy puts on the clipboard (--format model): b'Quorvel Model for :C6H6\\n...'")
        .def(
            "tsv_text", [](const Result& r, bool header) { return py::bytes(TsvText(r.Data(), header)); },
            py::arg("header") = false,
            "The run's lines of quorvel-cli --format tsv: r.tsv_text(header=True).split(b'\\n')[0] -> "
            "b'formula\\tplain\\tadduct\\tmz\\tintensity'")
        .def(
            "to_pandas",
            [](const Result& r) {
                const py::object frame = py::module_::import("pandas").attr("DataFrame");
                return frame(r.Rows(), py::arg("columns") = py::make_tuple("adduct", "mz", "intensity", "bar"));
            },
            "The rows as a pandas DataFrame with columns adduct, mz, intensity, bar: r.to_pandas().mz.max()")
        .def("__repr__", [](const Result& r) {
            return "<quorvel.Result " + r.Data().typedFormula + ": " + std::to_string(r.Data().rows.GetItemCount()) +
                   " rows, " + std::to_string(r.Data().messages.size()) + " messages>";
        });

    m.def(
        "calculate",
        [](const std::string& formula, bool positive, py::object adducts, std::string other, py::object charge,
           py::object limit, bool dimer, bool trimer, bool electronMass, py::object sort, bool strict) {
            return CalculateOnce(formula,
                                 Keywords(positive, std::move(adducts), std::move(other), std::move(charge),
                                          std::move(limit), dimer, trimer, electronMass, std::move(sort), strict));
        },
        kCalculateDoc, py::arg("formula"), py::kw_only(), py::arg("positive") = false, py::arg("adducts") = py::tuple(),
        py::arg("other") = "D", py::arg("charge") = py::make_tuple(1, 1), py::arg("limit") = "0.000001",
        py::arg("dimer") = false, py::arg("trimer") = false, py::arg("electron_mass") = false,
        py::arg("sort") = py::none(), py::arg("strict") = false);

    py::class_<Calculator>(m, "Calculator", kCalculatorDoc)
        .def(py::init<>(), "A calculator with a fresh model: quorvel.Calculator()")
        .def(
            "calculate",
            [](Calculator& c, const std::string& formula, bool keep, bool positive, py::object adducts,
               std::string other, py::object charge, py::object limit, bool dimer, bool trimer, bool electronMass,
               py::object sort, bool strict) {
                return c.Calculate(formula, keep,
                                   Keywords(positive, std::move(adducts), std::move(other), std::move(charge),
                                            std::move(limit), dimer, trimer, electronMass, std::move(sort), strict));
            },
            "One run on this calculator's model; keep=True merges into the previous result (Keep ions):\n"
            "c.calculate('C6D6', positive=True, keep=True)",
            py::arg("formula"), py::kw_only(), py::arg("keep") = false, py::arg("positive") = false,
            py::arg("adducts") = py::tuple(), py::arg("other") = "D", py::arg("charge") = py::make_tuple(1, 1),
            py::arg("limit") = "0.000001", py::arg("dimer") = false, py::arg("trimer") = false,
            py::arg("electron_mass") = false, py::arg("sort") = py::none(), py::arg("strict") = false);
}
