// The batch runner: every formula is calculated once on any number of jobs, and
// the last-run hook is shown the last formula's run.
#include "cli/batch.h"

#include "chem/adduct_table.h"
#include "chem/calculation_observer.h"
#include "chem/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quorvel::cli::CliOptions;
using quorvel::cli::OutputFormat;

// Counts the runs by the formula each reads; runs come from several threads.
class CRunCounter : public quorvel::CalculationObserver {
public:
    void FormulaRead(const std::string& plainFormula) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_runs[plainFormula];
        ++m_total;
    }

    int Total() const { return m_total; }
    int Distinct() const { return static_cast<int>(m_runs.size()); }

private:
    std::mutex m_mutex;
    std::map<std::string, int> m_runs;
    int m_total = 0;
};

CliOptions PositiveHplus(unsigned jobs, bool each)
{
    CliOptions options;
    options.positive = true;
    options.adducts[quorvel::kHplus] = true;
    options.format = OutputFormat::Tsv;
    options.jobs = jobs;
    options.each = each;
    return options;
}

// Monoisotopic masses (1H, 16O, 79Br, 81Br) and the ions the tests expect.
constexpr double k1H = 1.00782503207;
constexpr double k16O = 15.99491461956;
constexpr double k79Br = 78.9183371;
constexpr double k81Br = 80.9162906;
constexpr double kH2OplusH = 2 * k1H + k16O + k1H;     // 19.018390
constexpr double kBr79Br81plusH = k79Br + k81Br + k1H; // 160.842453

TEST(CliBatchRunner, EachFormulaIsCalculatedOnceOnAnyNumberOfJobs)
{
    // Two words and 100 lines: several slots of formulas for the threads.
    std::string lines;
    for (int n = 1; n <= 100; ++n)
        lines += "C" + std::to_string(n) + "H4\n";
    for (const unsigned jobs : {1u, 2u, 3u}) {
        for (const bool each : {false, true}) {
            CliOptions options = PositiveHplus(jobs, each);
            options.formulas = {"H2O", "Br2"};
            std::istringstream more(lines);
            quorvel::cli::CLineReader reader = quorvel::cli::CLineReader::FromStream(more);
            std::ostringstream out;
            std::ostringstream err;
            CRunCounter counter;
            EXPECT_EQ(quorvel::cli::RunBatchLines(options, &reader, out, err, {}, &counter), 0) << err.str();
            EXPECT_EQ(counter.Total(), 102) << jobs << " jobs, each " << each;
            EXPECT_EQ(counter.Distinct(), 102) << jobs << " jobs, each " << each;
        }
    }
}

TEST(CliBatchRunner, TheLastRunHookIsShownTheLastFormulasRun)
{
    // 40 lines after the words, so that the last formula is in a later slot than the first.
    std::string lines;
    for (int n = 1; n <= 40; ++n)
        lines += "C" + std::to_string(n) + "H4\n";
    for (const unsigned jobs : {1u, 2u}) {
        for (const bool each : {false, true}) {
            for (const bool sorted : {false, true}) {
                CliOptions options = PositiveHplus(jobs, each);
                options.formulas = {"C6H6", "NaCl"};
                // Sorted by intensity, descending: Br2+H's 79Br81Br ion (about 100%) comes first.
                if (sorted)
                    options.sort = {2, false};
                const std::string last = sorted ? "Br2" : "H2O";
                std::istringstream more(lines + last + "\n");
                std::ostringstream out;
                std::ostringstream err;
                int calls = 0;
                std::string typed;
                double firstMz = 0;
                const auto hook = [&](const quorvel::CModel& model) {
                    ++calls;
                    typed = model.m_strTypedFormula;
                    firstMz = model.m_listResults.GetItemCount() > 0 ? model.m_listResults.Mz(0) : 0;
                };
                const std::string what =
                    std::to_string(jobs) + " jobs, each " + std::to_string(each) + ", sorted " + std::to_string(sorted);
                EXPECT_EQ(quorvel::cli::RunBatch(options, &more, out, err, hook), 0) << err.str();
                EXPECT_EQ(calls, 1) << what;
                EXPECT_EQ(typed, last) << what;
                EXPECT_NEAR(firstMz, sorted ? kBr79Br81plusH : kH2OplusH, 1e-5) << what;
                // Without --each the text is that last run alone.
                if (!each) {
                    const std::string firstRow = sorted ? "Br2\tBr2\tBr2+H\t160.842" : "H2O\tH2O\tH2O+H\t19.018390";
                    EXPECT_EQ(out.str().substr(0, out.str().find('\n') + 1), "formula\tplain\tadduct\tmz\tintensity\n")
                        << what;
                    EXPECT_EQ(out.str().compare(out.str().find('\n') + 1, firstRow.size(), firstRow), 0)
                        << what << ": " << out.str();
                }
            }
        }
    }
}

TEST(CliBatchRunner, TheLastRunHookIsNotCalledWithoutAFormula)
{
    for (const unsigned jobs : {1u, 2u}) {
        const CliOptions options = PositiveHplus(jobs, false);
        std::istringstream more("\n\n");
        std::ostringstream out;
        std::ostringstream err;
        int calls = 0;
        EXPECT_EQ(quorvel::cli::RunBatch(options, &more, out, err, [&](const quorvel::CModel&) { ++calls; }), 0);
        EXPECT_EQ(calls, 0) << jobs;
        EXPECT_EQ(out.str(), "") << jobs;
    }
}

} // namespace
