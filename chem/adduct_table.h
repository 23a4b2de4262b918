#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quorvel {

class CModel;

enum class AdductPolarity { kPositive, kNegative };

// How a pass writes the adduct's atoms A into the working formula and its
// label at charge z.
enum class AdductForm {
    // Below 2: A and "+A"; from 2 on A with the count: "Na2", "+(Na+)2".
    kCounted,
    // Below 2: A and "+A"; from 2 on A written z times: "CH3CH3", "+(CH3+)2".
    kRepeated,
    // At 1: A and "+A"; at any other charge A written z times (none at 0 or
    // below): "NH4NH4", "+(NH4+)2", "", "+(NH4+)0".
    kRepeatedUnlessOne,
    // Always A with the count, sign in the label: "Cl1", "+Cl-"; "Cl2", "+(Cl-)2".
    kCountedWithSign,
    // z atoms taken off the preprocessed formula: "C6H4", "C6H6-2H"; no pass below 1.
    kRemoved,
};

// The rows of kAdducts, in their order.
enum AdductId : int { kHplus, kNH4plus, kNaplus, kKplus, kOther, kHminus, kClminus, kAdductCount };

// One adduct, described once for the calculation, the command line, the
// settings file, the dialog and the spectrum colours.
struct AdductInfo {
    AdductId id;
    // Command line word and check box caption.
    const char* name;
    // The setting that selects the pass.
    int CModel::*setting;
    // Name in the settings file, section "QUORVEL".
    const char* settingsKey;
    // Save Settings and Exit writes the selection back; the Other box's never is.
    bool savedOnOk;
    AdductPolarity polarity;
    // Without the adduct this polarity's pass is the molecular ion.
    bool replacesMolecularIon;
    // The atoms; nullptr: the user's Other formula (m_strOther).
    const char* atoms;
    AdductForm form;
    // Spectrum pen "Ion0".."Ion4" of the adduct's peaks, chosen by finding a
    // mark in the label after its first character (the label starts with the
    // molecule). Marks of a lower rank are tried first: a molecule may hold
    // Na or K itself. Rank 0: no marks, the default class 0.
    int colourClass;
    int colourRank;
    std::array<const char*, 2> colourMarks;
};

// Every adduct in pass order: within a polarity the passes run in this order.
extern const std::array<AdductInfo, kAdductCount> kAdducts;

// The row whose command line name is name; nullptr when none is.
const AdductInfo* FindAdduct(std::string_view name);

// The names joined by separator, optionally of one polarity only: "H+,NH4+,...".
std::string AdductNames(std::string_view separator);
std::string AdductNames(std::string_view separator, AdductPolarity polarity);

// False only for a removal below charge 1, which makes no pass.
bool AdductMakesPass(const AdductInfo& adduct, int z);

// What an adding pass appends to the molecule's formula and to its label.
struct AdductText {
    std::string atoms;
    std::string label;
};
AdductText AdductPassText(const AdductInfo& adduct, const std::string& atoms, int z);

// Label suffix of a removal of count atoms: "-H", "-2H".
std::string RemovedAtomsLabel(const AdductInfo& adduct, int count);

} // namespace quorvel
