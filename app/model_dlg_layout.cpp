/*
 * Builds the main dialog's widgets from a static table of templates in dialog units, then lets the
 * formula box and results table follow the window width. CreateControls turns each template into a
 * Qt widget and converts its rectangle through CDialogUnits for the current font. It records every
 * widget that has an id in m_controls and chains the focus order from kTabOrder. Anything that
 * looks a control up by id must come after it, since m_controls.at throws for missing ids.
 * FollowWidth depends on m_nRightMargin, which CreateControls measures from the initial layout.
 */
#include "app/model_dlg.h"

#include "app/control_ids.h"
#include "app/dialog_style.h"
#include "app/dialog_units.h"
#include "app/sort_list_ctrl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace quorvel {

namespace {

// Picks the widget class in CreateControls; each pair of related kinds differs only in alignment,
// default-button state or visibility.
enum class Kind { Edit, Label, LabelRight, List, Button, DefaultButton, Frame, HiddenFrame, Check, Radio };

// One control, placed in dialog units that CDialogUnits scales to pixels for the dialog's font
// when the widget is created.
struct ControlTemplate {
    int id; // 0: no id
    Kind kind;
    // May be null, which gives an empty caption; the results list uses null.
    const char* caption;
    int x, y, width, height;
    int maxLength; // edit boxes only; 0: none
};

// The main dialog's controls in tab order. The hidden model list box (model_id::kModelList)
// has no widget: its lines live in the model.
constexpr ControlTemplate kControls[] = {
    {model_id::kFormula, Kind::Edit, "", 53, 1, 333, 14, 1024},
    {0, Kind::LabelRight, "Formula:", 7, 131, 34, 8, 0},
    {model_id::kResults, Kind::List, nullptr, 171, 16, 215, 112, 0},
    {model_id::kCalculate, Kind::DefaultButton, "Calculate", 7, 1, 41, 14, 0},
    {model_id::kPrintTable, Kind::Button, "Print Table", 7, 16, 41, 14, 0},
    {model_id::kSaveAs, Kind::Button, "SaveAs", 7, 76, 41, 14, 0},
    {model_id::kSpectrumFrame, Kind::HiddenFrame, "", 7, 137, 379, 145, 0},
    {model_id::kCopy, Kind::Button, "Copy", 7, 46, 41, 14, 0},
    {model_id::kIntensityLimit, Kind::Edit, "", 88, 80, 47, 13, 28},
    {0, Kind::LabelRight, "Intensity Limit", 51, 78, 32, 16, 0},
    {model_id::kPlainFormula, Kind::Label, "", 45, 131, 278, 8, 0},
    {model_id::kHplus, Kind::Check, "H+", 68, 27, 32, 8, 0},
    {model_id::kNaplus, Kind::Check, "Na+", 68, 43, 32, 8, 0},
    {model_id::kKplus, Kind::Check, "K+", 68, 51, 32, 8, 0},
    {model_id::kNH4plus, Kind::Check, "NH4+", 68, 35, 32, 8, 0},
    {0, Kind::Frame, "", 58, 22, 57, 50, 0},
    {0, Kind::Frame, "", 117, 22, 50, 29, 0},
    {model_id::kHminus, Kind::Check, "-H", 131, 27, 27, 8, 0},
    {model_id::kClminus, Kind::Check, "Cl-", 131, 35, 25, 10, 0},
    {model_id::kPrintModel, Kind::Button, "Print Model", 7, 31, 41, 14, 0},
    {model_id::kPositive, Kind::Radio, "+ve ions", 63, 16, 43, 8, 0},
    {model_id::kNegative, Kind::Radio, "-ve ions", 128, 16, 39, 8, 0},
    {model_id::kChargeFrom, Kind::Edit, "", 76, 106, 16, 14, 3},
    {model_id::kChargeTo, Kind::Edit, "", 115, 106, 16, 14, 3},
    {0, Kind::Frame, "Multipal Charge state", 51, 96, 87, 28, 0},
    {0, Kind::Label, "From", 55, 107, 16, 9, 0},
    {0, Kind::Label, "to", 100, 107, 11, 10, 0},
    {model_id::kHelp, Kind::Button, "Help", 7, 91, 41, 14, 0},
    {model_id::kKeepIons, Kind::Check, "Keep ions", 334, 130, 52, 8, 0},
    {model_id::kPreferences, Kind::Button, "Preferences", 7, 106, 41, 14, 0},
    {model_id::kCopySpectrum, Kind::Button, "Copy Spec", 7, 61, 41, 14, 0},
    {model_id::kOther, Kind::Check, "Other", 68, 59, 44, 8, 0},
    {model_id::kShowDimer, Kind::Check, "Show Dimer", 117, 53, 53, 10, 0},
    {model_id::kShowTrimer, Kind::Check, "Show Trimer", 117, 63, 53, 10, 0},
};

// Tab order as the screen reads: the button column, then the formula and the
// options below it, the table, and Keep ions under the table.
constexpr int kTabOrder[] = {
    model_id::kCalculate,      model_id::kPrintTable, model_id::kPrintModel, model_id::kCopy,
    model_id::kCopySpectrum,   model_id::kSaveAs,     model_id::kHelp,       model_id::kPreferences,
    model_id::kFormula,        model_id::kPositive,   model_id::kNegative,   model_id::kHplus,
    model_id::kNH4plus,        model_id::kNaplus,     model_id::kKplus,      model_id::kOther,
    model_id::kHminus,         model_id::kClminus,    model_id::kShowDimer,  model_id::kShowTrimer,
    model_id::kIntensityLimit, model_id::kChargeFrom, model_id::kChargeTo,   model_id::kResults,
    model_id::kKeepIons,
};

} // namespace

void CModelDlg::CreateControls()
{
    // Dialog units follow the font, so the whole layout scales with it.
    const CDialogUnits du(font());
    m_pRadioGroup = new QButtonGroup(this);
    // Array order is creation order, and later siblings stack above earlier ones unless they are
    // lowered.
    for (const ControlTemplate& t : kControls) {
        const QString caption = t.caption ? QString::fromLatin1(t.caption) : QString();
        QWidget* widget = nullptr;
        switch (t.kind) {
        case Kind::Edit: {
            auto* edit = new QLineEdit(this);
            edit->setMaxLength(t.maxLength);
            if (t.id == model_id::kIntensityLimit)
                edit->setToolTip(QStringLiteral("Peaks below this share of the strongest are dropped while the pattern "
                                                "is built, atom by atom,\nso a large limit changes the peaks above it "
                                                "too (C6H6 at 5: M+2 0.002 instead of 0.194)."));
            widget = edit;
            break;
        }
        case Kind::Label:
        case Kind::LabelRight: {
            auto* label = new QLabel(caption, this);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment((t.kind == Kind::LabelRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
            widget = label;
            break;
        }
        case Kind::List:
            // The results list is built over the calculator's rows and kept as m_listResultsCtrl
            // for the output and measured code.
            m_listResultsCtrl = new CSortListCtrl(m_calculator.Rows(), this);
            widget = m_listResultsCtrl;
            break;
        case Kind::Button:
        case Kind::DefaultButton: {
            auto* button = new QPushButton(caption, this);
            button->setDefault(t.kind == Kind::DefaultButton);
            widget = button;
            break;
        }
        case Kind::Frame:
        case Kind::HiddenFrame: {
            auto* frame = new QGroupBox(caption, this);
            frame->setStyleSheet(QString::fromLatin1(kWindowsFrameStyle));
            // Frames only draw borders: they ignore the mouse and never take focus, so clicks
            // reach the controls drawn over them.
            frame->setAttribute(Qt::WA_TransparentForMouseEvents);
            frame->setFocusPolicy(Qt::NoFocus);
            // The one hidden frame only marks where the spectrum goes; it is kept as
            // m_pSpectrumFrame and stays hidden here.
            if (t.kind == Kind::HiddenFrame) {
                frame->hide();
                m_pSpectrumFrame = frame;
            }
            widget = frame;
            break;
        }
        case Kind::Check:
            widget = new QCheckBox(caption, this);
            break;
        case Kind::Radio: {
            auto* radio = new QRadioButton(caption, this);
            // Tab reaches the checked one, the arrow keys move within the group.
            radio->setFocusPolicy(Qt::StrongFocus);
            // Ids 0 for positive and 1 for negative make the group's checked id a polarity index.
            m_pRadioGroup->addButton(radio, t.id == model_id::kPositive ? 0 : 1);
            widget = radio;
            break;
        }
        }
        QRect rect = du.Rect(t.x, t.y, t.width, t.height);
        // Check and radio boxes get their height, and buttons their width, fitted to the widget
        // and its caption, replacing the template's size.
        if (t.kind == Kind::Check || t.kind == Kind::Radio)
            rect = FitHeight(widget, rect);
        if (t.kind == Kind::Button || t.kind == Kind::DefaultButton)
            rect = FitCaptionWidth(widget, caption, rect);
        widget->setGeometry(rect);
        // Visible frames go to the bottom of the stack so the checks inside them stay visible and
        // clickable.
        if (t.kind == Kind::Frame)
            widget->lower();
        // Only controls with an id can be looked up later; the object name carries the id, so id
        // 42 becomes ctl42.
        if (t.id != 0) {
            widget->setObjectName(QStringLiteral("ctl%1").arg(t.id));
            m_controls[t.id] = widget;
        }
    }
    // at throws if no template has kPlainFormula, so a missing entry fails here at once.
    m_pPlainFormula = qobject_cast<QLabel*>(m_controls.at(model_id::kPlainFormula));
    // Each step links the previous id to the next, giving one chain in kTabOrder's order; every id
    // listed must have a widget, or at throws.
    for (std::size_t i = 1; i < std::size(kTabOrder); ++i)
        setTabOrder(m_controls.at(kTabOrder[i - 1]), m_controls.at(kTabOrder[i]));
    resize(du.X(393), du.Y(289));
    // The starting size of 393 by 289 dialog units becomes the floor for resizing.
    setMinimumSize(size()); // growing grows the list and spectrum; shrinking would hide controls
    // Measured once: with a window 600 wide and a table whose right() is 579, the margin is 20,
    // which FollowWidth keeps.
    m_nRightMargin = width() - m_listResultsCtrl->geometry().right() - 1;
}

void CModelDlg::FollowWidth(int cx)
{
    // The right edge keeps its margin: the formula box and the table grow, Keep ions stays at the table's end.
    const int right = cx - m_nRightMargin;
    // With margin 20 and cx 700, right is 680, so a table starting at x 300 becomes 380 wide; a
    // minimum of 1 keeps the width positive when cx is small.
    for (QWidget* grows : {GetDlgItem(model_id::kFormula), static_cast<QWidget*>(m_listResultsCtrl)}) {
        const QRect r = grows->geometry();
        grows->setGeometry(r.left(), r.top(), std::max(right - r.left(), 1), r.height());
    }
    QWidget* keepIons = GetDlgItem(model_id::kKeepIons);
    // Keep ions is moved so its right edge lines up with the table's right edge.
    keepIons->move(right - keepIons->width(), keepIons->y());
}

} // namespace quorvel
