/*
 * A dialog that lists a file's spectrum summaries in a read-only table, for the user to choose one
 * row. FillRow writes one row per summary. The numeric columns use CNumberItem, which keeps the
 * number under Qt::UserRole and compares by it, so the header sorts by value while the cell shows
 * formatted text. The table is filled with sorting off and then sorted by index. ChosenIndex and
 * SelectIndex find rows through the index column's stored number, so they work whatever column the
 * user sorts by.
 */
#include "app/spectrum_chooser_dlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace quorvel {

namespace {

// The text it shows, sorted by the number behind it.
class CNumberItem : public QTableWidgetItem {
public:
    CNumberItem(const QString& text, double value) : QTableWidgetItem(text) { setData(Qt::UserRole, value); }

    bool operator<(const QTableWidgetItem& other) const override
    {
        // Both items must carry a number under Qt::UserRole, and one without it converts to 0; the
        // Id column uses plain items, so it sorts by text.
        return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
    }
};

QString RtText(double seconds)
{
    // Seconds to minutes with three decimals: 754.2 s shows as 12.570, and a NaN time leaves the
    // cell empty.
    return std::isnan(seconds) ? QString() : QString::number(seconds / 60.0, 'f', 3);
}

void FillRow(QTableWidget& table, int row, const spectra::SpectrumSummary& summary)
{
    const spectra::SpectrumInfo& info = summary.info;
    const double index = static_cast<double>(info.index);
    // An unknown time sorts first.
    const double rt = std::isnan(info.retentionTime) ? -1.0 : info.retentionTime;
    const double peaks = static_cast<double>(summary.peakCount);
    table.setItem(row, CSpectrumChooserDlg::kIndexColumn, new CNumberItem(QString::number(info.index), index));
    table.setItem(row, CSpectrumChooserDlg::kIdColumn, new QTableWidgetItem(QString::fromStdString(info.nativeId)));
    table.setItem(row, CSpectrumChooserDlg::kRtColumn, new CNumberItem(RtText(info.retentionTime), rt));
    table.setItem(row, CSpectrumChooserDlg::kLevelColumn,
                  new CNumberItem(info.msLevel > 0 ? QString::number(info.msLevel) : QString(), info.msLevel));
    table.setItem(row, CSpectrumChooserDlg::kPeaksColumn, new CNumberItem(QString::number(summary.peakCount), peaks));
    table.setItem(row, CSpectrumChooserDlg::kTotalColumn,
                  new CNumberItem(QString::number(summary.totalIntensity, 'g', 4), summary.totalIntensity));
}

} // namespace

CSpectrumChooserDlg::CSpectrumChooserDlg(const std::vector<spectra::SpectrumSummary>& summaries,
                                         const QString& fileName, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Choose a Spectrum"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("%1: %2 spectra").arg(fileName).arg(summaries.size()), this));

    // Every row exists before filling, so FillRow can set items by row number.
    m_table = new QTableWidget(static_cast<int>(summaries.size()), kColumnCount, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Index"), QStringLiteral("Id"), QStringLiteral("RT (min)"),
                                        QStringLiteral("MS level"), QStringLiteral("Peaks"),
                                        QStringLiteral("Total intensity")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    // Filled unsorted: sorting while rows go in would move them under the filling.
    m_table->setSortingEnabled(false);
    for (std::size_t i = 0; i < summaries.size(); ++i)
        FillRow(*m_table, static_cast<int>(i), summaries[i]);
    m_table->setSortingEnabled(true);
    // Starts in ascending index order, whatever order the summaries came in.
    m_table->sortByColumn(kIndexColumn, Qt::AscendingOrder);
    // Widths are fitted to the filled contents before the last column is set to stretch into the
    // rest of the table.
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // After the sort, row 0 holds the lowest index, so OK at once takes that spectrum; with no
    // summaries nothing is selected and ChosenIndex stays empty.
    if (!summaries.empty())
        m_table->selectRow(0);
    layout->addWidget(m_table);
    // The clicks of a double click select their row first, so ChosenIndex reads the row that was
    // double-clicked.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(720, 480);
}

std::optional<std::size_t> CSpectrumChooserDlg::ChosenIndex() const
{
    const QList<QTableWidgetItem*> selected = m_table->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    // Any selected cell gives the row, since selection is by whole row and single. The index comes
    // back from a double, which holds whole numbers exactly up to 2^53.
    const QTableWidgetItem* index = m_table->item(selected.front()->row(), kIndexColumn);
    return static_cast<std::size_t>(index->data(Qt::UserRole).toDouble());
}

void CSpectrumChooserDlg::SelectIndex(std::size_t index)
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // A linear scan of the rows; when no row has this index, the selection stays as it was.
        if (static_cast<std::size_t>(m_table->item(row, kIndexColumn)->data(Qt::UserRole).toDouble()) == index) {
            m_table->selectRow(row);
            m_table->scrollToItem(m_table->item(row, kIndexColumn));
            return;
        }
    }
}

} // namespace quorvel
