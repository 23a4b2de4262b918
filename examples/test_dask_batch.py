"""Runs dask_batch.py on 1,000 formulas with 2 local workers and compares its
parts with quorvel-cli --format tsv --each on the same file."""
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
        parts = sorted(glob.glob(os.path.join(out_dir, "part-*.tsv")))
        assert len(parts) == 8, parts
        joined = b""
        for i, part in enumerate(parts):
            with open(part, "rb") as file:
                text = file.read()
            joined += text if i == 0 else text.split(b"\n", 1)[1]
        assert joined == expected.stdout, "the parts differ from quorvel-cli --format tsv --each"
        assert done.returncode == expected.returncode == 1, (done.returncode, done.stderr[-2000:])
        shown = [line for line in done.stderr.splitlines() if line.startswith(b"Formula Error")]
        assert shown == expected.stderr.splitlines()
    print("dask_batch.py: 1000 formulas in 8 parts, same as quorvel-cli")


if __name__ == "__main__":
    main()
