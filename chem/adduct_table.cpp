#include "chem/adduct_table.h"

#include "chem/model.h"
#include "chem/number_text.h"

namespace quorvel {

namespace {

using enum AdductPolarity;
using enum AdductForm;

std::string Repeated(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

} // namespace

// Colour classes: Na+ 1, NH4+ and Cl- 2, K+ 3, the rest 0.
const std::array<AdductInfo, kAdductCount> kAdducts = {{
    {kHplus,
     "H+",
     &CModel::m_bHplusCheck,
     "m_bHplusCheck",
     true,
     kPositive,
     true,
     "H",
     kCounted,
     &CModel::AddProtonAdduct,
     0,
     0,
     {nullptr, nullptr}},
    {kNH4plus,
     "NH4+",
     &CModel::m_bNH4plusCheck,
     "m_bNH4plusCheck",
     true,
     kPositive,
     false,
     "NH4",
     kRepeatedUnlessOne,
     &CModel::AddAmmoniumAdduct,
     2,
     3,
     {"+NH4", "NH4+"}},
    {kNaplus,
     "Na+",
     &CModel::m_bNaplusCheck,
     "m_bNaplusCheck",
     true,
     kPositive,
     false,
     "Na",
     kCounted,
     &CModel::AddSodiumAdduct,
     1,
     1,
     {"+Na", "Na+"}},
    {kKplus,
     "K+",
     &CModel::m_bKplusCheck,
     "m_bKplusCheck",
     true,
     kPositive,
     false,
     "K",
     kCounted,
     &CModel::AddPotassiumAdduct,
     3,
     2,
     {"+K", "K+"}},
    {kOther,
     "Other",
     &CModel::m_bOtherCheck,
     "m_bOtherCheck",
     false,
     kPositive,
     false,
     nullptr,
     kRepeated,
     &CModel::AddOtherAdduct,
     0,
     0,
     {nullptr, nullptr}},
    {kHminus,
     "-H",
     &CModel::m_bHminusCheck,
     "m_bHminusCheck",
     true,
     kNegative,
     true,
     "H",
     kRemoved,
     &CModel::AddDeprotonated,
     0,
     0,
     {nullptr, nullptr}},
    {kClminus,
     "Cl-",
     &CModel::m_bClminusCheck,
     "m_bClminusCheck",
     true,
     kNegative,
     false,
     "Cl",
     kCountedWithSign,
     &CModel::AddChlorideAdduct,
     2,
     3,
     {"Cl-", nullptr}},
}};

const AdductInfo* FindAdduct(std::string_view name)
{
    for (const AdductInfo& adduct : kAdducts) {
        if (name == adduct.name)
            return &adduct;
    }
    return nullptr;
}

namespace {

std::string JoinNames(std::string_view separator, const AdductPolarity* polarity)
{
    std::string names;
    for (const AdductInfo& adduct : kAdducts) {
        if (polarity != nullptr && adduct.polarity != *polarity)
            continue;
        if (!names.empty())
            names += separator;
        names += adduct.name;
    }
    return names;
}

} // namespace

std::string AdductNames(std::string_view separator)
{
    return JoinNames(separator, nullptr);
}

std::string AdductNames(std::string_view separator, AdductPolarity polarity)
{
    return JoinNames(separator, &polarity);
}

bool AdductMakesPass(const AdductInfo& adduct, int z)
{
    return adduct.form != kRemoved || z >= 1;
}

AdductText AdductPassText(const AdductInfo& adduct, const std::string& atoms, int z)
{
    const std::string ion = atoms + (adduct.polarity == kPositive ? "+" : "-");
    const std::string multiple = "+(" + ion + ")" + ItoA(z);
    switch (adduct.form) {
    case kCounted:
        return z >= 2 ? AdductText{atoms + ItoA(z), multiple} : AdductText{atoms, "+" + atoms};
    case kRepeated:
        return z >= 2 ? AdductText{Repeated(atoms, z), multiple} : AdductText{atoms, "+" + atoms};
    case kRepeatedUnlessOne:
        return z == 1 ? AdductText{atoms, "+" + atoms} : AdductText{Repeated(atoms, z), multiple};
    case kCountedWithSign:
        return {atoms + ItoA(z), z >= 2 ? multiple : "+" + ion};
    case kRemoved:
        break;
    }
    return {};
}

std::string RemovedAtomsLabel(const AdductInfo& adduct, int count)
{
    return "-" + (count == 1 ? std::string() : ItoA(count)) + adduct.atoms;
}

} // namespace quorvel
