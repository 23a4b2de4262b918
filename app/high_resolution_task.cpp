/*
 * Runs one fine-structure or profile calculation for the desktop and turns its result, or its
 * failure, into a HighResolutionStep. It also builds the texts shown while the step runs and after
 * it ends. RunHighResolutionStep caps the run's total fine peaks at kMaxTablePeaks and maps each
 * exception kind to an outcome with a message. HighResolutionNote then words the outcomes that
 * left no rows.
 */
#include "app/high_resolution_task.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace quorvel {

namespace {

std::string TableLimitAdvice()
{
    // This text is appended to the peak-limit error's message, after a blank line.
    return "\n\nThe table lists at most " + std::to_string(kMaxTablePeaks) +
           " fine peaks from one run: choose a lower coverage or fewer ions, or the profile mode (Resolution...). "
           "quorvel-cli --mode fine lists up to " +
           std::to_string(kMaxFinePeaks) + " peaks an ion.";
}

} // namespace

HighResolutionStep RunHighResolutionStep(const CalculationRequest& request, const HighResolutionSettings& settings,
                                         const HighResolutionPoll& poll)
{
    HighResolutionSettings bounded = settings;
    // A lower caller limit is kept. Only the copy passed to the run is bounded; settings.mode is
    // still read from the original.
    bounded.maxTotalFinePeaks = std::min(settings.maxTotalFinePeaks, kMaxTablePeaks);
    HighResolutionStep step;
    try {
        // The specific catches come first, since a std::exception catch placed before them would
        // take any of them that derive from it. A cancel carries no message.
        step.view = ViewHighResolution(RunHighResolution(request, bounded, poll), settings.mode);
    } catch (const HighResolutionCancelled&) {
        step.outcome = HighResolutionStep::Outcome::kCancelled;
    } catch (const FinePeakLimitError& e) {
        step.outcome = HighResolutionStep::Outcome::kOverLimit;
        step.message = e.what() + TableLimitAdvice();
    } catch (const std::exception& e) {
        step.outcome = HighResolutionStep::Outcome::kFailed;
        step.message = e.what();
    }
    return step;
}

QString HighResolutionProgressText(PatternMode mode, const HighResolutionProgress& progress)
{
    QString text = mode == PatternMode::kFine ? QStringLiteral("Calculating fine structures")
                                              : QStringLiteral("Calculating profiles");
    text += QStringLiteral(": %1 of %2 ions done")
                .arg(std::min(progress.ionsDone, progress.ionsTotal))
                .arg(progress.ionsTotal);
    // The peak count belongs to the ion under way, numbered from 1. With 1 done of 3 and 40000
    // peaks listed, the text adds "ion 2: 40000 peaks listed".
    if (progress.ionsDone < progress.ionsTotal && progress.peaksListed > 0)
        text += QStringLiteral(", ion %1: %2 peaks listed").arg(progress.ionsDone + 1).arg(progress.peaksListed);
    return text;
}

QString HighResolutionNote(PatternMode mode, HighResolutionStep::Outcome outcome)
{
    const QString what = mode == PatternMode::kFine ? QStringLiteral("Fine structure") : QStringLiteral("Profile");
    switch (outcome) {
    // A shown step has rows and needs no note, so it falls through to the empty string.
    case HighResolutionStep::Outcome::kShown:
        break;
    case HighResolutionStep::Outcome::kCancelled:
        return what + QStringLiteral(" cancelled: no peaks listed (Enter calculates again)");
    case HighResolutionStep::Outcome::kOverLimit:
        return what + QStringLiteral(" needs more than %1 peaks: none listed (lower the coverage, or the profile mode)")
                          .arg(kMaxTablePeaks);
    case HighResolutionStep::Outcome::kFailed:
        return what + QStringLiteral(" not calculated: no peaks listed (the message said why)");
    }
    return {};
}

} // namespace quorvel
