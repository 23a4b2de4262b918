/*
 * Replays the unit-resolution run's adduct series to list the passes of a request without
 * calculating any pattern. ListIonPasses builds a model from the request, normalises and
 * preprocesses the formula, then walks the charge states from lo to hi. For each state,
 * CPassCollector runs the adduct table for the model's polarity and, on positive runs, the dimer
 * and trimer. Each working formula is read back through the shared model, whose diagnostics list
 * keeps growing, so only the entries each read adds are copied to the result.
 */
#include "chem/ion_passes.h"

#include "chem/adduct_table.h"
#include "chem/formula_normalizer.h"
#include "chem/number_text.h"

#include <algorithm>
#include <utility>

namespace quorvel {

namespace {

// Collects passes from a model whose formula is preprocessed, naming and
// composing each as the unit run's adduct series does (adduct_series.cpp).
class CPassCollector {
public:
    CPassCollector(CModel& model, IonPassList& list) : m_model(model), m_list(list) {}

    void ChargeState(int z)
    {
        m_z = z;
        // m_nRadioPos 0 is the positive run, the same test Add uses for the charge sign; dimers
        // and trimers are made only on positive runs.
        const bool positive = m_model.m_nRadioPos == 0;
        RunAdducts(positive ? AdductPolarity::kPositive : AdductPolarity::kNegative);
        if (!positive)
            return;
        const std::string& f = m_model.m_strFormula;
        // Labels by charge: z = 1 gives "(f)2+", z = 3 gives "(f)2(+)3".
        if (m_model.m_bShowDimer)
            Add(f + f, "(" + f + (z >= 2 ? ")2(+)" + ItoA(z) : ")2+"), RowIon::Kind::kDimer);
        if (m_model.m_bShowTrimer)
            Add(f + f + f, "(" + f + (z >= 2 ? ")3(+)" + ItoA(z) : ")3+"), RowIon::Kind::kTrimer);
    }

private:
    void RunAdducts(AdductPolarity polarity)
    {
        const std::string& f = m_model.m_strFormula;
        for (const AdductInfo& adduct : kAdducts) {
            if (adduct.polarity != polarity)
                continue;
            // Each adduct's setting is a pointer to a bool member of the model that turns it on.
            if (m_model.*adduct.setting) {
                if (adduct.form == AdductForm::kRemoved) {
                    AddRemoved(adduct);
                } else {
                    const AdductText text =
                        AdductPassText(adduct, adduct.atoms != nullptr ? adduct.atoms : m_model.m_strOther, m_z);
                    Add(f + text.atoms, f + text.label, RowIon::Kind::kAdduct, adduct.id);
                }
            } else if (adduct.replacesMolecularIon) {
                const char* sign = polarity == AdductPolarity::kPositive ? "+" : "-";
                Add(f, f + (m_z >= 2 ? std::string("(") + sign + ")" + ItoA(m_z) : std::string(sign)),
                    RowIon::Kind::kMolecule);
            }
        }
    }

    void AddRemoved(const AdductInfo& adduct)
    {
        if (!AdductMakesPass(adduct, m_z))
            return;
        // A copy, so each removal pass starts from the full formula.
        std::vector<FormulaTerm> terms = m_model.m_arrTerms;
        int removed = 0;
        // One atom is removed per charge; removed counts those that actually came off, and zero
        // means no pass.
        for (int i = 0; i < m_z; ++i)
            removed += RemoveAtomFrom(terms, adduct.atoms);
        if (removed > 0)
            Add(JoinTermTexts(terms), m_model.m_strFormula + RemovedAtomsLabel(adduct, removed), RowIon::Kind::kAdduct,
                adduct.id);
    }

    // Every pass takes a pass number, as the unit run counts them, whether or
    // not its formula can be read.
    void Add(const std::string& workFormula, const std::string& label, RowIon::Kind kind, int adduct = -1)
    {
        IonPass pass;
        pass.label = label;
        pass.workFormula = workFormula;
        pass.ion = {kind, adduct, m_z, m_passes++};
        const int sign = m_model.m_nRadioPos == 0 ? 1 : -1;
        // Sign from the polarity, magnitude from the charge state: a negative run at z = 2 gives
        // -2; states below 1 give 0.
        pass.charge = m_z >= 1 ? sign * m_z : 0;
        if (Compose(workFormula, pass.composition))
            m_list.passes.push_back(std::move(pass));
    }

    // The working formula read as the pattern calculator reads it. False
    // (with its diagnostic) when unreadable, too long or without atoms.
    bool Compose(const std::string& workFormula, std::vector<CompositionEntry>& composition)
    {
        // The size before the read marks where this read's diagnostics begin.
        const std::size_t before = m_model.m_diagnostics.size();
        const bool read = m_model.ReadWorkFormula(workFormula);
        m_list.diagnostics.insert(m_list.diagnostics.end(),
                                  m_model.m_diagnostics.begin() + static_cast<std::ptrdiff_t>(before),
                                  m_model.m_diagnostics.end());
        if (read)
            composition.assign(m_model.m_composition, m_model.m_composition + m_model.m_nComposition);
        return read;
    }

    CModel& m_model;
    IonPassList& m_list;
    int m_z = 0;
    int m_passes = 0;
};

} // namespace

IonPassList ListIonPasses(const CalculationRequest& request)
{
    CModel model;
    ApplyRequest(request, model);
    model.LinkIsotopes();
    model.m_strFormula = NormalizeFormulaText(model.m_strFormula);
    IonPassList list;
    list.typedFormula = model.m_strFormula;
    // typedFormula is taken after normalising but before preprocessing; plainFormula is taken
    // after.
    model.PreprocessFormula();
    list.plainFormula = model.m_strFormula;
    if (model.m_bStrictSymbols && !model.m_arrIgnored.empty()) {
        for (const std::string& item : model.m_arrIgnored) {
            // A stray bracket becomes an unbalanced-bracket diagnostic with no text; any other
            // item becomes an unknown-symbol diagnostic carrying the item.
            const bool bracket = item == "(" || item == ")";
            list.diagnostics.push_back(
                MakeDiagnostic(bracket ? DiagnosticCode::kUnbalancedBracket : DiagnosticCode::kUnknownSymbol,
                               bracket ? std::string() : item));
        }
        return list;
    }
    int lo = AtoI(model.m_strChargeFrom);
    int hi = AtoI(model.m_strChargeTo);
    // Swapped so that charges 2 to 1 run the same states as 1 to 2.
    if (lo > hi)
        std::swap(lo, hi);
    CPassCollector collector(model, list);
    // The exit test follows the pass for hi, so lo equal to hi gives one state and z is never
    // incremented past hi.
    for (int z = lo;; ++z) {
        collector.ChargeState(z);
        if (z == hi)
            break;
    }
    return list;
}

} // namespace quorvel
