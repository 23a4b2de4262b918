/*
 * Turns a finder request plus one candidate formula into a calculator run and takes from its
 * result rows the single ion pattern the finder searched for. CandidateRequest builds the
 * CalculationRequest. CandidatePattern runs it on the caller's calculator, reads the rows from the
 * calculator's model afterwards and keeps only the rows of the wanted ion. Both functions look the
 * adduct up the same way, so the row filter selects what the request asked for.
 */
#include "scoring/candidate_pattern.h"

#include "chem/adduct_table.h"
#include "spectra/ion_pattern.h"

#include <cstdlib>

namespace quorvel {

CalculationRequest CandidateRequest(const FinderRequest& request, const std::string& formula)
{
    CalculationRequest calculation;
    calculation.formula = formula;
    calculation.positive = request.charge > 0;
    // The adduct flag is set only for a non-empty name that FindAdduct knows; otherwise no adduct
    // is flagged, which matches the molecular-ion filter in CandidatePattern.
    if (const AdductInfo* adduct = FindAdduct(request.adduct); adduct != nullptr && !request.adduct.empty())
        calculation.adducts[adduct->id] = true;
    calculation.other = request.other;
    // Only the magnitude goes into the text; the sign travels in positive. A charge of -2 gives
    // "2" with positive false, and from and to are equal, so there is one charge state.
    calculation.chargeFrom = std::to_string(std::abs(request.charge));
    calculation.chargeTo = calculation.chargeFrom;
    calculation.electronMass = request.electronMass;
    calculation.isotopes = request.isotopes;
    calculation.strict = true;
    return calculation;
}

std::vector<spectra::TheoreticalPeak> CandidatePattern(CCalculator& calculator, const FinderRequest& request,
                                                       const std::string& formula)
{
    calculator.Calculate(CandidateRequest(request, formula));
    const CResultTable& rows = calculator.Model().m_listResults;
    // An empty name, or one FindAdduct does not know, leaves adduct null, so the molecular-ion
    // rows are kept.
    const AdductInfo* adduct = request.adduct.empty() ? nullptr : FindAdduct(request.adduct);
    std::vector<spectra::TheoreticalPeak> peaks;
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        const RowIon& ion = rows.Ion(row);
        // Rows of other ions from the same run, such as other adducts, are skipped, so the pattern
        // holds one ion only.
        const bool wanted = adduct == nullptr ? ion.kind == RowIon::Kind::kMolecule
                                              : ion.kind == RowIon::Kind::kAdduct && ion.adduct == adduct->id;
        if (wanted)
            peaks.push_back({rows.Mz(row), rows.Intensity(row)});
    }
    spectra::SortAndScaleTo100(peaks);
    return peaks;
}

} // namespace quorvel
