/*
 * Gives a peak its colour class by scanning the adduct table for the ranked entry whose mark
 * occurs in the label, and supplies each class's profile name and default pen and label colours.
 * LabelTextColor joins the profile or default colour with ReadableShade against the style's
 * background.
 */
#include "output/spectrum_style.h"

#include "chem/adduct_table.h"
#include "output/label_contrast.h"

#include <string_view>

namespace quorvel {
namespace {

bool FoundAfterStart(std::string_view label, std::string_view text)
{
    const std::size_t at = label.find(text);
    // A mark found at index 0 is part of the molecule's name, so it does not count.
    return at != std::string_view::npos && at != 0;
}

} // namespace

IonClass IonClassOf(std::string_view adductLabel)
{
    const AdductInfo* found = nullptr;
    for (const AdductInfo& adduct : kAdducts) {
        // Unranked entries are skipped, as are entries that cannot beat the current find; on equal
        // rank the earlier entry stays.
        if (adduct.colourRank == 0 || (found != nullptr && found->colourRank <= adduct.colourRank))
            continue;
        for (const char* mark : adduct.colourMarks) {
            if (mark != nullptr && FoundAfterStart(adductLabel, mark))
                found = &adduct;
        }
    }
    // A label matching no mark falls to kIon0.
    return found != nullptr ? static_cast<IonClass>(found->colourClass) : kIon0;
}

const char* IonProfileName(int ion)
{
    static const char* const names[] = {"Ion0", "Ion1", "Ion2", "Ion3", "Ion4"};
    // An ion outside 0..4 gets class 0's entry, here and in both colour tables.
    return (ion >= 0 && ion <= 4) ? names[ion] : names[0];
}

ColorRef IonPenDefault(int ion)
{
    static const ColorRef colors[] = {0xFF0000, 0x0000FF, 0xFFFF00, 0x00FF00, 0x000000};
    return (ion >= 0 && ion <= 4) ? colors[ion] : colors[0];
}

ColorRef IonLabelDefault(int ion)
{
    static const ColorRef colors[] = {0x00FF00, 0x0000FF, 0x00FF00, 0x00FF00, 0x000000};
    return (ion >= 0 && ion <= 4) ? colors[ion] : colors[0];
}

ColorRef SpectrumStyle::LabelTextColor(int ion) const
{
    return ReadableShade(LabelColor(ion), background);
}

} // namespace quorvel
