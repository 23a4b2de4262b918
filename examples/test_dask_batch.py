"""Runs dask_batch.py on 1,000 formulas with 2 local workers and compares its
parts with quorvel-cli --format tsv --each on the same file; then runs it again
into the same folder, named relatively, with options whose values start with
"-", and checks that it refuses bad counts; then scores 300 formulas against
one spectrum of Debian's BSA1.mzML.gz (--measured, --scan) and against each
ion's best scan (--best-scan), and compares the parts with quorvel-cli --measured."""
import glob
import os
import random
import subprocess
import sys
import tempfile

CLI = os.environ["QUORVEL_CLI"]
EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dask_batch.py")
OPTIONS = ["--positive", "--adducts", "H+,Na+", "--charge", "1:2"]


def formulas(count):
    generator = random.Random(12)
    for i in range(count):
        if i % 101 == 7:
            yield "Xx"  # a message, and no rows
        else:
            yield "C%dH%dN%dO%d" % (generator.randint(1, 40), generator.randint(0, 60), generator.randint(0, 5),
                                    generator.randint(0, 10))


def main():
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "formulas.txt")
        with open(source, "w") as file:
            file.write("\n".join(formulas(1000)) + "\n")
        out_dir = os.path.join(work, "out")
        done = subprocess.run([sys.executable, EXAMPLE, source, out_dir, "--workers", "2", "--partition-size", "128",
                               *OPTIONS], capture_output=True)
        expected = subprocess.run([CLI, "--format", "tsv", "--each", *OPTIONS, "--from", source],
                                  capture_output=True)
        assert joined_parts(out_dir, 8) == expected.stdout, "the parts differ from quorvel-cli --format tsv --each"
        assert done.returncode == expected.returncode == 1, (done.returncode, done.stderr[-2000:])
        shown = [line for line in done.stderr.splitlines() if line.startswith(b"Formula Error")]
        assert shown == expected.stderr.splitlines()
        again(work)
        refuses_bad_counts(work, source)
        scored = measured(work)
    print("dask_batch.py: 1000 formulas in 8 parts, then 200 in 2, same as quorvel-cli" + scored)


def joined_parts(out_dir, count, header_lines=1):
    """The parts' text without the headers after the first; there must be count parts."""
    parts = sorted(glob.glob(os.path.join(out_dir, "part-*.tsv")))
    assert len(parts) == count, parts
    joined = b""
    for i, part in enumerate(parts):
        with open(part, "rb") as file:
            text = file.read()
        joined += text if i == 0 else text.split(b"\n", header_lines)[header_lines]
    return joined


def again(work):
    """A smaller run into the first run's folder, named from another working folder."""
    source = os.path.join(work, "fewer.txt")
    with open(source, "w") as file:
        file.write("\n".join(list(formulas(200))) + "\n")
    options = ["--adducts", "-H,Cl-", "--charge", "1:2"]
    done = subprocess.run([sys.executable, EXAMPLE, "fewer.txt", "out", "--workers", "1", "--partition-size", "128",
                           *options], capture_output=True, cwd=work)
    expected = subprocess.run([CLI, "--format", "tsv", "--each", *options, "--from", source], capture_output=True)
    assert b"-H" in expected.stdout and b"Cl-" in expected.stdout
    assert joined_parts(os.path.join(work, "out"), 2) == expected.stdout, done.stderr[-2000:]
    assert done.returncode == expected.returncode == 1, (done.returncode, done.stderr[-2000:])


BSA1 = "/usr/share/doc/python3-pymzml/tests/data/BSA1.mzML.gz"


def measured(work):
    """300 formulas (YLYEIAR among random CHNO ones, and one that fails) against spectrum=1481."""
    if not os.path.exists(BSA1):
        return "; --measured skipped (python-pymzml-doc is not installed)"
    generator = random.Random(22)
    library = ["C%dH%dN%dO%d" % (generator.randint(20, 60), generator.randint(30, 100), generator.randint(4, 16),
                                 generator.randint(6, 20)) for _ in range(300)]
    library[5] = "C44H66N10O12"
    library[9] = "Xx"
    source = os.path.join(work, "library.txt")
    with open(source, "w") as file:
        file.write("\n".join(library) + "\n")
    options = ["--positive", "--adducts", "H+,Na+", "--charge", "1:2", "--electron-mass", "--measured", BSA1,
               "--scan", "1481", "--tolerance", "5ppm"]
    out_dir = os.path.join(work, "scored")
    done = subprocess.run([sys.executable, EXAMPLE, source, out_dir, "--workers", "2", "--partition-size", "100",
                           *options], capture_output=True)
    expected = subprocess.run([CLI, *options, "--from", source], capture_output=True)
    lines = expected.stdout.split(b"\n", 2)
    assert lines[0].startswith(b"#spectrum\t") and lines[1].startswith(b"#spectrum\t"), lines[:2]
    assert b"C44H66N10O12+(H+)2\t4\t4\t" in expected.stdout
    assert joined_parts(out_dir, 3, header_lines=2) == lines[2], done.stderr[-2000:]
    assert done.returncode == expected.returncode == 1, (done.returncode, done.stderr[-2000:])

    # Each ion against its own best scan: the parts, one reading of the file each, against the
    # command line's one reading for the whole library.
    options[options.index("--scan"):options.index("--scan") + 2] = ["--best-scan"]
    out_dir = os.path.join(work, "best")
    done = subprocess.run([sys.executable, EXAMPLE, source, out_dir, "--workers", "2", "--partition-size", "100",
                           *options], capture_output=True)
    expected = subprocess.run([CLI, *options, "--from", source], capture_output=True)
    lines = expected.stdout.split(b"\n")
    spectra = sum(1 for line in lines if line.startswith(b"#spectrum\t")) - 1
    assert spectra > 2, lines[:4]
    assert b"\tC44H66N10O12+(H+)2\t4\t4\t" in expected.stdout
    assert joined_parts(out_dir, 3, header_lines=2) == b"\n".join(lines[spectra + 1:]), done.stderr[-2000:]
    assert done.returncode == expected.returncode == 1, (done.returncode, done.stderr[-2000:])
    return (f"; 300 formulas scored against spectrum=1481 in 3 parts, and each ion against its best of {spectra}"
            " scans, same as quorvel-cli --measured")


def refuses_bad_counts(work, source):
    for option in (["--workers", "0"], ["--partition-size", "0"], ["--workers", "two"]):
        done = subprocess.run([sys.executable, EXAMPLE, source, os.path.join(work, "none"), *option],
                              capture_output=True)
        assert done.returncode == 2 and b"usage:" in done.stderr and option[0].encode() in done.stderr, done.stderr
        assert not os.path.exists(os.path.join(work, "none"))
    shown = b" ".join(subprocess.run([sys.executable, EXAMPLE, "--help"], capture_output=True, check=True).stdout.split())
    assert b"share" in shown and b"file system" in shown


if __name__ == "__main__":
    main()
