/*
 * Saves the spectrum picture and the results table through a save dialog. Each asks for a path
 * with ChooseSavePath and returns quietly when it comes back empty. Each then hands the finished
 * bytes to WriteReport with the same dialog runner.
 */
#include "app/model_dlg.h"

#include "app/result_table_model.h"
#include "app/sort_list_ctrl.h"
#include "output/picture_file.h"
#include "output/report_file.h"
#include "output/table_csv.h"

#include <QFileInfo>

namespace quorvel {

namespace {

// The names the save dialogs offer, beside the report's isotope.txt.
constexpr const char* kPictureName = "isotope.svg";
constexpr const char* kTableName = "isotope.csv";

// Copies with the explicit size, so zero bytes inside picture data are kept.
std::string ToBytes(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

void CModelDlg::SavePicture()
{
    const std::optional<SpectrumPicture> picture = PictureNow();
    // With no picture to save, no path is asked for.
    if (!picture)
        return;
    const quorvel::DialogRunner runner = Runner();
    QString filter;
    QString path =
        quorvel::ChooseSavePath(this, QString::fromLatin1(kPictureName), quorvel::PictureFilters(), filter, runner);
    if (path.isEmpty())
        return;
    // The format is taken from the path together with the filter that ChooseSavePath left in
    // filter.
    const quorvel::PictureFormat format = quorvel::PictureFormatFor(path, filter);
    quorvel::WriteReport(this, path, ToBytes(quorvel::PictureFileBytes(picture->picture, format, picture->dpiY)),
                         runner);
}

void CModelDlg::ExportTable()
{
    const quorvel::DialogRunner runner = Runner();
    QString filter;
    QString path =
        quorvel::ChooseSavePath(this, QString::fromLatin1(kTableName),
                                {QStringLiteral("CSV files (*.csv)"), QStringLiteral("All Files (*)")}, filter, runner);
    if (path.isEmpty())
        return;
    // A bare name gets .csv: table becomes table.csv, while table.txt is kept as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    const std::vector<int> columns = m_listResultsCtrl->ShownColumns();
    std::vector<std::string> titles;
    titles.reserve(columns.size());
    // The titles follow the shown columns in their shown order, as the header displays them.
    for (const int column : columns)
        titles.push_back(m_listResultsCtrl->TableModel()
                             ->headerData(column, Qt::Horizontal, Qt::DisplayRole)
                             .toString()
                             .toStdString());
    quorvel::WriteReport(this, path, quorvel::CsvTable(Rows(), columns, titles), runner);
}

} // namespace quorvel
