#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QAbstractItemModel;
class QFontDialog;
class QModelIndex;
class QPushButton;

namespace quorvel {

// The font as the drawing resolves it, in the terms the chooser lists: the face
// actually used ("Times New Roman" -> "Liberation Serif"), its style and point size.
QFont ResolvedChooserFont(const QFont& font);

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
    // A new family (typed or picked) keeps the style the user chose last, or
    // the one nearest to it in slant and weight.
    void KeepStyleAcrossFamilies();
    void RememberStyle(const QString& family, const QString& style);
    QModelIndex ClosestStyle(const QAbstractItemModel& styles) const;

    QFontDialog* m_pFonts;
    QPushButton* m_pColorButton;
    QColor m_color = Qt::black;
    QString m_family;
    QString m_style;
    bool m_slanted = false; // of m_style: italic or oblique
    int m_weight = 400;
    bool m_restoring = false;
};

} // namespace quorvel
