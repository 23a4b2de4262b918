#include "python/calculation_options.h"

#include <string>

namespace py = pybind11;

namespace quorvel::python {

namespace {

// A charge box holds a text; an int is written as the box would show it.
std::string ChargeText(const py::handle& value)
{
    if (py::isinstance<py::str>(value))
        return value.cast<std::string>();
    if (py::isinstance<py::int_>(value) && !py::isinstance<py::bool_>(value))
        return std::to_string(value.cast<long long>());
    throw py::type_error("charge: an int or a text, or a pair of them");
}

void SetCharge(const py::object& charge, cli::CliOptions& options)
{
    if (py::isinstance<py::tuple>(charge) || py::isinstance<py::list>(charge)) {
        const py::sequence pair = charge;
        if (pair.size() != 2)
            throw py::value_error("charge: a pair (from, to)");
        options.chargeFrom = ChargeText(pair[0]);
        options.chargeTo = ChargeText(pair[1]);
    } else {
        options.chargeFrom = ChargeText(charge);
        options.chargeTo = options.chargeFrom;
    }
}

std::string LimitText(const py::object& limit)
{
    if (py::isinstance<py::str>(limit))
        return limit.cast<std::string>();
    if (py::isinstance<py::float_>(limit) || py::isinstance<py::int_>(limit))
        return py::repr(limit).cast<std::string>();
    throw py::type_error("limit: a float or a text");
}

std::string AdductList(const py::object& adducts)
{
    if (py::isinstance<py::str>(adducts))
        return adducts.cast<std::string>();
    std::string list;
    for (const py::handle item : adducts) {
        if (!list.empty())
            list += ",";
        list += item.cast<std::string>();
    }
    return list;
}

void Check(const std::string& error)
{
    if (!error.empty())
        throw py::value_error(error);
}

} // namespace

cli::CliOptions ToCliOptions(const KeywordOptions& keywords)
{
    cli::CliOptions options;
    options.positive = keywords.positive;
    Check(cli::SetAdductList(AdductList(keywords.adducts), options));
    options.otherFormula = keywords.other;
    SetCharge(keywords.charge, options);
    options.limit = LimitText(keywords.limit);
    options.dimer = keywords.dimer;
    options.trimer = keywords.trimer;
    options.electronMass = keywords.electronMass;
    options.strict = keywords.strict;
    Check(cli::CheckTextLengths(options));
    if (!keywords.sort.is_none())
        Check(cli::SetSortKey(keywords.sort.cast<std::string>(), options));
    return options;
}

} // namespace quorvel::python
