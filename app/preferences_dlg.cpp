/*
 * Builds the preferences dialog with absolute positions in dialog units. It reads the line
 * thickness and the Other formula from the settings on construction and puts them in their fields
 * on the first show. Each colour button opens a colour chooser and the Font button a font chooser;
 * an OK there writes to the settings at once and, for colours, redraws the button's strip. Both
 * text fields copy their text into the member strings on every change, and the destructor writes
 * those strings out.
 */
#include "app/preferences_dlg.h"

#include "app/chooser_font.h"
#include "app/control_ids.h"
#include "app/dialog_style.h"
#include "app/dialog_units.h"
#include "app/font_chooser.h"
#include "app/settings.h"
#include "output/spectrum_settings.h"

#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace quorvel {

using namespace settings;

CPreferencesDlg::CPreferencesDlg(QWidget* parent, quorvel::DialogRunner runModal)
    : QDialog(parent), m_runModal(std::move(runModal))
{
    m_strLineThickness = "2";
    // Missing keys give 2 and D. An empty stored value comes back empty, not as the default.
    m_strLineThickness = m_profile.GetProfileString(kSection, kLineThickness, "2");
    m_strOther = m_profile.GetProfileString(kSection, settings::kOther, "D");

    setWindowTitle(QStringLiteral("Quorvel Model Preferences"));
    setFont(DialogFont());
    const CDialogUnits du(font());
    // Converts dialog units to pixels for this font and names the widget ctl<id> so GetDlgItem can
    // find it. Id 0 leaves the widget unnamed.
    auto place = [&](QWidget* w, int id, int x, int y, int width, int height) {
        w->setGeometry(du.Rect(x, y, width, height));
        if (id)
            w->setObjectName(QStringLiteral("ctl%1").arg(id));
        return w;
    };
    auto button = [&](int id, const char* text, int x, int y, int width, int height) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        // With no auto default, Enter goes only to OK, which is made the default below.
        b->setAutoDefault(false);
        place(b, id, x, y, width, height);
        b->setGeometry(FitCaptionWidth(b, b->text(), b->geometry()));
        return b;
    };

    m_pEditOther = new QLineEdit(this);
    place(m_pEditOther, preferences_id::kOther, 77, 81, 129, 14);
    QPushButton* ok = button(preferences_id::kOk, "OK", 165, 7, 50, 14);
    ok->setDefault(true);
    QPushButton* cancel = button(preferences_id::kCancel, "Cancel", 165, 24, 50, 14);
    QPushButton* fontButton = button(preferences_id::kFont, "Font", 97, 14, 52, 15);
    QPushButton* colorH = button(preferences_id::kColorH, "H+", 14, 18, 26, 15);
    QPushButton* colorNH4 = button(preferences_id::kColorNH4, "NH4+", 14, 36, 26, 15);
    QPushButton* colorNa = button(preferences_id::kColorNa, "Na+", 44, 18, 26, 15);
    QPushButton* colorK = button(preferences_id::kColorK, "K+", 43, 36, 26, 15);
    // This order (H+, Na+, NH4+, K+) must match the indexes OnColorH to OnColorK pass and the Ion0
    // to Ion3 keys OnPeakColor writes.
    m_colorButtons = {colorH, colorNa, colorNH4, colorK};
    // The swatches can be drawn now because place has already given the buttons their size.
    for (int ion = 0; ion < static_cast<int>(m_colorButtons.size()); ++ion)
        ShowSwatch(ion);
    auto* frame = new QGroupBox(QStringLiteral("Peak colors"), this);
    place(frame, 0, 7, 7, 68, 54);
    frame->setStyleSheet(QString::fromLatin1(kWindowsFrameStyle));
    // The frame is made after its buttons, so it is lowered beneath them and lets clicks pass
    // through to them.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->lower();
    auto* thicknessLabel = new QLabel(QStringLiteral("Peak Line Thickness"), this);
    thicknessLabel->setWordWrap(true);
    place(thicknessLabel, 0, 7, 68, 64, 10);
    m_pEditLineThickness = new QLineEdit(this);
    place(m_pEditLineThickness, preferences_id::kLineThickness, 77, 63, 69, 14);
    auto* otherLabel = new QLabel(QStringLiteral("Other Adduct"), this);
    otherLabel->setWordWrap(true);
    place(otherLabel, 0, 30, 82, 46, 13);
    // The size is fixed at 222 by 110 dialog units, converted for this font.
    setFixedSize(du.X(222), du.Y(110));

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(colorH, &QPushButton::clicked, this, &CPreferencesDlg::OnColorH);
    connect(colorNa, &QPushButton::clicked, this, &CPreferencesDlg::OnColorNa);
    connect(colorNH4, &QPushButton::clicked, this, &CPreferencesDlg::OnColorNH4);
    connect(colorK, &QPushButton::clicked, this, &CPreferencesDlg::OnColorK);
    connect(fontButton, &QPushButton::clicked, this, &CPreferencesDlg::OnFont);
    connect(m_pEditLineThickness, &QLineEdit::textChanged, this, &CPreferencesDlg::OnChangeLineThickness);
    connect(m_pEditOther, &QLineEdit::textChanged, this, &CPreferencesDlg::OnChangeOther);
    m_pEditOther->setFocus();
}

CPreferencesDlg::~CPreferencesDlg()
{
    m_profile.WriteProfileValues(
        {{kSection, kLineThickness, m_strLineThickness}, {kSection, settings::kOther, m_strOther}});
}

QWidget* CPreferencesDlg::GetDlgItem(int id) const
{
    // Searches direct children only, by the ctl<id> name set in the constructor.
    return findChild<QWidget*>(QStringLiteral("ctl%1").arg(id), Qt::FindDirectChildrenOnly);
}

void CPreferencesDlg::showEvent(QShowEvent* event)
{
    // The fields are filled on the first show only; later shows keep what was typed.
    if (!m_bInitDone)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CPreferencesDlg::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_strLineThickness = m_pEditLineThickness->text().toStdString();
        m_strOther = m_pEditOther->text().toStdString();
    } else {
        m_pEditLineThickness->setText(QString::fromUtf8(m_strLineThickness.c_str()));
        m_pEditOther->setText(QString::fromUtf8(m_strOther.c_str()));
    }
}

bool CPreferencesDlg::OnInitDialog()
{
    m_bInitDone = true;
    // Setting the texts fires textChanged, which copies the same strings back.
    DoDataExchange(false);
    // The spectrum font is read here, at the first show, not in the constructor.
    m_logFont = ReadSpectrumFont(m_profile);
    return true;
}

void CPreferencesDlg::OnPeakColor(int nIon)
{
    // Indexes outside the four buttons are ignored.
    if (nIon < 0 || nIon >= static_cast<int>(m_colorButtons.size()))
        return;
    const quorvel::IonColors current = quorvel::ReadIonPenColors(m_profile);
    QColorDialog chooser(quorvel::ToQColor(current.at(static_cast<std::size_t>(nIon))), this);
    if (quorvel::RunDialog(chooser, m_runModal) != QDialog::Accepted)
        return;
    // For example, NH4+ is index 2 and is stored under Ion2 as an integer ColorRef.
    const std::string name = "Ion" + std::to_string(nIon);
    m_profile.WriteProfileInt(kSection, name.c_str(), static_cast<int>(quorvel::ToColorRef(chooser.selectedColor())));
    ShowSwatch(nIon);
}

void CPreferencesDlg::ShowSwatch(int nIon)
{
    if (nIon < 0 || nIon >= static_cast<int>(m_colorButtons.size()))
        return;
    QPushButton* button = m_colorButtons.at(static_cast<std::size_t>(nIon));
    auto* swatch = button->findChild<QWidget*>(QStringLiteral("swatch"), Qt::FindDirectChildrenOnly);
    if (!swatch) {
        swatch = new QWidget(button);
        swatch->setObjectName(QStringLiteral("swatch"));
        swatch->setAttribute(Qt::WA_TransparentForMouseEvents);
        swatch->setAutoFillBackground(true);
        swatch->setBackgroundRole(QPalette::Window); // not the button face it would inherit
        constexpr int kInset = 4;
        constexpr int kHeight = 3;
        // Built once per button: a strip 3 pixels high, 4 pixels in from the sides and the bottom.
        // A 40 by 20 button gets it at x 4, y 13, 32 pixels wide.
        swatch->setGeometry(kInset, button->height() - kInset - kHeight, button->width() - 2 * kInset, kHeight);
    }
    QPalette palette = swatch->palette();
    // The colour is read again from the settings each time, so the strip shows what is stored.
    palette.setColor(QPalette::Window,
                     quorvel::ToQColor(quorvel::ReadIonPenColors(m_profile).at(static_cast<std::size_t>(nIon))));
    swatch->setPalette(palette);
}

void CPreferencesDlg::OnFont()
{
    CFontChooser chooser(quorvel::ChooserStartFont(m_logFont), this);
    if (quorvel::RunDialog(chooser, m_runModal) != QDialog::Accepted)
        return;
    const QFont chosen = chooser.SelectedFont();
    // Without a screen, 96 dots per inch is assumed.
    const int dpiY = screen() ? static_cast<int>(screen()->logicalDotsPerInchY()) : 96;
    m_logFont = quorvel::LogFontFromFont(chosen, dpiY);
    m_crFontColor = quorvel::ToColorRef(chooser.SelectedColor());
    // Replaces any font made here earlier.
    m_pFont = std::make_unique<QFont>(quorvel::CreateFontIndirect(m_logFont));

    // The point size is stored in whole points, truncated: 105 tenths becomes 10.
    m_profile.WriteProfileValues({
        {kSection, kFontPointSize, std::to_string(quorvel::PointSizeTenths(chosen) / 10)},
        {kSection, kFontFace, m_logFont.lfFaceName},
        {kSection, kFontColor, std::to_string(static_cast<int>(m_crFontColor))},
        {kSection, kFontHeight, std::to_string(m_logFont.lfHeight)},
        {kSection, kFontWidth, std::to_string(m_logFont.lfWidth)},
        {kSection, kFontWeight, std::to_string(m_logFont.lfWeight)},
        {kSection, kFontItalic, std::to_string(m_logFont.lfItalic)},
    });
}

void CPreferencesDlg::OnChangeLineThickness()
{
    // Kept in step on every keystroke, so the destructor writes the latest text.
    m_strLineThickness = m_pEditLineThickness->text().toStdString();
}

void CPreferencesDlg::OnChangeOther()
{
    m_strOther = m_pEditOther->text().toStdString();
}

} // namespace quorvel
