#pragma once

#include "chem/adduct_table.h"
#include "chem/calculation_observer.h"
#include "chem/diagnostic.h"
#include "chem/element_table.h"
#include "chem/isotope_data.h"
#include "chem/pattern_builder.h"
#include "chem/result_table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace quorvel {

// One (element index, atom count) pair of a parsed plain formula.
struct CompositionEntry {
    int element;
    int count;
};

// One term of a preprocessed formula: text = symbol + countText. Counts are
// held in 64 bits and saturate, so no typed count can wrap; an out-of-range
// count reaches the tokenizer as written and is rejected there.
struct FormulaTerm {
    std::string text;
    std::string symbol;
    std::string countText;
    std::int64_t count = 0;
};

// The terms' texts one after another: C6 H5 -> "C6H5".
std::string JoinTermTexts(const std::vector<FormulaTerm>& terms);
// Counts the first term of symbol down by one, with no lower limit; 1 when
// there is one, else 0: C6H6 -> C6H5, CH0 -> CH-1, CCl4 unchanged.
int RemoveAtomFrom(std::vector<FormulaTerm>& terms, const char* symbol);

// The calculator: settings, chemistry state and the three stores that every
// output reads (result rows, model text lines, model list box lines). It knows
// no window system: what a front end shows during a run reaches its observer.
class CModel {
public:
    // Entries a pass's composition may hold: C254H377N65O75S6 with NH4+ at
    // charge 60 is 125; past this a pass shows "Formula too long" and no rows.
    static constexpr int kMaxComposition = 1000;
    // Asterisks of a row's bar at the scale's maximum (intensity 100).
    static constexpr double kBarWidth = 60.0;
    // Keep ions merges rows closer than this times the From charge in m/z.
    static constexpr double kKeepIonsWindowPerCharge = 0.19;
    static constexpr int kMaxPeaks = CPatternBuilder::kMaxPeaks;

    CModel();
    virtual ~CModel() = default;
    CModel(const CModel&) = delete;
    CModel& operator=(const CModel&) = delete;

    // Settings (bound to the dialog's controls).
    std::string m_strFormula = "C6H6";
    std::string m_strIntenLimit = "0.000001";
    int m_bHplusCheck = 0;
    int m_bNH4plusCheck = 0;
    int m_bNaplusCheck = 0;
    int m_bKplusCheck = 0;
    int m_bHminusCheck = 0;
    int m_bClminusCheck = 0;
    int m_bOtherCheck = 0;
    int m_nRadioPos = 1;
    std::string m_strChargeFrom = "1";
    std::string m_strChargeTo = "1";
    std::string m_strOther = "D";
    int m_bKeepIons = 0;
    int m_bShowDimer = 0;
    int m_bShowTrimer = 0;
    // Not a dialog control: m/z of charge 1 and above without the ion's
    // electrons (positive) or with them (negative). Off: neutral-atom m/z.
    bool m_bElectronMassCorrection = false;
    // Not a dialog control: a run whose formula has ignored symbols or
    // characters shows "Unknown symbol ..." and adds no rows.
    bool m_bStrictSymbols = false;
    // Not a dialog control: the isotope masses and abundances the pattern
    // reads. A current-table run names its table in the model text.
    IsotopeTable m_isotopeTable = IsotopeTable::kClassic;

    // Chemistry state.
    int m_nElementCount = kElementCount;
    int m_nGroups = 108;
    ElementRecord m_elements[kElementCount];
    CompositionEntry m_composition[kMaxComposition] = {};
    int m_nComposition = 0;
    std::vector<FormulaTerm> m_arrTerms;
    // The formula text the preprocessor has not taken into terms yet.
    std::string m_strWork;
    // The last pass, as the outputs read it: its working formula and label,
    // and the first result row of its charge state.
    std::string m_szWorkFormula;
    std::string m_strAdductLabel;
    int m_nPassFirstItem = 0;
    // The formula as typed (after NormalizeFormulaText), before preprocessing.
    std::string m_strTypedFormula;
    // What the last run's preprocessing dropped or read without its partner,
    // each once: first a bracket that nothing closes or opens ("(", ")"), then
    // in order of appearance unknown symbols ("Xx") and stray characters ("?", "€").
    std::vector<std::string> m_arrIgnored;

    // Progress of the current run: passes done and passes planned; a
    // cancelled run calculates no further pass.
    std::int64_t m_nPassesDone = 0;
    std::int64_t m_nPassesTotal = 0;
    bool m_bCancelled = false;
    // Atom steps of the current pass: done (reused ones included) and planned.
    std::int64_t m_nAtomStepsDone = 0;
    std::int64_t m_nAtomStepsTotal = 0;
    // Passes go on from the pattern of the leading entries they share.
    bool m_bReusePatterns = true;
    // Contributions (isotope x peak products) computed since construction.
    std::int64_t m_nContributions = 0;

    // The stores.
    CResultTable m_listResults;
    std::vector<std::string> m_arrModelLines;
    std::vector<std::string> m_listModel;
    // The last run's diagnostics in the order they arose.
    std::vector<Diagnostic> m_diagnostics;

    // The observer of every later run (none: nullptr); not owned.
    void SetObserver(CalculationObserver* observer) { m_pObserver = observer; }
    // The progress of the running pass, as the observer is told it.
    RunProgress Progress() const
    {
        return {m_nPassesDone,     m_nPassesTotal,   m_nAtomStepsDone,
                m_nAtomStepsTotal, m_nContributions, m_listResults.GetItemCount()};
    }

    // Element table.
    // Points each element at its first isotope in m_isotopeTable's rows.
    void LinkIsotopes();
    // 1-based row of an exact symbol in m_elements, 0 when unknown ("c", "Xx").
    int LookupSymbol(const char* symbol) const;

    // Tokenizer.
    // Fills m_composition from a plain formula, one entry per written term in
    // order ("CH3CH3" -> C1 H3 C1 H3); 1, or 0 after "Bad Formula" ("C6H6Xx", "")
    // or "Formula too long" (more than kMaxComposition terms).
    int ParseFormula(const char* formula);
    // Appends an entry; false, after "Formula too long", when it does not fit.
    bool AddCompositionEntry(int element, int count);

    // Pattern calculator.
    // Fills m_composition from a pass's working formula, spaces left out;
    // false after "Bad Formula" (also for no atoms: "C0H0") or "Formula too
    // long": "C6H6 H" -> C6 H6 H1.
    bool ReadWorkFormula(const std::string& workFormula);
    // Rows of m_szWorkFormula's isotope peaks, labelled m_strAdductLabel,
    // strongest 100: "C" -> 12.000000 100.000000, 13.003355 1.120414.
    void CalculatePattern();
    // Appends one row a peak: label, mass, intensity, a bar of
    // intensity * 60 / scaleMax asterisks.
    void AddPeakRows(int peakCount, float scaleMax, const PeakRecord* peaks);

    // Preprocessor.
    // Rewrites m_strFormula as plain terms, same symbols merged, bracket and
    // hydrate terms first: "C10H22(OH)3" -> "O3H25C10", "Boc-Gly" -> "C7H12O3N".
    void PreprocessFormula();
    // Takes every bracket group of m_strWork into the terms, in the order of
    // their ")" (a "(" that no ")" closes is dropped): "C10H22(OH)3" ->
    // terms O3 H3, work "C10H22"; an inner one is first written back in its
    // group: "C(C(CH3)2)2" -> "C(CC2H6)2" -> terms C6 H12, work "C".
    // Linear in the text's length.
    void ExpandBrackets();
    // Takes the part after the first "." times its leading number into the
    // terms: "CuSO4.5H2O" -> terms H10 O5, work "CuSO4"; in all "H10O9CuS".
    void ExpandPeriodPart();
    // One-letter codes between the first and last "-", then the text outside:
    // "-PVG-" -> "C12H19N3O3" after JoinTerms.
    void ExpandPeptideCodes();
    // Merges each term of the text into m_arrTerms: "CH3CH3" -> C2 H6.
    void ScanTerms(const std::string& text);
    // Same, every count times multiplier (0 counts as 1): "OH", 3 -> O3 H3.
    void ScanTermsTimes(const std::string& text, std::int64_t multiplier);
    // Adds term to the term of its symbol, appends a new element, or expands
    // a group code; term is used up.
    void MergeTerm(FormulaTerm& term);
    // A group code's formula times the term's count: "Ph3" -> C18 H15; an
    // unknown symbol is dropped.
    void ExpandGroup(const FormulaTerm& term);
    // m_strFormula = the joined terms, kept when there are none.
    void JoinTerms();
    // Empties m_arrTerms.
    void ClearTerms();
    // RemoveAtomFrom(m_arrTerms, symbol), then JoinTerms: "C6H6" -> "C6H5".
    int RemoveAtom(const char* symbol);

    // Adduct series. Each Add... is one pass on the plain formula in
    // m_strFormula, which stays as it is; the pass's working formula and label
    // are left in m_szWorkFormula and m_strAdductLabel.
    // The selected positive passes at charge z in kAdducts order (the
    // molecular ion without H+), then dimer, then trimer.
    void RunPositiveSeries(int z);
    // -H (or the molecular ion), then Cl-.
    void RunNegativeSeries(int z);
    // C6H6 at 2: "C6H6C6H6", "(C6H6)2(+)2"; at 1 the label is "(C6H6)2+".
    void AddDimerSeries(int z);
    // C6H6 at 1: "C6H6C6H6C6H6", "(C6H6)3+".
    void AddTrimerSeries(int z);
    // z hydrogens off the preprocessed terms: C6H6 at 2: "C6H4", "C6H6-2H";
    // no pass below 1 or without hydrogen.
    void AddDeprotonated(int z);
    // The molecule itself, not listed in m_listModel: C6H6 "C6H6+", at 2 "C6H6(-)2".
    void AddMolecularIon(int z, bool positive);
    // Divides the m/z of the rows from m_nPassFirstItem on by z, six decimals
    // and a space: at 3, "81.070425" -> "27.023475 ".
    void DivideByCharge(int z);

    // The calculation run without its window steps: everything from keeping
    // the typed formula to the model text. The caller reads the controls first.
    void RunCalculation();
    // Merges rows closer than 0.19 x charge-from in m/z, intensity-weighted,
    // labels joined with "; "; rescales to 100 when a sum passes it.
    void MergeKeptIons();
    // m_arrModelLines: title, "Formula :" line, blank, header, one line a row.
    void BuildModelLines();

private:
    // Keeps a diagnostic and tells the observer.
    void Report(DiagnosticCode code, const std::string& item = {});
    // Asks the observer whether to cancel; asked after every atom step, so inline.
    bool PollCancel() { return m_pObserver != nullptr && m_pObserver->Cancelled(Progress()); }

    // Pattern states after each composition entry of the last pass, so a pass
    // that shares leading entries with it (the molecule) starts from there.
    struct PatternCache {
        float threshold = 0;
        std::vector<CompositionEntry> entries;
        std::vector<CPatternBuilder::State> states;
    };

    std::int64_t PassesPerChargeState(int z) const;
    void BuildPattern(float threshold);
    // Records the pass for the outputs, lists its working formula in
    // m_listModel when listed, and calculates it; its rows carry the pass's ion.
    void RunPass(const std::string& workFormula, const std::string& label, bool listed, RowIon::Kind kind,
                 int adduct = -1);
    // The pass of an adduct that adds atoms to the formula, written as its
    // row's form says: H+ on C6H6 at 1: "C6H6H", "C6H6+H"; at 2: "C6H6H2",
    // "C6H6+(H+)2"; NH4+ at 2: "C6H6NH4NH4", "C6H6+(NH4+)2"; Other "CH3" at 2:
    // "C6H6CH3CH3", "C6H6+(CH3+)2"; Cl- at 1: "C6H6Cl1", "C6H6+Cl-".
    void AddTableAdduct(const AdductInfo& adduct, int z);
    // The selected passes of one polarity, in table order.
    void RunAdductPasses(AdductPolarity polarity, int z);
    void ScanText(const std::string& text, bool multiplied, std::int64_t multiplier);
    // Records a dropped symbol or character in m_arrIgnored, once.
    void NoteIgnored(const std::string& item);
    // Records "(" when a "(" is never closed and ")" when one closes nothing,
    // each once: "CH3)2CO" -> ")", "C6H6(" -> "(", "Mg(OH)2" -> nothing.
    void NoteUnbalancedBrackets(const std::string& formula);
    void FinishTerm(FormulaTerm& term, bool multiplied, std::int64_t multiplier);

    // The mass of a row of charge z as the m/z text is formed from it.
    double IonMass(double mass, int z) const;

    PatternCache m_patternCache;
    // m_arrIgnored's items, for NoteIgnored's once-only check.
    std::unordered_set<std::string> m_ignoredIndex;
    // The charge state whose passes are running; 0 outside a run.
    int m_nSeriesCharge = 0;
    // The ion of the running pass, and the passes the run has started.
    RowIon m_passIon;
    int m_nPassesStarted = 0;
    // The pattern buffers, obtained at the first pass and reused by every later one.
    std::unique_ptr<CPatternBuilder> m_pBuilder;
    CalculationObserver* m_pObserver = nullptr;
};

} // namespace quorvel
