#pragma once

#include "spectra/spectrum.h"

#include <QDialog>

#include <cstddef>
#include <optional>
#include <vector>

class QTableWidget;

namespace quorvel {

// Lists a file's spectra (index, native id, retention time, MS level, peaks,
// total intensity) in a table sortable by any column, for the user to pick
// one: OK or a double click takes the selected row.
class CSpectrumChooserDlg : public QDialog {
    Q_OBJECT
public:
    enum Column { kIndexColumn, kIdColumn, kRtColumn, kLevelColumn, kPeaksColumn, kTotalColumn, kColumnCount };

    CSpectrumChooserDlg(const std::vector<spectra::SpectrumSummary>& summaries, const QString& fileName,
                        QWidget* parent = nullptr);

    QTableWidget* Table() const { return m_table; }
    // The file's index of the spectrum on the selected row; empty without a selection.
    std::optional<std::size_t> ChosenIndex() const;
    // Selects the row of the spectrum with this file index.
    void SelectIndex(std::size_t index);

private:
    QTableWidget* m_table = nullptr;
};

} // namespace quorvel
