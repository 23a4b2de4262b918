/*
 * Runs the calculator's main window. The constructor reads the request and drawing settings
 * through m_profile, then builds the controls and actions. The first show fills the controls from
 * m_request and lays out the spectrum area. UpdateData moves values between the controls and
 * m_request in either direction; OnOK copies them back and writes a chosen subset of them to the
 * settings before closing. Preferences, the electron mass item and the window-menu commands change
 * m_request or the drawing state, then repaint or recalculate. Every modal box goes through
 * RunModal, and settings errors are reported once, held back until the window has opened.
 */
#include "app/model_dlg.h"

#include "app/about_dlg.h"
#include "app/app_title.h"
#include "app/caption_width.h"
#include "app/control_ids.h"
#include "app/dialog_style.h"
#include "app/preferences_dlg.h"
#include "app/run_progress.h"
#include "app/sort_list_ctrl.h"
#include "chem/adduct_table.h"
#include "chem/number_text.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QRadioButton>
#include <QWheelEvent>

namespace quorvel {

using namespace settings;

namespace {

// Request fields hold UTF-8 bytes. Passing the explicit length keeps any embedded zero byte
// instead of stopping at it.
QString FromBytes(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToBytes(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

CModelDlg::CModelDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromLatin1(kAppTitle));
    // Installed before anything is read, so any error the profile reports from here on reaches
    // ReportSettingsError.
    m_profile.SetErrorHandler([this](const std::string& message) { ReportSettingsError(message); });
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    m_hIcon = QIcon(QStringLiteral(":/quorvel/quorvel-128.png"));

    // Left and right both zero mark the spectrum area as not laid out yet. OnSize ignores resizes
    // until OnInitDialog takes the frame's geometry.
    m_rcSpectrum.left = m_rcSpectrum.right = 0;

    m_request.formula = m_profile.GetProfileString(kSection, kFormula, "C6H6");
    m_request.limit = m_profile.GetProfileString(kSection, kIntenLimit, "0.000001");
    // Each adduct's check state is stored as an integer under its own key, and any nonzero value
    // counts as checked.
    for (const quorvel::AdductInfo& adduct : quorvel::kAdducts)
        m_request.adducts[adduct.id] = m_profile.GetProfileInt(kSection, adduct.settingsKey, 0) != 0;
    // Dimer and trimer are not read from the settings, so every start has both off.
    m_request.dimer = m_request.trimer = false;
    m_nRadioPos = m_profile.GetProfileInt(kSection, kRadioPos, 1);
    m_nLineThickness = ReadLineThickness(m_profile);
    m_request.other = m_profile.GetProfileString(kSection, settings::kOther, "D");
    // Read before CreateMenuActions, which sets the Electron Mass Correction item's check from
    // this value.
    m_request.electronMass = m_profile.GetProfileInt(kSection, kElectronMassCorrection, 0) != 0;

    CreateIonPens();

    CreateControls();
    ConnectHandlers();
    CreateMenuActions();
    CreateSpectrumActions();
    CreateFindFormulaAction();
    CreateMeasuredActions();
    SetUpResolution();
}

CModelDlg::~CModelDlg() = default;

// Controls are looked up by id in m_controls, and an unknown id gives null. The typed getters
// below also give null when the widget is of another class.
QWidget* CModelDlg::GetDlgItem(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

QCheckBox* CModelDlg::Check(int id) const
{
    return qobject_cast<QCheckBox*>(GetDlgItem(id));
}

QCheckBox* CModelDlg::AdductCheck(const quorvel::AdductInfo& adduct) const
{
    // kAdductBoxes is indexed by the adduct's id, so it needs an entry for every id in kAdducts.
    return Check(model_id::kAdductBoxes[adduct.id]);
}

QLineEdit* CModelDlg::Edit(int id) const
{
    return qobject_cast<QLineEdit*>(GetDlgItem(id));
}

// With true, copies the controls into m_request and m_nRadioPos; with false, fills the controls
// from them. Every control named here must exist, because each getter's result is used directly.
void CModelDlg::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_request.formula = ToBytes(Edit(model_id::kFormula)->text());
        m_request.limit = ToBytes(Edit(model_id::kIntensityLimit)->text());
        // Show Dimer and Show Trimer are not bound: their handlers keep the members.
        m_request.keepIons = Check(model_id::kKeepIons)->isChecked();
        for (const quorvel::AdductInfo& adduct : quorvel::kAdducts)
            m_request.adducts[adduct.id] = AdductCheck(adduct)->isChecked();
        m_nRadioPos = m_pRadioGroup->checkedId(); // -1 when neither is set
        // Neither radio set runs as negative, as the position 1 does.
        m_request.positive = m_nRadioPos == 0;
        m_request.chargeFrom = ToBytes(Edit(model_id::kChargeFrom)->text());
        m_request.chargeTo = ToBytes(Edit(model_id::kChargeTo)->text());
        return;
    }
    Edit(model_id::kFormula)->setText(FromBytes(m_request.formula));
    Edit(model_id::kIntensityLimit)->setText(FromBytes(m_request.limit));
    Check(model_id::kKeepIons)->setChecked(m_request.keepIons);
    for (const quorvel::AdductInfo& adduct : quorvel::kAdducts)
        AdductCheck(adduct)->setChecked(m_request.adducts[adduct.id]);
    // A position that names neither button clears both.
    m_pRadioGroup->setExclusive(false);
    // Exclusivity is lifted just above because an exclusive group will not uncheck its checked
    // button. For position 1, button 0 is cleared and button 1 is set; for -1, both are cleared.
    for (QAbstractButton* radio : m_pRadioGroup->buttons())
        radio->setChecked(m_pRadioGroup->id(radio) == m_nRadioPos);
    m_pRadioGroup->setExclusive(true);
    Edit(model_id::kChargeFrom)->setText(FromBytes(m_request.chargeFrom));
    Edit(model_id::kChargeTo)->setText(FromBytes(m_request.chargeTo));
}

// Runs once, from the first showEvent. The flag is set first, so that settings errors from here on
// show at once rather than being queued.
bool CModelDlg::OnInitDialog()
{
    m_bInitDone = true;
    UpdateData(false);

    const QRect frame = m_pSpectrumFrame->geometry();
    // Stored as left, top, right and bottom, with right one past the frame's edge: a frame at x 10
    // and width 300 gives left 10, right 310. These nonzero edges let OnSize act from now on.
    m_rcSpectrum = {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    FollowWidth(width()); // sized before it opened

    // The integer from the settings is taken as a 0x00BBGGRR colour.
    m_crFontColor = static_cast<quorvel::ColorRef>(m_profile.GetProfileInt(kSection, kFontColor, 0));
    m_logFont = ReadSpectrumFont(m_profile);

    InitListColumns();
    // Selected rows are marked in the spectrum.
    connect(m_listResultsCtrl->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { update(); });
    m_listPrintSettings = ReadListPrintSettings(m_profile);
    ConfigureListPrinter();

    // Applied once for the radios that UpdateData just set, then again after each toggle.
    FollowPolarity();
    connect(m_pRadioGroup, &QButtonGroup::idToggled, this, [this] { FollowPolarity(); });

    setWindowIcon(m_hIcon);
    Edit(model_id::kFormula)->setFocus();
    return true;
}

void CModelDlg::FollowPolarity()
{
    const int position = m_pRadioGroup->checkedId();
    // Tab stops at the checked radio only, as in an exclusive group; with neither checked, at both.
    for (QAbstractButton* radio : m_pRadioGroup->buttons())
        radio->setFocusPolicy(position < 0 || radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    // For example, position 1 enables only the negative adducts and greys the positive ones, which
    // keep their checks. Only the negative radio then stays in the tab order.
    for (const quorvel::AdductInfo& adduct : quorvel::kAdducts) {
        const int adductPosition = adduct.polarity == quorvel::AdductPolarity::kPositive ? 0 : 1;
        // With neither polarity set, no box is ruled out.
        AdductCheck(adduct)->setEnabled(position < 0 || position == adductPosition);
    }
}

void CModelDlg::InitListColumns()
{
    CSortListCtrl& list = *m_listResultsCtrl;
    // Each width is a sample string's width times 1.5, in integer pixels: if "123456789" measures
    // 60, the Adduct column gets 90.
    list.InsertColumn(QStringLiteral("Adduct"), list.GetStringWidth(QStringLiteral("123456789")) * 15 / 10);
    list.InsertColumn(QStringLiteral("Mass/charge"), list.GetStringWidth(QStringLiteral("1234567890")) * 15 / 10);
    // Columns count from zero, so 1 and 2 are the Mass/charge and Intensity columns inserted here.
    list.AddRealColumn(1);
    list.InsertColumn(QStringLiteral("Intensity"), list.GetStringWidth(QStringLiteral("12345678")) * 15 / 10);
    list.AddRealColumn(2);
    list.InsertColumn(QStringLiteral("Isotope Pattern"), list.GetStringWidth(QStringLiteral("122")) * 22);
}

void CModelDlg::CreateIonPens()
{
    // The colours are read from the settings each time, not taken from the Preferences dialog's
    // fields.
    ionPenColors = ReadIonPenColors(m_profile);
}

void CModelDlg::OnOK()
{
    // The controls are copied into m_request first, so the values written are the ones the user
    // last saw.
    UpdateData(true);
    // In this order, as one replacement of the file.
    std::vector<ProfileValue> values{{kSection, kFormula, m_request.formula}, {kSection, kIntenLimit, m_request.limit}};
    for (const quorvel::AdductInfo& adduct : quorvel::kAdducts) {
        // Only adducts marked savedOnOk are written; the others keep whatever the settings already
        // held.
        if (adduct.savedOnOk)
            values.push_back({kSection, adduct.settingsKey, m_request.adducts[adduct.id] ? "1" : "0"});
    }
    // The position is written as a number, including -1 when neither radio is set.
    values.push_back({kSection, kRadioPos, std::to_string(m_nRadioPos)});
    m_profile.WriteProfileValues(values);
    // The dialog closes whatever the write returned; its result is not checked.
    QDialog::accept();
}

void CModelDlg::accept()
{
    // The Save Settings and Exit item reaches OnOK through here, so it saves before closing.
    OnOK();
}

void CModelDlg::OnSysCommand(int nID)
{
    // The low four bits are ignored for the about command, so 16 to 31 all open it; Preferences
    // must match 134 exactly.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        RunModal(about);
    }
    if (nID == IDM_PREFERENCES)
        OnPreferences(); // takes effect at once, as from the button
}

void CModelDlg::OnElectronMassCorrection(bool on)
{
    m_request.electronMass = on;
    // Stored before recalculating, so the choice stays in the settings even if the dialog is later
    // closed without saving.
    WriteProfileInt(kSection, kElectronMassCorrection, on ? 1 : 0);
    OnCalculate();
}

void CModelDlg::OnHelpButton()
{
    CAboutDlg about(this);
    RunModal(about);
}

void CModelDlg::OnPreferences()
{
    // Dialogs that Preferences opens itself are given this dialog's RunModal, so they run through
    // the same path.
    CPreferencesDlg preferences(this, [this](QDialog& d) { return RunModal(d); });
    preferences.SetSettingsErrorHandler([this](const std::string& message) { ReportSettingsError(message); });
    // Cancel leaves every setting of this dialog as it was.
    if (RunModal(preferences) != QDialog::Accepted)
        return;
    // The font and its colour are taken only when the Preferences dialog holds a font.
    if (preferences.m_pFont) {
        m_logFont = preferences.m_logFont;
        m_crFontColor = preferences.m_crFontColor;
    }
    // The thickness arrives as text and is parsed with AtoI.
    m_nLineThickness = quorvel::AtoI(preferences.m_strLineThickness);
    CreateIonPens();
    m_request.other = preferences.m_strOther;
    // This only repaints: the rows are not recalculated, even though the Other adduct text may
    // have changed.
    update();
}

int CModelDlg::RunModal(QDialog& dialog)
{
    // Plain exec. Because the method is virtual, a subclass can answer every dialog and message
    // box through one override.
    return dialog.exec();
}

void CModelDlg::MessageBox(const std::string& text, const std::string& caption)
{
    const QString title = caption.empty() ? QString::fromLatin1(kAppTitle) : FromBytes(caption);
    QMessageBox box(QMessageBox::NoIcon, title, FromBytes(text), QMessageBox::Ok, this);
    FitCaptionWidth(box);
    // Time spent reading a message is not the calculation's.
    if (m_pRunProgress)
        m_pRunProgress->Pause();
    RunModal(box);
    if (m_pRunProgress)
        m_pRunProgress->Resume();
}

void CModelDlg::ReportSettingsError(const std::string& message)
{
    // One box per dialog's life: every later error is dropped.
    if (m_bSettingsErrorShown)
        return;
    m_bSettingsErrorShown = true;
    // Found while the window is being made: said once it is open.
    if (!m_bInitDone) {
        // Queued so the box opens once the event loop runs again, after construction and the first
        // show. The message is captured by value because the caller's string may be gone by then.
        QMetaObject::invokeMethod(
            this, [this, message] { MessageBox(message, "Settings Error"); }, Qt::QueuedConnection);
        return;
    }
    MessageBox(message, "Settings Error");
}

int CModelDlg::GetProfileInt(const char* section, const char* name, int defaultValue) const
{
    // The four profile accessors pass straight to m_profile, with the same defaults and results.
    return m_profile.GetProfileInt(section, name, defaultValue);
}

std::string CModelDlg::GetProfileString(const char* section, const char* name, const std::string& defaultValue) const
{
    return m_profile.GetProfileString(section, name, defaultValue);
}

bool CModelDlg::WriteProfileInt(const char* section, const char* name, int value)
{
    return m_profile.WriteProfileInt(section, name, value);
}

bool CModelDlg::WriteProfileString(const char* section, const char* name, const std::string& value)
{
    return m_profile.WriteProfileString(section, name, value);
}

void CModelDlg::CreateMenuActions()
{
    m_pActionHelp = new QAction(QStringLiteral("Help on Quorvel calculator"), this);
    m_pActionHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // Help goes through OnSysCommand with the about id, the same path the window menu takes.
    connect(m_pActionHelp, &QAction::triggered, this, [this] { OnSysCommand(IDM_ABOUTBOX); });

    m_pActionPreferences = new QAction(QStringLiteral("Preferences"), this);
    connect(m_pActionPreferences, &QAction::triggered, this, [this] { OnSysCommand(IDM_PREFERENCES); });

    m_pActionSave = new QAction(QStringLiteral("Save Settings and Exit"), this);
    m_pActionSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Goes through the accept override, so this item saves via OnOK before closing.
    connect(m_pActionSave, &QAction::triggered, this, &CModelDlg::accept);
    // As the close box and Cancel: the settings stay as they were.
    m_pActionClose = new QAction(QStringLiteral("Close"), this);
    m_pActionClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(m_pActionClose, &QAction::triggered, this, &CModelDlg::reject);

    // The desktop's habits for the SaveAs and Print Table buttons.
    m_pActionSaveAs = new QAction(QStringLiteral("SaveAs"), this);
    m_pActionSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_pActionSaveAs, &QAction::triggered, this, [this] { SaveReport(); });
    m_pActionPrintTable = new QAction(QStringLiteral("Print Table"), this);
    m_pActionPrintTable->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(m_pActionPrintTable, &QAction::triggered, this, [this] { OnPrintTable(); });

    m_pActionElectronMass = new QAction(QStringLiteral("Electron Mass Correction"), this);
    m_pActionElectronMass->setCheckable(true);
    m_pActionElectronMass->setChecked(m_request.electronMass);
    connect(m_pActionElectronMass, &QAction::triggered, this, &CModelDlg::OnElectronMassCorrection);

    for (QAction* action : {m_pActionHelp, m_pActionPreferences, m_pActionSave, m_pActionClose, m_pActionSaveAs,
                            m_pActionPrintTable, m_pActionElectronMass}) {
        // A window-wide context, with the action added to the dialog, lets each shortcut work
        // anywhere in this window even while no menu is open.
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        addAction(action);
    }
}

void CModelDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // Built anew on each right-click from actions the dialog owns; the menu only borrows them, and
    // exec blocks until it closes.
    QMenu menu(this);
    menu.addAction(m_pActionHelp);
    menu.addSeparator();
    menu.addAction(m_pActionSaveAs);
    menu.addAction(m_pActionPrintTable);
    menu.addAction(m_pActionFindFormula);
    menu.addSeparator();
    AddSpectrumMenuItems(menu);
    menu.addSeparator();
    AddMeasuredMenuItems(menu);
    menu.addSeparator();
    menu.addAction(m_pActionPreferences);
    menu.addAction(m_pActionElectronMass);
    menu.addAction(m_pActionResolution);
    menu.addSeparator();
    menu.addAction(m_pActionSave);
    menu.addAction(m_pActionClose);
    menu.exec(event->globalPos());
}

void CModelDlg::showEvent(QShowEvent* event)
{
    // Only the first show initialises; a later show after hiding does not refill the controls from
    // m_request.
    if (!m_bInitDone)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CModelDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    OnSize(width(), height());
}

void CModelDlg::OnSize(int cx, int cy)
{
    // A zero size is ignored. Before OnInitDialog the spectrum area is unset, so resizes are
    // skipped, and OnInitDialog catches up by calling FollowWidth itself.
    if (cx == 0 && cy == 0)
        return;
    if (m_rcSpectrum.left == 0 && m_rcSpectrum.right == 0)
        return;
    // The top edge is kept from the frame. The left edge is a fixed offset, while right and bottom
    // follow the window: at 800 by 600, the area reaches 800 across and 600 down.
    m_rcSpectrum.left = quorvel::kShownSpectrumLeft;
    m_rcSpectrum.right = cx;
    m_rcSpectrum.bottom = cy;
    FollowWidth(cx);
    update();
}

void CModelDlg::paintEvent(QPaintEvent* event)
{
    // The dialog paints first, so the spectrum is drawn over it.
    QDialog::paintEvent(event);
    QPainter painter(this);
    OnPaint(painter);
}

void CModelDlg::wheelEvent(QWheelEvent* event)
{
    // Only the vertical wheel movement is passed on. When OnMouseWheel does not take it, the
    // dialog's default handling runs.
    if (!OnMouseWheel(event->angleDelta().y(), event->position().toPoint()))
        QDialog::wheelEvent(event);
}

} // namespace quorvel
