#pragma once

#include "cli/arguments.h"
#include "cli/output_format.h"

#include "chem/model.h"

#include <string>
#include <vector>

namespace quorvel::cli {

// A model whose message boxes are kept in order instead of shown.
class CRecordingModel : public CModel {
public:
    std::vector<Message> m_messages;

protected:
    void MessageBox(const std::string& text, const std::string& caption) override
    {
        m_messages.push_back({caption, text});
    }
};

// Standard error's lines for messages: "CAPTION: TEXT" each.
std::string MessageLines(const std::vector<Message>& messages);

// One run as the batch makes it, on a model that has the options' settings:
// the formula typed, Keep ions set or clear, Calculate, then the options' sort.
void CalculateFormula(CModel& model, const CliOptions& options, const std::string& formula, bool keepIons);

} // namespace quorvel::cli
