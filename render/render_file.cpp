#include "render/render_file.h"

#include "cli/interrupt.h"
#include "output/model_drawing.h"
#include "output/model_picture.h"
#include "output/model_print.h"
#include "output/printable_list.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <unistd.h>
#include <utility>

namespace quorvel::render {

namespace {

// The list printer sizes columns by their text; an on-screen width only says a column is shown.
constexpr int kShownColumn = 1;

ModelDrawing Drawing(const LastRun& run, const SpectrumStyle& style)
{
    return {&run.rows,
            run.typedFormula,
            run.formula,
            style,
            kShownSpectrumLeft,
            false,
            run.measured ? &*run.measured : nullptr,
            run.traces,
            run.caption};
}

// Keeps a print's temporary file and folder named for the interrupt handlers.
class CPrintCleanup {
public:
    CPrintCleanup(std::string folder, std::string file) : m_folder(std::move(folder)), m_file(std::move(file))
    {
        cli::SetInterruptCleanup(cli::CleanupSlot::kPrintFolder, m_folder.c_str());
        cli::SetInterruptCleanup(cli::CleanupSlot::kPrintFile, m_file.c_str());
    }
    // Removes them, so no interrupt falls between the removal and forgetting the names.
    ~CPrintCleanup()
    {
        const cli::CInterruptsDeferred deferred;
        ::unlink(m_file.c_str());
        ::rmdir(m_folder.c_str());
        cli::SetInterruptCleanup(cli::CleanupSlot::kPrintFile, nullptr);
        cli::SetInterruptCleanup(cli::CleanupSlot::kPrintFolder, nullptr);
    }
    CPrintCleanup(const CPrintCleanup&) = delete;
    CPrintCleanup& operator=(const CPrintCleanup&) = delete;

private:
    std::string m_folder;
    std::string m_file;
};

// Prints through `print` into a PDF on A4 in a private folder and reads it back,
// so that the target is only ever replaced whole.
// An interrupt removes both; so does every way out of here.
template <class Print> Rendered PrintToPdf(const Print& print)
{
    std::optional<cli::CInterruptsDeferred> deferred(std::in_place);
    QTemporaryDir folder;
    if (!folder.isValid())
        return {{}, "no temporary folder for the print: " + folder.errorString().toStdString()};
    const QString file = folder.filePath(QStringLiteral("print.pdf"));
    const CPrintCleanup cleanup(folder.path().toStdString(), file.toStdString());
    deferred.reset();
    const auto toPdf = [&file](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        return true;
    };
    if (!print(toPdf))
        return {{}, "the print could not be made"};
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return {{}, "the print could not be made"};
    return {pdf.readAll(), {}};
}

} // namespace

Rendered RenderPicture(const RenderRequest& request, const LastRun& run, const SpectrumStyle& style,
                       const PictureScreen& screen)
{
    SpectrumScales scales;
    const bool svg = request.kind == RenderRequest::Kind::kSvg;
    const ModelPicture picture = RenderModelPicture(Drawing(run, style), screen.size, screen.dpiY, scales,
                                                    svg ? PictureForms::kSvg : PictureForms::kPng);
    return {svg ? picture.svg : picture.png, {}};
}

Rendered PrintModelPdf(const LastRun& run, const SpectrumStyle& style)
{
    return PrintToPdf([&](const auto& toPdf) {
        QPrinter printer(QPrinter::HighResolution);
        SpectrumScales scales;
        return PrintModel(printer, nullptr, Drawing(run, style), scales,
                          [&toPdf](QPrinter& chosen, QWidget*) { return toPdf(chosen); });
    });
}

Rendered PrintTablePdf(const LastRun& run, const SpectrumGlobals& globals)
{
    return PrintToPdf([&](const auto& toPdf) {
        CResultListSource list(run.rows,
                               [] { return ResultColumns(kShownColumn, kShownColumn, kShownColumn, kShownColumn); });
        CListPrinter printer;
        printer.m_hListCtrl = &list;
        printer.Configure(globals);
        printer.m_pModelList = &run.modelLines;
        printer.m_selectPrinter = [&toPdf](QPrinter& chosen, QWidget*) { return toPdf(chosen); };
        return PrintTable(printer, nullptr, {}, {});
    });
}

} // namespace quorvel::render
