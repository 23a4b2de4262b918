/*
 * Builds the Find Formula dialog and converts between its widgets and FinderInputs. The
 * constructor creates the CFinderSearch and connects its Finished signal. It then builds the
 * controls and fills them from the settings. The table shows CCandidateTableModel through a
 * QSortFilterProxyModel that sorts by kSortRole, so after a header click table rows differ from
 * model rows and CandidateRow maps them back. Text passes between Qt and the engine's std::string
 * as UTF-8.
 */
#include "app/find_formula_dlg.h"

#include "app/candidate_table_model.h"
#include "app/dialog_style.h"
#include "app/finder_search.h"
#include "chem/adduct_table.h"
#include "chem/formula_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// More rows than a table can usefully show; the engine takes any count.
constexpr int kMaxCandidatesShown = 1000000;

QString FromBytes(const std::string& text)
{
    // The explicit length keeps any embedded null bytes.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToBytes(const QString& text)
{
    return text.toUtf8().toStdString();
}

// "element counts by mass (counts)": the caption, and the key the command line's --rules takes.
QString RuleCaption(const FormulaRuleInfo& info)
{
    QString caption = QString::fromLatin1(info.caption);
    // Only the first letter is raised, so a lower-case caption starts a sentence in the check box.
    caption[0] = caption[0].toUpper();
    return caption + QStringLiteral(" (") + QString::fromLatin1(info.key) + QLatin1Char(')');
}

// A label whose mnemonic moves the focus to field.
QLabel* BuddyLabel(const QString& text, QWidget* field)
{
    // The label has no parent here; the grid reparents it when it is added.
    auto* label = new QLabel(text);
    label->setBuddy(field);
    return label;
}

} // namespace

CFindFormulaDlg::CFindFormulaDlg(const spectra::Spectrum* measured, FormulaChosen chosen, QWidget* parent)
    : QDialog(parent), m_measured(measured), m_chosen(std::move(chosen))
{
    setWindowTitle(QStringLiteral("Find Formula"));
    setFont(DialogFont());
    // Parented to the dialog so it goes with it. It is connected before any Find can start a
    // search.
    m_pSearch = new CFinderSearch(this);
    connect(m_pSearch, &CFinderSearch::Finished, this, &CFindFormulaDlg::OnFinished);
    // The controls must exist before SetInputs fills them from the settings.
    CreateControls();
    SetInputs(LoadFinderInputs(m_profile));
    ShowStatus(QStringLiteral("Type the ion's m/z and press Find."), false);
    // An initial size in pixels; the layouts, not dialog units, place these controls.
    resize(760, 560);
}

CFindFormulaDlg::~CFindFormulaDlg() = default;

void CFindFormulaDlg::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreateIonFields());
    layout->addWidget(CreateRuleBoxes());

    auto* findRow = new QHBoxLayout;
    m_pFind = new QPushButton(QStringLiteral("&Find"));
    m_pFind->setObjectName(QStringLiteral("find"));
    // Default, so Enter in a field presses Find.
    m_pFind->setDefault(true);
    connect(m_pFind, &QPushButton::clicked, this, &CFindFormulaDlg::OnFind);
    m_pStatus = new QLabel;
    m_pStatus->setObjectName(QStringLiteral("status"));
    m_pStatus->setWordWrap(true);
    // Selectable, so a message about the fields can be copied.
    m_pStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    findRow->addWidget(m_pFind);
    // The status takes all the row's width left after the button.
    findRow->addWidget(m_pStatus, 1);
    layout->addLayout(findRow);

    CreateTable();
    layout->addWidget(m_pTable, 1);
}

QWidget* CFindFormulaDlg::CreateIonFields()
{
    auto* fields = new QWidget;
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);

    m_pMz = new QLineEdit;
    m_pMz->setObjectName(QStringLiteral("mz"));
    m_pMz->setPlaceholderText(QStringLiteral("609.2807"));
    m_pCharge = new QSpinBox;
    m_pCharge->setObjectName(QStringLiteral("charge"));
    // Symmetric range: the sign is the polarity, and 0 is allowed.
    m_pCharge->setRange(-kMaxFinderCharge, kMaxFinderCharge);
    m_pCharge->setToolTip(QStringLiteral("z of the ion; its sign is the polarity"));
    // Every change of value, by the user or in code, reaches FollowChargeSign unless blocked as in
    // SetInputs.
    connect(m_pCharge, &QSpinBox::valueChanged, this, &CFindFormulaDlg::FollowChargeSign);
    m_pAdduct = new QComboBox;
    m_pAdduct->setObjectName(QStringLiteral("adduct"));
    // The no-adduct entry comes first, then kAdducts in table order. Inputs sends the current
    // text, so these names are the ones the engine is given.
    m_pAdduct->addItem(QString::fromLatin1(kNoAdduct));
    for (const AdductInfo& adduct : kAdducts)
        m_pAdduct->addItem(QString::fromLatin1(adduct.name));
    m_pAdduct->setToolTip(QStringLiteral("none: the molecular ion; Other: the formula set in Preferences"));
    grid->addWidget(BuddyLabel(QStringLiteral("&m/z:"), m_pMz), 0, 0);
    grid->addWidget(m_pMz, 0, 1);
    grid->addWidget(BuddyLabel(QStringLiteral("C&harge:"), m_pCharge), 0, 2);
    grid->addWidget(m_pCharge, 0, 3);
    grid->addWidget(BuddyLabel(QStringLiteral("&Adduct:"), m_pAdduct), 0, 4);
    grid->addWidget(m_pAdduct, 0, 5);

    m_pTolerance = new QLineEdit;
    m_pTolerance->setObjectName(QStringLiteral("tolerance"));
    m_pToleranceUnit = new QComboBox;
    m_pToleranceUnit->setObjectName(QStringLiteral("toleranceUnit"));
    // Index 0 is ppm and index 1 is mDa; Inputs and SetInputs rely on this order.
    m_pToleranceUnit->addItem(QString::fromLatin1(ToleranceUnitName(ToleranceUnit::kPpm)));
    m_pToleranceUnit->addItem(QString::fromLatin1(ToleranceUnitName(ToleranceUnit::kMilliDalton)));
    auto* tolerance = new QHBoxLayout;
    tolerance->addWidget(m_pTolerance, 1);
    tolerance->addWidget(m_pToleranceUnit);
    m_pMaxCandidates = new QSpinBox;
    m_pMaxCandidates->setObjectName(QStringLiteral("maxCandidates"));
    // The spin box clamps the count to at least 1.
    m_pMaxCandidates->setRange(1, kMaxCandidatesShown);
    m_pMaxCandidates->setToolTip(QStringLiteral("The search stops when it finds more"));
    grid->addWidget(BuddyLabel(QStringLiteral("&Tolerance:"), m_pTolerance), 1, 0);
    grid->addLayout(tolerance, 1, 1);
    // The label spans columns 2 to 4, so the spin box lines up with the adduct box in column 5.
    grid->addWidget(BuddyLabel(QStringLiteral("Max &candidates:"), m_pMaxCandidates), 1, 2, 1, 3);
    grid->addWidget(m_pMaxCandidates, 1, 5);

    m_pElements = new QLineEdit;
    m_pElements->setObjectName(QStringLiteral("elements"));
    m_pElements->setToolTip(QStringLiteral("Element ranges, as \"C0-100 H0-200 N0-10 O0-20 P0-3 S0-3 Cl0-2 Br0-2\";\n"
                                           "a bare symbol is as many as the mass holds, \"Cl2\" exactly 2"));
    grid->addWidget(BuddyLabel(QStringLiteral("&Elements:"), m_pElements), 2, 0);
    grid->addWidget(m_pElements, 2, 1, 1, 5);
    // Only column 1 takes extra width, so the m/z and tolerance fields widen with the dialog.
    grid->setColumnStretch(1, 1);
    return fields;
}

QWidget* CFindFormulaDlg::CreateRuleBoxes()
{
    auto* group = new QGroupBox(QStringLiteral("Rules a candidate must pass"));
    auto* grid = new QGridLayout(group);
    constexpr int kColumns = 3;
    // Three boxes to a row: rule i goes at row i / 3, column i % 3, so the fifth rule (i = 4) sits
    // at row 1, column 1.
    for (std::size_t i = 0; i < kFormulaRules.size(); ++i) {
        auto* box = new QCheckBox(RuleCaption(kFormulaRules[i]));
        box->setObjectName(QStringLiteral("rule_") + QString::fromLatin1(kFormulaRules[i].key));
        // m_ruleBoxes shares its index with kFormulaRules, which Inputs and SetInputs depend on.
        m_ruleBoxes[i] = box;
        grid->addWidget(box, static_cast<int>(i) / kColumns, static_cast<int>(i) % kColumns);
    }
    return group;
}

void CFindFormulaDlg::CreateTable()
{
    m_pCandidates = new CCandidateTableModel(this);
    m_pSorted = new QSortFilterProxyModel(this);
    m_pSorted->setSourceModel(m_pCandidates);
    // Sorting by kSortRole rather than display text makes "10.5" sort after "9.8" and errors sort
    // by size.
    m_pSorted->setSortRole(CCandidateTableModel::kSortRole);
    m_pTable = new QTableView;
    m_pTable->setObjectName(QStringLiteral("candidates"));
    m_pTable->setModel(m_pSorted);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->verticalHeader()->hide();
    // The row height comes from the font plus 6 pixels of padding.
    m_pTable->verticalHeader()->setDefaultSectionSize(m_pTable->fontMetrics().height() + 6);
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    // Until a header click the rows keep the search's order: by error, or by score.
    QHeaderView* header = m_pTable->horizontalHeader();
    header->setSectionsClickable(true);
    // Column -1 means unsorted, so rows stay in the order SetCandidates gave them.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // A click sets or flips the indicator (CCandidateTableModel's initial order for a new column).
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this, header](int column, Qt::SortOrder order) {
        // A column of -1 hides the indicator, and sort(-1) brings back the model's own order.
        header->setSortIndicatorShown(column >= 0);
        m_pSorted->sort(column, order);
    });
    m_pTable->setToolTip(
        QStringLiteral("Double-click a candidate, or press Enter on it, to calculate its pattern in the main window\n"
                       "as the ion found here: this adduct, charge and polarity, with the electron's mass\n"
                       "(Electron Mass Correction is switched on there), so its m/z is the one listed here"));
    // index.row() is a row of the proxy, which is what UseCandidate takes.
    connect(m_pTable, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { UseCandidate(index.row()); });
    // Lets eventFilter see the table's key presses before the table handles them.
    m_pTable->installEventFilter(this);
}

FinderInputs CFindFormulaDlg::Inputs() const
{
    FinderInputs inputs;
    // The m/z and tolerance are trimmed; the element ranges go as typed.
    inputs.mz = ToBytes(m_pMz->text().trimmed());
    inputs.charge = m_pCharge->value();
    inputs.adduct = ToBytes(m_pAdduct->currentText());
    inputs.tolerance = ToBytes(m_pTolerance->text().trimmed());
    // Any index other than 1 reads as ppm.
    inputs.toleranceUnit = m_pToleranceUnit->currentIndex() == 1 ? ToleranceUnit::kMilliDalton : ToleranceUnit::kPpm;
    inputs.elements = ToBytes(m_pElements->text());
    // Starts from no rules and ORs in the bit of each checked box; with nothing checked the
    // request has no rules.
    inputs.rules = kNoRules;
    for (std::size_t i = 0; i < kFormulaRules.size(); ++i) {
        if (m_ruleBoxes[i]->isChecked())
            inputs.rules |= RuleBit(kFormulaRules[i].rule);
    }
    inputs.maxCandidates = m_pMaxCandidates->value();
    return inputs;
}

void CFindFormulaDlg::SetInputs(const FinderInputs& inputs)
{
    m_pMz->setText(FromBytes(inputs.mz));
    {
        // The adduct as given, not the polarity's default.
        const QSignalBlocker blocker(m_pCharge);
        // Blocked, so a charge whose sign differs from the saved adduct's polarity does not make
        // FollowChargeSign replace that adduct before it is set.
        m_pCharge->setValue(inputs.charge);
    }
    m_pAdduct->setCurrentText(FromBytes(inputs.adduct));
    m_pTolerance->setText(FromBytes(inputs.tolerance));
    m_pToleranceUnit->setCurrentIndex(inputs.toleranceUnit == ToleranceUnit::kMilliDalton ? 1 : 0);
    m_pElements->setText(FromBytes(inputs.elements));
    for (std::size_t i = 0; i < kFormulaRules.size(); ++i)
        m_ruleBoxes[i]->setChecked((inputs.rules & RuleBit(kFormulaRules[i].rule)) != 0);
    // The spin box clamps a stored count to the range 1 to kMaxCandidatesShown.
    m_pMaxCandidates->setValue(inputs.maxCandidates);
}

void CFindFormulaDlg::FollowChargeSign(int charge)
{
    // Nothing changes when the current text names no adduct or the charge is 0.
    const AdductInfo* adduct = FindAdduct(ToBytes(m_pAdduct->currentText()));
    if (adduct == nullptr || charge == 0)
        return;
    const bool positive = adduct->polarity == AdductPolarity::kPositive;
    // With H+ selected and the charge going from 1 to -1, the adduct becomes -H. From -H to charge
    // 2 it becomes H+. Going from 1 to 2 leaves it as it is.
    if (positive != (charge > 0))
        m_pAdduct->setCurrentText(charge > 0 ? QStringLiteral("H+") : QStringLiteral("-H"));
}

bool CFindFormulaDlg::Searching() const
{
    return m_pSearch->Running();
}

QString CFindFormulaDlg::StatusText() const
{
    return m_pStatus->text();
}

int CFindFormulaDlg::CandidateRow(int row) const
{
    // Goes through column 0 of the proxy. A row outside the table gives an invalid index, whose
    // row() is -1.
    return m_pSorted->mapToSource(m_pSorted->index(row, 0)).row();
}

void CFindFormulaDlg::ShowStatus(const QString& text, bool fault)
{
    m_pStatus->setText(text);
    // Faults show in red; an empty style sheet restores the normal colour.
    m_pStatus->setStyleSheet(fault ? QStringLiteral("color: #c00000;") : QString());
}

void CFindFormulaDlg::ShowSearching(bool searching)
{
    // The text carries its mnemonic, so Alt+S stops a search and Alt+F starts one.
    m_pFind->setText(searching ? QStringLiteral("&Stop") : QStringLiteral("&Find"));
}

} // namespace quorvel
