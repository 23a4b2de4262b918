// The whole calculation from arbitrary bytes: two runs (the second with Keep
// ions), then the report and model texts.
//
// Input: byte 0 and byte 1 are flags; the rest is split at line feeds into
// formula, second formula, Other text, From, to and intensity limit, each cut
// to what the dialog's boxes hold.
#include "chem/adduct_table.h"
#include "chem/calculator.h"
#include "chem/report_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Bounds one input's work: after this many isotope contributions the run is
// cancelled, as a user would cancel it, and finishes with the passes it has.
// Rows are bounded too: passes whose pattern is reused whole cost no contribution.
class FuzzObserver : public quorvel::CalculationObserver {
public:
    static constexpr std::int64_t kContributionBudget = 200000;
    static constexpr int kRowBudget = 5000;
    std::int64_t budgetEnd = kContributionBudget;

private:
    void Diagnosed(const quorvel::Diagnostic& diagnostic) override
    {
        if (diagnostic.text.empty() || diagnostic.caption.empty())
            __builtin_trap();
    }
    bool Cancelled(const quorvel::RunProgress& progress) override
    {
        return progress.contributions > budgetEnd || progress.rows > kRowBudget;
    }
};

std::vector<std::string> Fields(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            fields.emplace_back();
        else
            fields.back() += static_cast<char>(data[i]);
    }
    fields.resize(6);
    return fields;
}

std::string Cut(const std::string& text, std::size_t length)
{
    return text.substr(0, length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t flags = data[0];
    const std::uint8_t more = data[1];
    const std::vector<std::string> fields = Fields(data + 2, size - 2);

    quorvel::CalculationRequest request;
    request.positive = (flags & 1) == 0;
    for (const quorvel::AdductInfo& adduct : quorvel::kAdducts)
        request.adducts[adduct.id] = ((flags >> (1 + adduct.id)) & 1) != 0;
    request.dimer = (more & 1) != 0;
    request.trimer = ((more >> 1) & 1) != 0;
    request.other = Cut(fields[2], 64);
    request.chargeFrom = Cut(fields[3], 3);
    request.chargeTo = Cut(fields[4], 3);
    request.limit = Cut(fields[5], 28);

    quorvel::CCalculator calculator;
    FuzzObserver observer;
    request.formula = Cut(fields[0], 1024);
    calculator.Calculate(request, &observer);
    request.formula = Cut(fields[1], 1024);
    request.keepIons = ((more >> 2) & 1) != 0;
    observer.budgetEnd = calculator.Model().m_nContributions + FuzzObserver::kContributionBudget;
    calculator.Calculate(request, &observer);

    const quorvel::CModel& model = calculator.Model();
    const std::string report = quorvel::ReportText(model.m_listModel, model.m_strFormula, model.m_listResults);
    const std::string text = quorvel::ModelText(model.m_arrModelLines);
    if (report.empty() || text.empty())
        __builtin_trap();
    // Every row keeps four cells and a bar of asterisks only.
    for (int r = 0; r < model.m_listResults.GetItemCount(); ++r) {
        for (const char c : model.m_listResults.ItemText(r, 3)) {
            if (c != '*')
                __builtin_trap();
        }
    }
    return 0;
}
