/*
 * Derives peak width from a resolving power given at one reference m/z. ResolvingPowerAt scales
 * that power by the analyser's law, FwhmAt divides the m/z by the result, and GaussianSigmaAt
 * converts the width to sigma.
 */
#include "chem/resolution_model.h"

#include <cmath>

namespace quorvel {

double ResolvingPowerAt(const ResolutionModel& model, double mz)
{
    const double ratio = model.referenceMz / mz;
    switch (model.analyzer) {
    case Analyzer::kOrbitrap:
        return model.resolvingPower * std::sqrt(ratio);
    case Analyzer::kFticr:
        return model.resolvingPower * ratio;
    case Analyzer::kTof:
        // Time-of-flight, and any value not listed, keeps the reference resolving power.
        break;
    }
    return model.resolvingPower;
}

double FwhmAt(const ResolutionModel& model, double mz)
{
    return mz / ResolvingPowerAt(model, mz);
}

double GaussianSigmaAt(const ResolutionModel& model, double mz)
{
    return FwhmAt(model, mz) / kFwhmPerSigma;
}

const char* ResolutionModelProblem(const ResolutionModel& model)
{
    if (!(model.resolvingPower > 0.0) || !std::isfinite(model.resolvingPower))
        return "the resolving power must be a positive number";
    if (!(model.referenceMz > 0.0) || !std::isfinite(model.referenceMz))
        return "the reference m/z must be a positive number";
    return "";
}

} // namespace quorvel
