#pragma once

namespace quorvel {

// How an analyser's resolving power changes with m/z: an orbitrap's falls as
// (m/z)^-1/2, an FT-ICR's as (m/z)^-1, a time-of-flight's stays constant.
enum class Analyzer { kOrbitrap, kFticr, kTof };

// The resolving power R = (m/z) / FWHM an instrument reaches at a reference m/z.
struct ResolutionModel {
    Analyzer analyzer = Analyzer::kOrbitrap;
    double resolvingPower = 100000.0;
    double referenceMz = 200.0;
};

// The resolving power at mz: orbitrap 100,000 @ 200 gives 50,000 at 800;
// FT-ICR 100,000 @ 200 gives 25,000 there, time-of-flight 100,000.
double ResolvingPowerAt(const ResolutionModel& model, double mz);
// The peak's full width at half maximum at mz, mz / R(mz): orbitrap
// 100,000 @ 200 at 800 -> 0.016.
double FwhmAt(const ResolutionModel& model, double mz);
// The standard deviation of the Gaussian of that width, FWHM / (2 sqrt(2 ln 2)):
// 0.016 -> 0.0067945.
double GaussianSigmaAt(const ResolutionModel& model, double mz);

// FWHM / sigma of a Gaussian, 2 sqrt(2 ln 2).
inline constexpr double kFwhmPerSigma = 2.3548200450309493;

// Why a model cannot give a width: a resolving power or reference m/z that is
// not a positive finite number. Empty when the model is usable.
const char* ResolutionModelProblem(const ResolutionModel& model);

} // namespace quorvel
