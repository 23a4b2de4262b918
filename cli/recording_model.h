#pragma once

// What the Python module still calls of the command line's former runner; the
// batch itself runs through CCalculator.

#include "cli/arguments.h"
#include "cli/output_format.h"
#include "cli/request.h"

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
    void Diagnosed(const Diagnostic& diagnostic) override
    {
        m_messages.push_back({diagnostic.caption, diagnostic.text});
    }
};

// One run as the batch makes it, on a model that has the options' settings:
// the formula typed, Keep ions set or clear, Calculate, then the options' sort.
void CalculateFormula(CModel& model, const CliOptions& options, const std::string& formula, bool keepIons);

} // namespace quorvel::cli
