/*
 * Drives one calculation run from the typed formula to the sorted result table and its text model.
 * The formula is normalized and preprocessed first. In strict mode, any ignored symbol ends the
 * run with diagnostics before any pass. The planned passes for every charge state are counted up
 * front, then each charge from low to high runs its series and has its rows divided by the charge.
 * The table is then sorted by m/z. With keep ions on, rows lying within a window of each other are
 * merged, which relies on that sort, and the old model lines and rows are kept. BuildModelLines
 * appends the text model last.
 */
#include "chem/model.h"

#include "chem/adduct_table.h"
#include "chem/formula_normalizer.h"
#include "chem/number_text.h"

#include <string>
#include <utility>
#include <vector>

namespace quorvel {

void CModel::RunCalculation()
{
    // The normalized text is what m_strTypedFormula records. PreprocessFormula then rewrites
    // m_strFormula into plain terms, which is what the observer is given.
    m_strFormula = NormalizeFormulaText(m_strFormula);
    m_nPassFirstItem = 0;
    m_strTypedFormula = m_strFormula;
    if (!m_bKeepIons) {
        m_arrModelLines.clear();
        m_listModel.clear();
        m_listModel.emplace_back("Quorvel Model for :");
    }
    m_diagnostics.clear();
    PreprocessFormula();
    if (m_pObserver != nullptr)
        m_pObserver->FormulaRead(m_strFormula);
    if (!m_bKeepIons)
        m_listResults.DeleteAllItems();
    // In strict mode, each ignored item gets its own diagnostic: a bracket is reported as
    // unbalanced and anything else as an unknown symbol. No pass runs.
    if (m_bStrictSymbols && !m_arrIgnored.empty()) {
        for (const std::string& item : m_arrIgnored) {
            if (item == "(" || item == ")")
                Report(DiagnosticCode::kUnbalancedBracket);
            else
                Report(DiagnosticCode::kUnknownSymbol, item);
        }
        if (!m_bKeepIons)
            BuildModelLines();
        return;
    }

    int lo = AtoI(m_strChargeFrom);
    int hi = AtoI(m_strChargeTo);
    // The charges are swapped, so "60" to "20" runs the same range as "20" to "60".
    if (lo > hi)
        std::swap(lo, hi);
    m_bCancelled = false;
    m_nPassesStarted = 0;
    m_patternCache = {};
    m_nPassesDone = 0;
    m_nPassesTotal = 0;
    // Testing z == hi after the body, instead of z <= hi, ends the loop at hi = INT_MAX without
    // ++z overflowing.
    for (int z = lo;; ++z) {
        // All passes are summed before the first one runs, so the progress share has its full
        // denominator from the start.
        m_nPassesTotal += PassesPerChargeState(z);
        if (z == hi)
            break;
    }
    for (int z = lo;; ++z) {
        // This records where the charge state's rows begin, so DivideByCharge rescales only the
        // rows added in this iteration.
        m_nPassFirstItem = m_listResults.GetItemCount();
        m_nSeriesCharge = z;
        if (m_nRadioPos == 0)
            RunPositiveSeries(z);
        else
            RunNegativeSeries(z);
        // Charges of 1 and below are left undivided.
        if (z >= 2)
            DivideByCharge(z);
        if (z == hi)
            break;
    }
    m_nSeriesCharge = 0;

    // The rows are sorted by the mass column. The kept-ion merge depends on this ascending order
    // to stop its scans early.
    m_listResults.SortRealItems(1, true, 0, -1);
    if (m_bKeepIons) {
        MergeKeptIons();
        if (m_pObserver != nullptr)
            m_pObserver->KeptIonsMerged();
    }
    BuildModelLines();
}

std::int64_t CModel::PassesPerChargeState(int z) const
{
    const AdductPolarity polarity = m_nRadioPos == 0 ? AdductPolarity::kPositive : AdductPolarity::kNegative;
    std::int64_t passes = 0;
    for (const AdductInfo& adduct : kAdducts) {
        if (adduct.polarity != polarity)
            continue;
        if (this->*adduct.setting)
            passes += AdductMakesPass(adduct, z) ? 1 : 0;
        else if (adduct.replacesMolecularIon)
            ++passes;
    }
    if (polarity == AdductPolarity::kPositive)
        passes += (m_bShowDimer != 0) + (m_bShowTrimer != 0);
    return passes;
}

// The list is sorted by m/z here, so once a later row lies at or above the
// upper window edge no row after it can fall in the window: the scan for row i
// stops there. Merged rows are marked and removed in one sweep at the end;
// "the next row" of the scan is the next row not yet merged.
void CModel::MergeKeptIons()
{
    // The window uses the typed "from" charge, not the swapped low bound.
    const float window = static_cast<float>(AtoI(m_strChargeFrom) * kKeepIonsWindowPerCharge);
    float largest = 0;
    CResultTable& rows = m_listResults;
    const int count = rows.GetItemCount();
    std::vector<char> merged(static_cast<std::size_t>(count), 0);
    // nextRow links each row to the next unmerged row, so merged rows are skipped without shifting
    // the table.
    std::vector<int> nextRow(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r)
        nextRow[r] = r + 1;

    for (int i = 0; i < count; i = nextRow[i]) {
        float mi = static_cast<float>(rows.Mz(i));
        int previous = i;
        // After a merge, nextRow[previous] already points past the merged row, so the scan
        // continues from the row after it.
        for (int j = nextRow[i]; j < count; j = nextRow[previous]) {
            const float mj = static_cast<float>(rows.Mz(j));
            // A row outside the window and above it ends the scan. One below it is only stepped
            // over.
            if (!(static_cast<double>(mi) - window < mj && mj < static_cast<double>(mi) + window)) {
                if (static_cast<double>(mj) >= static_cast<double>(mi) + window)
                    break;
                previous = j;
                continue;
            }
            const float ii = static_cast<float>(rows.Intensity(i));
            const double ij = rows.Intensity(j);
            // mi moves toward mj by ij percent of the gap. For example, mi = 100.0, mj = 100.2 and
            // ij = 50 give mi = 100.1.
            if (mi < mj)
                mi = static_cast<float>(mi + (static_cast<double>(mj) - mi) * ij * 0.01f);
            if (mi > mj)
                mi = static_cast<float>(mi - (static_cast<double>(mi) - mj) * ii * 0.01f);
            // The merged intensity is the sum of both rows, and largest tracks the biggest sum for
            // the bar scale and the final rescale.
            const float sum = static_cast<float>(ij + ii);
            if (largest < sum)
                largest = sum;
            // With every merged sum 0 the bar has no length to scale: one asterisk.
            const int n = largest > 0 ? static_cast<int>(sum * kBarWidth / largest + 0.5) : 0;
            rows.SetItemText(i, 1, FormatFixed(mi, 6));
            rows.SetItemText(i, 2, FormatFixed(sum, 6));
            rows.AppendItemText(i, 0, "; ");
            rows.AppendItemText(i, 0, rows.ItemText(j, 0));
            rows.SetItemText(i, 3, std::string(1 + static_cast<std::size_t>(n > 0 ? n : 0), '*'));
            merged[j] = 1;
            // Unlinking j keeps later scans from visiting a row that is already merged.
            nextRow[previous] = nextRow[j];
        }
    }
    // All rows marked as merged are removed together in one sweep, after the scans.
    rows.DeleteMarkedItems(merged);

    // Only when a merged sum exceeds 100 are all intensities scaled so that the largest becomes
    // 100. For example, with a largest of 150, a row of 75 becomes 50.
    if (largest > 100 && rows.GetItemCount() > 0) {
        const float f = 1 / largest;
        for (int i = 0; i < rows.GetItemCount(); ++i)
            rows.SetItemText(i, 2, FormatFixed(rows.Intensity(i) * 100.0 * f, 6));
    }
}

void CModel::BuildModelLines()
{
    const int count = m_listResults.GetItemCount();
    m_arrModelLines.push_back("Quorvel Model for :" + m_strTypedFormula);
    m_arrModelLines.push_back("Formula :" + m_strFormula);
    // An isotope line is written only when a table other than the classic one is in use.
    if (m_isotopeTable != IsotopeTable::kClassic)
        m_arrModelLines.push_back(std::string("Isotopes :") + IsotopeTableName(m_isotopeTable));
    m_arrModelLines.emplace_back();
    std::string header = "Adduct ";
    if (count > 0) {
        // The header is padded to the first row's label length plus 3. For example, the label
        // "C6H6+H" gives a 9-character header.
        const std::size_t width = m_listResults.ItemText(0, 0).size() + 3;
        if (header.size() < width)
            header.resize(width, ' ');
    }
    m_arrModelLines.push_back(header + "\t\tMass\t\tIntensity\t\tPattern");
    for (int row = 0; row < count; ++row) {
        const auto& r = m_listResults;
        // Each row becomes one tab-separated line of label, mass, intensity and bar.
        m_arrModelLines.push_back(r.ItemText(row, 0) + "\t" + r.ItemText(row, 1) + "\t" + r.ItemText(row, 2) + "\t" +
                                  r.ItemText(row, 3));
    }
}

} // namespace quorvel
