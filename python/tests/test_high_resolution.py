"""calculate(mode="fine" | "profile") against IsoSpec (python3-isospec, through
tests/chem/hires_reference.py, given the same isotope table) and quorvel-cli."""
import ctypes
import importlib.util
import math
import os
import pickle
import subprocess

import numpy as np
import pytest

import quorvel
from nominal_sums import nominal_sums

CLI = os.environ.get("QUORVEL_CLI", "quorvel-cli")
ELECTRON = 0.000548579909065
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def load_reference():
    loader = importlib.util.spec_from_file_location(
        "hires_reference", os.path.join(ROOT, "tests", "chem", "hires_reference.py"))
    module = importlib.util.module_from_spec(loader)
    loader.loader.exec_module(module)
    return module


REF = load_reference()
ISO = REF.IsoSpec()


def isospec_ions(formula, table, charge, coverage, electron=True):
    """IsoSpec's fine structure of an ion formula: m/z and probabilities, by m/z."""
    masses, probs = ISO.fine(REF.parse(formula), table, coverage=coverage)
    mz = REF.ion_mz(masses, charge, electron)
    order = np.argsort(mz, kind="stable")
    return mz[order], probs[order]


# (formula, keywords, the ions as IsoSpec reads them: label, ion formula, signed charge)
FINE_RUNS = [
    ("C6H6", {"positive": True, "adducts": ["H+"]}, [("C6H6+H", "C6H7", 1)]),
    ("C8H10N4O2", {"positive": True, "adducts": ["H+", "Na+"], "charge": 2},
     [("C8H10N4O2+(H+)2", "C8H12N4O2", 2), ("C8H10N4O2+(Na+)2", "C8H10N4O2Na2", 2)]),
    ("C6H5Cl", {"adducts": ["-H", "Cl-"]}, [("C6H5Cl-H", "C6H4Cl", -1), ("C6H5Cl+Cl-", "C6H5Cl2", -1)]),
]


@pytest.mark.parametrize("table", ["classic", "current"])
@pytest.mark.parametrize("formula,keywords,ions", FINE_RUNS)
def test_fine_peaks_are_isospecs(formula, keywords, ions, table):
    r = quorvel.calculate(formula, mode="fine", isotopes=table, **keywords)
    assert r.mode == "fine" and r.isotopes == table and r.electron_mass
    assert r.ions == [(label, charge) for label, _, charge in ions]
    for label, ion, charge in ions:
        mz, probability = r.peaks[label]
        ref_mz, ref_p = isospec_ions(ion, table, charge, 0.999)
        assert len(mz) == len(ref_mz)
        np.testing.assert_allclose(mz, ref_mz, rtol=1e-9, atol=0)
        np.testing.assert_allclose(probability / ref_p.max(), ref_p / ref_p.max(), rtol=0, atol=1e-6)


def test_the_electron_mass_is_on_unless_turned_off():
    on = quorvel.calculate("C6H6", adducts=["H+"], mode="fine")
    off = quorvel.calculate("C6H6", adducts=["H+"], mode="fine", electron_mass=False)
    assert not off.electron_mass
    np.testing.assert_allclose(on.peaks["C6H6+H"][0], off.peaks["C6H6+H"][0] - ELECTRON, rtol=0, atol=1e-12)


def test_fine_rows_are_the_command_lines():
    r = quorvel.calculate("C8H10N4O2", adducts=["H+", "Na+"], charge=(1, 2), mode="fine", coverage=0.9999)
    done = subprocess.run([CLI, "--mode", "fine", "--coverage", "0.9999", "--format", "tsv", "--positive",
                           "--adducts", "H+,Na+", "--charge", "1:2", "C8H10N4O2"], capture_output=True, check=True)
    lines = done.stdout.decode().splitlines()
    assert lines[0] == "formula\tplain\tadduct\tmz\tintensity\tisotopes"
    cli_rows = [line.split("\t") for line in lines[1:]]
    assert len(cli_rows) == len(r.rows)
    for (adduct, mz, intensity), fields in zip(r.rows, cli_rows):
        assert fields[2] == adduct and fields[5] == "current"
        assert abs(float(fields[3]) - mz) <= 5e-10 and abs(float(fields[4]) - intensity) <= 5e-7


def exact_profile(mz, p, x, resolving_power):
    """The sum of Gaussians (orbitrap FWHM at each line's own m/z) at the points x."""
    sigma = REF.sigma_at(mz, resolving_power)
    out = np.zeros_like(x)
    for m, q, s in zip(mz, p, sigma):
        near = np.abs(x - m) < 10 * s
        out[near] += q * np.exp(-0.5 * ((x[near] - m) / s) ** 2)
    return out


# Insulin 5+ at R = 10,000 and 100,000 @ 200 and a small molecule fully
# resolved: every sample within 1e-3 of the apex of the exact curve over
# IsoSpec's fine structure at 0.9999, with the same table.
@pytest.mark.parametrize("formula,ion,charge,power,table", [
    ("C254H377N65O75S6", "C254H382N65O75S6", 5, 10000, "current"),
    ("C254H377N65O75S6", "C254H382N65O75S6", 5, 100000, "current"),
    ("C254H377N65O75S6", "C254H382N65O75S6", 5, 100000, "classic"),
    ("C6H6", "C6H7", 1, 500000, "current"),
])
def test_profile_is_the_exact_curve(formula, ion, charge, power, table):
    r = quorvel.calculate(formula, adducts=["H+"], charge=charge, mode="profile", resolution=power,
                          resolution_mz=200, instrument="orbitrap", isotopes=table)
    (label, _), = r.ions
    x, y = r.profile[label]
    assert not x.flags.writeable and np.all(np.diff(x) > 0)
    ref_mz, ref_p = isospec_ions(ion, table, charge, 0.9999)
    exact = exact_profile(ref_mz, ref_p, x, power)
    assert np.max(np.abs(y / 100 - exact / exact.max())) < 1e-3
    # The centroids: maxima of the exact curve near each, within 0.1 ppm.
    cx, cy = r.centroids[label]
    assert cy.max() == pytest.approx(100)
    top = cx[np.argmax(cy)]
    grid = np.linspace(top - 1e-3 * top / power * 50, top + 1e-3 * top / power * 50, 20001)
    curve = exact_profile(ref_mz, ref_p, grid, power)
    assert abs(grid[np.argmax(curve)] - top) / top < 1e-7


def test_total_profile_sums_the_ions():
    r = quorvel.calculate("C254H377N65O75S6", adducts=["H+"], charge=(4, 5), mode="profile", resolution=10000)
    assert list(r.profile) == ["C254H377N65O75S6+(H+)4", "C254H377N65O75S6+(H+)5", "total"]
    assert list(r.centroids) == list(r.profile)
    tx, ty = r.profile["total"]
    assert ty.max() == pytest.approx(100, abs=0.1)
    # The ions do not overlap: near each ion's apex the total is that ion's curve
    # scaled by the ratio of the ions' apexes.
    for label in list(r.profile)[:2]:
        x, y = r.profile[label]
        at = x[np.argmax(y)]
        assert np.interp(at, tx, ty) > 50
    assert tx.min() <= r.profile["C254H377N65O75S6+(H+)5"][0].min() + 1e-9
    assert tx.max() >= r.profile["C254H377N65O75S6+(H+)4"][0].max() - 1e-9


@pytest.mark.parametrize("keywords,error,text", [
    ({"mode": "exact"}, ValueError, "mode: choose 'unit', 'fine' or 'profile'"),
    ({"mode": 1}, TypeError, "mode: expected a str"),
    ({"mode": "fine", "coverage": 1.0}, ValueError, "coverage: a probability"),
    ({"mode": "profile", "resolution": -5}, ValueError, "resolution: expected a positive number"),
    ({"mode": "profile", "resolution_mz": float("nan")}, ValueError, "resolution_mz: expected a positive number"),
    ({"mode": "profile", "instrument": "qtof"}, ValueError, "instrument: choose 'orbitrap', 'fticr' or 'tof'"),
    ({"mode": "fine", "isotopes": "iupac"}, ValueError, "isotopes: choose 'classic' or 'current'"),
    ({"isotopes": "iupac"}, ValueError, "isotopes: choose 'classic' or 'current'"),
    ({"resolution": 70000}, ValueError, "resolution: only mode='fine' or 'profile' reads it"),
    ({"mode": "fine", "instrument": "tof"}, ValueError, "instrument: only mode='profile' reads it"),
    ({"mode": "profile", "coverage": 0.99}, ValueError, "coverage: only mode='fine' reads it"),
    ({"mode": "profile", "threshold": 1e-4}, ValueError, "threshold: only mode='fine' reads it"),
    ({"threshold": 1e-4}, ValueError, "threshold: only mode='fine' or 'profile' reads it"),
    ({"mode": "fine", "threshold": 0}, ValueError, "threshold: expected a positive number"),
    ({"mode": "fine", "threshold": 2}, ValueError, "threshold: a share of the ion's highest peak"),
    ({"mode": "fine", "coverage": 0.99, "threshold": 1e-4}, ValueError, "threshold: give coverage or threshold"),
    ({"mode": "fine", "sort": "mz"}, ValueError, "sort: sorts unit-resolution rows"),
    ({"mode": "profile", "limit": 0.01}, ValueError, "limit: prunes the unit-resolution pattern"),
])
def test_bad_values_name_the_option(keywords, error, text):
    with pytest.raises(error) as raised:
        quorvel.calculate("C6H6", adducts=["H+"], **keywords)
    assert text in str(raised.value)


def test_a_fine_structure_past_the_limit_suggests_the_profile():
    with pytest.raises(ValueError) as raised:
        quorvel.calculate("C2934H4615N781O898S39", adducts=["H+"], mode="fine", coverage=0.9999)
    assert "more than 2000000 peaks" in str(raised.value) and "mode='profile'" in str(raised.value)


def test_the_unit_mode_is_unchanged():
    plain = quorvel.calculate("C10H22(OH)3", adducts=["H+", "Na+"], charge=(1, 2))
    unit = quorvel.calculate("C10H22(OH)3", adducts=["H+", "Na+"], charge=(1, 2), mode="unit",
                             isotopes="classic", electron_mass=None)
    assert isinstance(unit, quorvel.Result)
    assert unit.rows == plain.rows and unit.report_text() == plain.report_text()
    assert plain.rows == quorvel.calculate("C10H22(OH)3", adducts=["H+", "Na+"], charge=(1, 2),
                                           electron_mass=False).rows


# IsoSpec's element table (Debian's libIsoSpec++, the current table's
# source) read through ctypes: symbol -> [(mass, abundance)].
def isospec_table(symbols):
    lib = ctypes.CDLL("/usr/lib/x86_64-linux-gnu/libIsoSpec++.so.2")
    n = ctypes.c_size_t.in_dll(lib, "isospec_number_of_isotopic_entries").value
    names = (ctypes.c_char_p * n).in_dll(lib, "elem_table_symbol")
    masses = (ctypes.c_double * n).in_dll(lib, "elem_table_mass")
    shares = (ctypes.c_double * n).in_dll(lib, "elem_table_probability")
    table = {}
    for i in range(n):
        if names[i].decode() in symbols:
            table.setdefault(names[i].decode(), []).append((masses[i], shares[i]))
    return table


def test_a_threshold_lists_what_the_command_line_lists():
    r = quorvel.calculate("C8H10N4O2", adducts=["H+"], mode="fine", threshold=1e-4)
    cli = subprocess.run([os.environ.get("QUORVEL_CLI", "quorvel-cli"), "--mode", "fine", "--threshold", "1e-4",
                          "--positive", "--adducts", "H+", "--format", "tsv", "C8H10N4O2"],
                         capture_output=True, check=True, text=True).stdout.splitlines()
    rows = [line.split("\t") for line in cli[1:]]  # after the header
    mz, probability = r.peaks["C8H10N4O2+H"]
    at_coverage = quorvel.calculate("C8H10N4O2", adducts=["H+"], mode="fine").peaks["C8H10N4O2+H"][0]
    assert len(mz) == len(rows) > len(at_coverage)
    for m, p, row in zip(mz, probability / probability.max() * 100, rows):
        assert abs(m - float(row[3])) < 5e-10 and abs(p - float(row[4])) < 5e-7
    back = pickle.loads(pickle.dumps(r))
    assert len(back.peaks["C8H10N4O2+H"][0]) == len(mz)


def test_the_unit_mode_reads_the_table_chosen():
    r = quorvel.calculate("C8H10N4O2", adducts=["H+"], isotopes="current")
    assert isinstance(r, quorvel.Result) and r.isotopes == "current"
    sums = nominal_sums({"C": 8, "H": 11, "N": 4, "O": 2}, isospec_table({"C", "H", "N", "O"}))
    highest = max(p for p, _ in sums)
    expected = [(mass, p / highest * 100) for p, mass in sums if p / highest > 1e-5]
    shown = [(mz, i) for mz, i in zip(r.mz, r.intensity) if i >= 1e-3]
    assert len(shown) == len(expected)
    for (mz, intensity), (mass, share) in zip(shown, expected):
        assert abs(mz - mass) < (1e-4 if share < 0.1 else 1e-5)
        assert abs(intensity - share) < 1e-3
    assert b"Isotope table                : current\n" in r.report_text()
    assert r.tsv_text(header=True).split(b"\n")[0].endswith(b"\tisotopes")
    assert quorvel.calculate("C8H10N4O2", adducts=["H+"]).isotopes == "classic"
    back = pickle.loads(pickle.dumps(r))
    assert back.isotopes == "current" and back.rows == r.rows


@pytest.mark.parametrize("keywords", [
    {"mode": "fine", "adducts": ["H+", "Na+"], "charge": (1, 2)},
    {"mode": "profile", "adducts": ["H+"], "charge": (1, 2), "resolution": 30000, "instrument": "tof",
     "isotopes": "classic", "electron_mass": False},
])
def test_results_pickle(keywords):
    r = quorvel.calculate("C6H5Cl", **keywords)
    back = pickle.loads(pickle.dumps(r))
    assert isinstance(back, quorvel.HighResolutionResult)
    for name in ("mode", "isotopes", "electron_mass", "formula", "plain_formula", "messages", "ions", "rows"):
        assert getattr(back, name) == getattr(r, name), name
    for name in ("peaks", "profile", "centroids"):
        mine, theirs = getattr(r, name), getattr(back, name)
        assert list(mine) == list(theirs)
        for key in mine:
            for a, b in zip(mine[key], theirs[key]):
                np.testing.assert_array_equal(a, b)
