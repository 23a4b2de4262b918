#pragma once

#include "app/finder_inputs.h"
#include "profile/profile.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTableView;

namespace quorvel {

namespace spectra {
struct Spectrum;
}

class CCandidateTableModel;
class CFinderSearch;

// Find Formula: from an ion's m/z, charge and adduct, a tolerance, element
// ranges and rules, the neutral formulas that fit (chem/formula_finder.h),
// searched off the window's thread, in a table sorted by a header click.
// With a measured spectrum the candidates are ranked by isotope fit and the
// Score column is filled. A double click or Enter on a candidate hands it,
// with the ion it was found as, to the main window; the finder stays open for the next one. The
// fields are kept in the settings file (section FindFormula) at each Find.
class CFindFormulaDlg : public QDialog {
    Q_OBJECT
public:
    // Told the candidate chosen (C8H10N4O2 at m/z 195.087652) and the request
    // it was found with: its adduct (H+), charge (1), Other atoms and electron mass.
    using FormulaChosen = std::function<void(const FormulaCandidate& candidate, const FinderRequest& request)>;

    // measured: the spectrum to score against, or null; it must stay until
    // replaced by SetMeasured or the dialog goes.
    CFindFormulaDlg(const spectra::Spectrum* measured, FormulaChosen chosen, QWidget* parent = nullptr);
    ~CFindFormulaDlg() override;

    // The spectrum the next Find scores against; null: none, the Score column stays empty.
    void SetMeasured(const spectra::Spectrum* measured) { m_measured = measured; }
    // Where a failed settings write is reported.
    void SetSettingsErrorHandler(CProfile::ErrorHandler handler) { m_profile.SetErrorHandler(std::move(handler)); }

    // The Find button: reads the fields, keeps them, starts the search; with
    // a search under way (the button reads Stop) stops it instead.
    void OnFind();
    // Hands the candidate in the table's row (as sorted) to the main window.
    void UseCandidate(int row);

    // The fields as they stand, and set from inputs.
    FinderInputs Inputs() const;
    void SetInputs(const FinderInputs& inputs);

    bool Searching() const;
    // The status line: the count found, where the search stopped, or what is wrong with the fields.
    QString StatusText() const;
    QTableView* CandidateView() const { return m_pTable; }
    const CCandidateTableModel& Candidates() const { return *m_pCandidates; }
    // The candidate shown in a row of the table, as sorted.
    int CandidateRow(int row) const;

protected:
    // Escape stops a search under way; otherwise it closes the finder.
    void reject() override;
    // The close box ends a search under way and closes all the same.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateIonFields();
    QWidget* CreateRuleBoxes();
    void CreateTable();
    // An adduct of the other polarity gives way to the new polarity's default on a change of sign.
    void FollowChargeSign(int charge);
    void OnFinished();
    void ShowStatus(const QString& text, bool fault);
    void ShowSearching(bool searching);

    CProfile m_profile;
    const spectra::Spectrum* m_measured;
    FormulaChosen m_chosen;
    CFinderSearch* m_pSearch = nullptr;
    QLineEdit* m_pMz = nullptr;
    QSpinBox* m_pCharge = nullptr;
    QComboBox* m_pAdduct = nullptr;
    QLineEdit* m_pTolerance = nullptr;
    QComboBox* m_pToleranceUnit = nullptr;
    QLineEdit* m_pElements = nullptr;
    std::array<QCheckBox*, kFormulaRuleCount> m_ruleBoxes{};
    QSpinBox* m_pMaxCandidates = nullptr;
    QPushButton* m_pFind = nullptr;
    QLabel* m_pStatus = nullptr;
    QTableView* m_pTable = nullptr;
    CCandidateTableModel* m_pCandidates = nullptr;
    QSortFilterProxyModel* m_pSorted = nullptr;
    int m_nMaxCandidates = kDefaultMaxCandidates; // of the search under way
    FinderRequest m_searched;                     // of the search under way, or of the list shown
};

} // namespace quorvel
