#!/usr/bin/python3
"""Wall and CPU time of reading BSA1.mzML.gz whole with pymzml (every m/z and
intensity array decoded) against quorvel-spectra-bench's ReadAllBsa1 on the same
file, each the best or median of five.

    /usr/bin/python3 bench/spectra_pymzml_bench.py build/bench/quorvel-spectra-bench
"""
import json
import os
import subprocess
import sys
import tempfile
import time

import pymzml

BSA1 = "/usr/share/doc/python3-pymzml/tests/data/BSA1.mzML.gz"


def pymzml_milliseconds(repeat=5):
    """(wall, CPU) in ms, each the best of `repeat` readings, and the peak count."""
    wall = cpu = float("inf")
    for _ in range(repeat):
        start, start_cpu = time.perf_counter(), time.process_time()
        peaks = 0
        for spectrum in pymzml.run.Reader(BSA1):
            peaks += len(spectrum.mz)
            spectrum.i
        wall = min(wall, (time.perf_counter() - start) * 1000)
        cpu = min(cpu, (time.process_time() - start_cpu) * 1000)
    return wall, cpu, peaks


def cpp_milliseconds(bench):
    """(wall, CPU) in ms: the medians of five repetitions."""
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "runs.json")
        subprocess.run([bench, "--benchmark_filter=ReadAllBsa1", "--benchmark_repetitions=5",
                        "--benchmark_out_format=json", "--benchmark_out=" + out],
                       stdout=subprocess.DEVNULL, check=True)
        with open(out, encoding="utf-8") as runs:
            median = next(r for r in json.load(runs)["benchmarks"] if r.get("aggregate_name") == "median")
    return median["real_time"], median["cpu_time"]


if __name__ == "__main__":
    cpp_wall, cpp_cpu = cpp_milliseconds(sys.argv[1])
    py_wall, py_cpu, peaks = pymzml_milliseconds()
    print(f"BSA1.mzML.gz whole ({peaks} peaks): quorvel_spectra {cpp_wall:.1f} ms wall, {cpp_cpu:.1f} ms CPU; "
          f"pymzml {py_wall:.1f} ms wall, {py_cpu:.1f} ms CPU; "
          f"pymzml takes {py_wall / cpp_wall:.2f} times as long (wall), {py_cpu / cpp_cpu:.2f} times (CPU)")
