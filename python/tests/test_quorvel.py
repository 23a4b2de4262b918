"""The quorvel module against quorvel-cli, which runs the same calculation."""
import concurrent.futures
import os
import subprocess

import pytest

import quorvel

CLI = os.environ.get("QUORVEL_CLI", "quorvel-cli")


def cli(*args):
    done = subprocess.run([CLI, *args], capture_output=True, check=False)
    return done.returncode, done.stdout, done.stderr


def tsv_rows(tsv):
    """(adduct, mz, intensity) of each line of --format tsv after the header."""
    rows = []
    for line in tsv.decode().splitlines()[1:]:
        _, _, adduct, mz, intensity = line.split("\t")
        rows.append((adduct, float(mz), float(intensity)))
    return rows


# (formula, keyword options, the same options as quorvel-cli spells them)
RUNS = [
    ("C6H6", {}, []),
    ("C6H6", {"positive": True, "adducts": ["H+"]}, ["--positive", "--adducts", "H+"]),
    ("C10H22(OH)3", {"positive": True, "adducts": ("H+", "Na+"), "charge": (1, 3)},
     ["--positive", "--adducts", "H+,Na+", "--charge", "1:3"]),
    ("-PVG-", {"positive": True, "adducts": ["NH4+", "K+", "Other"], "other": "C2H3N"},
     ["--positive", "--adducts", "NH4+,K+,Other", "--other", "C2H3N"]),
    ("CuSO4.5H2O", {"adducts": ["-H", "Cl-"], "charge": ("3", "1")},
     ["--adducts", "-H,Cl-", "--charge", "3:1"]),
    ("Boc-Gly", {"positive": True, "dimer": True, "trimer": True, "limit": 0.01},
     ["--positive", "--dimer", "--trimer", "--limit", "0.01"]),
    ("C254H377N65O75S6", {"positive": True, "adducts": ["H+"], "charge": 4, "limit": "0.1"},
     ["--positive", "--adducts", "H+", "--charge", "4", "--limit", "0.1"]),
    ("C6H6", {"charge": ("abc", "")}, ["--charge", "abc:"]),
    ("C6H6", {"positive": True, "adducts": ["H+"], "charge": (1, 2), "electron_mass": True},
     ["--positive", "--adducts", "H+", "--charge", "1:2", "--electron-mass"]),
    ("C2H6O", {"positive": True, "adducts": ["H+", "Na+", "K+"], "sort": "intensity:desc"},
     ["--positive", "--adducts", "H+,Na+,K+", "--sort", "intensity:desc"]),
    ("C2H6O", {"adducts": ["-H"], "sort": "adduct"}, ["--adducts", "-H", "--sort", "adduct"]),
    ("Xx", {"positive": True}, ["--positive"]),
    ("C6H6Xx", {"positive": True, "adducts": ["H+", "Other"], "other": "q"},
     ["--positive", "--adducts", "H+,Other", "--other", "q"]),
    ("C", {"positive": True, "adducts": ["H+", "NH4+"], "charge": 25},
     ["--positive", "--adducts", "H+,NH4+", "--charge", "25"]),
]


@pytest.mark.parametrize("formula,options,args", RUNS, ids=[f"{r[0]}-{i}" for i, r in enumerate(RUNS)])
def test_rows_messages_and_texts_match_the_command_line(formula, options, args):
    result = quorvel.calculate(formula, **options)
    status, tsv, err = cli("--format", "tsv", *args, "--", formula)

    assert [row[:3] for row in result.rows] == tsv_rows(tsv)
    assert result.tsv_text(header=True) == tsv
    expected_messages = [tuple(line.split(": ", 1)) for line in err.decode().splitlines()]
    assert result.messages == expected_messages
    assert status == (1 if expected_messages else 0)
    assert result.formula == formula
    assert result.report_text() == cli("--format", "report", *args, "--", formula)[1]
    assert result.model_text() == cli("--format", "model", *args, "--", formula)[1]
    for adduct, mz, intensity, bar in result.rows:
        assert isinstance(mz, float) and isinstance(intensity, float)
        assert set(bar) <= {"*"}


# Worked out by hand, not by the program: C 12, H 1.007825032, 13C 13.00335484 u,
# carbon 98.892 % 12C and 1.108 % 13C, the electron 0.000548579909065 u; six decimals.
@pytest.mark.parametrize("formula,options,first,second", [
    # 6 x 12 + 6 x 1.007825032 = 78.046950192
    ("C6H6", {}, ("C6H6-", 78.046950, 100.0), None),
    # 6 x 12 + 7 x 1.007825032 = 79.054775224
    ("C6H6", {"positive": True, "adducts": ["H+"]}, ("C6H6+H", 79.054775, 100.0), None),
    # (78.046950192 + 2 x 1.007825032 - 2 x 0.000548579909065) / 2 = 40.030750646
    ("C6H6", {"positive": True, "adducts": ["H+"], "charge": 2, "electron_mass": True},
     ("C6H6+(H+)2", 40.030751, 100.0), None),
    # 13C: 13.00335484; 1.108 / 98.892 x 100 = 1.120414
    ("C", {"positive": True}, ("C+", 12.0, 100.0), ("C+", 13.003355, 1.120414)),
])
def test_first_peaks_are_the_values_worked_out_by_hand(formula, options, first, second):
    rows = quorvel.calculate(formula, **options).rows
    assert rows[0][:3] == first
    if second is not None:
        assert rows[1][:3] == second


def test_plain_formula_and_bars():
    result = quorvel.calculate("C6H5CH3", positive=True, adducts=["H+"])
    assert result.plain_formula == cli("--format", "tsv", "--positive", "C6H5CH3")[1].split(b"\n")[1].split(b"\t")[1].decode()
    top = [row for row in result.rows if row[2] == 100.0]
    assert top and top[0][3] == "*" * 60


@pytest.mark.parametrize("same, other", [
    ({"charge": 2}, {"charge": ("2", "2")}),
    ({"charge": (1, 2)}, {"charge": ["1", 2]}),
    ({"limit": 0.5}, {"limit": "0.5"}),
    ({"adducts": "H+,Na+"}, {"adducts": ["H+", "Na+"]}),
])
def test_values_as_numbers_or_texts(same, other):
    base = {"positive": True, "adducts": ["H+"]}
    assert (quorvel.calculate("C12H22O11", **{**base, **same}).rows
            == quorvel.calculate("C12H22O11", **{**base, **other}).rows)


@pytest.mark.parametrize("options, error", [
    ({"adducts": ["H+", "Li+"]}, ValueError),
    ({"charge": "1234"}, ValueError),
    ({"limit": "0." + "1" * 30}, ValueError),
    ({"sort": "mass"}, ValueError),
    ({"charge": (1, 2, 3)}, ValueError),
    ({"charge": 1.5}, TypeError),
    ({"limit": None}, TypeError),
])
def test_bad_options_raise_as_the_command_line_refuses(options, error):
    with pytest.raises(error):
        quorvel.calculate("C6H6", **options)


def test_options_are_keyword_only():
    with pytest.raises(TypeError):
        quorvel.calculate("C6H6", True)


@pytest.mark.parametrize("formulas, args", [
    (["C6H6", "C6H5D", "C6H4D2"], ["--positive"]),
    (["C10H22(OH)3", "C10H21D(OH)3", "Xx", "C11H24O3"], ["--positive", "--adducts", "H+,Na+", "--charge", "1:2"]),
    (["C2H6O", "C2H5DO"], ["--adducts", "-H"]),
])
def test_calculator_keeps_ions_like_keep(formulas, args):
    options = {"positive": "--positive" in args}
    if "--adducts" in args:
        options["adducts"] = args[args.index("--adducts") + 1].split(",")
    if "--charge" in args:
        options["charge"] = tuple(args[args.index("--charge") + 1].split(":"))
    calculator = quorvel.Calculator()
    for i, formula in enumerate(formulas):
        result = calculator.calculate(formula, keep=i > 0, **options)
    _, tsv, _ = cli("--format", "tsv", "--keep", *args, *formulas)
    assert [row[:3] for row in result.rows] == tsv_rows(tsv)
    assert result.model_text() == cli("--format", "model", "--keep", *args, *formulas)[1]
    assert any("; " in row[0] for row in result.rows)


def test_results_do_not_change_when_the_calculator_moves_on():
    calculator = quorvel.Calculator()
    first = calculator.calculate("C6H6", positive=True)
    rows = first.rows
    calculator.calculate("C60", positive=True)
    assert first.rows == rows


def test_threads_give_the_rows_of_a_serial_loop():
    formulas = [f"C{c}H{h}N{n}O{o}" for c in range(1, 30, 3) for h in (4, 20, 41) for n in (0, 2) for o in (0, 1, 5)]
    options = {"positive": True, "adducts": ["H+", "Na+"], "charge": (1, 2)}
    serial = [quorvel.calculate(f, **options).rows for f in formulas]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        parallel = list(pool.map(lambda f: quorvel.calculate(f, **options).rows, formulas))
    assert parallel == serial
    shared = quorvel.Calculator()
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        parallel = list(pool.map(lambda f: shared.calculate(f, **options).rows, formulas))
    assert parallel == serial


def test_to_pandas():
    pandas = pytest.importorskip("pandas")
    result = quorvel.calculate("C6H6", positive=True, adducts=["H+", "Na+"])
    frame = result.to_pandas()
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == ["adduct", "mz", "intensity", "bar", "ion", "adduct_name", "charge", "pass"]
    shown = frame[["adduct", "mz", "intensity", "bar"]]
    assert list(shown.itertuples(index=False, name=None)) == result.rows
    assert frame.mz.is_monotonic_increasing


def test_module_metadata_and_docstrings():
    assert quorvel.__version__.count(".") >= 1
    for name in (quorvel, quorvel.calculate, quorvel.Calculator, quorvel.Calculator.calculate, quorvel.Result,
                 quorvel.Result.rows, quorvel.Result.report_text, quorvel.Result.to_pandas):
        assert name.__doc__ and (">>>" in name.__doc__ or ":" in name.__doc__)


STRICT_RUNS = [
    # (formula, the error's text, or None where a strict run is as a lenient one)
    ("C6H6Xx", "Unknown symbol Xx"),
    ("C6H6?", "Unknown symbol ?"),
    ("-PXG-", "Unknown symbol X"),
    ("CH3)2CO", "Unbalanced bracket"),
    ("C6H6(", "Unbalanced bracket"),
    ("Mg(OH)2", None),
    ("C6H6", None),
    ("Pro, Gly, Glu", None),
    ("C\u2086H\u2086", None),
]


@pytest.mark.parametrize("formula,error", STRICT_RUNS)
def test_strict_raises_formula_error_where_the_command_line_fails(formula, error):
    status, tsv, err = cli("--format", "tsv", "--strict", "--positive", "--", formula)
    lenient = quorvel.calculate(formula, positive=True)
    assert lenient.rows and not lenient.messages
    if error is None:
        assert status == 0
        assert quorvel.calculate(formula, positive=True, strict=True).rows == lenient.rows
        assert quorvel.Calculator().calculate(formula, positive=True, strict=True).rows == lenient.rows
        return
    assert status == 1 and err.decode() == f"Formula Error: {error}\n"
    assert tsv_rows(tsv) == []
    with pytest.raises(quorvel.FormulaError, match=f"^{error.replace('?', '[?]')}$"):
        quorvel.calculate(formula, positive=True, strict=True)
    with pytest.raises(quorvel.FormulaError):
        quorvel.Calculator().calculate(formula, positive=True, strict=True)


def test_pasted_formula_gives_the_rows_of_its_ascii_form():
    for pasted, ascii in [("C\u2086H\u2086", "C6H6"), ("CuSO4\u00b75H2O", "CuSO4.5H2O"),
                          ("\uff23\uff16\uff28\uff16", "C6H6")]:
        result = quorvel.calculate(pasted, positive=True, adducts=["H+"])
        assert result.rows == quorvel.calculate(ascii, positive=True, adducts=["H+"]).rows
        assert result.formula == ascii


def test_mz_and_intensity_are_float64_arrays_of_the_rows():
    numpy = pytest.importorskip("numpy")
    result = quorvel.calculate("C", positive=True, adducts=["H+"], charge=(1, 2))
    assert result.mz.dtype == numpy.float64 and result.intensity.dtype == numpy.float64
    assert result.mz.tolist() == [row[1] for row in result.rows]
    assert result.intensity.tolist() == [row[2] for row in result.rows]
    # 12 + 1.007825032 = 13.007825; (12 + 2 x 1.007825032) / 2 = 7.007825
    assert 13.007825 in result.mz and 7.007825 in result.mz
    assert result.rows is result.rows
    with pytest.raises(ValueError):
        result.mz[0] = 1.0


def test_to_pandas_names_each_rows_ion():
    pytest.importorskip("pandas")
    frame = quorvel.calculate("C6H6", positive=True, adducts=["H+", "Na+"], dimer=True, trimer=True,
                              charge=(1, 2)).to_pandas()
    seen = {(row.adduct, row.ion, row.adduct_name, row.charge) for row in frame.itertuples()}
    assert ("C6H6+H", "adduct", "H+", 1) in seen
    assert ("C6H6+Na", "adduct", "Na+", 1) in seen
    assert ("C6H6+(H+)2", "adduct", "H+", 2) in seen
    assert ("(C6H6)2+", "dimer", None, 1) in seen
    assert ("(C6H6)3+", "trimer", None, 1) in seen
    molecule = quorvel.calculate("C6H6", positive=True).to_pandas()
    assert set(molecule.ion) == {"molecule"} and set(molecule.adduct_name) == {None}
    assert molecule["pass"].tolist() == [0] * len(molecule)


def test_diagnostics_carry_a_code_beside_the_message():
    result = quorvel.calculate("Xx", positive=True)
    assert result.diagnostics == [("bad_formula", "Formula Error", "Bad Formula")]
    assert result.messages == [("Formula Error", "Bad Formula")]
    assert quorvel.calculate("C6H6", positive=True).diagnostics == []


def same_result(a, b):
    return (a.rows == b.rows and a.messages == b.messages and a.diagnostics == b.diagnostics
            and a.formula == b.formula and a.plain_formula == b.plain_formula
            and a.report_text() == b.report_text() and a.model_text() == b.model_text()
            and a.tsv_text(header=True) == b.tsv_text(header=True) and a.isotopes == b.isotopes)


PICKLED = [("C10H22(OH)3", {"adducts": ["H+", "Na+"], "charge": (1, 2), "dimer": True}), ("Xx", {}),
           ("C2H6O", {"adducts": ["-H"], "sort": "intensity:desc"})]


@pytest.mark.parametrize("formula,options", PICKLED)
def test_results_pickle(formula, options):
    import pickle
    result = quorvel.calculate(formula, **options)
    for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
        copy = pickle.loads(pickle.dumps(result, protocol))
        assert same_result(copy, result)
    if "pandas" in __import__("sys").modules or pytest.importorskip("pandas"):
        assert copy.to_pandas().equals(result.to_pandas())


def test_a_first_version_state_reads_as_classic():
    result = quorvel.calculate("C6H6", adducts=["H+"], isotopes="current")
    state = result.__reduce__()[1][0]
    assert state[0] == 2 and state[9] == "current"
    old = quorvel.Result((1,) + state[1:9])
    assert old.isotopes == "classic" and old.rows == result.rows
    with pytest.raises(ValueError, match="isotope table"):
        quorvel.Result(state[:9] + ("iupac",))
    with pytest.raises(ValueError, match="not a state this version wrote"):
        quorvel.Result((2,) + state[1:9])


def calculate_in_worker(formula, options):
    return quorvel.calculate(formula, **options)


def test_results_cross_process_boundaries():
    import multiprocessing
    from multiprocessing.reduction import ForkingPickler
    result = quorvel.calculate("C10H22(OH)3", positive=True, adducts=["H+"])
    assert same_result(ForkingPickler.loads(ForkingPickler.dumps(result)), result)
    with concurrent.futures.ProcessPoolExecutor(1, mp_context=multiprocessing.get_context("spawn")) as pool:
        remote = [pool.submit(calculate_in_worker, f, o).result() for f, o in PICKLED]
    assert all(same_result(r, quorvel.calculate(f, **o)) for r, (f, o) in zip(remote, PICKLED))


# (options, the exception, words its message must hold)
WRONG_OPTIONS = [
    ({"adducts": [1]}, TypeError, ["adducts"]),
    ({"adducts": 5}, TypeError, ["adducts"]),
    ({"adducts": ["Li+"]}, ValueError, ["adducts", "Li+"]),
    ({"sort": 1}, TypeError, ["sort"]),
    ({"sort": "mass"}, ValueError, ["sort", "mass"]),
    ({"sort": "mz:up"}, ValueError, ["sort"]),
    ({"limit": "x"}, ValueError, ["limit", "x"]),
    ({"limit": "1e400"}, ValueError, ["limit"]),
    ({"limit": float("nan")}, ValueError, ["limit"]),
    ({"limit": True}, TypeError, ["limit"]),
    ({"charge": None}, TypeError, ["charge"]),
    ({"charge": True}, TypeError, ["charge"]),
    ({"charge": "12345"}, ValueError, ["charge"]),
    ({"other": 3}, TypeError, ["other"]),
    ({"dimer": 1}, TypeError, ["dimer"]),
    ({"strict": "yes"}, TypeError, ["strict"]),
    ({"positive": 1}, TypeError, ["positive"]),
    ({"postive": True}, TypeError, ["postive"]),
    ({"keep": True}, TypeError, ["keep"]),
    ({"positive": False, "adducts": ["H+"]}, ValueError, ["adducts", "H+"]),
    ({"positive": True, "adducts": ["-H"]}, ValueError, ["adducts", "-H"]),
    ({"adducts": ["H+", "Cl-"]}, ValueError, ["adducts"]),
    ({"adducts": ["-H"], "charge": 0}, ValueError, ["charge", "-H"]),
    ({"adducts": ["-H"], "charge": (-2, 0)}, ValueError, ["charge"]),
]


@pytest.mark.parametrize("options,error,words", WRONG_OPTIONS, ids=[repr(w[0]) for w in WRONG_OPTIONS])
def test_wrong_options_raise_naming_the_option(options, error, words):
    with pytest.raises(error) as raised:
        quorvel.calculate("C6H6", **options)
    message = str(raised.value)
    assert all(word in message for word in words), message
    assert len(message) < 200 and "electron_mass" not in message
    if "keep" not in options:
        with pytest.raises(error):
            quorvel.Calculator().calculate("C6H6", **options)


@pytest.mark.parametrize("call", [lambda: quorvel.calculate(), lambda: quorvel.calculate(6),
                                  lambda: quorvel.calculate("C6H6", "H+"), lambda: quorvel.Calculator().calculate()])
def test_the_formula_is_one_positional_str(call):
    with pytest.raises(TypeError):
        call()


# The polarity the adducts make when positive is not given, as the command line spells it.
POLARITY_RUNS = [
    ({"adducts": ["H+", "Na+"]}, ["--positive", "--adducts", "H+,Na+"]),
    ({"adducts": "NH4+,Other", "other": "CH3OH"}, ["--positive", "--adducts", "NH4+,Other", "--other", "CH3OH"]),
    ({"adducts": ["-H", "Cl-"]}, ["--adducts", "-H,Cl-"]),
    ({}, []),
    ({"adducts": ["-H"], "charge": (0, 2)}, ["--adducts", "-H", "--charge", "0:2"]),
    ({"positive": True}, ["--positive"]),
]


@pytest.mark.parametrize("options,args", POLARITY_RUNS)
def test_polarity_follows_the_adducts(options, args):
    _, tsv, _ = cli("--format", "tsv", *args, "--", "C2H6O")
    assert quorvel.calculate("C2H6O", **options).tsv_text(header=True) == tsv
    assert quorvel.calculate(formula="C2H6O", **options).tsv_text(header=True) == tsv


# About 20 s or more of calculation: long enough to be interrupted.
LONG_FORMULA = "C1000000H1500000N300000O300000S10000"


def python_child(code):
    import sys
    return subprocess.Popen([sys.executable, "-c", code], stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def test_ctrl_c_stops_a_long_calculation_with_keyboard_interrupt():
    import signal
    import time
    child = python_child(
        "import sys, quorvel\n"
        "print('started', flush=True)\n"
        f"quorvel.calculate({LONG_FORMULA!r}, positive=True)\n"
        "print('finished', flush=True)\n")
    assert child.stdout.readline() == b"started\n"
    time.sleep(1)
    child.send_signal(signal.SIGINT)
    sent = time.monotonic()
    try:
        out, err = child.communicate(timeout=5)
    except subprocess.TimeoutExpired:
        child.kill()
        pytest.fail("the calculation went on after SIGINT")
    assert time.monotonic() - sent < 2
    assert b"KeyboardInterrupt" in err and b"finished" not in out
    assert child.returncode != 0


def test_exit_while_daemon_threads_calculate():
    # Short runs in a loop end again and again while the interpreter exits;
    # several tries, since each exit meets them at another moment.
    code = ("import threading, time, quorvel\n"
            "def loop():\n"
            "    while True:\n"
            "        quorvel.calculate('C60H120N10O10', positive=True)\n"
            "for _ in range(4):\n"
            "    threading.Thread(target=loop, daemon=True).start()\n"
            f"threading.Thread(target=quorvel.calculate, args=({LONG_FORMULA!r},), daemon=True).start()\n"
            "time.sleep(0.3)\n")
    for _ in range(5):
        child = python_child(code)
        out, err = child.communicate(timeout=30)
        assert child.returncode == 0, err
        assert b"terminate" not in err and err == b""


OPTION_NAMES = ["positive", "adducts", "other", "charge", "limit", "dimer", "trimer", "electron_mass", "sort",
                "strict", "mode", "resolution", "resolution_mz", "instrument", "coverage", "threshold",
                "isotopes"]


def stub_function(tree, name, within=None):
    import ast
    body = tree.body if within is None else next(
        node for node in tree.body if isinstance(node, ast.ClassDef) and node.name == within).body
    return next(node for node in body if isinstance(node, ast.FunctionDef) and node.name == name)


@pytest.mark.parametrize("within,function,positional,keywords", [
    (None, "calculate", ["formula"], OPTION_NAMES),
    ("Calculator", "calculate", ["self", "formula"], ["keep", *OPTION_NAMES]),
])
def test_the_stub_declares_the_signature_the_module_takes(within, function, positional, keywords):
    import ast
    import inspect
    stub = os.path.join(os.path.dirname(quorvel.__file__), "quorvel.pyi")
    tree = ast.parse(open(stub, encoding="utf-8").read())
    node = stub_function(tree, function, within)
    assert [a.arg for a in node.args.args] == positional
    assert [a.arg for a in node.args.kwonlyargs] == keywords
    assert all(a.annotation is not None for a in node.args.args[len(positional) - 1:] + node.args.kwonlyargs)
    stub_defaults = {a.arg: ast.literal_eval(d) for a, d in zip(node.args.kwonlyargs, node.args.kw_defaults)}
    target = quorvel.calculate if within is None else quorvel.Calculator.calculate
    module = inspect.signature(target).parameters
    assert [n for n, p in module.items() if p.kind is p.KEYWORD_ONLY] == keywords
    assert {n: p.default for n, p in module.items() if p.kind is p.KEYWORD_ONLY} == stub_defaults
    assert stub_defaults["positive"] is None and stub_defaults["charge"] == (1, 1)


def test_keep_ions_merge_into_the_sorted_rows_as_the_command_line_does():
    formulas = ["C6H6", "C6H5D", "C10H22(OH)3"]
    calculator = quorvel.Calculator()
    for i, formula in enumerate(formulas):
        result = calculator.calculate(formula, keep=i > 0, positive=True, adducts=["H+", "Na+"],
                                      sort="intensity:desc")
    _, tsv, _ = cli("--format", "tsv", "--keep", "--positive", "--adducts", "H+,Na+", "--sort", "intensity:desc",
                    *formulas)
    assert result.tsv_text(header=True) == tsv
