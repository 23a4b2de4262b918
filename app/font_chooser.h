#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QFontDialog;
class QPushButton;

namespace quorvel {

// A font chooser that also chooses the text colour, like the Windows one with effects.
class CFontChooser : public QDialog {
    Q_OBJECT
public:
    CFontChooser(const QFont& initial, QWidget* parent = nullptr);

    QFont SelectedFont() const;
    QColor SelectedColor() const { return m_color; }
    void SetChoice(const QFont& font, const QColor& color);

private:
    void ChooseColor();
    void ShowColor();

    QFontDialog* m_pFonts;
    QPushButton* m_pColorButton;
    QColor m_color = Qt::black;
};

} // namespace quorvel
