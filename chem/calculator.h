#pragma once

#include "chem/adduct_table.h"
#include "chem/calculation_observer.h"
#include "chem/diagnostic.h"
#include "chem/model.h"
#include "chem/result_table.h"

#include <array>
#include <string>
#include <vector>

namespace quorvel {

// One calculation run as asked: the calculator's settings as the user typed
// them. {"C6H6", positive, adducts[kHplus]} asks for C6H6+H at charge 1.
struct CalculationRequest {
    std::string formula = "C6H6";
    bool positive = false;
    std::array<bool, kAdductCount> adducts{}; // indexed by AdductId
    std::string other = "D";
    std::string chargeFrom = "1";
    std::string chargeTo = "1";
    std::string limit = "0.000001";
    bool dimer = false;
    bool trimer = false;
    // Merge this run's rows into the previous run's.
    bool keepIons = false;
    // m/z without the ion's electrons (positive) or with them (negative).
    bool electronMass = false;
    // Input the reader would ignore is an error and gives no rows.
    bool strict = false;
    // The isotope masses and abundances: classic, the table the unit
    // pattern has always read, or current (IUPAC abundances, AME masses).
    IsotopeTable isotopes = IsotopeTable::kClassic;
};

// What a run leaves: the stores every output reads, and what it had to say.
struct CalculationResult {
    // The formula as typed, after NormalizeFormulaText, and as plain terms:
    // "C10H22(OH)3", "O3H25C10".
    std::string typedFormula;
    std::string plainFormula;
    // The list: cells as shown, m/z and intensity as numbers, each row's ion.
    CResultTable rows;
    std::vector<std::string> modelLines;
    std::vector<std::string> listLines;
    // What the reader ignored, each once: "Xx", "?".
    std::vector<std::string> ignored;
    std::vector<Diagnostic> diagnostics;
    bool cancelled = false;
    // The isotope table the rows were calculated with.
    IsotopeTable isotopes = IsotopeTable::kClassic;
};

// Sets a model's settings from a request: positive -> m_nRadioPos 0,
// adducts[kHplus] -> m_bHplusCheck 1, and so on.
void ApplyRequest(const CalculationRequest& request, CModel& model);

// Runs requests one after another on one model, so a Keep ions request merges
// into the rows the run before it left, and patterns are reused across runs.
// Not for use from two threads at once; one calculator per thread scales.
class CCalculator {
public:
    // Calculate, then Result.
    CalculationResult Run(const CalculationRequest& request, CalculationObserver* observer = nullptr);
    // Runs the request and leaves its outcome in Model(), copying nothing out.
    void Calculate(const CalculationRequest& request, CalculationObserver* observer = nullptr);
    // The last run's outcome, copied: the model keeps it for a Keep ions run.
    CalculationResult Result() const;
    // The last run's outcome, moved out: the next run starts from an empty list.
    CalculationResult TakeResult();

    // Sorts the last run's rows in the model as a header click does, so a
    // Keep ions run merges into them in that order: SortRows(1, true) by m/z.
    // True when two or more rows were sorted.
    bool SortRows(int column, bool ascending);

    // The model as the last run left it, for outputs that read it whole.
    const CModel& Model() const { return m_model; }
    // The last run's rows, for a view that sorts them or rescales their
    // intensities in place; a Keep ions run merges into them as they stand.
    CResultTable& Rows() { return m_model.m_listResults; }
    // Puts rows in place of the last run's, as a refining view does (the fine
    // peaks or centroids of the same ions), and the model text's lines after them.
    void ReplaceRows(CResultTable rows);

private:
    CModel m_model;
};

} // namespace quorvel
