"""quorvel.find_formulas: neutral formulas for a measured m/z."""
import concurrent.futures
import os
import subprocess

import pytest

import quorvel
from nominal_sums import nominal_sums

# Caffeine C8H10N4O2 with C 12, H 1.007825032, N 14.003074, O 15.9949146 and
# the electron 0.000548579909 u:
#   M      = 96 + 10.07825032 + 56.012296 + 31.9898292 = 194.08037552
#   [M+H]+ = M + 1.007825032 - 0.000548580            = 195.08765197
#   [M-H]- = M - 1.007825032 + 0.000548580            = 193.07309907
#   [M+Na]+ with Na 22.98976928: M + 22.98976928 - 0.000548580 = 217.06959622
CAFFEINE_M = 194.08037552
CHNO = "C0-20 H0-40 N0-10 O0-10"


@pytest.mark.parametrize("mz, options", [
    (195.087652, {}),
    (195.087652, {"adduct": "H+", "tolerance_mda": 0.5}),
    (193.073099, {"charge": -1}),
    (193.073099, {"charge": -1, "adduct": "-H", "rules": ["senior", "rdbe"]}),
    (194.079827, {"adduct": "none"}),
    (98.047464, {"charge": 2}),
])
def test_caffeine_is_found(mz, options):
    found = quorvel.find_formulas(mz, tolerance_ppm=3, elements=CHNO, **options)
    formulas = [c[0] for c in found.candidates]
    assert "C8H10N4O2" in formulas
    caffeine = found.candidates[formulas.index("C8H10N4O2")]
    assert caffeine[1] == pytest.approx(CAFFEINE_M, abs=2e-6)
    assert caffeine[2] == pytest.approx(mz, abs=2e-6)
    assert abs(caffeine[3]) < 0.05
    assert caffeine[5] == 6.0  # 1 + (8*2 - 10 + 4) / 2
    assert found.truncated is False and found.stop == "complete"
    assert len(found) == len(found.candidates)


def test_candidates_lie_within_the_tolerance_best_first():
    found = quorvel.find_formulas(195.087652, tolerance_ppm=3)
    errors = [abs(c[3]) for c in found.candidates]
    assert errors == sorted(errors)
    assert all(error <= 3 for error in errors)
    for formula, _, mz, ppm, mda, _, rules in found.candidates:
        assert ppm == pytest.approx((195.087652 - mz) / 195.087652 * 1e6, abs=1e-6), formula
        assert mda == pytest.approx((195.087652 - mz) * 1000, abs=1e-6), formula
        assert set(rules) <= {"counts", "senior", "rdbe", "rdbe-integer", "nitrogen", "ratios"}


def test_a_cut_search_says_so():
    found = quorvel.find_formulas(600.0, tolerance_ppm=50, max_candidates=3)
    assert found.truncated is True and found.stop == "candidate_limit"
    assert len(found.candidates) == 3


def test_to_pandas_columns():
    pandas = pytest.importorskip("pandas")
    frame = quorvel.find_formulas(195.087652, tolerance_ppm=3).to_pandas()
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == ["formula", "neutral_mass", "mz", "error_ppm", "error_mda", "rdbe", "rules"]
    assert frame.formula[0] == "C8H10N4O2"


@pytest.mark.parametrize("args, options, error, named", [
    (("195",), {}, TypeError, "mz"),
    ((True,), {}, TypeError, "mz"),
    ((195.1,), {"charge": 1.0}, TypeError, "charge"),
    ((195.1,), {"adduct": 1}, TypeError, "adduct"),
    ((195.1,), {"tolerance_ppm": "5"}, TypeError, "tolerance_ppm"),
    ((195.1,), {"tolerance_mda": "1"}, TypeError, "tolerance_mda"),
    ((195.1,), {"elements": ["C"]}, TypeError, "elements"),
    ((195.1,), {"rules": 3}, TypeError, "rules"),
    ((195.1,), {"max_candidates": 2.0}, TypeError, "max_candidates"),
    ((0.0,), {}, ValueError, "mz"),
    ((-5,), {}, ValueError, "mz"),
    ((195.1,), {"charge": 0}, ValueError, "charge"),
    ((195.1,), {"adduct": "Zz"}, ValueError, "adduct"),
    ((195.1,), {"tolerance_ppm": 0}, ValueError, "tolerance_ppm"),
    ((195.1,), {"tolerance_ppm": 1001}, ValueError, "tolerance_ppm"),
    ((195.1,), {"tolerance_mda": -1}, ValueError, "tolerance_mda"),
    ((195.1,), {"elements": "C0-10 Xq"}, ValueError, "elements"),
    ((195.1,), {"elements": "C5-2 H"}, ValueError, "elements"),
    ((195.1,), {"rules": "senior,foo"}, ValueError, "rules"),
    ((195.1,), {"max_candidates": 0}, ValueError, "max_candidates"),
    ((195.1,), {"charge": -1, "adduct": "H+"}, ValueError, "find_formulas"),
])
def test_bad_arguments_raise_naming_them(args, options, error, named):
    with pytest.raises(error, match=named):
        quorvel.find_formulas(*args, **options)


# A tolerance the finder refuses is refused in the words quorvel-cli --find
# and the desktop's finder use (the command line's after its "quorvel-cli: ").
@pytest.mark.parametrize("mz, options, typed", [
    (195.1, {"tolerance_ppm": 0}, "0ppm"),
    (195.1, {"tolerance_ppm": -2.5}, "-2.5ppm"),
    (195.1, {"tolerance_ppm": 1001}, "1001ppm"),
    (195.1, {"tolerance_mda": 0}, "0mDa"),
    # 300 mDa at m/z 195.1 is 1537.7 ppm of it.
    (195.1, {"tolerance_mda": 300}, "300mDa"),
])
def test_a_refused_tolerance_reads_as_the_command_line_says_it(mz, options, typed):
    cli = os.environ.get("QUORVEL_CLI", "quorvel-cli")
    done = subprocess.run([cli, "--find", repr(mz), "--tolerance", typed], capture_output=True, check=False)
    assert done.returncode == 2
    said = done.stderr.decode().strip()
    assert said.startswith("quorvel-cli: tolerance ")
    name = next(iter(options))
    with pytest.raises(ValueError) as raised:
        quorvel.find_formulas(mz, **options)
    assert str(raised.value) == name + ": " + said[len("quorvel-cli: "):]


def test_options_are_keyword_only():
    with pytest.raises(TypeError):
        quorvel.find_formulas(195.1, 1)


def test_threads_find_what_a_serial_loop_finds():
    targets = [195.087652, 193.073099, 217.069596, 181.070664] * 2
    serial = [quorvel.find_formulas(mz, tolerance_ppm=3).candidates for mz in targets]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        parallel = list(pool.map(lambda mz: quorvel.find_formulas(mz, tolerance_ppm=3).candidates, targets))
    assert parallel == serial


def test_signature_matches_the_stub():
    import ast
    import inspect
    import pathlib
    names = list(inspect.signature(quorvel.find_formulas).parameters)
    stub = ast.parse((pathlib.Path(__file__).parent.parent / "quorvel.pyi").read_text())
    function = next(node for node in stub.body if isinstance(node, ast.FunctionDef) and node.name == "find_formulas")
    assert names == [a.arg for a in function.args.args + function.args.kwonlyargs]
    assert names[0] == "mz" and inspect.signature(quorvel.find_formulas).parameters["charge"].kind == \
        inspect.Parameter.KEYWORD_ONLY


def test_ctrl_c_stops_a_long_search_with_keyboard_interrupt():
    import signal
    import subprocess
    import sys
    import time
    # Every CHNOPS formula within 1000 ppm of 1500 u: minutes of search.
    child = subprocess.Popen(
        [sys.executable, "-c",
         "import quorvel\n"
         "print('started', flush=True)\n"
         "quorvel.find_formulas(1500.0, tolerance_ppm=1000, rules='none', max_candidates=10**9)\n"
         "print('finished', flush=True)\n"],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    assert child.stdout.readline() == b"started\n"
    time.sleep(1)
    child.send_signal(signal.SIGINT)
    try:
        out, err = child.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        child.kill()
        pytest.fail("the search went on after SIGINT")
    assert b"KeyboardInterrupt" in err and b"finished" not in out
    assert child.returncode != 0


# Caffeine's [M+H]+ C8H11N4O2 by a plain convolution of IUPAC isotopes, one
# stick per nominal mass at its probability-weighted mean, then moved by
# +0.8, -0.6, +1.0 ppm and +5, -5, -4 % as a measured spectrum's stand-in.
ISOTOPES = {
    "C": [(12.0, 0.9893), (13.00335483507, 0.0107)],
    "H": [(1.00782503223, 0.999885), (2.01410177812, 0.000115)],
    "N": [(14.00307400443, 0.99636), (15.00010889888, 0.00364)],
    "O": [(15.99491461957, 0.99757), (16.99913175650, 0.00038), (17.99915961286, 0.00205)],
}
ELECTRON = 0.000548579909065


def stand_in_sticks(counts):
    moves = [(0.8, 0.05), (-0.6, -0.05), (1.0, -0.04)]
    return [((mass - ELECTRON) * (1 + ppm * 1e-6), p * 1e6 * (1 + share))
            for (p, mass), (ppm, share) in zip(nominal_sums(counts, ISOTOPES), moves)]


@pytest.fixture
def caffeine_spectrum(tmp_path):
    sticks = stand_in_sticks({"C": 8, "H": 11, "N": 4, "O": 2})
    path = tmp_path / "caffeine.txt"
    path.write_text("".join(f"{mz:.6f}\t{intensity:.3f}\n" for mz, intensity in sticks))
    return sticks[0][0], quorvel.read_spectrum(str(path))


def test_a_spectrum_ranks_by_isotope_score(caffeine_spectrum):
    mz, spectrum = caffeine_spectrum
    plain = quorvel.find_formulas(mz)
    ranked = quorvel.find_formulas(mz, spectrum=spectrum)
    assert len(plain.candidates[0]) == 7 and len(ranked.candidates[0]) == 9
    assert sorted(c[0] for c in ranked.candidates) == sorted(c[0] for c in plain.candidates)
    assert len(ranked.candidates) > 1
    assert ranked.candidates[0][0] == "C8H10N4O2"
    scores = [c[7] for c in ranked.candidates]
    assert scores == sorted(scores, reverse=True) and scores[0] > scores[1]
    assert ranked.candidates[0][8] > 0.99  # cosine
    assert ranked.dropped == 0


def test_the_isotope_table_chooses_the_scored_patterns(caffeine_spectrum):
    # Caffeine's M+1 is 9.9 % of M with the classic 13C (1.108 %) and 9.6 % with the current.
    mz, spectrum = caffeine_spectrum
    scores = {}
    for table in ("current", "classic"):
        ranked = quorvel.find_formulas(mz, spectrum=spectrum, isotopes=table)
        scores[table] = {c[0]: c[7] for c in ranked.candidates}
    assert scores["current"].keys() == scores["classic"].keys()
    assert scores["current"]["C8H10N4O2"] != scores["classic"]["C8H10N4O2"]
    assert scores["current"] == {c[0]: c[7] for c in quorvel.find_formulas(mz, spectrum=spectrum).candidates}
    with pytest.raises(ValueError, match="isotopes: choose 'classic' or 'current'"):
        quorvel.find_formulas(mz, isotopes="iupac")


def test_the_pattern_filter_drops_a_disagreeing_m2(caffeine_spectrum):
    # C8H18OS2's two S give an M+2 near 9 % of M against caffeine's 0.6 %.
    mz, spectrum = caffeine_spectrum
    kept = quorvel.find_formulas(mz, spectrum=spectrum, pattern_filter=3)
    formulas = [c[0] for c in kept.candidates]
    assert "C8H10N4O2" in formulas and "C8H18OS2" not in formulas
    assert kept.dropped >= 1
    assert "C8H18OS2" in [c[0] for c in quorvel.find_formulas(mz, spectrum=spectrum).candidates]


def test_scored_to_pandas_has_score_columns(caffeine_spectrum):
    pytest.importorskip("pandas")
    mz, spectrum = caffeine_spectrum
    frame = quorvel.find_formulas(mz, spectrum=spectrum).to_pandas()
    assert list(frame.columns)[-2:] == ["score", "cosine"]
    assert frame.formula[0] == "C8H10N4O2"


@pytest.mark.parametrize("options, error, named", [
    ({"spectrum": [(195.0877, 100.0)]}, TypeError, "spectrum"),
    ({"pattern_filter": 3}, ValueError, "pattern_filter"),
    ({"pattern_filter": "3"}, TypeError, "pattern_filter"),
])
def test_bad_spectrum_arguments_raise_naming_them(options, error, named):
    with pytest.raises(error, match=named):
        quorvel.find_formulas(195.0877, **options)


def test_negative_pattern_filter_is_refused(caffeine_spectrum):
    mz, spectrum = caffeine_spectrum
    with pytest.raises(ValueError, match="pattern_filter"):
        quorvel.find_formulas(mz, spectrum=spectrum, pattern_filter=-1)


def test_threads_rank_as_a_serial_loop_does(caffeine_spectrum):
    mz, spectrum = caffeine_spectrum
    serial = [quorvel.find_formulas(mz + d, spectrum=spectrum).candidates for d in (0, 1e-4, -1e-4, 2e-4)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        parallel = list(pool.map(lambda d: quorvel.find_formulas(mz + d, spectrum=spectrum).candidates,
                                 (0, 1e-4, -1e-4, 2e-4)))
    assert parallel == serial


def test_exit_while_daemon_threads_find_formulas(caffeine_spectrum):
    # Short searches and rankings end again and again while the interpreter
    # exits, and a long search is still running; several tries, since each
    # exit meets them at another moment.
    import subprocess
    import sys
    mz, spectrum = caffeine_spectrum
    # NumPy is imported first: a daemon thread importing it (Spectrum.mz) while
    # the interpreter exits would wait for ever in Python's import machinery.
    code = ("import threading, time, numpy, quorvel\n"
            f"spectrum = quorvel.read_spectrum({spectrum.file!r})\n"
            "def loop():\n"
            "    while True:\n"
            f"        quorvel.find_formulas({mz!r}, spectrum=spectrum, elements='C H N O P S F Cl Br Si')\n"
            "for _ in range(4):\n"
            "    threading.Thread(target=loop, daemon=True).start()\n"
            "threading.Thread(target=quorvel.find_formulas, args=(1500.0,),\n"
            "                 kwargs={'tolerance_ppm': 1000, 'rules': 'none', 'max_candidates': 10**9},\n"
            "                 daemon=True).start()\n"
            "time.sleep(0.3)\n")
    for _ in range(5):
        child = subprocess.Popen([sys.executable, "-c", code], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        out, err = child.communicate(timeout=30)
        assert child.returncode == 0, err
        assert err == b""
