/*
 * Serves FormulaCandidate rows to item views in eight columns. Each column gives formatted text
 * under DisplayRole and a raw value under kSortRole, so a proxy can sort numbers as numbers.
 * SetCandidates replaces every row inside a model reset. m_scored, set with the rows, decides
 * whether the score column has text at all and what it sorts by.
 */
#include "app/candidate_table_model.h"

#include "chem/formula_rules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel {

namespace {

// One title per Column, in the enum's order; headerData indexes this array by section.
constexpr std::array<const char*, CCandidateTableModel::kColumnCount> kTitles = {
    "Formula", "Neutral mass", "Ion m/z", "Error (ppm)", "Error (mDa)", "RDBE", "Rules passed", "Score",
};

// Fixed decimals with no sign on a value that rounds to zero: (-0.0001, 3) -> "0.000".
QString Fixed(double value, int decimals)
{
    // QString::number gives "-0.000" for -0.0001 at 3 decimals. The check below drops the minus
    // only when every other character is a zero or the point, so "-0.001" keeps its sign.
    QString text = QString::number(value, 'f', decimals);
    const auto zeroDigit = [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); };
    if (text.startsWith(QLatin1Char('-')) && std::all_of(text.cbegin() + 1, text.cend(), zeroDigit))
        text.remove(0, 1);
    return text;
}

} // namespace

CCandidateTableModel::CCandidateTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void CCandidateTableModel::SetCandidates(std::vector<FormulaCandidate> candidates, bool scored)
{
    // The reset brackets the swap so attached views and the sort proxy drop every index into the
    // old rows.
    beginResetModel();
    m_candidates = std::move(candidates);
    m_scored = scored;
    endResetModel();
}

int CCandidateTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: rows exist only under the invalid root index.
    return parent.isValid() ? 0 : static_cast<int>(m_candidates.size());
}

int CCandidateTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CCandidateTableModel::data(const QModelIndex& index, int role) const
{
    // An index past the last row gives an empty QVariant rather than reaching Candidate's at()
    // check.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const FormulaCandidate& candidate = Candidate(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return CellText(candidate, index.column());
    case kSortRole:
        return SortValue(candidate, index.column());
    case Qt::TextAlignmentRole:
        // Text columns are aligned left and number columns right.
        if (index.column() == kFormula || index.column() == kRules)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant CCandidateTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the columns fall back to the base class's defaults.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kTitles.at(static_cast<std::size_t>(section)));
    // The best first: the highest score, any other column from its lowest.
    if (role == Qt::InitialSortOrderRole)
        return section == kScore ? Qt::DescendingOrder : Qt::AscendingOrder;
    // Only the Score header has a tooltip.
    if (role == Qt::ToolTipRole && section == kScore)
        return QStringLiteral("How well the isotope pattern fits the measured spectrum (with one open)");
    return {};
}

QString CCandidateTableModel::CellText(const FormulaCandidate& candidate, int column) const
{
    switch (column) {
    case kFormula:
        return QString::fromStdString(candidate.formula);
    case kNeutralMass:
        return Fixed(candidate.neutralMass, 6);
    case kIonMz:
        return Fixed(candidate.mz, 6);
    case kErrorPpm:
        return Fixed(candidate.errorPpm, 3);
    case kErrorMilliDalton:
        return Fixed(candidate.errorMilliDalton, 4);
    case kRdbe:
        return Fixed(candidate.rdbe, 1);
    case kRules:
        return QString::fromStdString(RuleKeys(candidate.passed));
    case kScore:
        // Unscored candidates leave the Score cell empty, whatever their score field holds.
        return m_scored ? Fixed(candidate.score, 3) : QString();
    default:
        return {};
    }
}

QVariant CCandidateTableModel::SortValue(const FormulaCandidate& candidate, int column) const
{
    switch (column) {
    case kFormula:
        return QString::fromStdString(candidate.formula);
    case kNeutralMass:
        return candidate.neutralMass;
    case kIonMz:
        return candidate.mz;
    case kErrorPpm:
        // Sorting by absolute error puts -0.2 ppm before 0.5 ppm.
        return std::abs(candidate.errorPpm);
    case kErrorMilliDalton:
        return std::abs(candidate.errorMilliDalton);
    case kRdbe:
        return candidate.rdbe;
    case kRules:
        return QString::fromStdString(RuleKeys(candidate.passed));
    case kScore:
        // m_scored covers all rows, so unscored rows all sort by the same -1.0 and tie.
        return m_scored ? candidate.score : -1.0;
    default:
        return {};
    }
}

} // namespace quorvel
