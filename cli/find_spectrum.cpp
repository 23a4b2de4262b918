#include "cli/find_spectrum.h"

namespace quorvel::cli {

ChosenSpectrum ChooseFindSpectrum(const FindOptions& find)
{
    // The target stands for every candidate's ion: their M peaks lie there.
    const CalculatedIon target{"", find.mzText, {{find.request.mz, 100}}};
    return ChooseSpectrum(*find.spectrum, {target});
}

} // namespace quorvel::cli
