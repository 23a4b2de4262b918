#pragma once

#include "output/dialog_runner.h"
#include "output/font_description.h"
#include "profile/profile.h"

#include <QDialog>

#include <array>
#include <memory>
#include <string>

class QLineEdit;
class QPushButton;

namespace quorvel {

// Peak colours, spectrum font, line width and the Other adduct. Colours and the
// font reach the settings file when their chooser ends with OK; the line width
// and the Other formula when the dialog object is destroyed, however it ended.
class CPreferencesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPreferencesDlg(QWidget* parent = nullptr, quorvel::DialogRunner runModal = {});
    ~CPreferencesDlg() override;

    void DoDataExchange(bool saveAndValidate);
    bool OnInitDialog();

    void OnColorH() { OnPeakColor(0); }
    void OnColorNa() { OnPeakColor(1); }
    void OnColorNH4() { OnPeakColor(2); }
    void OnColorK() { OnPeakColor(3); }
    // Opens the colour chooser on the class's current peak colour (the stored
    // one, else the default: red for Na+) and stores what it ends with OK on.
    void OnPeakColor(int nIon);
    void OnFont();
    void OnChangeLineThickness();
    void OnChangeOther();

    QWidget* GetDlgItem(int id) const;
    // Where a failed settings write is reported; the main dialog shows it once per run.
    void SetSettingsErrorHandler(CProfile::ErrorHandler handler) { m_profile.SetErrorHandler(std::move(handler)); }

    quorvel::LogFont m_logFont;
    std::unique_ptr<QFont> m_pFont; // the main dialog may take it
    quorvel::ColorRef m_crFontColor = 0;
    std::string m_strLineThickness;
    std::string m_strOther;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The colour button of a class shows its peak colour as a strip under the caption.
    void ShowSwatch(int nIon);

    CProfile m_profile;
    std::array<QPushButton*, 4> m_colorButtons{}; // by class: H+, Na+, NH4+, K+
    quorvel::DialogRunner m_runModal;
    QLineEdit* m_pEditOther;
    QLineEdit* m_pEditLineThickness;
    bool m_bInitDone = false;
};

} // namespace quorvel
