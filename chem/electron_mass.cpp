/*
 * Shifts an ion's mass by its z electrons: subtracted in positive mode, added in negative.
 */
#include "chem/electron_mass.h"

namespace quorvel {

double ElectronCorrectedMass(double mass, int z, bool positive)
{
    if (z < 1)
        return mass;
    const double electrons = z * kElectronMass;
    return positive ? mass - electrons : mass + electrons;
}

} // namespace quorvel
