#pragma once

#include "app/measured_state.h"
#include "app/resolution_settings.h"
#include "app/settings.h"
#include "chem/calculator.h"
#include "output/dialog_runner.h"
#include "output/font_description.h"
#include "output/list_printer.h"
#include "output/mass_axis.h"
#include "output/model_picture.h"
#include "output/printable_list.h"
#include "output/profile_trace.h"
#include "output/spectrum_style.h"
#include "profile/profile.h"

#include <QDialog>
#include <QIcon>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QRubberBand;

namespace quorvel {

class CFindFormulaDlg;
class CRunProgress;
struct FinderRequest;
struct FormulaCandidate;
class CSortListCtrl;

namespace spectra {
struct Spectrum;
}

// The main dialog: the controls and handlers around a calculator it owns.
class CModelDlg : public QDialog, private CalculationObserver {
    Q_OBJECT
public:
    // Commands of the window menu, which lives in the dialog's context menu here.
    static constexpr int IDM_ABOUTBOX = 16;
    static constexpr int IDM_PREFERENCES = 134;

    explicit CModelDlg(QWidget* parent = nullptr);
    ~CModelDlg() override;

    // The control with this template id, or null.
    QWidget* GetDlgItem(int id) const;

    void UpdateData(bool saveAndValidate);
    bool OnInitDialog();
    void OnOK();
    void accept() override;
    void CreateIonPens();
    void InitListColumns();

    void OnSysCommand(int nID);
    void OnHelpButton();
    void OnPreferences();

    void OnCalculate();
    void OnPolarityChanged();
    void OnPositiveAdduct();
    void OnNegativeAdduct();
    void OnOtherAdduct();
    void OnShowDimer();
    void OnShowTrimer();
    void OnKeepIons();
    // The menu item: stores the choice at once and recalculates with it.
    void OnElectronMassCorrection(bool on);
    // The Resolution dialog; OK stores its choice and recalculates (model_dlg_hires.cpp).
    void OnResolution();

    // The output commands (model_dlg_output.cpp).
    virtual void SaveReport();
    virtual void CopyModelText();
    virtual void OnCopySpec();
    virtual void OnPrintModel();
    virtual void OnPrintTable();
    // Context menu: the Copy Spec picture as SVG, PNG or PDF, and the rows as CSV (model_dlg_save.cpp).
    void SavePicture();
    void ExportTable();
    // Context menu: opens the formula finder (model_dlg_find.cpp); a candidate
    // chosen there goes into the formula box and is calculated as the finder's
    // ion (its polarity, adduct and charge, the electron mass counted).
    void OnFindFormula();
    // The finder once opened, else null.
    CFindFormulaDlg* FindFormulaDlg() const { return m_pFindFormula; }
    QAction* FindFormulaAction() const { return m_pActionFindFormula; }

    int GetProfileInt(const char* section, const char* name, int defaultValue) const;
    std::string GetProfileString(const char* section, const char* name, const std::string& defaultValue) const;
    bool WriteProfileInt(const char* section, const char* name, int value);
    bool WriteProfileString(const char* section, const char* name, const std::string& value);

    // The settings as the controls last held them; Calculate runs them.
    const CalculationRequest& Request() const { return m_request; }
    // The polarity radios' position as the settings file stores it: 0 positive,
    // 1 negative, -1 neither.
    int RadioPosition() const { return m_nRadioPos; }
    // The model as the last run left it: the stores every output reads.
    const CModel& Model() const { return m_calculator.Model(); }
    // The rows the list shows, in its order.
    const CResultTable& Rows() const { return m_calculator.Model().m_listResults; }
    // The formula the outputs name: the last run's plain formula; before the
    // first run, the formula box's text as the settings gave it.
    const std::string& ShownFormula() const { return m_bCalculated ? Model().m_strFormula : m_request.formula; }

    CSortListCtrl* ResultsCtrl() const { return m_listResultsCtrl; }
    QAction* SaveAndExitAction() const { return m_pActionSave; }
    QAction* CloseAction() const { return m_pActionClose; }
    QAction* ResetScalingAction() const { return resetScalingAction; }
    QAction* ElectronMassAction() const { return m_pActionElectronMass; }
    QAction* ResolutionAction() const { return m_pActionResolution; }
    // The pattern mode and how a fine or profile run is made.
    const quorvel::ResolutionChoice& Resolution() const { return m_resolution; }
    // A profile run's curves, one per ion; empty in the other modes.
    const std::vector<quorvel::ProfileTrace>& ProfileTraces() const { return m_profileTraces; }
    // What the spectrum says when a fine or profile step left no rows (cancelled, over the table's limit); else empty.
    const QString& HighResolutionNoteText() const { return m_highResolutionNote; }
    // The line naming the run's mode and table on the spectrum; empty for a classic unit run.
    const std::string& HighResolutionCaptionShown() const { return m_highResCaption; }
    // What a spectrum drawing takes from the dialog, as it stands now.
    quorvel::SpectrumStyle SpectrumStyleNow() const;

    // Zoom along m/z and the links between peaks and rows (model_dlg_zoom.cpp).
    // The whole run again; a new run does this too.
    void ShowAll();
    // The context menu's Reset Scaling: every intensity, label and bar as
    // calculated again after the wheel rescaled them.
    void ResetScaling();
    // The m/z window shown; empty: the whole run.
    const std::optional<quorvel::MassWindow>& SpectrumZoom() const { return zoom; }
    // The axes as the latest drawing on screen placed them.
    const quorvel::ScreenAxis& SpectrumAxis() const { return screenAxis; }

    // The measured spectrum (model_dlg_measured.cpp): the one the dialog holds; null when none.
    const quorvel::spectra::Spectrum* MeasuredSpectrum() const;
    // Its sticks and the ions' matches as the drawings show them; null when none.
    const quorvel::MeasuredOverlay* MeasuredOverlayNow() const;
    // Open Measured Spectrum... (Ctrl+O): a file chosen, then a spectrum of it.
    void OpenMeasuredSpectrum();
    // Reads a file (also one dropped on the window); a fault is shown and the
    // spectrum held before stays. True when a spectrum was taken.
    bool OpenMeasuredFile(const QString& path);
    // Paste Measured Spectrum: the clipboard's two-column text.
    void PasteMeasuredSpectrum();
    void CloseMeasuredSpectrum();
    // The rows' ions matched with the spectrum again; each run does this.
    void MatchMeasured();
    QAction* OpenMeasuredAction() const { return m_measured->openAction; }
    // Where the latest screen drawing put the ions' scores.
    const std::vector<quorvel::ScoreLabel>& MeasuredScoreLabels() const { return m_measured->scores; }

    quorvel::SpectrumRect m_rcSpectrum;
    quorvel::SpectrumScales spectrumScales; // left by the latest drawing on screen, for the wheel
    quorvel::LogFont m_logFont;
    quorvel::ColorRef m_crFontColor = 0;
    quorvel::IonColors ionPenColors = {}; // the peak and axis pens: colours from the settings
    int m_nLineThickness = 2;
    QIcon m_hIcon;
    quorvel::SpectrumGlobals m_listPrintSettings;
    quorvel::CListPrinter m_listPrinter;

    // How long the calculation goes before its progress box shows.
    qint64 m_nProgressDelayMs = 500;
    // The clock the progress box goes by; empty: a monotonic clock.
    std::function<qint64()> m_progressClock;
    // The progress of the run going on, or null.
    const CRunProgress* RunProgress() const { return m_pRunProgress; }

protected:
    // Every modal dialog and message box of the program runs through here.
    virtual int RunModal(QDialog& dialog);
    // Spectrum drawing and the wheel (model_dlg_output.cpp).
    virtual void OnPaint(QPainter& painter);
    virtual bool OnMouseWheel(int delta, const QPoint& pt);
    void OnSize(int cx, int cy);
    // A settings write that failed: one box per run, so a read-only folder does not nag.
    void ReportSettingsError(const std::string& message);

    // A modal OK message box; an empty caption is the program's title.
    virtual void MessageBox(const std::string& text, const std::string& caption);
    // What a run shows while it goes on: its plain formula beside "Formula:",
    // Keep ions cleared once applied, progress and cancel through the progress box.
    virtual void ShowPlainFormula(const std::string& formula);
    void UncheckKeepIons();
    bool PollCancel(const quorvel::RunProgress& progress);

    // The calculator's observer: the steps above, and each diagnostic as a
    // message box the moment the run reports it, so boxes come in the run's order.
    void Diagnosed(const Diagnostic& diagnostic) override { MessageBox(diagnostic.text, diagnostic.caption); }
    void FormulaRead(const std::string& plainFormula) override { ShowPlainFormula(plainFormula); }
    void KeptIonsMerged() override { UncheckKeepIons(); }
    bool Cancelled(const quorvel::RunProgress& progress) override { return PollCancel(progress); }

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Escape cancels a drag or zoom band in progress and otherwise does nothing.
    bool CancelDrag();
    // A file dropped on the window is opened as a measured spectrum.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The tooltips of the ions' scores in the spectrum and of the peaks' errors in the table.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    // The controls that follow the window's width, at cx pixels wide.
    void FollowWidth(int cx);
    void ConnectHandlers();
    void CreateMenuActions();
    // The Resolution choice from the settings file, and its menu item.
    void SetUpResolution();
    // Keep ions only where it means something: in the unit mode.
    void FollowResolutionMode();
    // In the fine and profile modes, the rows of the unit run just made give
    // way to the fine peaks or centroids, and the profiles are kept for the spectrum.
    void ShowHighResolution();
    QCheckBox* Check(int id) const;
    // Greys the adduct boxes of the other polarity (their checks are kept) and
    // makes the checked radio the group's tab stop.
    void FollowPolarity();
    // An adduct's check box: the one captioned with the adduct's name.
    QCheckBox* AdductCheck(const quorvel::AdductInfo& adduct) const;
    void ConfigureListPrinter();
    quorvel::DialogRunner Runner();
    QLineEdit* Edit(int id) const;
    // The spectrum's items of the context menu.
    void CreateSpectrumActions();
    void AddSpectrumMenuItems(QMenu& menu);
    quorvel::SpectrumFocus SpectrumFocusNow() const;
    bool InSpectrum(const QPoint& point) const;
    bool ShowPeakTip(const QPoint& point, const QPoint& globalPoint);
    void SelectPeakRow(int row);
    // What Copy Spec copies, and the resolution it was laid out for; empty without a screen.
    struct SpectrumPicture {
        quorvel::ModelPicture picture;
        int dpiY = 0;
    };
    std::optional<SpectrumPicture> PictureNow() const;
    void CreateFindFormulaAction();
    // The measured spectrum the finder scores its candidates against; null while none is open.
    const spectra::Spectrum* MeasuredForFinder() const;
    void UseFoundFormula(const FormulaCandidate& candidate, const FinderRequest& request);
    // The measured spectrum's actions, menu items and tooltips (model_dlg_measured.cpp).
    void CreateMeasuredActions();
    void AddMeasuredMenuItems(QMenu& menu);
    void TakeMeasured(quorvel::spectra::Spectrum spectrum, const QString& source);
    bool ShowMeasuredTip(QObject* watched, const QPoint& point, const QPoint& globalPoint);

    CProfile m_profile;
    CCalculator m_calculator;
    CalculationRequest m_request;
    int m_nRadioPos = 1;
    bool m_bCalculated = false;
    std::unique_ptr<quorvel::CResultListSource> m_pListSource; // what m_listPrinter prints
    std::map<int, QWidget*> m_controls;
    CSortListCtrl* m_listResultsCtrl = nullptr;
    CRunProgress* m_pRunProgress = nullptr; // during a run only
    QButtonGroup* m_pRadioGroup = nullptr;
    QGroupBox* m_pSpectrumFrame = nullptr;
    QLabel* m_pPlainFormula = nullptr;
    QAction* m_pActionHelp = nullptr;
    QAction* m_pActionPreferences = nullptr;
    QAction* m_pActionSave = nullptr;
    QAction* m_pActionClose = nullptr;
    QAction* m_pActionSaveAs = nullptr;
    QAction* m_pActionPrintTable = nullptr;
    QAction* m_pActionElectronMass = nullptr;
    bool m_bInitDone = false;
    int m_nRightMargin = 0; // between the table and the window's right edge
    bool m_bSettingsErrorShown = false;
    std::optional<quorvel::MassWindow> zoom;
    quorvel::ScreenAxis screenAxis; // left by the latest drawing on screen, for the mouse
    QRubberBand* rubberBand = nullptr;
    QAction* showAllAction = nullptr;
    QAction* savePictureAction = nullptr;
    QAction* exportTableAction = nullptr;
    QAction* resetScalingAction = nullptr;
    std::optional<QPoint> dragStart; // a left press on the spectrum, until its release
    CFindFormulaDlg* m_pFindFormula = nullptr;
    QAction* m_pActionFindFormula = nullptr;
    std::unique_ptr<quorvel::MeasuredState> m_measured;
    quorvel::ResolutionChoice m_resolution;
    std::vector<quorvel::ProfileTrace> m_profileTraces;
    QString m_highResolutionNote;
    std::string m_highResCaption; // names the mode, resolution and table of the rows shown; empty for classic unit
    QAction* m_pActionResolution = nullptr;
};

} // namespace quorvel
