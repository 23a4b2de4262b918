/*
 * Lets the user edit a ResolutionChoice: pattern mode, resolving power, reference m/z, instrument,
 * coverage, isotope table and electron mass. Each combo box item carries a fixed word, and the
 * choice is read and set through those words rather than the shown text. The mode decides which
 * fields are enabled and which of two isotope tables the table box shows: one for unit mode, one
 * for the other modes. On OK, TakeFields copies every field into m_choice, and the dialog closes
 * only when ReadResolutionTexts reports no problem.
 */
#include "app/resolution_dlg.h"

#include "app/caption_width.h"
#include "app/dialog_style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

QString FromBytes(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QComboBox* Combo(QWidget* parent, const char* name, std::initializer_list<std::pair<const char*, const char*>> items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    // Each item carries its fixed word as data.
    for (const auto& [text, word] : items)
        combo->addItem(QString::fromUtf8(text), QString::fromLatin1(word));
    return combo;
}

QLineEdit* Field(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

void Select(QComboBox& combo, const char* word)
{
    // An unknown word selects the first item, since findData then gives -1.
    combo.setCurrentIndex(std::max(combo.findData(QString::fromLatin1(word)), 0));
}

std::string Word(const QComboBox& combo)
{
    return combo.currentData().toString().toStdString();
}

} // namespace

CResolutionDlg::CResolutionDlg(const ResolutionChoice& choice, QWidget* parent, DialogRunner runModal)
    : QDialog(parent), m_choice(choice), m_runModal(std::move(runModal))
{
    setWindowTitle(QStringLiteral("Resolution"));
    setFont(DialogFont());
    m_pMode = Combo(this, "mode",
                    {{"Unit resolution (peaks within 0.4 u merged)", "unit"},
                     {"Fine structure (every isotopologue)", "fine"},
                     {"Profile (as an instrument records it)", "profile"}});
    m_pInstrument =
        Combo(this, "instrument", {{"Orbitrap", "orbitrap"}, {"FT-ICR", "fticr"}, {"Time of flight", "tof"}});
    m_pResolvingPower = Field(this, "resolvingPower");
    m_pReferenceMz = Field(this, "referenceMz");
    m_pCoverage = Field(this, "coverage");
    m_pIsotopes =
        Combo(this, "isotopes",
              {{"Current (IUPAC abundances, AME masses)", "current"}, {"Classic (the unit table)", "classic"}});
    m_pElectronMass = new QCheckBox(QStringLiteral("m/z without the ion's electrons"), this);
    m_pElectronMass->setObjectName(QStringLiteral("electronMass"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Mode:"), m_pMode);
    form->addRow(QStringLiteral("&Resolving power:"), m_pResolvingPower);
    form->addRow(QStringLiteral("at m/&z:"), m_pReferenceMz);
    form->addRow(QStringLiteral("&Instrument:"), m_pInstrument);
    form->addRow(QStringLiteral("&Coverage:"), m_pCoverage);
    form->addRow(QStringLiteral("Isotope &table:"), m_pIsotopes);
    form->addRow(QString(), m_pElectronMass);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Tab goes down the fields in the order shown, then to the buttons.
    QWidget* const order[] = {m_pMode,
                              m_pResolvingPower,
                              m_pReferenceMz,
                              m_pInstrument,
                              m_pCoverage,
                              m_pIsotopes,
                              m_pElectronMass,
                              buttons->button(QDialogButtonBox::Ok),
                              buttons->button(QDialogButtonBox::Cancel)};
    // Each widget follows the one before it, giving nine stops in all.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(buttons, &QDialogButtonBox::accepted, this, &CResolutionDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected before ShowChoice, so selecting the stored mode runs FollowMode through this
    // signal.
    connect(m_pMode, &QComboBox::currentIndexChanged, this, [this] { FollowMode(); });
    // Any change of the table box is stored at once, for the mode chosen at that moment.
    connect(m_pIsotopes, &QComboBox::currentIndexChanged, this, [this] { TableOfMode() = ShownTable(); });
    ShowChoice();
    // Still called here: when the choice is unit mode, already at index 0, selecting it sends no
    // signal.
    FollowMode();
    m_pMode->setFocus();
}

void CResolutionDlg::ShowChoice()
{
    const HighResolutionSettings& s = m_choice.settings;
    // The table box is left to FollowMode, which picks the table of the mode shown.
    Select(*m_pMode, PatternModeName(s.mode));
    Select(*m_pInstrument, AnalyzerName(s.resolution.analyzer));
    m_pResolvingPower->setText(FromBytes(m_choice.resolvingPower));
    m_pReferenceMz->setText(FromBytes(m_choice.referenceMz));
    m_pCoverage->setText(FromBytes(m_choice.coverage));
    m_pElectronMass->setChecked(s.electronMass);
}

void CResolutionDlg::FollowMode()
{
    const std::string mode = Word(*m_pMode);
    const bool profile = mode == "profile";
    const bool fine = mode == "fine";
    // Resolving power, reference m/z and instrument serve profile mode only; coverage serves fine
    // structure only.
    for (QWidget* field : {static_cast<QWidget*>(m_pResolvingPower), static_cast<QWidget*>(m_pReferenceMz),
                           static_cast<QWidget*>(m_pInstrument)})
        field->setEnabled(profile);
    m_pCoverage->setEnabled(fine);
    // The table field shows the chosen mode's own table.
    Select(*m_pIsotopes, IsotopeTableName(TableOfMode()));
    // The unit run corrects for the electrons as its menu item says.
    m_pElectronMass->setEnabled(fine || profile);
}

ResolutionProblem CResolutionDlg::TakeFields()
{
    HighResolutionSettings& s = m_choice.settings;
    // Unknown words fall back to unit mode and Orbitrap.
    s.mode = ReadPatternMode(Word(*m_pMode)).value_or(PatternMode::kUnit);
    s.resolution.analyzer = ReadAnalyzer(Word(*m_pInstrument)).value_or(Analyzer::kOrbitrap);
    TableOfMode() = ShownTable();
    s.electronMass = m_pElectronMass->isChecked();
    // The texts are stored trimmed, even when they then fail to read.
    m_choice.resolvingPower = m_pResolvingPower->text().trimmed().toStdString();
    m_choice.referenceMz = m_pReferenceMz->text().trimmed().toStdString();
    m_choice.coverage = m_pCoverage->text().trimmed().toStdString();
    return ReadResolutionTexts(m_choice);
}

IsotopeTable& CResolutionDlg::TableOfMode()
{
    const bool unit = ReadPatternMode(Word(*m_pMode)).value_or(PatternMode::kUnit) == PatternMode::kUnit;
    // Unit mode keeps its own table, apart from the one fine structure and profile share.
    return unit ? m_choice.unitIsotopes : m_choice.settings.isotopes;
}

IsotopeTable CResolutionDlg::ShownTable() const
{
    return ReadIsotopeTable(Word(*m_pIsotopes)).value_or(IsotopeTable::kCurrent);
}

void CResolutionDlg::accept()
{
    const ResolutionProblem problem = TakeFields();
    // Only a choice with no problem closes the dialog.
    if (problem.field == ResolutionProblem::Field::kNone) {
        QDialog::accept();
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Resolution"), FromBytes(problem.text), QMessageBox::Ok, this);
    FitCaptionWidth(box);
    // After the message the dialog stays open with the fields as typed.
    RunDialog(box, m_runModal);
    // The field the problem names, ready to be typed over.
    QLineEdit* bad = problem.field == ResolutionProblem::Field::kResolvingPower ? m_pResolvingPower
                     : problem.field == ResolutionProblem::Field::kReferenceMz  ? m_pReferenceMz
                                                                                : m_pCoverage;
    bad->setFocus();
    bad->selectAll();
}

} // namespace quorvel
