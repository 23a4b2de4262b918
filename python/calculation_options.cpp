/*
 * Turns the keyword arguments of a Python calculate call into a CallOptions. A table pairs each
 * keyword with its default, written as Python source, and with a setter that type-checks one
 * value, writes it into the options, and raises TypeError or ValueError naming the keyword.
 * ReadOptions starts from a copy of the options the defaults build. It then runs each given
 * keyword's setter in the caller's order, settles the run's polarity, and checks the charge
 * against atom-removing adducts. Last, it applies the pattern mode's defaults and refuses keywords
 * that mode does not read. SignatureText writes the signature from the same table, so the
 * signature and the accepted keywords come from one list.
 */
#include "python/calculation_options.h"

#include "chem/adduct_table.h"
#include "chem/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string_view>

namespace py = pybind11;

namespace quorvel::python {

namespace {

// The dialog's boxes hold at most this many characters.
constexpr std::size_t kMaxChargeText = 3;
constexpr std::size_t kMaxLimitText = 28;

// The Python type's own name, as the error messages show it: "float" for 1.5, "NoneType" for None.
std::string TypeName(const py::handle& value)
{
    return Py_TYPE(value.ptr())->tp_name;
}

// Always throws, so a caller's code after a failed type check is never reached.
[[noreturn]] void WrongType(const char* name, const char* wanted, const py::handle& value)
{
    throw py::type_error(std::string(name) + ": expected " + wanted + ", got " + TypeName(value));
}

bool IsInt(const py::handle& value)
{
    // In Python, bool is a subclass of int, so True would pass PyLong_Check alone; it is refused
    // here, which makes charge=True a type error rather than a charge of 1.
    return PyLong_Check(value.ptr()) && !PyBool_Check(value.ptr());
}

bool Flag(const char* name, const py::handle& value)
{
    // Only a real bool passes, so 1 and 0 are refused. Comparing with the True singleton is
    // enough, because it is the only true bool.
    if (!PyBool_Check(value.ptr()))
        WrongType(name, "a bool", value);
    return value.ptr() == Py_True;
}

std::string Text(const char* name, const py::handle& value)
{
    if (!PyUnicode_Check(value.ptr()))
        WrongType(name, "a str", value);
    return value.cast<std::string>();
}

void SetPositive(const py::handle& value, CallOptions& options)
{
    // None stays None and means "the adducts' polarity"; anything else must be a bool. The object
    // itself is stored for ResolvePolarity to read.
    if (!value.is_none())
        Flag("positive", value);
    options.positive = py::reinterpret_borrow<py::object>(value);
}

void SelectAdduct(const std::string& name, CallOptions& options)
{
    const AdductInfo* adduct = FindAdduct(name);
    // An unknown name raises with the full list of names. A name given twice sets the same flag
    // again, so it counts once.
    if (adduct == nullptr)
        throw py::value_error("adducts: unknown adduct \"" + name + "\" (choose from " + AdductNames(", ") + ")");
    options.request.adducts[adduct->id] = true;
}

// A text is the command line's list: "H+,Na+".
void SetAdducts(const py::handle& value, CallOptions& options)
{
    // The earlier selection is cleared first, so this keyword replaces the adducts rather than
    // adding to them.
    options.request.adducts = {};
    if (PyUnicode_Check(value.ptr())) {
        // The text is split on commas only: "H+,Na+" selects H+ and Na+, and a text with no comma
        // selects one adduct.
        std::stringstream list(value.cast<std::string>());
        std::string name;
        while (std::getline(list, name, ','))
            SelectAdduct(name, options);
        return;
    }
    // Any iterable of str is accepted, such as ["H+", "Na+"] or a tuple. A str was taken above, so
    // it is never iterated character by character. The default "()" evaluates to an empty tuple
    // and selects nothing.
    if (!py::isinstance<py::iterable>(value))
        WrongType("adducts", "names such as [\"H+\", \"Na+\"]", value);
    for (const py::handle item : value) {
        if (!PyUnicode_Check(item.ptr()))
            WrongType("adducts", "adduct names as str, such as [\"H+\"]", item);
        SelectAdduct(item.cast<std::string>(), options);
    }
}

void SetOther(const py::handle& value, CallOptions& options)
{
    options.request.other = Text("other", value);
}

// An int is written as the box would show it.
std::string ChargeText(const py::handle& value)
{
    std::string text;
    if (PyUnicode_Check(value.ptr()))
        text = value.cast<std::string>();
    else if (IsInt(value))
        text = std::to_string(value.cast<long long>());
    else
        WrongType("charge", "an int or a str, or a (from, to) pair of them", value);
    // A str is kept as written, and an int is written in decimal. Both face the same length cap:
    // -12 gives "-12" and passes, while 1000 gives "1000" and fails.
    if (text.size() > kMaxChargeText)
        throw py::value_error("charge: a charge text holds at most 3 characters, got \"" + text + "\"");
    return text;
}

void SetCharge(const py::handle& value, CallOptions& options)
{
    // A tuple or list must hold exactly two items, from and to. Any other value is one charge used
    // for both ends: charge=2 sets both to "2", and the default "(1, 1)" sets both to "1".
    if (PyTuple_Check(value.ptr()) || PyList_Check(value.ptr())) {
        const auto pair = py::reinterpret_borrow<py::sequence>(value);
        if (pair.size() != 2)
            throw py::value_error("charge: a (from, to) pair, got " + std::to_string(pair.size()) + " items");
        options.request.chargeFrom = ChargeText(pair[0]);
        options.request.chargeTo = ChargeText(pair[1]);
        return;
    }
    options.request.chargeFrom = ChargeText(value);
    options.request.chargeTo = options.request.chargeFrom;
}

// A text must read as a number; a float is written as repr writes it.
void SetLimit(const py::handle& value, CallOptions& options)
{
    std::string text;
    // strtod skips leading spaces and the loop skips trailing ones. So " 0.01 " passes, while
    // "0.01x", "" and "inf" fail. The text is stored as the caller wrote it, spaces included.
    if (PyUnicode_Check(value.ptr())) {
        text = value.cast<std::string>();
        const char* begin = text.c_str();
        char* end = nullptr;
        const double number = std::strtod(begin, &end);
        while (*end == ' ')
            ++end;
        if (end == begin || *end != '\0' || !std::isfinite(number))
            throw py::value_error("limit: expected a number such as \"0.01\", got \"" + text + "\"");
    } else if (PyFloat_Check(value.ptr()) || IsInt(value)) {
        if (!std::isfinite(value.cast<double>()))
            throw py::value_error("limit: expected a finite number");
        // ints and floats are written by repr: 1e-06 becomes "1e-06" and 5 becomes "5". The
        // 28-character cap then applies to that text.
        text = py::repr(value).cast<std::string>();
    } else {
        WrongType("limit", "a float or a str", value);
    }
    if (text.size() > kMaxLimitText)
        throw py::value_error("limit: the intensity limit holds at most 28 characters");
    options.request.limit = std::move(text);
}

void SetDimer(const py::handle& value, CallOptions& options)
{
    options.request.dimer = Flag("dimer", value);
}

void SetTrimer(const py::handle& value, CallOptions& options)
{
    options.request.trimer = Flag("trimer", value);
}

void SetElectronMass(const py::handle& value, CallOptions& options)
{
    if (!value.is_none())
        Flag("electron_mass", value);
    options.electronMass = py::reinterpret_borrow<py::object>(value);
}

void SetMode(const py::handle& value, CallOptions& options)
{
    const std::string word = Text("mode", value);
    const std::optional<PatternMode> mode = ReadPatternMode(word);
    if (!mode)
        throw py::value_error("mode: choose 'unit', 'fine' or 'profile'; got \"" + word + "\"");
    options.mode = *mode;
}

// A positive finite int or float.
double Positive(const char* name, const py::handle& value)
{
    if (!PyFloat_Check(value.ptr()) && !IsInt(value))
        WrongType(name, "an int or a float", value);
    const double number = value.cast<double>();
    // Written as !(number > 0.0) so that NaN fails too, since every comparison with NaN is false.
    // Zero and negative numbers also fail.
    if (!(number > 0.0) || !std::isfinite(number))
        throw py::value_error(std::string(name) + ": expected a positive number, got " +
                              py::repr(value).cast<std::string>());
    return number;
}

void SetResolution(const py::handle& value, CallOptions& options)
{
    options.highResolution.resolution.resolvingPower = Positive("resolution", value);
}

void SetResolutionMz(const py::handle& value, CallOptions& options)
{
    options.highResolution.resolution.referenceMz = Positive("resolution_mz", value);
}

void SetInstrument(const py::handle& value, CallOptions& options)
{
    const std::string word = Text("instrument", value);
    const std::optional<Analyzer> analyzer = ReadAnalyzer(word);
    if (!analyzer)
        throw py::value_error("instrument: choose 'orbitrap', 'fticr' or 'tof'; got \"" + word + "\"");
    options.highResolution.resolution.analyzer = *analyzer;
}

void SetCoverage(const py::handle& value, CallOptions& options)
{
    const double coverage = Positive("coverage", value);
    // Positive already rules out 0 and below, so coverage ends up strictly between 0 and 1: 0.999
    // passes, 1 fails.
    if (!(coverage < 1.0))
        throw py::value_error("coverage: a probability between 0 and 1, such as 0.999");
    options.highResolution.coverage = coverage;
}

void SetThreshold(const py::handle& value, CallOptions& options)
{
    // None leaves relativeThreshold as the defaults set it.
    if (value.is_none())
        return;
    const double threshold = Positive("threshold", value);
    // The threshold must lie in (0, 1]: 1 passes, 1.5 fails.
    if (!(threshold <= 1.0))
        throw py::value_error("threshold: a share of the ion's highest peak, above 0 and at most 1, such as 1e-4");
    options.highResolution.relativeThreshold = threshold;
}

void SetIsotopes(const py::handle& value, CallOptions& options)
{
    // The str is only checked here, and the Python object is stored. ResolveMode reads the table
    // again once the mode is known, because the default table depends on the mode.
    if (!value.is_none() && !ReadIsotopeTable(Text("isotopes", value)))
        throw py::value_error("isotopes: choose 'classic' or 'current'; got \"" + value.cast<std::string>() + "\"");
    options.isotopes = py::reinterpret_borrow<py::object>(value);
}

// KEY[:desc], KEY one of the column names in column order.
void SetSort(const py::handle& value, CallOptions& options)
{
    // None restores a default RowSort. ResolveMode counts a sort as asked only when its column is
    // 0 or more.
    if (value.is_none()) {
        options.sort = {};
        return;
    }
    const std::string key = Text("sort", value);
    const std::optional<ColumnSort> sort = ReadSortKey(key);
    if (!sort)
        throw py::value_error("sort: choose adduct, mz, intensity or pattern, with :desc for descending; got \"" + key +
                              "\"");
    options.sort = *sort;
}

void SetStrict(const py::handle& value, CallOptions& options)
{
    options.request.strict = Flag("strict", value);
}

void SetKeep(const py::handle& value, CallOptions& options)
{
    options.request.keepIons = Flag("keep", value);
}

// Kept in signature order, since SignatureText walks it. Every default must be source that its own
// setter accepts, because DefaultOptions evaluates and applies each one. keep is the only
// calculatorOnly entry.
const std::vector<KeywordOption> kKeywords = {
    {"keep", "False", "bool", SetKeep, true},
    {"positive", "None", "bool | None", SetPositive, false},
    {"adducts", "()", "str | Iterable[str]", SetAdducts, false},
    {"other", "'D'", "str", SetOther, false},
    {"charge", "(1, 1)", "int | str | tuple[int | str, int | str] | list[int | str]", SetCharge, false},
    {"limit", "'0.000001'", "float | str", SetLimit, false},
    {"dimer", "False", "bool", SetDimer, false},
    {"trimer", "False", "bool", SetTrimer, false},
    {"electron_mass", "None", "bool | None", SetElectronMass, false},
    {"sort", "None", "str | None", SetSort, false},
    {"strict", "False", "bool", SetStrict, false},
    {"mode", "'unit'", "str", SetMode, false},
    {"resolution", "100000", "float", SetResolution, false},
    {"resolution_mz", "200", "float", SetResolutionMz, false},
    {"instrument", "'orbitrap'", "str", SetInstrument, false},
    {"coverage", "0.999", "float", SetCoverage, false},
    {"threshold", "None", "float | None", SetThreshold, false},
    {"isotopes", "None", "str | None", SetIsotopes, false},
};

// The mode's defaults where a keyword was None, and the keywords the mode
// does not read refused, as the command line refuses them.
void ResolveMode(const py::kwargs& keywords, CallOptions& options)
{
    // None lets the mode decide the electron mass. In unit mode None gives off, in fine or profile
    // mode None gives on, and an explicit bool wins in every mode.
    const bool electronMassGiven = !options.electronMass.is_none();
    const bool electronMass = electronMassGiven && options.electronMass.ptr() == Py_True;
    std::optional<IsotopeTable> table;
    if (!options.isotopes.is_none())
        table = ReadIsotopeTable(options.isotopes.cast<std::string>());
    // "Given" means present in the call, not changed from the default. So resolution=100000 in
    // unit mode, or threshold=None there, is still refused.
    const auto given = [&keywords](const char* name) { return keywords.contains(name); };
    if (options.mode == PatternMode::kUnit) {
        for (const char* name : {"resolution", "resolution_mz", "instrument", "coverage", "threshold"}) {
            if (given(name))
                throw py::value_error(std::string(name) + ": only mode='fine' or 'profile' reads it");
        }
        // Unit mode uses the classic table unless isotopes names one.
        options.request.isotopes = table.value_or(IsotopeTable::kClassic);
        options.request.electronMass = electronMass;
        return;
    }
    // keep and sort are judged by their values, so keep=False passes in fine mode. limit is judged
    // by presence, so any limit there raises.
    if (options.request.keepIons)
        throw py::value_error("keep: Keep ions merges unit-resolution rows; not with mode='fine' or 'profile'");
    if (options.sort.column >= 0)
        throw py::value_error("sort: sorts unit-resolution rows; not with mode='fine' or 'profile'");
    if (given("limit"))
        throw py::value_error("limit: prunes the unit-resolution pattern; not with mode='fine' or 'profile'");
    if (options.mode == PatternMode::kFine) {
        for (const char* name : {"resolution", "resolution_mz", "instrument"}) {
            if (given(name))
                throw py::value_error(std::string(name) + ": only mode='profile' reads it");
        }
        // threshold=None next to coverage is allowed, because None asks for no threshold.
        if (given("coverage") && given("threshold") && !keywords["threshold"].is_none())
            throw py::value_error("threshold: give coverage or threshold, not both");
    } else {
        for (const char* name : {"coverage", "threshold"}) {
            if (given(name))
                throw py::value_error(std::string(name) +
                                      ": only mode='fine' reads it (a profile keeps its own error bound)");
        }
    }
    options.highResolution.mode = options.mode;
    // Fine and profile modes take their default table from DefaultIsotopes, and count the electron
    // mass unless electron_mass=False was given.
    options.highResolution.isotopes = table.value_or(DefaultIsotopes(options.mode));
    options.highResolution.electronMass = electronMassGiven ? electronMass : true;
}

// The options every keyword's default makes, built once.
const CallOptions& DefaultOptions()
{
    // Built on the first call, which must hold the GIL because it evaluates Python source. For
    // example, "(1, 1)" becomes a tuple that SetCharge turns into "1" and "1". Polarity and mode
    // are not settled here; ReadOptions settles them per call.
    static const CallOptions* defaults = [] {
        auto* options = new CallOptions; // kept for the interpreter's life: it holds a Python object
        for (const KeywordOption& keyword : kKeywords)
            keyword.set(py::eval(keyword.defaultSource), *options);
        return options;
    }();
    return *defaults;
}

// The run's polarity: as asked, or the adducts'. Every adduct must have it.
void ResolvePolarity(CallOptions& options)
{
    bool anyPositive = false;
    bool anyNegative = false;
    // Notes which polarities the selected adducts have. With none selected, both stay false.
    for (const AdductInfo& adduct : kAdducts) {
        if (options.request.adducts[adduct.id])
            (adduct.polarity == AdductPolarity::kPositive ? anyPositive : anyNegative) = true;
    }
    bool positive = false;
    // An explicit positive wins over the adducts. Without it, a mix of polarities raises;
    // otherwise the adducts decide, and a run with no adduct selected comes out negative.
    if (!options.positive.is_none())
        positive = options.positive.ptr() == Py_True;
    else if (anyPositive && anyNegative)
        throw py::value_error("adducts: positive (" + AdductNames(", ", AdductPolarity::kPositive) +
                              ") and negative (" + AdductNames(", ", AdductPolarity::kNegative) +
                              ") adducts cannot be mixed in one run");
    else
        positive = anyPositive;
    const AdductPolarity polarity = positive ? AdductPolarity::kPositive : AdductPolarity::kNegative;
    // Every selected adduct must match the run's polarity, so positive=True with a negative adduct
    // selected raises here.
    for (const AdductInfo& adduct : kAdducts) {
        if (options.request.adducts[adduct.id] && adduct.polarity != polarity)
            throw py::value_error(std::string("adducts: ") + adduct.name + " is not an adduct of a " +
                                  (positive ? "positive" : "negative") +
                                  " run (positive=" + (positive ? "True" : "False") + ")");
    }
    options.request.positive = positive;
}

// An adduct that takes atoms off makes no pass below charge 1: a range below
// it would give no rows and no message.
void CheckRemovalCharge(const CallOptions& options)
{
    // Both charge texts are read as ints and the higher one is taken, so the order of the pair
    // does not matter. For example, charge=(0, -1) gives 0, and then any selected removal adduct
    // raises.
    const int highest = std::max(AtoI(options.request.chargeFrom), AtoI(options.request.chargeTo));
    for (const AdductInfo& adduct : kAdducts) {
        if (options.request.adducts[adduct.id] && adduct.form == AdductForm::kRemoved && highest < 1)
            throw py::value_error(std::string("charge: ") + adduct.name +
                                  " takes one atom off per charge, so it needs a charge of 1 or more; got " +
                                  std::to_string(highest));
    }
}

} // namespace

const std::vector<KeywordOption>& KeywordOptions()
{
    return kKeywords;
}

std::string SignatureText(const std::string& name, bool calculator)
{
    // SignatureText("calculate", false) gives "calculate(formula, *, positive=None, adducts=(),
    // ...)". With calculator true, keep is included and the text starts "calculate($self, formula,
    // *, keep=False, ...".
    std::string text = name + (calculator ? "($self, formula, *" : "(formula, *");
    for (const KeywordOption& keyword : kKeywords) {
        if (!keyword.calculatorOnly || calculator)
            text += std::string(", ") + keyword.name + "=" + keyword.defaultSource;
    }
    return text + ")";
}

CallOptions ReadOptions(const char* function, const py::kwargs& keywords, bool calculator)
{
    // Each call works on its own copy of the shared defaults, so no setter ever changes them.
    CallOptions options = DefaultOptions();
    for (const auto& [key, value] : keywords) {
        const std::string name = key.cast<std::string>();
        // To the module-level function a calculatorOnly keyword looks unknown, so passing keep
        // there raises the same TypeError as a misspelled name.
        const auto found = std::find_if(kKeywords.begin(), kKeywords.end(), [&](const KeywordOption& keyword) {
            return name == keyword.name && (!keyword.calculatorOnly || calculator);
        });
        if (found == kKeywords.end())
            throw py::type_error(std::string(function) + "() got an unexpected keyword argument '" + name + "'");
        // Keywords are applied in dict order, and each setter replaces its field. The first setter
        // that throws ends the call.
        found->set(value, options);
    }
    // Polarity is settled after every adduct has been read. ResolveMode runs last because it needs
    // the final keep, sort and isotopes values.
    ResolvePolarity(options);
    CheckRemovalCharge(options);
    ResolveMode(keywords, options);
    return options;
}

} // namespace quorvel::python
