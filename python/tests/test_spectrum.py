"""quorvel.read_spectrum and quorvel.match: measured spectra and the ions matched with them."""
import os

import numpy
import pytest

import quorvel

BSA1 = "/usr/share/doc/python3-pymzml/tests/data/BSA1.mzML.gz"
needs_bsa1 = pytest.mark.skipif(not os.path.exists(BSA1), reason="python-pymzml-doc is not installed")


def pymzml_spectra():
    pymzml = pytest.importorskip("pymzml")
    return pymzml.run.Reader(BSA1)


@needs_bsa1
def test_one_spectrum_by_scan_index_or_id_is_pymzml_s():
    expected = next(s for s in pymzml_spectra() if s.ID == 1481)
    for spectrum in (quorvel.read_spectrum(BSA1, scan=1481), quorvel.read_spectrum(BSA1, index=470),
                     quorvel.read_spectrum(BSA1, id="spectrum=1481")):
        assert spectrum.id == "spectrum=1481"
        assert spectrum.indices == [470]
        assert spectrum.ms_level == 1
        assert spectrum.mode == "centroid"
        assert len(spectrum) == 223
        assert spectrum.rt == pytest.approx(expected.scan_time_in_minutes() * 60, abs=1e-4)
        assert numpy.array_equal(spectrum.mz, numpy.asarray(expected.mz, dtype=float))
        assert numpy.array_equal(spectrum.intensity, numpy.asarray(expected.i, dtype=float))
        assert not spectrum.mz.flags.writeable


@needs_bsa1
def test_a_retention_time_window_adds_its_ms1_spectra():
    window = (2328.0, 2333.0)
    added = {}
    indices = []
    for index, s in enumerate(pymzml_spectra()):
        if s.ms_level == 1 and window[0] <= s.scan_time_in_minutes() * 60 <= window[1]:
            indices.append(index)
            for mz, i in zip(s.mz, s.i):
                added[float(mz)] = added.get(float(mz), 0.0) + float(i)
    summed = quorvel.read_spectrum(BSA1, rt=window)
    assert summed.id == "sum"
    assert summed.indices == indices
    assert list(summed.mz) == sorted(added)
    assert numpy.allclose(summed.intensity, [added[mz] for mz in sorted(added)], rtol=1e-12)


@needs_bsa1
def test_ylyeiar_outscores_a_chance_hit_of_its_nominal_mass():
    spectrum = quorvel.read_spectrum(BSA1, scan=1481)
    measured = numpy.asarray(spectrum.mz)
    true_ion = quorvel.calculate("C44H66N10O12", positive=True, adducts="H+", charge=2, electron_mass=True)
    decoy = quorvel.calculate("C29H70N10O23", positive=True, adducts="H+", charge=2, electron_mass=True)
    found = quorvel.match(true_ion, spectrum)
    for row in found.rows[:3]:
        # the measured peak is pymzml's nearest to the calculated m/z
        assert row[3] == measured[numpy.argmin(abs(measured - row[1]))]
        assert abs(row[5]) < 2
    score = found.ions[0][6]
    missed = quorvel.match(decoy, spectrum).ions[0]
    assert missed[2] == 1  # only its monoisotopic peak, of 4 above 1 %
    assert score > 50
    assert score > 10 * missed[6]


@needs_bsa1
def test_best_scan_matches_each_ion_where_pymzml_finds_it_highest():
    # YLYEIAR, HLVDEPQNLIK and AEFVEVTK elute apart; a C29 formula of YLYEIAR's nominal mass is
    # is found somewhere too, and methane (m/z 9) nowhere.
    formulas = ["C44H66N10O12", "C58H96N16O18", "C42H67N9O14", "C29H70N10O23", "CH4"]
    results = [quorvel.calculate(f, positive=True, adducts="H+", charge=2, electron_mass=True) for f in formulas]
    apexes = [max(r.rows, key=lambda row: row[2])[1] for r in results]
    best = [None] * len(apexes)  # (intensity, index, id, rt)
    for index, s in enumerate(pymzml_spectra()):
        if s.ms_level != 1:
            continue
        mz, i = numpy.asarray(s.mz, dtype=float), numpy.asarray(s.i, dtype=float)
        for k, apex in enumerate(apexes):
            near = numpy.flatnonzero(abs(mz - apex) <= apex * 5e-6)
            if near.size:
                nearest = near[numpy.argmin(abs(mz[near] - apex))]
                if best[k] is None or i[nearest] > best[k][0]:
                    best[k] = (i[nearest], index, f"spectrum={s.ID}", s.scan_time_in_minutes() * 60)
    assert best[0][1] == 470 and best[4] is None

    found = quorvel.match(results, BSA1, best_scan=True)  # one IonMatches per result
    assert [each.scans for each in found] == [result.match(BSA1, best_scan=True).scans for result in results]
    for result, each, expected in zip(results, found, best):
        [(label, index, ident, rt)] = each.scans
        assert label == result.rows[0][0]
        if expected is None:
            assert (index, ident, rt) == (None, None, None)
            assert all(row[3] is None for row in each.rows)
        else:
            assert (index, ident) == expected[1:3]
            assert rt == pytest.approx(expected[3], abs=1e-4)
            # as matched with that spectrum read by its index
            alone = result.match(quorvel.read_spectrum(BSA1, index=expected[1]))
            assert (each.rows, each.ions) == (alone.rows, alone.ions)
    with pytest.raises(TypeError):
        quorvel.match(results[0], BSA1)  # a path is read only with best_scan=True


def test_peaks_of_a_hand_worked_ion(tmp_path):
    # (100, 100) and (101, 50) against 100.0003: 2000 and 101.0002: 900 -> 3 and 1.980198 ppm,
    # scale 245000 / 4810000, scaled 101.871102 and 45.841996; score 19.387802
    # (tests/spectra/match_reference.py); 101.0008 lies 6.9 ppm away, 99.9 sets the floor.
    path = tmp_path / "peaks.txt"
    path.write_text("99.9\t10\n100.0003\t2000\n101.0002\t900\n101.0008\t5000\n")
    spectrum = quorvel.read_spectrum(str(path))
    found = quorvel.match([(100.0, 100), (101.0, 50), (102.0, 0.5)], spectrum)
    first, second, third = found.rows
    assert first[0] == "ion"
    assert first[5] == pytest.approx(3.0, abs=1e-6)
    assert second[5] == pytest.approx(1.980198, abs=1e-6)
    assert first[4] == pytest.approx(101.871102, abs=1e-6)
    assert second[6] == pytest.approx(-4.158004, abs=1e-6)
    assert third[3] is None
    ion, considered, matched, mean_ppm, max_ppm, cosine, score = found.ions[0]
    assert (considered, matched) == (2, 2)
    assert score == pytest.approx(19.387802, abs=1e-5)
    assert cosine == pytest.approx(0.999168, abs=1e-6)
    assert quorvel.match([(100.0, 100), (101.0, 50)], spectrum, tolerance=2.5).rows[0][3] is None
    assert quorvel.match([(100.0, 100), (101.0, 50)], spectrum, tolerance="1mDa").rows[1][3] == 101.0002
    frame = found.to_pandas()
    assert list(frame.columns)[:3] == ["ion", "theoretical_mz", "theoretical_intensity"]
    assert len(frame) == 3


def test_bad_input_names_the_file(tmp_path):
    with pytest.raises(quorvel.SpectrumReadError, match="cannot open file '.*missing.mzML'"):
        quorvel.read_spectrum(str(tmp_path / "missing.mzML"))
    bad = tmp_path / "bad.txt"
    bad.write_text("79.05\t1000\n80.05\tabc\n")
    with pytest.raises(quorvel.SpectrumReadError, match="bad.txt', line 2"):
        quorvel.read_spectrum(str(bad))
    good = tmp_path / "good.txt"
    good.write_text("79.05\t1000\n")
    with pytest.raises(quorvel.SpectrumReadError, match="good.txt"):
        quorvel.read_spectrum(str(good), index=3)
    with pytest.raises(ValueError, match="give one of"):
        quorvel.read_spectrum(str(good), index=0, scan=1)
    with pytest.raises(ValueError, match="tolerance"):
        quorvel.match([(79.05, 100)], quorvel.read_spectrum(str(good)), tolerance="5ppb")


@needs_bsa1
def test_result_match_is_quorvel_match():
    spectrum = quorvel.read_spectrum(BSA1, scan=1481)
    measured = numpy.asarray(spectrum.mz)
    result = quorvel.calculate("C44H66N10O12", positive=True, adducts="H+", charge=2, electron_mass=True)
    found = result.match(spectrum, tolerance_ppm=5)
    assert type(found) is type(quorvel.match(result, spectrum))
    assert found.rows == quorvel.match(result, spectrum).rows
    assert found.ions == quorvel.match(result, spectrum, tolerance=5.0).ions
    for row in found.rows[:3]:
        assert row[3] == measured[numpy.argmin(abs(measured - row[1]))]
    # 464.751235 lies 1.31 ppm from M+1 (pymzml, tests/spectra/match_reference.py): gone at 1 ppm.
    assert found.rows[1][3] is not None
    assert result.match(spectrum, tolerance_ppm=1).rows[1][3] is None
    assert result.match(spectrum, tolerance="1mDa").rows[1][3] == found.rows[1][3]


@needs_bsa1
def test_high_resolution_result_matches_its_centroids():
    spectrum = quorvel.read_spectrum(BSA1, scan=1481)
    measured = numpy.asarray(spectrum.mz)
    result = quorvel.calculate("C44H66N10O12", positive=True, adducts="H+", charge=2, mode="profile",
                               resolution=60000,
                               resolution_mz=400)
    found = result.match(spectrum)
    mz, intensity = result.centroids["C44H66N10O12+(H+)2"]
    assert [row[1] for row in found.rows] == pytest.approx(list(mz), abs=0)
    for row in found.rows:
        nearest = measured[numpy.argmin(abs(measured - row[1]))]
        within = abs(nearest - row[1]) <= row[1] * 5e-6
        assert row[3] == (nearest if within else None)
    assert found.ions[0][2] >= 4


def test_fine_peaks_merge_within_the_tolerance(tmp_path):
    # C6H7+ with the electrons taken off: 13C line 80.057581 and 2H line 80.060503, 36 ppm
    # apart: two at 5 ppm, one at 0.01 Da at the probability-weighted mean 80.057617
    # (tests/cli/measured_cli_test.cpp works it out).
    path = tmp_path / "fine.txt"
    path.write_text("79.054227 1000\n80.057582 65\n80.060503 1\n")
    spectrum = quorvel.read_spectrum(str(path))
    result = quorvel.calculate("C6H6", positive=True, adducts="H+", mode="fine", coverage=0.99999)
    m1 = [row[1] for row in result.match(spectrum).rows if 80 < row[1] < 81]
    assert m1 == pytest.approx([80.057581, 80.060503], abs=1.5e-6)
    merged = [row[1] for row in result.match(spectrum, tolerance="0.01Da").rows if 80 < row[1] < 81]
    assert merged == pytest.approx([80.057617], abs=1.5e-6)
