#pragma once

#include "chem/element_table.h"
#include "chem/pattern_builder.h"
#include "chem/result_table.h"

#include <cstdint>
#include <memory>
#include <string>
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

// The calculator: settings, chemistry state and the three stores that every
// output reads (result rows, model text lines, model list box lines).
// Window-system services are the virtual functions at the end.
class CModel {
public:
    static constexpr int kMaxComposition = 50;
    static constexpr int kMaxPeaks = CPatternBuilder::kMaxPeaks;
    static constexpr std::size_t kWorkFormulaLength = 80;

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

    // Chemistry state.
    int m_nElementCount = kElementCount;
    int m_nIsotopeCount = kIsotopeCount;
    int m_nGroups = 108;
    ElementRecord m_elements[kElementCount];
    CompositionEntry m_composition[kMaxComposition] = {};
    int m_nComposition = 0;
    std::vector<FormulaTerm> m_arrTerms;
    std::unique_ptr<FormulaTerm> m_pTerm;
    std::string m_strWork;
    std::string m_szWorkFormula;
    std::string m_strAdductLabel;
    std::string m_strTypedFormula;
    int m_nPassFirstItem = 0;

    // Progress of the current run: passes done and passes planned; a
    // cancelled run calculates no further pass.
    std::int64_t m_nPassesDone = 0;
    std::int64_t m_nPassesTotal = 0;
    bool m_bCancelled = false;
    // Passes go on from the pattern of the leading entries they share.
    bool m_bReusePatterns = true;
    // Contributions (isotope x peak products) computed since construction.
    std::int64_t m_nContributions = 0;

    // The stores.
    CResultTable m_listResults;
    std::vector<std::string> m_arrModelLines;
    std::vector<std::string> m_listModel;

    // Element table.
    void LinkIsotopes();
    int LookupSymbol(const char* symbol) const;

    // Tokenizer.
    int ParseFormula(const char* formula);
    void AddCompositionEntry(int element, int count);

    // Pattern calculator.
    void CalculatePattern();
    void AddPeakRows(int peakCount, float scaleMax, const PeakRecord* peaks);

    // Preprocessor.
    void PreprocessFormula();
    void ExpandBracket();
    void ExpandPeriodPart();
    void ExpandPeptideCodes();
    void ScanTerms(const std::string& text);
    void ScanTermsTimes(const std::string& text, std::int64_t multiplier);
    void MergeTerm();
    void ExpandGroup();
    void JoinTerms();
    void ClearTerms();
    int RemoveAtom(const char* symbol);

    // Adduct series.
    void RunPositiveSeries(int z);
    void RunNegativeSeries(int z);
    void AddProtonAdduct(int z);
    void AddAmmoniumAdduct(int z);
    void AddSodiumAdduct(int z);
    void AddPotassiumAdduct(int z);
    void AddOtherAdduct(int z);
    void AddDimerSeries(int z);
    void AddTrimerSeries(int z);
    void AddDeprotonated(int z);
    void AddChlorideAdduct(int z);
    void AddMolecularIon(int z, bool positive);
    void DivideByCharge(int z);

    // The calculation run without its window steps: everything from keeping
    // the typed formula to the model text. The caller reads the controls first.
    void RunCalculation();
    void MergeKeptIons();
    void BuildModelLines();

protected:
    // A modal OK message box.
    virtual void MessageBox(const std::string& text, const std::string& caption) = 0;
    // The run has the plain formula; the dialog shows it beside "Formula:".
    virtual void ShowPlainFormula(const std::string& /*formula*/) {}
    // Keep ions has been applied; the dialog clears its box.
    virtual void UncheckKeepIons() {}
    // Asked after every atom step of a pass; true cancels the run. Cheap by
    // default; a front end may show progress here and process its events.
    virtual bool PollCancel() { return false; }

private:
    // Pattern states after each composition entry of the last pass, so a pass
    // that shares leading entries with it (the molecule) starts from there.
    struct PatternCache {
        float threshold = 0;
        std::vector<CompositionEntry> entries;
        std::vector<CPatternBuilder::State> states;
    };

    std::int64_t PassesPerChargeState(int z) const;
    void BuildPattern(float threshold);
    void RunAdductPass(const std::string& atoms, const std::string& suffix);
    void ScanText(const std::string& text, bool multiplied, std::int64_t multiplier);
    void FinishTerm(bool multiplied, std::int64_t multiplier);

    // The mass of a row of charge z as the m/z text is formed from it.
    double IonMass(double mass, int z) const;

    PatternCache m_patternCache;
    // The charge state whose passes are running; 0 outside a run.
    int m_nSeriesCharge = 0;
    // The pattern buffers, obtained at the first pass and reused by every later one.
    std::unique_ptr<CPatternBuilder> m_pBuilder;
};

} // namespace quorvel
