/*
 * Checks the plain-text layout that ReportText builds from model lines, a formula and a
 * CResultTable, and the line joining done by ModelText. In the expected text, colons in the model
 * lines become tabs and a blank line separates them from the report title. Each row's label and
 * intensity are followed by four spaces, and the m/z cell is padded to 13 characters.
 */
#include "chem/report_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quorvel::CResultTable;

namespace {

// Appends each row at the end of the table: cells[0] is the label and cells 1 to 3 fill the other
// columns, so every row needs four cells.
CResultTable Rows(const std::vector<std::vector<std::string>>& rows)
{
    CResultTable table;
    for (const auto& cells : rows) {
        const int row = table.InsertItem(table.GetItemCount(), cells[0]);
        for (int c = 1; c < 4; ++c)
            table.SetItemText(row, c, cells[c]);
    }
    return table;
}

const std::string kHeader = "Adduct Mass          Intensity          Isotope Pattern \n" + std::string(67, '-') + "\n";

} // namespace

TEST(ReportText, LayoutWithListBoxLinesAndRows)
{
    const CResultTable rows = Rows({{"C6H6+H", "79.054775", "100.000000", "***"},
                                    {"C6H6+(H+)2", "40.031300 ", "6.6", ""},
                                    {"X", "1234567.123456", "1.000000", "*"},
                                    {"Y", "123456.1234567", "2.000000", "*"}});
    // The 14-character m/z values get no padding, so the expected text runs them straight into the
    // intensity.
    const std::string text = quorvel::ReportText({"Quorvel Model for :", "C6H6H", "a:b:c"}, "C6H6", rows);
    EXPECT_EQ(text, "Quorvel Model for \t\n"
                    "C6H6H\n"
                    "a\tb\tc\n"
                    "\n"
                    "Isotope Pattern Report for   : C6H6\n" +
                        kHeader +
                        "C6H6+H    79.054775    100.000000    ***\n"
                        "C6H6+(H+)2    40.031300    6.6    \n"
                        "X    1234567.1234561.000000    *\n"
                        "Y    123456.12345672.000000    *\n");
}

TEST(ReportText, EmptyStores)
{
    // Without model lines the blank line still comes before the title; an empty formula leaves
    // nothing after the colon.
    EXPECT_EQ(quorvel::ReportText({}, "C6H6", CResultTable()), "\nIsotope Pattern Report for   : C6H6\n" + kHeader);
    EXPECT_EQ(quorvel::ReportText({"Quorvel Model for :"}, "", CResultTable()),
              "Quorvel Model for \t\n\nIsotope Pattern Report for   : \n" + kHeader);
}

TEST(ModelText, EveryLineEndsWithALineFeed)
{
    EXPECT_EQ(quorvel::ModelText({}), "");
    // Unlike ReportText, ModelText keeps colons, and an empty line still gets its own line feed.
    EXPECT_EQ(quorvel::ModelText({"Quorvel Model for :C6H6", "Formula :C6H6", "", "a\tb"}),
              "Quorvel Model for :C6H6\nFormula :C6H6\n\na\tb\n");
}
