# Types of the quorvel module, for type checkers and editors.
import os
from typing import Iterable

import numpy
import pandas

__version__: str

class FormulaError(ValueError):
    """A strict run met a symbol the reader ignores: FormulaError('Unknown symbol Xx')."""

Charge = int | str

class Result:
    """One run's result: calculate("C6H6", adducts=["H+"]).rows[0][0] == 'C6H6+H'."""

    def __init__(self, state: tuple) -> None: ...
    @property
    def rows(self) -> list[tuple[str, float, float, str]]: ...
    @property
    def mz(self) -> numpy.ndarray: ...
    @property
    def intensity(self) -> numpy.ndarray: ...
    @property
    def messages(self) -> list[tuple[str, str]]: ...
    @property
    def diagnostics(self) -> list[tuple[str, str, str]]: ...
    @property
    def formula(self) -> str: ...
    @property
    def plain_formula(self) -> str: ...
    @property
    def isotopes(self) -> str: ...
    @property
    def cancelled(self) -> bool: ...
    def report_text(self) -> bytes: ...
    def model_text(self) -> bytes: ...
    def tsv_text(self, header: bool = False) -> bytes: ...
    def to_pandas(self) -> pandas.DataFrame: ...
    def match(
        self,
        spectrum: Spectrum | str | os.PathLike[str],
        tolerance_ppm: float = 5,
        *,
        tolerance: str | None = None,
        best_scan: bool = False,
    ) -> IonMatches:
        """quorvel.match(self, spectrum, tolerance=tolerance or tolerance_ppm, best_scan=best_scan)."""
    def __reduce__(self) -> tuple: ...

class HighResolutionResult:
    """A fine or profile run: calculate("C6H6", adducts=["H+"], mode="fine").peaks["C6H6+H"]."""

    @property
    def mode(self) -> str: ...
    @property
    def isotopes(self) -> str: ...
    @property
    def electron_mass(self) -> bool: ...
    @property
    def formula(self) -> str: ...
    @property
    def plain_formula(self) -> str: ...
    @property
    def messages(self) -> list[tuple[str, str]]: ...
    @property
    def ions(self) -> list[tuple[str, int]]: ...
    @property
    def rows(self) -> list[tuple[str, float, float]]: ...
    @property
    def peaks(self) -> dict[str, tuple[numpy.ndarray, numpy.ndarray]]: ...
    @property
    def profile(self) -> dict[str, tuple[numpy.ndarray, numpy.ndarray]]: ...
    @property
    def centroids(self) -> dict[str, tuple[numpy.ndarray, numpy.ndarray]]: ...
    def __init__(self, state: tuple) -> None: ...
    def __reduce__(self) -> tuple: ...
    def match(
        self,
        spectrum: Spectrum | str | os.PathLike[str],
        tolerance_ppm: float = 5,
        *,
        tolerance: str | None = None,
        best_scan: bool = False,
    ) -> IonMatches:
        """Its centroids (profile) or fine peaks merged within the tolerance, matched with the spectrum."""

def calculate(
    formula: str,
    *,
    positive: bool | None = None,
    adducts: str | Iterable[str] = (),
    other: str = "D",
    charge: Charge | tuple[Charge, Charge] | list[Charge] = (1, 1),
    limit: float | str = "0.000001",
    dimer: bool = False,
    trimer: bool = False,
    electron_mass: bool | None = None,
    sort: str | None = None,
    strict: bool = False,
    mode: str = "unit",
    resolution: float = 100000,
    resolution_mz: float = 200,
    instrument: str = "orbitrap",
    coverage: float = 0.999,
    threshold: float | None = None,
    isotopes: str | None = None,
) -> Result | HighResolutionResult:
    """One calculation run: calculate("C6H6", adducts=["H+"]).rows[0][1] == 79.054775."""

class Calculator:
    """A calculator keeping its model, for Keep ions runs: Calculator().calculate("C6H6", keep=False)."""

    def __init__(self) -> None: ...
    def calculate(
        self,
        formula: str,
        *,
        keep: bool = False,
        positive: bool | None = None,
        adducts: str | Iterable[str] = (),
        other: str = "D",
        charge: Charge | tuple[Charge, Charge] | list[Charge] = (1, 1),
        limit: float | str = "0.000001",
        dimer: bool = False,
        trimer: bool = False,
        electron_mass: bool | None = None,
        sort: str | None = None,
        strict: bool = False,
        mode: str = "unit",
        resolution: float = 100000,
        resolution_mz: float = 200,
        instrument: str = "orbitrap",
        coverage: float = 0.999,
        threshold: float | None = None,
        isotopes: str | None = None,
    ) -> Result | HighResolutionResult: ...

class FormulaCandidates:
    """What find_formulas found: find_formulas(195.087652).candidates[0][0] == 'C8H10N4O2'."""

    @property
    def candidates(
        self,
    ) -> list[
        tuple[str, float, float, float, float, float, tuple[str, ...]]
        | tuple[str, float, float, float, float, float, tuple[str, ...], float, float]
    ]: ...
    @property
    def dropped(self) -> int: ...
    @property
    def truncated(self) -> bool: ...
    @property
    def stop(self) -> str: ...
    @property
    def neutral_mass(self) -> float: ...
    def to_pandas(self) -> pandas.DataFrame: ...
    def __len__(self) -> int: ...

def find_formulas(
    mz: float,
    *,
    charge: int = 1,
    adduct: str | None = None,
    tolerance_ppm: float = 5,
    tolerance_mda: float | None = None,
    elements: str = "C H N O P S",
    rules: str | Iterable[str] = "all",
    max_candidates: int = 10000,
    spectrum: Spectrum | None = None,
    pattern_filter: float | None = None,
    isotopes: str = "current",
) -> FormulaCandidates:
    """Neutral formulas for a measured m/z: find_formulas(195.087652, tolerance_ppm=3)."""

class SpectrumReadError(ValueError):
    """A measured spectrum could not be read: "'run.mzML', line 178, spectrum 'scan=5': wrong base64 ..."."""

class Spectrum:
    """A measured spectrum: read_spectrum("BSA1.mzML.gz", scan=1481).id == 'spectrum=1481'."""

    @property
    def mz(self) -> numpy.ndarray: ...
    @property
    def intensity(self) -> numpy.ndarray: ...
    @property
    def file(self) -> str: ...
    @property
    def id(self) -> str: ...
    @property
    def indices(self) -> list[int]: ...
    @property
    def scan(self) -> int | None: ...
    @property
    def ms_level(self) -> int: ...
    @property
    def rt(self) -> float | None: ...
    @property
    def mode(self) -> str: ...
    def __len__(self) -> int: ...

def read_spectrum(
    path: str,
    *,
    scan: int | None = None,
    rt: tuple[float, float] | None = None,
    index: int | None = None,
    id: str | None = None,
) -> Spectrum:
    """One spectrum of a file, or the MS1 spectra of rt=(from, to) seconds added."""

class IonMatches:
    """Ions matched with a spectrum: match(calculate("C6H6", adducts="H+"), spectrum).ions[0][6] is the score."""

    @property
    def rows(
        self,
    ) -> list[tuple[str, float, float, float | None, float | None, float | None, float | None, float | None]]: ...
    @property
    def ions(self) -> list[tuple[str, int, int, float, float, float, float]]: ...
    @property
    def overlaps(self) -> list[tuple[str, str, int]]: ...
    @property
    def scans(self) -> list[tuple[str, int | None, str | None, float | None]]: ...
    def to_pandas(self) -> pandas.DataFrame: ...

def match(
    result_or_peaks: Result | HighResolutionResult | list[Result] | Iterable[tuple[float, float]],
    spectrum: Spectrum | str | os.PathLike[str],
    *,
    tolerance: str | float = "5ppm",
    best_scan: bool = False,
) -> IonMatches:
    """Each ion's calculated peaks matched with the spectrum within tolerance ('5ppm', '0.01Da' or ppm);
    with best_scan=True spectrum is a file's path and each ion takes its own best MS1 scan."""
