/*
 * Reads the render options on top of quorvel-cli's command line into a RenderRequest.
 * RenderArguments returns an extension with two hooks that share a Given record of raw option
 * strings. The add hook declares the options. The check hook runs after parsing and turns those
 * strings into the request: it picks exactly one output file and its kind from the extension,
 * reads --size, notes whether text output was asked for, and applies the measured-spectrum options
 * last. Each check returns the usage error text, or empty when the command line holds.
 */
#include "render/render_request.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <charconv>
#include <memory>
#include <string_view>

namespace quorvel::render {

namespace {

// Pixels. Below the least sizes the spectrum's layout no longer fits and the
// picture would come out larger than asked; past the most a PNG takes 400 MB.
constexpr int kMinPictureWidth = 320;
constexpr int kMinPictureHeight = 120;
constexpr int kMaxPictureSide = 10000;

// Only text is lowered before each character is compared with suffix as given, so suffix must be
// lowercase: "Spec.PNG" ends with ".png", but a suffix ".PNG" would never match.
bool EndsWith(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(tail[i])) != suffix[i])
            return false;
    }
    return true;
}

// Accepts only a whole decimal number between least and kMaxPictureSide. Trailing characters leave
// end short of the text's end and fail, so "1080" gives 1080 but "1080px" fails; an empty text or
// a leading '+' also fails in from_chars.
bool ReadSide(std::string_view text, int least, int& side)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
    return error == std::errc() && end == text.data() + text.size() && side >= least && side <= kMaxPictureSide;
}

// WxH, the width kMinPictureWidth to kMaxPictureSide pixels, the height kMinPictureHeight to it.
bool ReadSize(std::string_view text, int& width, int& height)
{
    // Splits at the first x or X. "1920X1080" gives width 1920 and height 1080. "300x200" fails
    // because 300 is under kMinPictureWidth, and "x600" fails because an empty width is no number.
    const std::size_t x = text.find_first_of("xX");
    return x != std::string_view::npos && ReadSide(text.substr(0, x), kMinPictureWidth, width) &&
           ReadSide(text.substr(x + 1), kMinPictureHeight, height);
}

// The measured spectrum's options into request; the usage error, or empty.
std::string ApplyMeasured(const CLI::App& app, const cli::MeasuredWords& words, bool mirrored, RenderRequest& request)
{
    // With --find, only the combination of options is checked: request.measured stays empty, so
    // main draws no overlay of its own, and DrawTopCandidate uses the spectrum the candidates were
    // ranked against.
    if (app.count("--find") > 0) {
        // The finder's own reading took --measured and --tolerance.
        if (app.count("--from") > 0)
            return "--find draws the top candidate of one m/z: --from is read only with FORMULAs "
                   "(quorvel-cli --find --from FILE lists many)";
        if (mirrored && app.count("--measured") == 0)
            return "--mirrored is read only with --measured FILE";
        request.mirrored = mirrored;
        return {};
    }
    // When MeasuredAsked is false no overlay is drawn, so a stray --tolerance or --mirrored is a
    // usage error rather than being silently ignored.
    if (!cli::MeasuredAsked(app)) {
        if (app.count("--tolerance") > 0 || mirrored)
            return "--tolerance and --mirrored are read only with --measured FILE";
        return {};
    }
    // The spectrum-choice options pick a spectrum within FILE, so giving them without --measured
    // is refused.
    if (app.count("--measured") == 0)
        return "--scan, --index, --id, --rt and --best-scan are read only with --measured FILE";
    // Reads request.kind, which the check hook sets before calling this.
    if (request.kind == RenderRequest::Kind::kPrintTable)
        return "--measured: only with --picture or --print-model";
    cli::MeasuredOptions options;
    options.file = words.file;
    if (options.file.empty())
        return "--measured: no file given";
    // Without --tolerance, options.tolerance keeps MeasuredOptions' own default.
    if (app.count("--tolerance") > 0) {
        const std::string toleranceText = app.get_option("--tolerance")->as<std::string>();
        const std::optional<spectra::MassTolerance> tolerance = spectra::ParseMassTolerance(toleranceText);
        if (!tolerance)
            return "--tolerance: write a number and ppm, Da or mDa, as 5ppm or 0.01Da, not \"" + toleranceText + "\"";
        options.tolerance = *tolerance;
    }
    std::string error = cli::ApplySpectrumChoice(app, words, options);
    if (!error.empty())
        return error;
    // request is filled only after every check has passed, so a usage error leaves no measured
    // options behind.
    request.measured = std::move(options);
    request.mirrored = mirrored;
    return {};
}

// The finder's and the measured spectrum's options as this program reads them.
void DescribeFindAndMeasured(CLI::App& app)
{
    // CLI11's get_option throws when an option is not declared, so the shared --find, --measured
    // and --tolerance options must exist before this runs; only their help texts change here.
    app.get_option("--find")->description(
        "Find the neutral formulas M whose ion lies at m/z MZ, as quorvel-cli --find does\n"
        "(--charge is then one whole number, default 1, its sign or --negative the polarity),\n"
        "and draw the top candidate's pattern (the least error, or with --measured the best\n"
        "score) as that ion: its adduct, charge and polarity, the electron mass counted. Standard\n"
        "error names it and the count of candidates; exit status 1 when none fits (nothing is\n"
        "written) or when --max or the search limit cut the list. --format tsv or json, -o\n"
        "and --each write the candidates as quorvel-cli --find does");
    app.get_option("--measured")
        ->description("Draw a measured spectrum of FILE (mzML, MGF or a two-column peak list; gzip too)\n"
                      "with the peaks, each ion matched and scored within --tolerance, with --picture or\n"
                      "--print-model; with --find the candidates are first ranked by their isotope fit to it");
    app.get_option("--tolerance")
        ->description("With --measured: how far a measured peak may lie from a calculated one, NUMBERppm,\n"
                      "NUMBERDa or NUMBERmDa (default 5ppm); with --find: the finder's, NUMBERppm or\n"
                      "NUMBERmDa (default 5ppm, at most 1000ppm), the measured peaks matched within it too");
}

} // namespace

cli::ArgumentsExtension RenderArguments(RenderRequest& request)
{
    // CLI11 binds each option to a member by reference, so Given lives in a shared_ptr that the
    // add and check hooks keep alive after this function returns.
    struct Given {
        std::string picture;
        std::string printModel;
        std::string printTable;
        std::string size;
        cli::MeasuredWords measured;
        bool mirrored = false;
    };
    auto given = std::make_shared<Given>();

    cli::ArgumentsExtension extension;
    extension.program = "quorvel-render";
    extension.about = "Draws the spectrum or prints the list of the last run into FILE, as the dialog's\n"
                      "Copy Spec, Print Model and Print Table do, without a display. The text output is\n"
                      "written too when --format, --output or --each is given. With --find MZ the run is\n"
                      "the top candidate's, calculated as the finder's ion.";
    extension.valueOptions = {"--picture", "--size",  "--print-model", "--print-table", "--measured",
                              "--scan",    "--index", "--id",          "--rt",          "--pattern-filter"};
    extension.highResolution = true;
    extension.findFormulas = true;
    // The aliasing constructor points at the measured words but shares ownership of the whole
    // Given, keeping it alive as long as this pointer lives.
    extension.measuredOverlay = std::shared_ptr<cli::MeasuredWords>(given, &given->measured);
    extension.add = [given](CLI::App& app) {
        app.add_option("--picture", given->picture,
                       "Write the spectrum picture that Copy Spec copies to FILE, SVG or PNG by its extension");
        app.add_option("--size", given->size,
                       "The picture's page as WIDTHxHEIGHT pixels, from 320x120 to 10000x10000 (default:\n"
                       "the screen's, as Copy Spec takes it); the picture is the drawn part of it");
        app.add_option("--print-model", given->printModel,
                       "Print the spectrum as Print Model does, to FILE as PDF on A4");
        app.add_option("--print-table", given->printTable,
                       "Print the result list as Print Table does, to FILE as PDF on A4, with the print\n"
                       "options of the settings file");
        DescribeFindAndMeasured(app);
        app.add_flag("--mirrored", given->mirrored,
                     "With --measured: the measured spectrum below the axis instead of behind the peaks");
    };
    // Captures request by reference, so the caller's request must outlive the parse, as main's
    // local does.
    extension.check = [given, &request](const CLI::App& app) -> std::string {
        const int outputs =
            static_cast<int>(app.count("--picture") + app.count("--print-model") + app.count("--print-table"));
        // No output and two or more outputs both fail; "--picture a.svg --print-model b.pdf"
        // counts 2.
        if (outputs != 1)
            return "give exactly one of --picture, --print-model and --print-table";
        if (app.count("--picture") > 0) {
            request.path = given->picture;
            if (EndsWith(request.path, ".svg"))
                request.kind = RenderRequest::Kind::kSvg;
            else if (EndsWith(request.path, ".png"))
                request.kind = RenderRequest::Kind::kPng;
            else
                return "--picture: the file name must end in .svg or .png";
        } else {
            const bool model = app.count("--print-model") > 0;
            request.path = model ? given->printModel : given->printTable;
            request.kind = model ? RenderRequest::Kind::kPrintModel : RenderRequest::Kind::kPrintTable;
            if (!EndsWith(request.path, ".pdf"))
                return std::string(model ? "--print-model" : "--print-table") + ": the file name must end in .pdf";
        }
        // Checked after the kind is set, since only pictures take a page size. Without --size,
        // width and height stay 0, meaning the screen's page.
        if (app.count("--size") > 0) {
            if (request.kind != RenderRequest::Kind::kSvg && request.kind != RenderRequest::Kind::kPng)
                return "--size: only with --picture";
            if (!ReadSize(given->size, request.width, request.height))
                return "--size: give WIDTHxHEIGHT in pixels, from " + std::to_string(kMinPictureWidth) + "x" +
                       std::to_string(kMinPictureHeight) + " to " + std::to_string(kMaxPictureSide) + "x" +
                       std::to_string(kMaxPictureSide);
        }
        // Any one of --format, --output or --each is enough for the text output to be written as
        // well as the file.
        request.text = app.count("--format") + app.count("--output") + app.count("--each") > 0;
        // Runs last because ApplyMeasured reads request.kind to refuse --measured with
        // --print-table.
        return ApplyMeasured(app, given->measured, given->mirrored, request);
    };
    return extension;
}

} // namespace quorvel::render
