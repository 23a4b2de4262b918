#pragma once

// Control ids of the dialogs. The numbers are those of the original dialog
// templates; the widgets carry them as object names ("ctl<id>"). The two
// dialogs reuse numbers, so each has its own namespace.

#include "chem/adduct_table.h"

#include <array>

namespace quorvel {

namespace model_id {
inline constexpr int kChargeFrom = 999;
inline constexpr int kHelp = 100;
inline constexpr int kPreferences = 134;
inline constexpr int kFormula = 1000;
inline constexpr int kChargeTo = 1001;
inline constexpr int kCopy = 1002;
inline constexpr int kIntensityLimit = 1003;
inline constexpr int kPlainFormula = 1004;
inline constexpr int kHplus = 1005;
inline constexpr int kNaplus = 1006;
inline constexpr int kKplus = 1007;
inline constexpr int kNH4plus = 1008;
inline constexpr int kHminus = 1009;
inline constexpr int kClminus = 1010;
inline constexpr int kPositive = 1011; // first radio button of the polarity group
inline constexpr int kCalculate = 1013;
inline constexpr int kNegative = 1014;
inline constexpr int kOther = 1023;
inline constexpr int kShowDimer = 1024;
inline constexpr int kShowTrimer = 1025;
inline constexpr int kPrintTable = 1032;
inline constexpr int kSaveAs = 1033;
inline constexpr int kPrintModel = 1034;
inline constexpr int kModelList = 1067; // hidden; its lines live in the model
inline constexpr int kCopySpectrum = 1068;
inline constexpr int kSpectrumFrame = 1074;
inline constexpr int kKeepIons = 1406;
inline constexpr int kResults = 2029;

// The check box of each adduct, indexed by AdductId.
inline constexpr std::array<int, kAdductCount> kAdductBoxes = [] {
    std::array<int, kAdductCount> ids{};
    ids[quorvel::kHplus] = kHplus;
    ids[quorvel::kNH4plus] = kNH4plus;
    ids[quorvel::kNaplus] = kNaplus;
    ids[quorvel::kKplus] = kKplus;
    ids[quorvel::kOther] = kOther;
    ids[quorvel::kHminus] = kHminus;
    ids[quorvel::kClminus] = kClminus;
    return ids;
}();
} // namespace model_id

namespace preferences_id {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kLineThickness = 999;
inline constexpr int kOther = 1001;
inline constexpr int kFont = 1030;
inline constexpr int kColorH = 1031;
inline constexpr int kColorNH4 = 1032;
inline constexpr int kColorNa = 1033;
inline constexpr int kColorK = 1034;
} // namespace preferences_id

} // namespace quorvel
