#!/ usr / bin / python3
"""Writes the reference data of hires_tests (tests/data/hires/*.txt) from IsoSpec.

Fine structures come from IsoSpec's own enumeration (the C entry points of
Debian's python3-isospec, IsoSpecCppPy, called through ctypes: the IsoSpecPy
wrapper needs python3-cffi, which the package does not pull in) given the
isotope masses and abundances of the table under test: the classic table read
from chem/element_table.cpp, the current one from IsoSpec's own element table
(abundances rounded to float, as the program stores them). Abundances are
divided by their element's sum.

Profiles are the exact sum of Gaussians, one per isotopologue of the fine
structure at coverage 0.9999, each of FWHM = m/z / R(m/z) at its own m/z,
evaluated in numpy on an even grid; centroids are the maxima of that sum,
found on the grid and refined by Newton steps on its exact derivative.
Intensities are percentages of the highest maximum.

Usage: tests/chem/hires_reference.py [OUT_DIR]   (default tests/data/hires)
Takes about two minutes and 2 GB (the antibody's fine structure has 19 million peaks).
"""

import ctypes
import math
import os
import re
import sys

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ISOSPEC_C = "/usr/lib/python3/dist-packages/IsoSpecCppPy.cpython-311-x86_64-linux-gnu.so"
ISOSPEC_TABLE = "/usr/lib/x86_64-linux-gnu/libIsoSpec++.so.2"
ELECTRON = 0.000548579909065
FWHM_PER_SIGMA = 2 * math.sqrt(2 * math.log(2))
COVERAGE = 0.9999


def classic_table():
    with open(os.path.join(ROOT, "chem", "element_table.cpp"), encoding="utf-8") as f:
        text = f.read()
    rows = re.findall(r"\{([0-9.e+-]+), ([0-9.e+-]+)f\},\s*// (\w+)", text)
    table = {}
    for mass, abundance, symbol in rows:
        table.setdefault(symbol, ([], []))
        table[symbol][0].append(float(mass))
        table[symbol][1].append(float(np.float32(abundance)))
    return table


def current_table():
    lib = ctypes.CDLL(ISOSPEC_TABLE)
    n = ctypes.c_size_t.in_dll(lib, "isospec_number_of_isotopic_entries").value
    symbols = (ctypes.c_char_p * n).in_dll(lib, "elem_table_symbol")
    masses = (ctypes.c_double * n).in_dll(lib, "elem_table_mass")
    probabilities = (ctypes.c_double * n).in_dll(lib, "elem_table_probability")
    table = {}
    for i in range(n):
        entry = table.setdefault(symbols[i].decode(), ([], []))
        entry[0].append(masses[i])
        entry[1].append(float(np.float32(probabilities[i])))
    return table


TABLES = {"classic": classic_table(), "current": current_table()}


def normalised(abundances):
    total = 0.0
    for a in abundances:
        total += a
    return [a / total for a in abundances]


class IsoSpec:
    def __init__(self):
        lib = ctypes.CDLL(ISOSPEC_C)
        vp, d, b, i = ctypes.c_void_p, ctypes.c_double, ctypes.c_bool, ctypes.c_int
        ip, dp = ctypes.POINTER(i), ctypes.POINTER(d)
        lib.setupIso.restype = vp
        lib.setupIso.argtypes = [i, ip, ip, dp, dp]
        lib.deleteIso.argtypes = [vp]
        lib.setupTotalProbFixedEnvelope.restype = vp
        lib.setupTotalProbFixedEnvelope.argtypes = [vp, d, b, b]
        lib.setupThresholdFixedEnvelope.restype = vp
        lib.setupThresholdFixedEnvelope.argtypes = [vp, d, b, b]
        lib.confs_noFixedEnvelope.restype = ctypes.c_size_t
        lib.confs_noFixedEnvelope.argtypes = [vp]
        lib.massesFixedEnvelope.restype = dp
        lib.massesFixedEnvelope.argtypes = [vp]
        lib.probsFixedEnvelope.restype = dp
        lib.probsFixedEnvelope.argtypes = [vp]
        lib.deleteFixedEnvelope.argtypes = [vp, b]
        self.lib = lib

    def fine(self, composition, table, coverage=None, threshold=None):
        """Masses (u) and probabilities, sorted by mass."""
        lib = self.lib
        n = len(composition)
        counts = (ctypes.c_int * n)(*[c for _, c in composition])
        sizes = (ctypes.c_int * n)(*[len(TABLES[table][s][0]) for s, _ in composition])
        masses = [m for s, _ in composition for m in TABLES[table][s][0]]
        probs = [p for s, _ in composition for p in normalised(TABLES[table][s][1])]
        iso = lib.setupIso(n, sizes, counts, (ctypes.c_double * len(masses))(*masses),
                           (ctypes.c_double * len(probs))(*probs))
        if threshold is None:
            env = lib.setupTotalProbFixedEnvelope(iso, coverage, True, False)
        else:
            env = lib.setupThresholdFixedEnvelope(iso, threshold, False, False)
        k = lib.confs_noFixedEnvelope(env)
        m = np.ctypeslib.as_array(lib.massesFixedEnvelope(env), (k,)).copy()
        p = np.ctypeslib.as_array(lib.probsFixedEnvelope(env), (k,)).copy()
        lib.deleteFixedEnvelope(env, False)
        lib.deleteIso(iso)
        order = np.argsort(m, kind="stable")
        return m[order], p[order]


def parse(formula):
    return [(s, int(c) if c else 1) for s, c in re.findall(r"([A-Z][a-z]?)(\d*)", formula)]


def ion_mz(mass, charge, electron):
    if charge == 0:
        return mass
    return ((mass - charge * ELECTRON) if electron else mass) / abs(charge)


def sigma_at(mz, resolving_power, reference=200.0):
    """Orbitrap: R = R0 sqrt(reference / mz)."""
    return mz / (resolving_power * np.sqrt(reference / mz)) / FWHM_PER_SIGMA


def profile_grid(mz, p, sigma, step, reach=6.5):
    """The exact sum on an even grid from the lightest peak - reach sigma, by offsets from each peak's grid point."""
    start = mz[0] - reach * sigma.max()
    count = int(math.ceil((mz[-1] - start + reach * sigma.max()) / step)) + 1
    values = np.zeros(count)
    near = np.floor((mz - start) / step).astype(np.int64)
    span = int(math.ceil(reach * sigma.max() / step)) + 1
    for k in range(-span, span + 1):
        index = near + k
        inside = (index >= 0) & (index < count)
        x = start + index[inside] * step
        t = (x - mz[inside]) / sigma[inside]
        values += np.bincount(index[inside], weights=p[inside] * np.exp(-0.5 * t * t), minlength=count)
    return start, values


def exact(mz, p, sigma, x, order):
    """Value, slope and curvature of the sum at x from the peaks within 10 sigma."""
    s = sigma.max()
    a, b = np.searchsorted(mz, [x - 10 * s, x + 10 * s])
    t = (x - mz[a:b]) / sigma[a:b]
    g = p[a:b] * np.exp(-0.5 * t * t)
    return [g.sum(), (-g * t / sigma[a:b]).sum(), (g * (t * t - 1) / sigma[a:b] ** 2).sum()][order]


def centroids(mz, p, sigma, start, step, values, floor):
    out = []
    for i in np.nonzero((values[1:-1] > values[:-2]) & (values[1:-1] >= values[2:]))[0] + 1:
        if values[i] < floor:
            continue
        low, high, x = start + (i - 1) * step, start + (i + 1) * step, start + i * step
        for _ in range(100):
            slope, curvature = exact(mz, p, sigma, x, 1), exact(mz, p, sigma, x, 2)
            if slope > 0:
                low = x
            else:
                high = x
            nxt = x - slope / curvature if curvature < 0 else 0.5 * (low + high)
            if not low < nxt < high:
                nxt = 0.5 * (low + high)
            if abs(nxt - x) < 1e-12:
                x = nxt
                break
            x = nxt
        out.append((x, exact(mz, p, sigma, x, 0)))
    return out


def write_fine(out, name, formula, table, charge, electron, coverage=None, threshold=None, iso=None):
    m, p = iso.fine(parse(formula), table, coverage=coverage, threshold=threshold)
    with open(os.path.join(out, name + ".txt"), "w", encoding="utf-8") as f:
        f.write(f"# IsoSpec fine structure of {formula}, written by tests/chem/hires_reference.py\n")
        f.write(f"formula {formula}\ntable {table}\ncharge {charge}\nelectron {int(electron)}\n")
        f.write(f"coverage {coverage or 0}\nthreshold {threshold or 0}\n")
        order = np.argsort(ion_mz(m, charge, electron), kind="stable")
        for mass, prob in zip(m[order], p[order]):
            f.write(f"peak {ion_mz(mass, charge, electron):.12f} {prob:.17g}\n")


def write_groups(out, name, formula, table, iso):
    """Nominal groups from a fine structure at coverage 1 - 1e-10."""
    m, p = iso.fine(parse(formula), table, coverage=1 - 1e-10)
    lightest = sum(c * min(TABLES[table][s][0]) for s, c in parse(formula))
    offset = np.rint(m - lightest).astype(np.int64)
    with open(os.path.join(out, name + ".txt"), "w", encoding="utf-8") as f:
        f.write(f"# Nominal groups of {formula} from IsoSpec at coverage 1 - 1e-10, tests/chem/hires_reference.py\n")
        f.write(f"formula {formula}\ntable {table}\n")
        for k in np.unique(offset):
            sel = offset == k
            w = p[sel].sum()
            if w < 1e-6:
                continue
            mean = (p[sel] * m[sel]).sum() / w
            d = m[sel] - mean
            f.write(f"group {k} {w:.17g} {mean:.12f} {(p[sel] * d**2).sum() / w:.10g} "
                    f"{(p[sel] * d**3).sum() / w:.10g} {(p[sel] * d**4).sum() / w:.10g}\n")


def write_profile(out, name, formula, table, charge, electron, resolving_power, masses, probs):
    mz = ion_mz(masses, charge, electron)
    order = np.argsort(mz, kind="stable")
    mz, p = mz[order], probs[order]
    sigma = sigma_at(mz, resolving_power)
    step = sigma.min() / 5
    start, values = profile_grid(mz, p, sigma, step)
    peaks = centroids(mz, p, sigma, start, step, values, values.max() * 1e-6)
    apex = max(v for _, v in peaks)
    kept = np.nonzero(values >= apex * 1e-7)[0]
    first, last = kept[0], kept[-1]
    with open(os.path.join(out, name + ".txt"), "w", encoding="utf-8") as f:
        f.write(f"# Profile of {formula} from IsoSpec's fine structure at coverage {COVERAGE} ({len(mz)} peaks),\n")
        f.write("# exact sum of Gaussians, orbitrap @ 200; tests/chem/hires_reference.py\n")
        f.write(f"formula {formula}\ntable {table}\ncharge {charge}\nelectron {int(electron)}\n")
        f.write(f"resolution {resolving_power}\napex {apex:.12g}\n")
        for x, v in peaks:
            if v >= apex * 1e-5:
                f.write(f"centroid {x:.12f} {100 * v / apex:.9f}\n")
        f.write(f"curve {start + first * step:.12f} {step:.12g} {last - first + 1}\n")
        for v in values[first:last + 1]:
            f.write(f"{100 * v / apex:.6f}\n")


FINE_CASES = [
    ("fine_benzene", "C6H6", "classic", 1, True, None),
    ("fine_caffeine", "C8H10N4O2", "classic", 1, False, None),
    ("fine_caffeine_current", "C8H10N4O2", "current", 1, True, None),
    ("fine_chnopsclbr", "C17H18BrClN3O4PS", "classic", -2, True, None),
    ("fine_chnopsclbr_threshold", "C17H18BrClN3O4PS", "current", 1, False, 1e-4),
]

#(name stem, formula, table, charge, electron mass)
PROFILE_IONS = [
    ("insulin_z1", "C254H378N65O75S6", "classic", 1, True),
    ("insulin_z4", "C254H381N65O75S6", "classic", 4, True),
    ("insulin_z4_current", "C254H381N65O75S6", "current", 4, True),
    ("bsa_z40", "C2934H4655N781O898S39", "classic", 40, True),
    ("igg_z25", "C6470H10037N1726O2013S42", "classic", 25, True),
    ("igg_z50", "C6470H10062N1726O2013S42", "classic", 50, False),
    ("igg_z50_current", "C6470H10062N1726O2013S42", "current", 50, True),
]
RESOLUTIONS = {"r10k": 10000, "r100k": 100000, "r500k": 500000}
CURRENT_RESOLUTIONS = {"insulin_z4_current": ["r500k"], "igg_z50_current": ["r100k"]}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "tests", "data", "hires")
    os.makedirs(out, exist_ok=True)
    iso = IsoSpec()
    for name, formula, table, charge, electron, threshold in FINE_CASES:
        write_fine(out, name, formula, table, charge, electron,
                   coverage=None if threshold else COVERAGE, threshold=threshold, iso=iso)
    write_groups(out, "groups_insulin", "C254H377N65O75S6", "classic", iso)
    write_groups(out, "groups_chnopsclbr", "C17H18BrClN3O4PS", "current", iso)
    for stem, formula, table, charge, electron in PROFILE_IONS:
        masses, probs = iso.fine(parse(formula), table, coverage=COVERAGE)
        for tag in CURRENT_RESOLUTIONS.get(stem, RESOLUTIONS):
            write_profile(out, f"profile_{stem}_{tag}", formula, table, charge, electron, RESOLUTIONS[tag],
                          masses, probs)
        print(stem, len(masses), flush=True)


if __name__ == "__main__":
    main()
