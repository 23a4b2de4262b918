#!/usr/bin/python3
"""CPU time of a quorvel.calculate call for benzene with H+ against the same run in C++.

CPU time, not wall time, so that other work on the machine weighs less.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_call_bench.py build/bench/quorvel-batch-bench
"""
import json
import subprocess
import sys
import time
import timeit

import quorvel


def python_microseconds(repeat=7, number=20000):
    call = lambda: quorvel.calculate("C6H6", positive=True, adducts=["H+"])  # noqa: E731
    return min(timeit.repeat(call, timer=time.process_time, repeat=repeat, number=number)) / number * 1e6


def cpp_microseconds(bench):
    done = subprocess.run([bench, "--benchmark_filter=BenzeneRun", "--benchmark_format=json",
                           "--benchmark_repetitions=7", "--benchmark_report_aggregates_only=true"],
                          capture_output=True, check=True, text=True)
    runs = json.loads(done.stdout)["benchmarks"]
    return min(r["cpu_time"] for r in runs if r.get("aggregate_name") in ("mean", "median"))


if __name__ == "__main__":
    cpp = cpp_microseconds(sys.argv[1])
    py = python_microseconds()
    print(f"C++ run {cpp:.2f} us, Python call {py:.2f} us, Python costs {py - cpp:.2f} us more")
