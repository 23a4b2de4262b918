/*
 * Runs the passes of one charge state and turns their rows into m/z values. Each pass records
 * which ion it is, sets the working formula and label, may append the formula to the model list,
 * and calls CalculatePattern. A positive series runs the positive adducts in table order and then
 * the dimer and trimer. A negative series runs only the negative adducts. RunCalculation sets
 * m_nSeriesCharge and m_nPassFirstItem before a series, and DivideByCharge then rescales only the
 * rows made since m_nPassFirstItem. Pass counts kept here in m_nPassesDone follow the same rules
 * as PassesPerChargeState.
 */
#include "chem/model.h"

#include "chem/adduct_table.h"
#include "chem/electron_mass.h"
#include "chem/number_text.h"

#include <string>

namespace quorvel {

void CModel::RunPass(const std::string& workFormula, const std::string& label, bool listed, RowIon::Kind kind,
                     int adduct)
{
    // The started counter gives every pass of a run its own ordinal. The charge is the series
    // charge that RunCalculation set.
    m_passIon = {kind, adduct, m_nSeriesCharge, m_nPassesStarted++};
    m_szWorkFormula = workFormula;
    m_strAdductLabel = label;
    if (listed)
        m_listModel.push_back(workFormula);
    CalculatePattern();
}

void CModel::AddTableAdduct(const AdductInfo& adduct, int z)
{
    // An adduct without table atoms, the Other row, takes its atoms from m_strOther.
    const AdductText text = AdductPassText(adduct, adduct.atoms != nullptr ? adduct.atoms : m_strOther, z);
    RunPass(m_strFormula + text.atoms, m_strFormula + text.label, true, RowIon::Kind::kAdduct, adduct.id);
}

// The dimer and trimer carry no adduct atoms: the working formula is the
// molecule written two or three times.
void CModel::AddDimerSeries(int z)
{
    const std::string& f = m_strFormula;
    // With f = "C6H6" at z = 2, the working formula is "C6H6C6H6" and the label is "(C6H6)2(+)2".
    // At z = 1 the label is "(C6H6)2+".
    RunPass(f + f, "(" + f + (z >= 2 ? ")2(+)" + ItoA(z) : ")2+"), true, RowIon::Kind::kDimer);
}

void CModel::AddTrimerSeries(int z)
{
    const std::string& f = m_strFormula;
    RunPass(f + f + f, "(" + f + (z >= 2 ? ")3(+)" + ItoA(z) : ")3+"), true, RowIon::Kind::kTrimer);
}

void CModel::AddMolecularIon(int z, bool positive)
{
    const char* sign = positive ? "+" : "-";
    // The molecular ion's formula is the molecule itself and is not appended to the model list.
    // For example, z = 3 negative gives the label "C6H6(-)3".
    RunPass(m_strFormula, m_strFormula + (z >= 2 ? std::string("(") + sign + ")" + ItoA(z) : std::string(sign)), false,
            RowIon::Kind::kMolecule);
}

void CModel::AddDeprotonated(int z)
{
    const AdductInfo& adduct = kAdducts[kHminus];
    if (!AdductMakesPass(adduct, z))
        return;
    // Every pass removes its hydrogens from the preprocessed formula.
    std::vector<FormulaTerm> terms = m_arrTerms;
    int removed = 0;
    for (int i = 0; i < z; ++i)
        removed += RemoveAtomFrom(terms, adduct.atoms);
    if (removed > 0)
        RunPass(JoinTermTexts(terms), m_strFormula + RemovedAtomsLabel(adduct, removed), true, RowIon::Kind::kAdduct,
                adduct.id);
}

void CModel::RunAdductPasses(AdductPolarity polarity, int z)
{
    for (const AdductInfo& adduct : kAdducts) {
        if (adduct.polarity != polarity)
            continue;
        // The adduct's setting is read through its pointer to a CModel int member, and any nonzero
        // value selects the pass.
        if (this->*adduct.setting) {
            if (adduct.form == AdductForm::kRemoved)
                AddDeprotonated(z);
            else
                AddTableAdduct(adduct, z);
            m_nPassesDone += AdductMakesPass(adduct, z) ? 1 : 0;
        } else if (adduct.replacesMolecularIon) {
            AddMolecularIon(z, polarity == AdductPolarity::kPositive);
            ++m_nPassesDone;
        }
    }
}

void CModel::RunPositiveSeries(int z)
{
    RunAdductPasses(AdductPolarity::kPositive, z);
    if (m_bShowDimer) {
        AddDimerSeries(z);
        ++m_nPassesDone;
    }
    if (m_bShowTrimer) {
        AddTrimerSeries(z);
        ++m_nPassesDone;
    }
}

void CModel::RunNegativeSeries(int z)
{
    RunAdductPasses(AdductPolarity::kNegative, z);
}

double CModel::IonMass(double mass, int z) const
{
    if (!m_bElectronMassCorrection)
        return mass;
    // The sign of the correction follows the series polarity, positive when the radio position is
    // 0.
    return ElectronCorrectedMass(mass, z, m_nRadioPos == 0);
}

void CModel::DivideByCharge(int z)
{
    const int n = m_listResults.GetItemCount();
    // The loop multiplies by 1/z. For example, a row mass of 1000.0 at z = 2 becomes 500.000000,
    // before any electron correction.
    const double r = 1.0 / z;
    for (int row = m_nPassFirstItem; row < n; ++row) {
        FixedText mz = FormatFixedRead(IonMass(m_listResults.Mz(row), z) * r, 6);
        mz.text += ' '; // read back, the text ends at the space
        m_listResults.SetItemNumber(row, CResultTable::kMzColumn, std::move(mz));
    }
}

} // namespace quorvel
