/*
 * PollingModel is a TestModel that observes its own runs: at each Cancelled poll it records the
 * share of the run done, and it never cancels. The test runs three formula and charge settings.
 * The recorded shares must never fall and never pass 1, at least one must lie strictly between 0
 * and 1/charges, and the final Fraction must be 1.
 */
#include "test_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the share of the run done at every poll.
class PollingModel : public TestModel, quorvel::CalculationObserver {
public:
    PollingModel() { SetObserver(this); }
    std::vector<double> fractions;

private:
    bool Cancelled(const quorvel::RunProgress& progress) override
    {
        fractions.push_back(progress.Fraction());
        return false;
    }
};

TEST(RunFraction, MovesInsideTheOnlyPassAndNeverGoesBack)
{
    const struct {
        const char* formula;
        int charges;
    } cases[] = {{"C60H120", 1}, {"Sn40Cl80", 1}, {"C6H6", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        PollingModel model;
        model.m_strFormula = c.formula;
        model.m_strChargeTo = std::to_string(c.charges);
        model.RunCalculation();
        ASSERT_FALSE(model.fractions.empty());
        double previous = 0.0;
        bool insidePass = false;
        for (const double f : model.fractions) {
            EXPECT_GE(f, previous);
            EXPECT_LE(f, 1.0);
            // With n charges, any share strictly between 0 and 1/n counts as inside the first
            // pass.
            insidePass = insidePass || (f > 0.0 && f < 1.0 / c.charges);
            previous = f;
        }
        EXPECT_TRUE(insidePass) << "the share moves before the first pass ends";
        EXPECT_DOUBLE_EQ(model.Progress().Fraction(), 1.0);
    }
}

} // namespace
