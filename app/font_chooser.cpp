/*
 * A font dialog built around an embedded QFontDialog, with an added color button, that keeps the
 * user's chosen style when the family changes. KeepStyleAcrossFamilies watches currentFontChanged.
 * A change within the same family records the style's name, slant and weight in m_style, m_slanted
 * and m_weight. A change to a new family selects the style that ClosestStyle picks. m_restoring
 * marks changes the code makes itself, so they are neither recorded nor answered. ShowColor
 * repaints the button's swatch and name from m_color.
 */
#include "app/font_chooser.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <limits>
#include <utility>

namespace quorvel {

QFont ResolvedChooserFont(const QFont& font)
{
    // QFontInfo reports the face actually matched, so the dialog opens on a family it lists rather
    // than a name it may lack.
    const QFontInfo used(font);
    QFont shown(used.family());
    shown.setStyleName(used.styleName());
    shown.setWeight(static_cast<QFont::Weight>(used.weight()));
    shown.setItalic(used.italic());
    shown.setPointSizeF(used.pointSizeF());
    return shown;
}

CFontChooser::CFontChooser(const QFont& initial, QWidget* parent)
    : QDialog(parent), m_pFonts(new QFontDialog(ResolvedChooserFont(initial), this)),
      m_pColorButton(new QPushButton(this)), m_style(ResolvedChooserFont(initial).styleName())
{
    setWindowTitle(QStringLiteral("Font"));
    // Embedded as a page of this dialog, without its own buttons.
    m_pFonts->setWindowFlags(Qt::Widget);
    m_pFonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);

    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(QStringLiteral("Color:"), this));
    colorRow->addWidget(m_pColorButton);
    colorRow->addStretch(1);
    connect(m_pColorButton, &QPushButton::clicked, this, &CFontChooser::ChooseColor);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pFonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
    ShowColor();
    // Style tracking starts after the dialog holds the initial font, so its family and m_style
    // form the first remembered pair.
    KeepStyleAcrossFamilies();
}

void CFontChooser::KeepStyleAcrossFamilies()
{
    // The chooser's lists in creation order: family, style, size.
    const QList<QListView*> lists = m_pFonts->findChildren<QListView*>();
    // The lists are found by type. Without at least two there is no style list, and families
    // change without keeping a style.
    if (lists.size() < 2)
        return;
    QListView* styles = lists.at(1);
    m_family = m_pFonts->currentFont().family();
    RememberStyle(m_family, m_style);
    connect(m_pFonts, &QFontDialog::currentFontChanged, this, [this, styles](const QFont& font) {
        // This skips the change the lambda itself triggers through setCurrentIndex, as well as the
        // ones SetChoice makes.
        if (m_restoring)
            return;
        if (font.family() == m_family) {
            // The user chose a style (or a size) in the same family: remember the style.
            const QModelIndex current = styles->currentIndex();
            if (current.isValid())
                RememberStyle(m_family, current.data().toString());
            return;
        }
        m_family = font.family();
        // m_family is switched first because ClosestStyle scores the styles of m_family.
        const QModelIndex match = ClosestStyle(*styles->model());
        // m_style is not updated on a family change, so the user's last chosen style survives
        // several changes of family.
        if (!match.isValid() || match == styles->currentIndex())
            return;
        m_restoring = true;
        styles->setCurrentIndex(match);
        m_restoring = false;
    });
}

namespace {

// Italic and oblique both count as slanted; QFontDatabase::italic knows italic only.
bool Slanted(const QString& family, const QString& style)
{
    constexpr int kAnySize = 12;
    // The size is needed only to build a font; the test reads only its style.
    return QFontDatabase::font(family, style, kAnySize).style() != QFont::StyleNormal;
}

} // namespace

void CFontChooser::RememberStyle(const QString& family, const QString& style)
{
    m_style = style;
    m_slanted = Slanted(family, style);
    m_weight = QFontDatabase::weight(family, style);
}

QModelIndex CFontChooser::ClosestStyle(const QAbstractItemModel& styles) const
{
    // The same name if the family has it; else the same slant at the nearest
    // weight, the plainest (shortest) name first, so "Regular" becomes DejaVu
    // Sans "Book", never "Oblique" or "Condensed".
    QModelIndex best;
    // Scores compare as pairs: slant mismatch plus weight distance first, with name length
    // breaking ties. From an upright 400 style, an upright 400 "Book" scores {0, 4}, while a
    // slanted 400 "Oblique" scores {10000, 7}, so "Book" wins.
    std::pair<int, qsizetype> bestScore{std::numeric_limits<int>::max(), 0};
    for (int row = 0; row < styles.rowCount(); ++row) {
        const QModelIndex index = styles.index(row, 0);
        const QString style = index.data().toString();
        if (style == m_style)
            return index;
        // The slant cost outweighs any weight gap on the weight scale, so a matching slant takes
        // precedence over a nearer weight.
        constexpr int kSlantCost = 10000;
        const std::pair<int, qsizetype> score{(Slanted(m_family, style) != m_slanted ? kSlantCost : 0) +
                                                  std::abs(QFontDatabase::weight(m_family, style) - m_weight),
                                              style.size()};
        if (!best.isValid() || score < bestScore) {
            bestScore = score;
            best = index;
        }
    }
    return best;
}

QFont CFontChooser::SelectedFont() const
{
    return m_pFonts->currentFont();
}

void CFontChooser::SetChoice(const QFont& font, const QColor& color)
{
    const QFont shown = ResolvedChooserFont(font);
    // m_restoring stops the lambda from recording the font set here as a user choice.
    m_restoring = true;
    m_pFonts->setCurrentFont(shown);
    m_restoring = false;
    // The family is read back from the dialog, so m_family holds what the lambda will compare
    // with.
    m_family = m_pFonts->currentFont().family();
    RememberStyle(m_family, shown.styleName());
    m_color = color;
    ShowColor();
}

void CFontChooser::ChooseColor()
{
    const QColor chosen = QColorDialog::getColor(m_color, this, QStringLiteral("Font Color"));
    // A cancelled color dialog returns an invalid color, which leaves m_color as it was.
    if (chosen.isValid()) {
        m_color = chosen;
        ShowColor();
    }
}

void CFontChooser::ShowColor()
{
    QPixmap swatch(32, 14);
    swatch.fill(m_color);
    m_pColorButton->setIcon(QIcon(swatch));
    m_pColorButton->setIconSize(swatch.size());
    // The button shows the color's #rrggbb name beside the swatch.
    m_pColorButton->setText(m_color.name());
}

} // namespace quorvel
