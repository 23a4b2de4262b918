/*
 * Turns a --find search into one run to draw. RunTopCandidate chooses the measured spectrum when
 * one is given, searches the m/z, and optionally writes the candidates as text. It then
 * recalculates the first candidate through the ordinary command-line run, using options that
 * IonRunOptions builds to reproduce the finder's ion. The status starts as an input error for a
 * failed search, and the run is left empty whenever nothing should be drawn. IonName and DrawnText
 * build the line reported on err.
 */
#include "render/top_candidate.h"

#include "cli/command_run.h"
#include "cli/find_output.h"
#include "cli/find_run.h"
#include "cli/find_spectrum.h"
#include "cli/output_file.h"

#include "chem/adduct_table.h"
#include "chem/finder_error.h"
#include "spectra/spectrum_read_error.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string_view>
#include <unistd.h>

namespace quorvel::render {

namespace {

// The candidates into standard output or -o, as quorvel-cli --find writes one m/z's.
int WriteCandidates(const cli::CliOptions& options, const cli::FindSearch& search)
{
    const cli::OutputRun write = [&options, &search](std::ostream& out) {
        // The TSV header's columns depend on whether a spectrum scored the candidates; any other
        // format is written as one JSON object and a newline.
        if (options.find->format == cli::FindFormat::kTsv)
            out << cli::FindTsvHeader(false, search.spectrum != nullptr) << cli::FindTsvRows(search, false);
        else
            out << cli::FindJsonObject(search) << "\n";
        return 0;
    };
    if (options.outputFile.empty())
        return cli::RunIntoDescriptor(options.program, STDOUT_FILENO, "standard output", write);
    return cli::RunIntoOutputFile(options.program, options.outputFile, write);
}

// "drew C8H10N4O2 as [M+H]+ at m/z 195.087652, 0.000 ppm, score 0.991, the first of 2 candidates".
std::string DrawnText(const cli::FindSearch& search)
{
    // front() needs a candidate; RunTopCandidate calls this only after returning early on an empty
    // list.
    const FormulaCandidate& first = search.result.candidates.front();
    const std::size_t count = search.result.candidates.size();
    std::string text = "drew " + first.formula + " as " + IonName(search.request) + " at m/z " +
                       cli::FinderNumber(first.mz, 6) + ", " + cli::FinderNumber(first.errorPpm, 3) + " ppm";
    if (search.spectrum != nullptr)
        text += ", score " + cli::FinderNumber(first.score, 3);
    return text + ", the first of " + std::to_string(count) + (count == 1 ? " candidate" : " candidates");
}

} // namespace

std::string IonName(const FinderRequest& request)
{
    const int z = std::abs(request.charge);
    // The count appears only above 1 and serves as both the adduct's multiplier and the charge:
    // charge -2 with H removed gives "[M-2H]2-", and charge 1 with Na gives "[M+Na]+".
    const std::string count = z > 1 ? std::to_string(z) : "";
    std::string inside = "M";
    // With no adduct only "M" remains, so charge 1 gives "[M]+"; an adduct without atoms of its
    // own is written with the finder's other formula.
    if (const AdductInfo* adduct = request.adduct.empty() ? nullptr : FindAdduct(request.adduct)) {
        inside += adduct->form == AdductForm::kRemoved ? "-" : "+";
        inside += count + (adduct->atoms != nullptr ? std::string(adduct->atoms) : request.other);
    }
    return "[" + inside + "]" + count + (request.charge > 0 ? "+" : "-");
}

cli::CliOptions IonRunOptions(const cli::CliOptions& options, const std::string& formula, const FinderRequest& request)
{
    cli::CliOptions run = options;
    // Cleared so the run calculates this one formula, instead of searching again or reading a
    // file, and has no -o or --each target of its own.
    run.find.reset();
    run.fromFile.clear();
    run.outputFile.clear();
    run.each = false;
    run.formulas = {formula};
    run.positive = request.charge > 0;
    // Only the finder's adduct is set; an adduct FindAdduct does not know leaves none.
    run.adducts = {};
    if (const AdductInfo* adduct = FindAdduct(request.adduct))
        run.adducts[adduct->id] = true;
    run.otherFormula = request.other;
    run.chargeFrom = std::to_string(std::abs(request.charge));
    run.chargeTo = run.chargeFrom;
    run.electronMass = request.electronMass;
    return run;
}

TopCandidate RunTopCandidate(const cli::CliOptions& options, const RenderRequest& request, std::ostream& err)
{
    const cli::FindOptions& find = *options.find;
    const std::string head = options.program + ": m/z " + find.mzText + ": ";
    TopCandidate top;
    top.status = cli::kInputErrorStatus;
    cli::FindSearch search;
    try {
        if (find.spectrum)
            top.spectrum = cli::ChooseFindSpectrum(find);
        search = cli::SearchMz(find, find.mzText, find.request.mz, top.spectrum ? &*top.spectrum : nullptr);
    } catch (const spectra::SpectrumReadError& e) {
        err << options.program << ": " << e.what() << "\n";
        return top;
    } catch (const FinderError& e) {
        err << head << e.what() << "\n";
        return top;
    }
    // Without request.text the status becomes 0; a failed write returns at once, before anything
    // is drawn.
    top.status = request.text ? WriteCandidates(options, search) : 0;
    if (top.status != 0)
        return top;
    if (search.result.Truncated()) {
        err << cli::FindTruncatedText(search, options.program);
        // A cut list still draws its top candidate but exits 1.
        top.status = 1;
    }
    if (search.result.candidates.empty()) {
        err << head << "no formula fits as " << IonName(search.request)
            << (search.dropped > 0 ? " (" + std::to_string(search.dropped) + " dropped by the pattern filter)" : "")
            << ": " << request.path << " was not written\n";
        top.status = 1;
        return top;
    }
    const cli::CliOptions run = IonRunOptions(options, search.result.candidates.front().formula, search.request);
    std::optional<LastRun> last;
    // Only the CModel callback is passed, so last is set only by a run that hands over a model.
    const int status = cli::RunCommandLine(run, cli::TextOutput::kDiscarded,
                                           [&last](const CModel& model) { last = LastRun::Of(model); });
    if (status == cli::kFileErrorStatus || !last || last->rows.GetItemCount() == 0) {
        err << head << search.result.candidates.front().formula << " gave no rows: " << request.path
            << " was not written\n";
        // A run that returned 0 yet gave no rows still ends with kFileErrorStatus, so the exit is
        // not 0 when nothing is written.
        top.status = status != 0 ? status : cli::kFileErrorStatus;
        return top;
    }
    err << head << DrawnText(search) << "\n";
    top.run = std::move(last);
    // Keeps the cut list's 1 when the run gave 0: max(1, 0) is 1.
    top.status = std::max(top.status, status);
    return top;
}

} // namespace quorvel::render
