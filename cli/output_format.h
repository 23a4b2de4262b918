#pragma once

#include "cli/arguments.h"

#include "chem/model.h"

#include <string>
#include <vector>

namespace quorvel::cli {

struct Message {
    std::string caption;
    std::string text;
};

// A list cell without the spaces around it: " 79.054775 " -> "79.054775".
std::string Trimmed(const std::string& text);

// One output of the model's current state in the chosen format.
// withHeader: the tsv header line is written once, before the first output.
std::string FormatOutput(OutputFormat format, const CModel& model, const std::vector<Message>& messages,
                         bool withHeader, bool jsonLines);

} // namespace quorvel::cli
