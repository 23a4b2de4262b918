#!/usr/bin/python3
"""Prints the expected values that tests/spectra/isotope_match_test.cpp holds as literals.

Worked out without the C++ code: the score formulas of README "Matching" written
again here with Python's math, calculated patterns as nominal groups by a plain
convolution of the elements' isotopes (IUPAC masses and abundances, typed in
below), and pymzml (Debian's python3-pymzml) reading BSA1.mzML.gz. Run with
Debian's interpreter:

    /usr/bin/python3 tests/spectra/match_reference.py
"""
import math

import pymzml

DATA = "/usr/share/doc/python3-pymzml/tests/data/BSA1.mzML.gz"
ISOTOPES = {
    "C": [(12.0, 0.9893), (13.00335483507, 0.0107)],
    "H": [(1.00782503223, 0.999885), (2.01410177812, 0.000115)],
    "N": [(14.00307400443, 0.99636), (15.00010889888, 0.00364)],
    "O": [(15.99491461957, 0.99757), (16.99913175650, 0.00038), (17.99915961286, 0.00205)],
    "S": [(31.9720711744, 0.9499), (32.9714589098, 0.0075), (33.967867004, 0.0425), (35.96708071, 0.0001)],
}
PROTON = 1.007276466621
TOLERANCE_PPM = 5.0


# ---- the score, as README "Matching" states it ---------------------------------

def intensity_sigma(t, rel=0.10, absolute=2.0):
    return math.hypot(rel * t, absolute)


def peak_probability(theory, measured, scale, floor_scaled, sigma_ppm):
    t = theory[1]
    if measured is None:
        return 0.5 * math.erfc((t - floor_scaled) / (intensity_sigma(t) * math.sqrt(2)))
    error_ppm = (measured[0] - theory[0]) / theory[0] * 1e6
    scaled = measured[1] * scale
    return (math.erfc(abs(error_ppm) / (sigma_ppm * math.sqrt(2))) *
            math.erfc(abs(scaled - t) / (intensity_sigma(t) * math.sqrt(2))))


def score(theory, found, floor, tolerance_ppm=TOLERANCE_PPM, cut=1.0):
    """theory: [(mz, intensity 0-100)], found: the matched (mz, intensity) or None per peak."""
    pairs = [(t, m) for t, m in zip(theory, found) if m is not None]
    scale = sum(t[1] * m[1] for t, m in pairs) / sum(m[1] ** 2 for _, m in pairs)
    kept = [(t, m) for t, m in zip(theory, found) if t[1] >= cut]
    total = sum(t[1] for t, _ in kept)
    log = sum(t[1] / total * math.log(max(peak_probability(t, m, scale, floor * scale, tolerance_ppm / 2), 1e-6))
              for t, m in kept)
    dot = sum(t[1] * (m[1] if m else 0) for t, m in kept)
    norm = math.sqrt(sum(t[1] ** 2 for t, _ in kept) * sum((m[1] if m else 0) ** 2 for _, m in kept))
    return 100 * math.exp(log), dot / norm, scale


# ---- calculated patterns --------------------------------------------------------

def nominal_groups(formula, depth=6):
    """[(mean mass, probability)] per number of extra nucleons, 0..depth."""
    groups = {0: (1.0, 0.0)}
    for element, count in formula.items():
        isotopes = ISOTOPES[element]
        for _ in range(count):
            grown = {}
            for k, (p, pm) in groups.items():
                for mass, abundance in isotopes:
                    kk = k + round(mass - isotopes[0][0])
                    if kk <= depth:
                        q, qm = grown.get(kk, (0.0, 0.0))
                        grown[kk] = (q + p * abundance, qm + pm * abundance + p * abundance * mass)
            groups = grown
    return [(groups[k][1] / groups[k][0], groups[k][0]) for k in sorted(groups)]


def protonated(formula, z):
    groups = nominal_groups(formula)
    top = max(p for _, p in groups)
    return [((m + z * PROTON) / z, 100 * p / top) for m, p in groups]


def best_scans(strongest_mzs):
    """Per m/z: the MS1 spectrum where the measured peak nearest it within the tolerance is
    highest (the earlier one on a tie), as (intensity, index, id, mzs, intensities); None where
    no MS1 spectrum holds one."""
    best = [None] * len(strongest_mzs)
    for index, spectrum in enumerate(pymzml.run.Reader(DATA)):
        if spectrum.ms_level != 1:
            continue
        for k, strongest in enumerate(strongest_mzs):
            near = [(abs(m - strongest), i) for m, i in zip(spectrum.mz, spectrum.i)
                    if abs(m - strongest) <= strongest * TOLERANCE_PPM * 1e-6]
            if near and (best[k] is None or min(near)[1] > best[k][0]):
                best[k] = (min(near)[1], index, spectrum.ID, list(spectrum.mz), list(spectrum.i))
    return best


RESIDUES = {
    "A": "C3H5NO", "R": "C6H12N4O", "N": "C4H6N2O2", "D": "C4H5NO3", "C": "C3H5NOS", "E": "C5H7NO3",
    "Q": "C5H8N2O2", "G": "C2H3NO", "H": "C6H7N3O", "I": "C6H11NO", "L": "C6H11NO", "K": "C6H12N2O",
    "M": "C5H9NOS", "F": "C9H9NO", "P": "C5H7NO", "S": "C3H5NO2", "T": "C4H7NO2", "W": "C11H10N2O",
    "Y": "C9H9NO2", "V": "C5H9NO",
}


def peptide(sequence):
    """The elements of a peptide: its residues and one water."""
    import re
    counts = {"H": 2, "O": 1}
    for residue in sequence:
        for element, n in re.findall(r"([A-Z][a-z]?)(\d*)", RESIDUES[residue]):
            counts[element] = counts.get(element, 0) + int(n or 1)
    return counts


def main():
    print("# hand table: theory (100, 100), (101, 50); found (100.0003, 2000), (101.0002, 900); floor 10")
    print(score([(100.0, 100), (101.0, 50)], [(100.0003, 2000), (101.0002, 900)], 10))
    print("# missing M+1: theory (200, 100), (201, 60); found (200, 1000); floor 10, and (200, 20)")
    print(score([(200.0, 100), (201.0, 60)], [(200.0, 1000), None], 10))
    print(score([(200.0, 100), (201.0, 60)], [(200.0, 20), None], 10))

    ions = {
        "YLYEIAR C44H66N10O12": {"C": 44, "H": 66, "N": 10, "O": 12},
        "decoy C29H70N10O23": {"C": 29, "H": 70, "N": 10, "O": 23},
        "decoy C32H70N12O19": {"C": 32, "H": 70, "N": 12, "O": 19},
    }
    patterns = {name: [p for p in protonated(f, 2) if p[1] >= 0.01] for name, f in ions.items()}
    strongest = patterns["YLYEIAR C44H66N10O12"][0][0]
    best = None
    for spectrum in pymzml.run.Reader(DATA):
        if spectrum.ms_level != 1:
            continue
        near = [i for m, i in zip(spectrum.mz, spectrum.i) if abs(m - strongest) <= strongest * TOLERANCE_PPM * 1e-6]
        if near and (best is None or max(near) > best[0]):
            best = (max(near), spectrum.ID, list(spectrum.mz), list(spectrum.i))
    _, scan, mzs, intensities = best
    print("# the MS1 spectrum where YLYEIAR 2+'s monoisotopic peak is highest: id", scan,
          "peaks", len(mzs), "smallest", min(i for i in intensities if i > 0))
    for sequence in ("HLVDEPQNLIK", "AEFVEVTK"):
        counts = peptide(sequence)
        name = sequence + " " + "".join(f"{e}{counts[e]}" for e in "CHNOS" if e in counts)
        patterns[name] = [p for p in protonated(counts, 2) if p[1] >= 0.01]
    print("# each ion in the MS1 spectrum where its strongest calculated peak is highest (--best-scan)")
    for name, found in zip(patterns, best_scans([max(p, key=lambda q: q[1])[0] for p in patterns.values()])):
        if found is None:
            print("#", name, "in no MS1 spectrum")
            continue
        _, index, ident, mzs_k, int_k = found
        hits = []
        for mz, t in patterns[name]:
            near = [(abs(m - mz), m, i) for m, i in zip(mzs_k, int_k) if abs(m - mz) <= mz * TOLERANCE_PPM * 1e-6]
            hits.append(min(near)[1:] if near else None)
        print("#", name, "index", index, "id", ident, "matched", sum(h is not None for h in hits),
              "score, cosine, scale:", score(patterns[name], hits, min(i for i in int_k if i > 0)))
    for name, pattern in patterns.items():
        found = []
        for mz, t in pattern:
            near = [(abs(m - mz), m, i) for m, i in zip(mzs, intensities) if abs(m - mz) <= mz * TOLERANCE_PPM * 1e-6]
            found.append(min(near)[1:] if near else None)
        print("#", name)
        for (mz, t), f in zip(pattern, found):
            print(f"    {{{mz!r}, {t!r}}},  measured {f}", f"{(f[0] - mz) / mz * 1e6:.3f} ppm" if f else "")
        print("  score, cosine, scale:", score(pattern, found, min(i for i in intensities if i > 0)))


if __name__ == "__main__":
    main()
