/*
 * Tests how adduct names given on the command line reach a run. Parse prepends a program name and
 * calls ParseArguments; TsvLabels skips the header and collects the third tab-separated field of
 * each line, the adduct column. For each adduct in kAdducts, a batch run with that name alone must
 * give the same set of labels as a model run with only that adduct's member set directly. An
 * unknown name must fail with exit code 2 and list the accepted names.
 */
#include "cli/arguments.h"
#include "cli/batch.h"

#include "chem/adduct_table.h"
#include "chem/model.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quorvel::AdductInfo;
using quorvel::AdductPolarity;
using quorvel::kAdducts;

using SilentModel = quorvel::CModel;

quorvel::cli::ParsedArguments Parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "quorvel-cli");
    // The prepended name takes argv[0], so ParseArguments sees the options from index 1 on.
    return quorvel::cli::ParseArguments(static_cast<int>(args.size()), args.data());
}

// The adduct column of tsv output.
std::set<std::string> TsvLabels(const std::string& tsv)
{
    std::set<std::string> labels;
    std::istringstream lines(tsv);
    std::string line;
    std::getline(lines, line); // header
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string field;
        // The field is read three times, which leaves the third column, the adduct, in field.
        for (int column = 0; column < 3; ++column)
            std::getline(fields, field, '\t');
        labels.insert(field);
    }
    return labels;
}

} // namespace

// Each adduct's name on the command line selects that adduct alone, and the
// run calculates what the model does with the adduct's own setting.
TEST(AdductNames, EachNameSelectsItsOwnSetting)
{
    for (const AdductInfo& adduct : kAdducts) {
        SCOPED_TRACE(adduct.name);
        const bool positive = adduct.polarity == AdductPolarity::kPositive;
        const auto parsed = Parse({positive ? "--positive" : "--negative", "--adducts", adduct.name, "--other", "CH3",
                                   "--charge", "1:2", "--format", "tsv", "C6H6"});
        ASSERT_TRUE(parsed.options.has_value()) << parsed.text;
        for (const AdductInfo& other : kAdducts)
            EXPECT_EQ(parsed.options->adducts[other.id], other.id == adduct.id) << other.name;

        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(quorvel::cli::RunBatch(*parsed.options, nullptr, out, err), 0) << err.str();

        SilentModel model;
        model.m_nRadioPos = positive ? 0 : 1;
        // adduct.setting points to the model's member for this adduct, so only that adduct is
        // switched on in the direct run.
        model.*adduct.setting = 1;
        model.m_strOther = "CH3";
        model.m_strChargeTo = "2";
        model.m_strFormula = "C6H6";
        model.RunCalculation();
        std::set<std::string> expected;
        for (int row = 0; row < model.m_listResults.GetItemCount(); ++row)
            expected.insert(model.m_listResults.GetItemText(row, 0));

        EXPECT_EQ(TsvLabels(out.str()), expected);
        // With two charges, each series gives two labels, so an adduct that replaces the molecular
        // ion yields 2 and one that runs beside it yields 4.
        EXPECT_EQ(expected.size(), adduct.replacesMolecularIon ? 2u : 4u) << "the adduct's passes and the ion's";
    }
}

TEST(AdductNames, UnknownNameListsEveryAdduct)
{
    const auto parsed = Parse({"--adducts", "H+,Li+", "C6H6"});
    EXPECT_EQ(parsed.exitCode, 2);
    // "H+" is accepted, so the message names only "Li+" and then lists the accepted names.
    EXPECT_EQ(parsed.text,
              "quorvel-cli: --adducts: unknown adduct \"Li+\" (choose from H+,NH4+,Na+,K+,Other,-H,Cl-)\n");
}
