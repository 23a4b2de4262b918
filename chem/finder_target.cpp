/*
 * Turns a FinderRequest into a checked IonTarget. ResolveTarget checks, in order, m/z and charge,
 * then the adduct, then the tolerance, and last the neutral mass M they give. It throws
 * FinderError with a readable message at the first failure. NeutralMass and IonMz are inverse
 * formulas over the same target fields, so a target must be resolved before either is used.
 * CheckTolerance reruns only the tolerance step, so other callers give the same message.
 */
#include "chem/finder_target.h"

#include "chem/adduct_table.h"
#include "chem/electron_mass.h"
#include "chem/finder_error.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace quorvel {

namespace {

// Precision 10 instead of the stream default of 6 keeps a mass such as 195.087652 in a message as
// typed.
std::string Number(double value)
{
    std::ostringstream text;
    text.precision(10);
    text << value;
    return text.str();
}

void CheckMzAndCharge(const FinderRequest& request)
{
    // Written as !(mz > 0) so that NaN fails too; isfinite catches infinity.
    if (!(request.mz > 0.0) || !std::isfinite(request.mz))
        throw FinderError("m/z must be a number above 0, not " + Number(request.mz));
    if (request.charge == 0)
        throw FinderError("charge must not be 0: its sign gives the polarity");
    if (std::abs(request.charge) > kMaxFinderCharge)
        throw FinderError("charge " + std::to_string(request.charge) + " is beyond " +
                          std::to_string(kMaxFinderCharge) + " either way");
}

// The adduct's atoms and count n for charge z.
void ResolveAdduct(const FinderRequest& request, IonTarget& target)
{
    // An empty name is the molecular ion: adductCount stays 0, so the adduct terms drop out of
    // NeutralMass and IonMz.
    if (request.adduct.empty())
        return;
    const AdductInfo* adduct = FindAdduct(request.adduct);
    if (adduct == nullptr)
        throw FinderError("adduct '" + request.adduct + "' is not one of: none, " + AdductNames(", "));
    const bool positive = adduct->polarity == AdductPolarity::kPositive;
    // The adduct's polarity must match the sign of the charge; for example, a positive adduct with
    // charge -1 throws.
    if (positive != (request.charge > 0))
        throw FinderError(std::string("adduct ") + adduct->name + " makes " + (positive ? "positive" : "negative") +
                          " ions, but charge " + std::to_string(request.charge) + " is " +
                          (positive ? "negative" : "positive"));
    // An adduct with no atoms of its own takes its formula from request.other, and its parse
    // errors are rethrown prefixed with "Other adduct:".
    if (adduct->atoms == nullptr) {
        try {
            target.adductAtoms = ParsePlainFormula(request.other);
        } catch (const FinderError& error) {
            throw FinderError(std::string("Other adduct: ") + error.what());
        }
    } else {
        target.adductAtoms = ParsePlainFormula(adduct->atoms);
    }
    const int adducts = std::abs(request.charge);
    // n follows the charge. A removal adduct at charge -2 gives adductCount -2, so NeutralMass
    // adds 2 m(A) back instead of taking it off.
    target.adductCount = adduct->form == AdductForm::kRemoved ? -adducts : adducts;
    target.adductMass = CompositionMass(target.adductAtoms);
}

// The window's half width in m/z, once the tolerance is checked.
double ToleranceMz(const FinderRequest& request)
{
    const bool ppm = request.toleranceUnit == ToleranceUnit::kPpm;
    const std::string unit = ppm ? " ppm" : " mDa";
    if (!(request.tolerance > 0.0) || !std::isfinite(request.tolerance))
        throw FinderError("tolerance must be a number above 0" + unit + ", not " + Number(request.tolerance));
    // ppm is relative to m/z, so 5 ppm at m/z 200 is 0.001. mDa is absolute, so 0.5 mDa is 0.0005.
    const double toleranceMz = ppm ? request.tolerance * 1e-6 * request.mz : request.tolerance * 1e-3;
    // Both units meet the same ppm limit. For example, 1 mDa at m/z 100 counts as 0.001 / 100 *
    // 1e6 = 10 ppm.
    const double asPpm = toleranceMz / request.mz * 1e6;
    if (asPpm > kMaxTolerancePpm) {
        const std::string asked = ppm ? "tolerance " + Number(request.tolerance) + " ppm"
                                      : "tolerance " + Number(request.tolerance) + " mDa is " + Number(asPpm) +
                                            " ppm of m/z " + Number(request.mz) + ", which";
        throw FinderError(asked + " is above the limit of " + Number(kMaxTolerancePpm) + " ppm");
    }
    return toleranceMz;
}

} // namespace

IonTarget ResolveTarget(const FinderRequest& request)
{
    CheckMzAndCharge(request);
    IonTarget target;
    target.mz = request.mz;
    target.charge = request.charge;
    // With electronMass off, the z me term drops out of both conversions.
    target.electronMass = request.electronMass ? kElectronMass : 0.0;
    ResolveAdduct(request, target);
    target.tolerance = request.tolerance;
    target.toleranceUnit = request.toleranceUnit;
    target.toleranceMz = ToleranceMz(request);
    // M uses the adduct count and mass set above, so this must follow ResolveAdduct.
    const double neutral = NeutralMass(target, request.mz);
    const std::string ion = "m/z " + Number(request.mz) + " at charge " + std::to_string(request.charge) +
                            (request.adduct.empty() ? "" : " with " + request.adduct);
    // The negated test rejects NaN as well. An adduct whose n m(A) exceeds |z| m/z leaves M at or
    // below 0.
    if (!(neutral > 0.0))
        throw FinderError(ion + " leaves a neutral mass of " + Number(neutral) + " u");
    if (neutral > kMaxNeutralMass)
        throw FinderError(ion + " gives a neutral mass of " + Number(neutral) + " u, above the limit of " +
                          Number(kMaxNeutralMass) + " u");
    return target;
}

void CheckTolerance(const FinderRequest& request)
{
    // The result is discarded; only the throws matter.
    ToleranceMz(request);
}

double NeutralMass(const IonTarget& target, double mz)
{
    // Trace for [M+H]+ at charge 1 with electrons: 195.087652 - 1.007825 + 0.000549 = 194.080376.
    return std::abs(target.charge) * mz - target.adductCount * target.adductMass + target.charge * target.electronMass;
}

double IonMz(const IonTarget& target, double neutralMass)
{
    // This is NeutralMass solved for m/z, so IonMz(t, NeutralMass(t, x)) gives back x up to
    // rounding.
    return (neutralMass + target.adductCount * target.adductMass - target.charge * target.electronMass) /
           std::abs(target.charge);
}

} // namespace quorvel
