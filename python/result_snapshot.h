#pragma once

#include "cli/output_format.h"

#include "chem/model.h"
#include "chem/result_table.h"

#include <string>
#include <vector>

namespace quorvel::python {

// What one calculation leaves in its model, kept after the model moves on:
// everything the outputs read.
struct ResultSnapshot {
    std::string typedFormula;
    std::string plainFormula;
    CResultTable rows;
    std::vector<std::string> listBoxLines;
    std::vector<std::string> modelLines;
    std::vector<cli::Message> messages;
};

// Copies the model's state (the model keeps it for a later Keep ions run).
ResultSnapshot CopySnapshot(const CModel& model, const std::vector<cli::Message>& messages);
// Moves it out of a model that is not used again.
ResultSnapshot TakeSnapshot(CModel& model, std::vector<cli::Message>& messages);

// The bytes `quorvel-cli --format tsv` writes for this run.
std::string TsvText(const ResultSnapshot& snapshot, bool withHeader);

} // namespace quorvel::python
