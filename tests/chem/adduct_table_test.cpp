#include "chem/adduct_table.h"
#include "chem/model.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using quorvel::AdductInfo;
using quorvel::kAdducts;

// The Add... operations find their row by id, the command line by name and
// the settings file by key: each must be the row's own and no other's.
TEST(AdductTable, RowsAreDistinctAndFoundByName)
{
    std::set<std::string> names;
    std::set<std::string> keys;
    for (std::size_t i = 0; i < kAdducts.size(); ++i) {
        const AdductInfo& adduct = kAdducts[i];
        SCOPED_TRACE(adduct.name);
        EXPECT_EQ(static_cast<std::size_t>(adduct.id), i);
        EXPECT_TRUE(names.insert(adduct.name).second);
        EXPECT_TRUE(keys.insert(adduct.settingsKey).second);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(kAdducts[j].setting, adduct.setting) << kAdducts[j].name;
        EXPECT_EQ(quorvel::FindAdduct(adduct.name), &adduct);
    }
    EXPECT_EQ(quorvel::FindAdduct("Na"), nullptr);
    EXPECT_EQ(quorvel::FindAdduct(""), nullptr);
}
