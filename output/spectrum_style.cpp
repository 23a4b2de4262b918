#include "output/spectrum_style.h"

#include <string_view>

namespace quorvel {
namespace {

bool FoundAfterStart(std::string_view label, std::string_view text)
{
    const std::size_t at = label.find(text);
    return at != std::string_view::npos && at != 0;
}

} // namespace

IonClass IonClassOf(std::string_view adductLabel)
{
    if (FoundAfterStart(adductLabel, "+Na") || FoundAfterStart(adductLabel, "Na+")) {
        return kIon1;
    }
    if (FoundAfterStart(adductLabel, "+K") || FoundAfterStart(adductLabel, "K+")) {
        return kIon3;
    }
    if (FoundAfterStart(adductLabel, "+NH4") || FoundAfterStart(adductLabel, "NH4+") ||
        FoundAfterStart(adductLabel, "Cl-")) {
        return kIon2;
    }
    return kIon0;
}

const char* IonProfileName(int ion)
{
    static const char* const names[] = {"Ion0", "Ion1", "Ion2", "Ion3", "Ion4"};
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

} // namespace quorvel
