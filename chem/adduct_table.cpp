/*
 * Holds the one table of adducts, kAdducts, with lookups over it. FindAdduct matches a
 * command-line name, AdductNames joins the names for all adducts or for one polarity, and
 * AdductPassText and RemovedAtomsLabel produce the atoms and label text that the passes in
 * adduct_series.cpp append to the molecule. AdductMakesPass lets both the pass runner and the pass
 * counter skip a removal at charges below 1.
 */
#include "chem/adduct_table.h"

#include "chem/model.h"
#include "chem/number_text.h"

namespace quorvel {

namespace {

using enum AdductPolarity;
using enum AdductForm;

// A count of 0 or below gives an empty string.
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
    {.id = kHplus,
     .name = "H+",
     .setting = &CModel::m_bHplusCheck,
     .settingsKey = "m_bHplusCheck",
     .savedOnOk = true,
     .polarity = kPositive,
     .replacesMolecularIon = true,
     .atoms = "H",
     .form = kCounted,
     .colourClass = 0,
     .colourRank = 0,
     .colourMarks = {}},
    {.id = kNH4plus,
     .name = "NH4+",
     .setting = &CModel::m_bNH4plusCheck,
     .settingsKey = "m_bNH4plusCheck",
     .savedOnOk = true,
     .polarity = kPositive,
     .replacesMolecularIon = false,
     .atoms = "NH4",
     .form = kRepeatedUnlessOne,
     .colourClass = 2,
     .colourRank = 3,
     .colourMarks = {"+NH4", "NH4+"}},
    {.id = kNaplus,
     .name = "Na+",
     .setting = &CModel::m_bNaplusCheck,
     .settingsKey = "m_bNaplusCheck",
     .savedOnOk = true,
     .polarity = kPositive,
     .replacesMolecularIon = false,
     .atoms = "Na",
     .form = kCounted,
     .colourClass = 1,
     .colourRank = 1,
     .colourMarks = {"+Na", "Na+"}},
    {.id = kKplus,
     .name = "K+",
     .setting = &CModel::m_bKplusCheck,
     .settingsKey = "m_bKplusCheck",
     .savedOnOk = true,
     .polarity = kPositive,
     .replacesMolecularIon = false,
     .atoms = "K",
     .form = kCounted,
     .colourClass = 3,
     .colourRank = 2,
     .colourMarks = {"+K", "K+"}},
    {.id = kOther,
     .name = "Other",
     .setting = &CModel::m_bOtherCheck,
     .settingsKey = "m_bOtherCheck",
     .savedOnOk = false,
     .polarity = kPositive,
     .replacesMolecularIon = false,
     .atoms = nullptr,
     .form = kRepeated,
     .colourClass = 0,
     .colourRank = 0,
     .colourMarks = {}},
    {.id = kHminus,
     .name = "-H",
     .setting = &CModel::m_bHminusCheck,
     .settingsKey = "m_bHminusCheck",
     .savedOnOk = true,
     .polarity = kNegative,
     .replacesMolecularIon = true,
     .atoms = "H",
     .form = kRemoved,
     .colourClass = 0,
     .colourRank = 0,
     .colourMarks = {}},
    {.id = kClminus,
     .name = "Cl-",
     .setting = &CModel::m_bClminusCheck,
     .settingsKey = "m_bClminusCheck",
     .savedOnOk = true,
     .polarity = kNegative,
     .replacesMolecularIon = false,
     .atoms = "Cl",
     .form = kCountedWithSign,
     .colourClass = 2,
     .colourRank = 3,
     .colourMarks = {"Cl-", nullptr}},
}};

// The scan is linear and case-sensitive and returns the first row whose name equals the argument
// exactly.
const AdductInfo* FindAdduct(std::string_view name)
{
    for (const AdductInfo& adduct : kAdducts) {
        if (name == adduct.name)
            return &adduct;
    }
    return nullptr;
}

namespace {

// A null polarity selects every row. The separator goes only between names, so the negative
// polarity with "," gives "-H,Cl-".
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
    // Only a removal at charge 0 or below gives false. Every adding form makes a pass at any
    // charge.
    return adduct.form != kRemoved || z >= 1;
}

AdductText AdductPassText(const AdductInfo& adduct, const std::string& atoms, int z)
{
    // The ion is the atoms with the polarity sign: "Na+", or "Cl-". For z = 2 the multiple label
    // is "+(Na+)2".
    const std::string ion = atoms + (adduct.polarity == kPositive ? "+" : "-");
    const std::string multiple = "+(" + ion + ")" + ItoA(z);
    switch (adduct.form) {
    case kCounted:
        // For Na, z = 3 gives "Na3" and "+(Na+)3". Any z below 2, including 0, gives "Na" and
        // "+Na".
        return z >= 2 ? AdductText{atoms + ItoA(z), multiple} : AdductText{atoms, "+" + atoms};
    case kRepeated:
        // For Other atoms "CH3" at z = 2, the formula part is "CH3CH3".
        return z >= 2 ? AdductText{Repeated(atoms, z), multiple} : AdductText{atoms, "+" + atoms};
    case kRepeatedUnlessOne:
        // At z = 0 the atoms are written zero times, so the formula part is empty and the label is
        // "+(NH4+)0".
        return z == 1 ? AdductText{atoms, "+" + atoms} : AdductText{Repeated(atoms, z), multiple};
    case kCountedWithSign:
        // The count is written even at 1: z = 1 gives "Cl1" and "+Cl-".
        return {atoms + ItoA(z), z >= 2 ? multiple : "+" + ion};
    case kRemoved:
        // A removal appends nothing and yields empty text. Removals go through AddDeprotonated
        // instead.
        break;
    }
    return {};
}

std::string RemovedAtomsLabel(const AdductInfo& adduct, int count)
{
    // A count of 1 gives "-H", and 3 gives "-3H".
    return "-" + (count == 1 ? std::string() : ItoA(count)) + adduct.atoms;
}

} // namespace quorvel
