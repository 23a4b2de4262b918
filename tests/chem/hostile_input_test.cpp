#include "tests/chem/test_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Outcome {
    std::string plain;
    std::vector<std::string> messages;
    int rows = 0;
};

Outcome Calculate(
    const std::string& formula, const std::function<void(TestModel&)>& setUp = [](TestModel&) {})
{
    TestModel model;
    model.m_strFormula = formula;
    setUp(model);
    model.RunCalculation();
    // Whatever went in, the texts are complete.
    EXPECT_EQ(model.m_arrModelLines.size(), 4u + model.m_listResults.GetItemCount());
    return {model.m_strFormula, model.Messages(), model.m_listResults.GetItemCount()};
}

const std::vector<std::string> kBad = {"Formula Error: Bad Formula"};

} // namespace

TEST(HostileInput, LongAndStrangeFormulas)
{
    // Ten thousand characters: the tokenizer reads only the first 80 of the working formula.
    const Outcome longOne = Calculate(std::string(10000, 'C'));
    EXPECT_EQ(longOne.plain, "C10000");
    EXPECT_TRUE(longOne.messages.empty());
    EXPECT_GT(longOne.rows, 0);

    std::string everyByte;
    for (int c = 1; c < 256; ++c)
        everyByte += static_cast<char>(c);
    const Outcome bytes = Calculate(everyByte);
    // Only the one-letter element symbols among the bytes are left, each once.
    EXPECT_EQ(bytes.plain, "BCDFHIKNOPSUVWY");
    EXPECT_TRUE(bytes.messages.empty());
    EXPECT_EQ(bytes.rows, 20);

    // A NUL is dropped like any other stray byte: the whole benzene is calculated.
    const Outcome withNul = Calculate(std::string("C6\0H6", 5));
    EXPECT_EQ(withNul.plain, "C6H6");
    EXPECT_TRUE(withNul.messages.empty());
    EXPECT_EQ(withNul.rows, 8);

    // Thousands of nested brackets and a thousand groups.
    EXPECT_EQ(Calculate(std::string(5000, '(') + "CH3" + std::string(5000, ')')).plain, "CH3");
    std::string groups;
    for (int i = 0; i < 1000; ++i)
        groups += "(OH)";
    EXPECT_EQ(Calculate(groups).plain, "O1000H1000");
    EXPECT_EQ(Calculate(std::string(3000, ')') + "C" + std::string(3000, '(')).plain, "C");
}

TEST(HostileInput, CountsAtAndBeyondTheLimit)
{
    // A count beyond 2147483647 is refused by the tokenizer, once per pass.
    EXPECT_EQ(Calculate("C2147483648").messages, kBad);
    EXPECT_EQ(Calculate("C99999999999999999999").messages, kBad);
    // Counts that only the preprocessor multiplies beyond the limit.
    EXPECT_EQ(Calculate("(C100000)100000").messages, kBad);
    EXPECT_EQ(Calculate("(C4294967296)4294967296").plain, "C9223372036854775807");
}

TEST(HostileInput, PatternTooLargeAndOtherTexts)
{
    const Outcome tooLarge = Calculate("H6000", [](TestModel& m) { m.m_strIntenLimit = "-1"; });
    EXPECT_EQ(tooLarge.messages, std::vector<std::string>{"MEM Error: Pattern too large"});
    EXPECT_EQ(tooLarge.rows, 0);

    // An Other text that is not a formula: its pass alone is refused.
    const Outcome other = Calculate("C6H6", [](TestModel& m) {
        m.m_nRadioPos = 0;
        m.m_bOtherCheck = 1;
        m.m_strOther = "not a formula!";
    });
    EXPECT_EQ(other.messages, kBad);
    EXPECT_GT(other.rows, 0);
}

TEST(HostileInput, ChargeTexts)
{
    const struct {
        const char* from;
        const char* to;
        std::size_t passes;
    } cases[] = {{"-0", "-0", 1}, {"999", "999", 1}, {"abc", "abc", 1}, {"-99", "999", 1099}, {"", "3", 4}};
    for (const auto& c : cases) {
        TestModel model;
        model.m_strFormula = "CH4";
        model.m_nRadioPos = 0;
        model.m_bNaplusCheck = 1;
        model.m_strChargeFrom = c.from;
        model.m_strChargeTo = c.to;
        model.RunCalculation();
        EXPECT_TRUE(model.Messages().empty()) << c.from << ":" << c.to;
        EXPECT_EQ(model.m_listModel.size(), 1 + c.passes) << c.from << ":" << c.to;
    }
}
