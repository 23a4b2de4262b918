/*
 * Runs the benzene calculation through TestModel with and without electron-mass correction and
 * compares the printed m/z text of one named result row against texts worked out by hand. It also
 * checks ElectronCorrectedMass directly, and checks that every row of a mixed-adduct run at
 * charges 1 to 2 moves by one electron mass. Every run builds its own TestModel, so no state
 * passes from one run to the next.
 */
#include "tests/chem/test_model.h"

#include "chem/electron_mass.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The polarity picks radio button 0 or 1, and the adduct flag turns on the H+ box in positive mode
// or the H- box in negative mode. The charge text is used as both ends of the charge range. The
// two m/z texts are compared exactly, so the trailing space in the charge-2 rows must match too.
struct ElectronCase {
    const char* name;
    bool positive;
    bool adduct; // H+ in positive mode, -H in negative mode
    const char* charge;
    const char* label;
    const char* neutralMz;
    const char* correctedMz;
};

// The case's name, where gtest would print its pointer bytes (and ctest's names with them).
void PrintTo(const ElectronCase& c, std::ostream* os)
{
    *os << c.name;
}

// Expected texts worked out in decimal from H 1.007825032, C 12 and
// me 0.000548579909065; charge 2 divides the printed six-decimal mass.
const ElectronCase kCases[] = {
    {"ProtonatedLosesOneElectron", true, true, "1", "C6H6+H", "79.054775", "79.054227"},
    {"DoublyProtonatedLosesTwo", true, true, "2", "C6H6+(H+)2", "40.031300 ", "40.030751 "},
    {"DeprotonatedGainsOneElectron", false, true, "1", "C6H6-H", "77.039125", "77.039674"},
    {"DoublyDeprotonatedGainsTwo", false, true, "2", "C6H6-2H", "38.015650 ", "38.016199 "},
    {"ChargeZeroIsNotCorrected", true, false, "0", "C6H6+", "78.046950", "78.046950"},
    {"NegativeChargeIsNotCorrected", false, false, "-1", "C6H6-", "78.046950", "78.046950"},
};

// Scans the rows in order and returns column 1 of the first row whose column 0 equals the label.
// When no row matches it returns a marker text that can never equal an m/z, so the comparison
// fails and shows the missing label.
std::string FirstMzOf(const TestModel& model, const std::string& label)
{
    for (int r = 0; r < model.m_listResults.GetItemCount(); ++r) {
        if (model.m_listResults.ItemText(r, 0) == label)
            return model.m_listResults.ItemText(r, 1);
    }
    return "(no row " + label + ")";
}

// Setting the charge range from and to the same text gives rows at that single charge. Checking
// that there are no messages separates a failed calculation from a wrongly printed number.
std::string RunBenzene(const ElectronCase& c, bool corrected)
{
    TestModel model;
    model.m_strFormula = "C6H6";
    model.m_nRadioPos = c.positive ? 0 : 1;
    model.m_bHplusCheck = c.positive && c.adduct;
    model.m_bHminusCheck = !c.positive && c.adduct;
    model.m_strChargeFrom = c.charge;
    model.m_strChargeTo = c.charge;
    model.m_bElectronMassCorrection = corrected;
    model.RunCalculation();
    EXPECT_TRUE(model.Messages().empty());
    return FirstMzOf(model, c.label);
}

// Takes one ElectronCase per instance from kCases.
class ElectronMass : public testing::TestWithParam<ElectronCase> {};

TEST_P(ElectronMass, MonoisotopicMzTextWithAndWithoutCorrection)
{
    const ElectronCase& c = GetParam();
    EXPECT_EQ(RunBenzene(c, false), c.neutralMz);
    EXPECT_EQ(RunBenzene(c, true), c.correctedMz);
}

// Each instance is named from the case's name field, so those names must stay unique and valid as
// gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Benzene, ElectronMass, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ElectronCase>& info) { return info.param.name; });

// With true the mass loses z electron masses and with false it gains them. At charge 0 the mass
// comes back unchanged, compared exactly.
TEST(ElectronMassShift, CorrectionIsSymmetricAndScalesWithCharge)
{
    const double m = 500.0;
    EXPECT_DOUBLE_EQ(quorvel::ElectronCorrectedMass(m, 3, true), m - 3 * quorvel::kElectronMass);
    EXPECT_DOUBLE_EQ(quorvel::ElectronCorrectedMass(m, 3, false), m + 3 * quorvel::kElectronMass);
    EXPECT_EQ(quorvel::ElectronCorrectedMass(m, 0, true), m);
}

// Every row of a charge-2 run moves by one electron mass; Keep ions and the
// sort then work on the corrected texts, so the two runs keep the same order.
TEST(ElectronMassShift, EveryRowOfAMixedRunIsShifted)
{
    // H+ and Na+ adducts at charges 1 to 2 give rows of both charges. Rows() returns each row as
    // text with '|' between the columns.
    const auto run = [](bool corrected) {
        TestModel model;
        model.m_strFormula = "C10H22(OH)3";
        model.m_nRadioPos = 0;
        model.m_bHplusCheck = 1;
        model.m_bNaplusCheck = 1;
        model.m_strChargeFrom = "1";
        model.m_strChargeTo = "2";
        model.m_bElectronMassCorrection = corrected;
        model.RunCalculation();
        return model.Rows();
    };
    const auto neutral = run(false);
    const auto corrected = run(true);
    // The row counts must match, and the rows must not be empty so that the loop below checks
    // something.
    ASSERT_EQ(neutral.size(), corrected.size());
    ASSERT_FALSE(neutral.empty());
    for (std::size_t i = 0; i < neutral.size(); ++i) {
        // Parses the second column, the text between the first and second '|'. If there is no
        // second '|', find returns npos and substr takes the text to the end.
        const auto mz = [](const std::string& row) {
            const std::size_t a = row.find('|') + 1;
            return std::stod(row.substr(a, row.find('|', a) - a));
        };
        // Equal label columns at each index mean the correction did not change the row order.
        EXPECT_EQ(neutral[i].substr(0, neutral[i].find('|')), corrected[i].substr(0, corrected[i].find('|')));
        // At charge z the mass moves by z electrons and the m/z by that divided by z, so both
        // charges move by one electron mass. Each six-decimal text is off by up to 5e-7, so the
        // tolerance covers two roundings.
        EXPECT_NEAR(mz(neutral[i]) - mz(corrected[i]), quorvel::kElectronMass, 1.5e-6) << neutral[i];
    }
}

} // namespace
