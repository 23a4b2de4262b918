#include "render/last_run.h"
#include "render/render_file.h"
#include "render/render_request.h"
#include "render/run_overlay.h"
#include "render/top_candidate.h"
#include "render/write_file.h"

#include "cli/arguments.h"
#include "cli/command_run.h"
#include "cli/interrupt.h"
#include "output/spectrum_settings.h"
#include "profile/profile.h"
#include "spectra/spectrum_read_error.h"

#include <QGuiApplication>
#include <QScreen>

#include <iostream>
#include <optional>

namespace {

using namespace quorvel;
using render::RenderRequest;

constexpr const char* kProgram = "quorvel-render";

// Qt's own notes (fonts, paths) would mix into the run's messages on standard error.
void KeepSevereQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << kProgram << ": " << message.toStdString() << '\n';
}

render::Rendered Render(const RenderRequest& request, const render::LastRun& run)
{
    const CProfile profile; // read only: nothing here writes it
    if (request.kind == RenderRequest::Kind::kPrintTable)
        return render::PrintTablePdf(run, settings::ReadListPrintSettings(profile));
    const SpectrumStyle style = settings::ReadSpectrumStyle(profile);
    if (request.kind == RenderRequest::Kind::kPrintModel)
        return render::PrintModelPdf(run, style);
    const QScreen* screen = QGuiApplication::primaryScreen();
    render::PictureScreen page{screen ? screen->size() : QSize(), screen ? qRound(screen->logicalDotsPerInchY()) : 0};
    if (request.width > 0)
        page.size = QSize(request.width, request.height);
    return render::RenderPicture(request, run, style, page);
}

// Draws or prints the last run into the request's file; false after saying why not.
bool WriteRendered(const RenderRequest& request, const render::LastRun& run, int argc, char** argv)
{
    // Without a display by default; a platform the user names is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(KeepSevereQtMessages);
    // Qt reads no option of ours: it sees the program's name only.
    int qtArgc = argc > 0 ? 1 : 0;
    QGuiApplication app(qtArgc, argv);

    const render::Rendered rendered = Render(request, run);
    std::string error = rendered.error;
    if (error.empty())
        error = render::WriteWholeFile(request.path, std::string_view(rendered.bytes.constData(),
                                                                      static_cast<std::size_t>(rendered.bytes.size())));
    if (!error.empty()) {
        std::cerr << kProgram << ": cannot write " << request.path << ": " << error << "\n";
        return false;
    }
    return true;
}

// --mirrored, or the desktop's choice in the settings file.
bool DrawnMirrored(const RenderRequest& request)
{
    const CProfile profile;
    return request.mirrored || profile.GetProfileInt(settings::kSection, kMeasuredMirrored, 0) != 0;
}

// --find: the top candidate's run, with the spectrum it was ranked against.
int DrawTopCandidate(const RenderRequest& request, const cli::CliOptions& options, int argc, char** argv)
{
    render::TopCandidate top = render::RunTopCandidate(options, request, std::cerr);
    if (!top.run)
        return top.status;
    if (top.spectrum && request.kind != RenderRequest::Kind::kPrintTable)
        top.run->measured =
            render::ChosenOverlay(*top.run, *top.spectrum, options.find->spectrum->tolerance, DrawnMirrored(request));
    if (!WriteRendered(request, *top.run, argc, argv))
        return cli::kFileErrorStatus;
    return top.status;
}

} // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    cli::InstallInterruptHandlers();

    RenderRequest request;
    const cli::ParsedArguments parsed = cli::ParseArguments(argc, argv, render::RenderArguments(request));
    if (!parsed.options) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.text;
        return parsed.exitCode;
    }

    // The text goes where quorvel-cli puts it, when asked for; the runs are drawn after the last one.
    const cli::CliOptions& options = *parsed.options;
    if (options.find)
        return DrawTopCandidate(request, options, argc, argv);
    std::optional<render::LastRun> last;
    const int status = cli::RunCommandLine(
        options, request.text ? cli::TextOutput::kWritten : cli::TextOutput::kDiscarded,
        [&last](const CModel& model) { last = render::LastRun::Of(model); },
        [&last, &options](const HighResolutionResult& result) {
            last = render::LastRun::Of(result, options.highResolution->settings);
        });
    if (status == cli::kFileErrorStatus)
        return status; // said why; an unfinished batch draws nothing

    // A run that gave no rows (a formula error) leaves an existing file as it was.
    if (!last || last->rows.GetItemCount() == 0) {
        if (status != 0)
            return status;
        std::cerr << kProgram << ": the last run gave no rows: " << request.path << " was not written\n";
        return cli::kFileErrorStatus;
    }
    if (request.measured) {
        try {
            last->measured = render::RunOverlay(*last, *request.measured, DrawnMirrored(request));
        } catch (const spectra::SpectrumReadError& e) {
            std::cerr << kProgram << ": " << e.what() << "\n";
            return cli::kFileErrorStatus;
        }
    }
    if (!WriteRendered(request, *last, argc, argv))
        return cli::kFileErrorStatus;
    return status;
}
