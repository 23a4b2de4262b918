#pragma once

#include "chem/finder_request.h"

#include <QAbstractTableModel>

#include <vector>

namespace quorvel {

// The finder's candidates as table rows: formula, neutral mass, ion m/z,
// error in ppm and mDa, RDBE, the rules passed and the isotope score, with
// the command line's decimals. The score cells are empty unless the
// candidates were scored against a measured spectrum.
class CCandidateTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        kFormula,
        kNeutralMass,
        kIonMz,
        kErrorPpm,
        kErrorMilliDalton,
        kRdbe,
        kRules,
        kScore,
        kColumnCount,
    };
    // The value a column sorts by: numbers as numbers, the errors by their
    // size whatever their sign (-0.2 ppm before 0.5 ppm), no score as lowest.
    static constexpr int kSortRole = Qt::UserRole;

    explicit CCandidateTableModel(QObject* parent = nullptr);

    // The rows shown from now on, in the order given.
    void SetCandidates(std::vector<FormulaCandidate> candidates, bool scored);
    const FormulaCandidate& Candidate(int row) const { return m_candidates.at(static_cast<std::size_t>(row)); }
    bool Scored() const { return m_scored; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString CellText(const FormulaCandidate& candidate, int column) const;
    QVariant SortValue(const FormulaCandidate& candidate, int column) const;

    std::vector<FormulaCandidate> m_candidates;
    bool m_scored = false;
};

} // namespace quorvel
