/*
 * Builds the fixed-size about and help box from a table of text lines placed in dialog template
 * units. The font is set first, and a CDialogUnits measured from it turns every unit rectangle
 * into pixels for the icon, the OK button and each line. A line wider than its box is widened by
 * FitTextWidth. The dialog then grows wide enough to hold the widest line plus a margin.
 */
#include "app/about_dlg.h"

#include "app/dialog_style.h"
#include "app/dialog_units.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace quorvel {

namespace {

// One line of the box: its text and its rectangle in dialog units (left, top, width, height).
struct AboutText {
    const char* text;
    int x, y, width, height;
};

// Shown exactly as written, double spaces included.
constexpr AboutText kTexts[] = {
    {"Quorvel Version 2.0", 40, 10, 119, 8},
    {"Help", 67, 57, 34, 8},
    {"Example formula :  C12H25N2Cl2", 7, 67, 193, 12},
    {"Brackets are OK eg: C10H22(OH)3", 7, 78, 213, 11},
    {"Common abreviations are OK eg:  Ph for phenyl, Me for methyl etc", 7, 88, 214, 11},
    {"Peptide three letter codes are OK eg: Pro, Gly, Glu etc", 7, 98, 213, 12},
    {"Periods are OK  eg C6H5O.5HCl", 7, 108, 208, 11},
    {"One letter peptide codes are OK eg -PVG-", 7, 119, 221, 10},
    {"Note you need to use a dash between the one letter peptide codes.", 7, 130, 221, 9},
    {"Right-click menu: Save Settings and Exit (Ctrl+Q) keeps the settings.", 7, 141, 221, 9},
    {"Ctrl+W or the close box exits without saving; Ctrl+S is SaveAs.", 7, 151, 221, 9},
    {"Escape cancels a zoom drag or a calculation and leaves the window open.", 7, 161, 221, 9},
};

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Quorvel"));
    setFont(DialogFont());
    // Measured from font() after setFont, so the units follow the dialog font rather than the
    // widget's default.
    const CDialogUnits du(font());

    auto* icon = new QLabel(this);
    const QRect iconRect = du.Rect(11, 17, 21, 20);
    // The pixmap is square, with the smaller side of the box, so the icon keeps its proportions.
    const int side = std::min(iconRect.width(), iconRect.height());
    icon->setPixmap(QIcon(QStringLiteral(":/quorvel/quorvel-128.png")).pixmap(side, side));
    icon->setGeometry(iconRect);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setGeometry(du.Rect(178, 7, 50, 16));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    int right = 0;
    for (const AboutText& t : kTexts) {
        auto* label = new QLabel(QString::fromLatin1(t.text), this);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(FitTextWidth(label, label->text(), du.Rect(t.x, t.y, t.width, t.height)));
        // geometry().right() is the last pixel column inside the label, so +1 gives the edge just
        // past it.
        right = std::max(right, label->geometry().right() + 1);
    }
    // At least 235 units wide, or the widest line plus a 7-unit margin if that is wider. With a
    // base x of 7, du.X(235) = lround(235 * 7 / 4) = 411 pixels.
    setFixedSize(std::max(du.X(235), right + du.X(7)), du.Y(173 + 11));
}

} // namespace quorvel
