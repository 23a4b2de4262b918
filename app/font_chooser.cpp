#include "app/font_chooser.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

CFontChooser::CFontChooser(const QFont& initial, QWidget* parent)
    : QDialog(parent), m_pFonts(new QFontDialog(initial, this)), m_pColorButton(new QPushButton(this))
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
}

QFont CFontChooser::SelectedFont() const
{
    return m_pFonts->currentFont();
}

void CFontChooser::SetChoice(const QFont& font, const QColor& color)
{
    m_pFonts->setCurrentFont(font);
    m_color = color;
    ShowColor();
}

void CFontChooser::ChooseColor()
{
    const QColor chosen = QColorDialog::getColor(m_color, this, QStringLiteral("Font Color"));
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
    m_pColorButton->setText(m_color.name());
}

} // namespace quorvel
