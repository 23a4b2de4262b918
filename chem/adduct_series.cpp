#include "chem/model.h"

#include "chem/electron_mass.h"
#include "chem/number_text.h"

#include <string>

namespace quorvel {

namespace {

std::string Repeated(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

} // namespace

void CModel::RunAdductPass(const std::string& atoms, const std::string& suffix)
{
    m_strAdductLabel = m_strFormula + suffix;
    m_strFormula += atoms;
    m_szWorkFormula = m_strFormula;
    m_listModel.push_back(m_szWorkFormula);
    CalculatePattern();
}

void CModel::AddProtonAdduct(int z)
{
    if (z >= 2)
        RunAdductPass("H" + ItoA(z), "+(H+)" + ItoA(z));
    else
        RunAdductPass("H", "+H");
}

void CModel::AddAmmoniumAdduct(int z)
{
    if (z == 1)
        RunAdductPass("NH4", "+NH4");
    else
        RunAdductPass(Repeated("NH4", z), "+(NH4+)" + ItoA(z));
}

void CModel::AddSodiumAdduct(int z)
{
    if (z >= 2)
        RunAdductPass("Na" + ItoA(z), "+(Na+)" + ItoA(z));
    else
        RunAdductPass("Na", "+Na");
}

void CModel::AddPotassiumAdduct(int z)
{
    if (z >= 2)
        RunAdductPass("K" + ItoA(z), "+(K+)" + ItoA(z));
    else
        RunAdductPass("K", "+K");
}

void CModel::AddOtherAdduct(int z)
{
    if (z >= 2)
        RunAdductPass(Repeated(m_strOther, z), "+(" + m_strOther + "+)" + ItoA(z));
    else
        RunAdductPass(m_strOther, "+" + m_strOther);
}

void CModel::AddChlorideAdduct(int z)
{
    if (z >= 2)
        RunAdductPass("Cl" + ItoA(z), "+(Cl-)" + ItoA(z));
    else
        RunAdductPass("Cl" + ItoA(z), "+Cl-");
}

// The dimer and trimer carry no adduct atoms: the working formula is the
// molecule written two or three times.
void CModel::AddDimerSeries(int z)
{
    const std::string f = m_strFormula;
    m_strAdductLabel = "(" + f + (z >= 2 ? ")2(+)" + ItoA(z) : ")2+");
    m_strFormula = f + f;
    m_szWorkFormula = m_strFormula;
    m_listModel.push_back(m_szWorkFormula);
    CalculatePattern();
}

void CModel::AddTrimerSeries(int z)
{
    const std::string f = m_strFormula;
    m_strAdductLabel = "(" + f + (z >= 2 ? ")3(+)" + ItoA(z) : ")3+");
    m_strFormula = f + f + f;
    m_szWorkFormula = m_strFormula;
    m_listModel.push_back(m_szWorkFormula);
    CalculatePattern();
}

void CModel::AddMolecularIon(int z, bool positive)
{
    const char* sign = positive ? "+" : "-";
    m_strAdductLabel = m_strFormula + (z >= 2 ? std::string("(") + sign + ")" + ItoA(z) : std::string(sign));
    m_szWorkFormula = m_strFormula;
    CalculatePattern();
}

void CModel::AddDeprotonated(int z)
{
    if (z < 1)
        return;
    const std::string f = m_strFormula;
    // Every pass removes its hydrogens from the preprocessed formula.
    const std::vector<FormulaTerm> terms = m_arrTerms;
    int removed = 0;
    for (int i = 0; i < z; ++i)
        removed += RemoveAtom("H");
    if (removed > 0) {
        m_strAdductLabel = f + (removed == 1 ? std::string("-H") : "-" + ItoA(removed) + "H");
        m_szWorkFormula = m_strFormula;
        m_listModel.push_back(m_szWorkFormula);
        CalculatePattern();
    }
    m_arrTerms = terms;
}

void CModel::RunPositiveSeries(int z)
{
    const std::string f = m_strFormula;
    const auto pass = [&](void (CModel::*addPass)(int)) {
        (this->*addPass)(z);
        m_strFormula = f;
        ++m_nPassesDone;
    };
    if (m_bHplusCheck) {
        pass(&CModel::AddProtonAdduct);
    } else {
        AddMolecularIon(z, true);
        m_strFormula = f;
        ++m_nPassesDone;
    }
    if (m_bNH4plusCheck)
        pass(&CModel::AddAmmoniumAdduct);
    if (m_bNaplusCheck)
        pass(&CModel::AddSodiumAdduct);
    if (m_bKplusCheck)
        pass(&CModel::AddPotassiumAdduct);
    if (m_bOtherCheck)
        pass(&CModel::AddOtherAdduct);
    if (m_bShowDimer)
        pass(&CModel::AddDimerSeries);
    if (m_bShowTrimer)
        pass(&CModel::AddTrimerSeries);
}

void CModel::RunNegativeSeries(int z)
{
    const std::string f = m_strFormula;
    if (m_bHminusCheck) {
        AddDeprotonated(z);
        m_nPassesDone += z < 1 ? 0 : 1;
    } else {
        AddMolecularIon(z, false);
        ++m_nPassesDone;
    }
    m_strFormula = f;
    if (m_bClminusCheck) {
        AddChlorideAdduct(z);
        m_strFormula = f;
        ++m_nPassesDone;
    }
}

double CModel::IonMass(double mass, int z) const
{
    if (!m_bElectronMassCorrection)
        return mass;
    return ElectronCorrectedMass(mass, z, m_nRadioPos == 0);
}

void CModel::DivideByCharge(int z)
{
    const int n = m_listResults.GetItemCount();
    const double r = 1.0 / z;
    for (int row = m_nPassFirstItem; row < n; ++row)
        m_listResults.SetItemText(row, 1, FormatFixed(IonMass(AtoF(m_listResults.ItemText(row, 1)), z) * r, 6) + " ");
}

} // namespace quorvel
