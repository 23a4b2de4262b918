#pragma once

#include "chem/adduct_table.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::cli {

enum class OutputFormat { Report, Model, Tsv, Json };

struct CliOptions {
    bool positive = false;
    // The selected adducts, indexed as kAdducts.
    std::array<bool, kAdductCount> adducts = {};
    std::string otherFormula = "D";
    std::string chargeFrom = "1";
    std::string chargeTo = "1";
    std::string limit = "0.000001";
    bool dimer = false;
    bool trimer = false;
    bool keep = false;
    OutputFormat format = OutputFormat::Report;
    bool each = false;
    std::string fromFile;
    std::string outputFile;
    std::vector<std::string> formulas;
};

struct ParsedArguments {
    std::optional<CliOptions> options; // empty when the program should stop
    int exitCode = 0;                  // when it should stop: 0 after --help, 2 on a usage error
    std::string text;                  // help text (standard output) or error (standard error)
};

ParsedArguments ParseArguments(int argc, const char* const* argv);

} // namespace quorvel::cli
