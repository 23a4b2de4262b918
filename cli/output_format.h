#pragma once

#include "cli/arguments.h"

#include "chem/model.h"
#include "chem/report_text.h"

#include <string>
#include <vector>

namespace quorvel::cli {

struct Message {
    std::string caption;
    std::string text;
};

using quorvel::Trimmed;

// Standard error's lines for messages: "CAPTION: TEXT" each.
std::string MessageLines(const std::vector<Message>& messages);

// One output of the model's current state in the chosen format.
// withHeader: the tsv header line is written once, before the first output.
std::string FormatOutput(OutputFormat format, const CModel& model, const std::vector<Message>& messages,
                         bool withHeader, bool jsonLines);

} // namespace quorvel::cli
