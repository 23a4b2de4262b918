"""quorvel.find_formulas: neutral formulas for a measured m/z."""
import concurrent.futures

import pytest

import quorvel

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
