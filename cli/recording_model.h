#pragma once

#include "cli/arguments.h"
#include "cli/output_format.h"

#include "chem/model.h"

#include <string>
#include <vector>

namespace quorvel::cli {

// A model that keeps every run's diagnostics in order until they are cleared.
class CRecordingModel : public CModel, CalculationObserver {
public:
    CRecordingModel() { SetObserver(this); }
    std::vector<Message> m_messages;

private:
    void Diagnosed(const Diagnostic& diagnostic) override { m_messages.push_back({diagnostic.caption, diagnostic.text}); }
};

// Standard error's lines for messages: "CAPTION: TEXT" each.
std::string MessageLines(const std::vector<Message>& messages);

// One run as the batch makes it, on a model that has the options' settings:
// the formula typed, Keep ions set or clear, Calculate, then the options' sort.
void CalculateFormula(CModel& model, const CliOptions& options, const std::string& formula, bool keepIons);

} // namespace quorvel::cli
