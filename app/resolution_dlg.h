#pragma once

#include "app/resolution_settings.h"
#include "output/dialog_runner.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace quorvel {

// The Resolution dialog: the pattern mode and how a fine or profile run is
// made. Only the fields the chosen mode reads are enabled; the isotope table
// is the chosen mode's (the unit run's, or the fine and profile runs'). OK with a field
// that does not read as its number says which and keeps the dialog open,
// that field in focus; Enter is OK, Escape Cancel.
class CResolutionDlg : public QDialog {
    Q_OBJECT
public:
    CResolutionDlg(const ResolutionChoice& choice, QWidget* parent = nullptr, DialogRunner runModal = {});

    // The choice as the fields hold it; after OK, read and checked.
    const ResolutionChoice& Choice() const { return m_choice; }

    void accept() override;

private:
    void FollowMode();
    void ShowChoice();
    // The choice's table of the mode the mode field shows, and the table field's.
    IsotopeTable& TableOfMode();
    IsotopeTable ShownTable() const;
    // The fields into m_choice: the first bad field, or none.
    ResolutionProblem TakeFields();

    ResolutionChoice m_choice;
    DialogRunner m_runModal;
    QComboBox* m_pMode = nullptr;
    QLineEdit* m_pResolvingPower = nullptr;
    QLineEdit* m_pReferenceMz = nullptr;
    QComboBox* m_pInstrument = nullptr;
    QLineEdit* m_pCoverage = nullptr;
    QComboBox* m_pIsotopes = nullptr;
    QCheckBox* m_pElectronMass = nullptr;
};

} // namespace quorvel
