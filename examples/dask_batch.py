#!/usr/bin/python3
"""Isotope patterns of a formula file on a Dask cluster, one TSV per partition.

    dask_batch.py FORMULA_FILE OUT_DIR [--scheduler ADDRESS] [--partition-size N]
                  [calculation options as quorvel-cli spells them]

Without --scheduler a distributed.LocalCluster runs on this machine
(--workers N, default 2). Each partition of the file (one formula a line,
blank lines skipped) becomes OUT_DIR/part-00000.tsv and so on, in the layout
of `quorvel-cli --format tsv --each`: the header line, then every row of
every run. Concatenating the parts without their headers after the first
gives the command line's output for the whole file.

Example:
    dask_batch.py library.txt out --positive --adducts H+,Na+ --charge 1:2
"""
import argparse
import os
import sys

import distributed

import quorvel

HEADER = b"formula\tplain\tadduct\tmz\tintensity\n"


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("formula_file")
    parser.add_argument("out_dir")
    parser.add_argument("--scheduler", help="address of a running Dask scheduler")
    parser.add_argument("--workers", type=int, default=2, help="local workers without --scheduler")
    parser.add_argument("--partition-size", type=int, default=10000, help="formulas per partition")
    parser.add_argument("--positive", action="store_true")
    parser.add_argument("--negative", action="store_true")
    parser.add_argument("--adducts", default="")
    parser.add_argument("--other", default="D")
    parser.add_argument("--charge", default="1")
    parser.add_argument("--limit", default="0.000001")
    parser.add_argument("--dimer", action="store_true")
    parser.add_argument("--trimer", action="store_true")
    parser.add_argument("--electron-mass", action="store_true")
    parser.add_argument("--sort")
    args = parser.parse_args(argv)
    if args.positive and args.negative:
        parser.error("--positive and --negative exclude each other")
    return args


def calculation_options(args):
    """quorvel.calculate's keywords for the command line's option values."""
    low, _, high = args.charge.partition(":")
    return {
        "positive": args.positive,
        "adducts": [a for a in args.adducts.split(",") if a],
        "other": args.other,
        "charge": (low, high if ":" in args.charge else low),
        "limit": args.limit,
        "dimer": args.dimer,
        "trimer": args.trimer,
        "electron_mass": args.electron_mass,
        "sort": args.sort,
    }


def read_formulas(path):
    with open(path, "rb") as file:
        for line in file:
            line = line.rstrip(b"\n")
            if line.endswith(b"\r"):
                line = line[:-1]
            if line:
                yield line.decode("utf-8", "surrogateescape")


def write_partition(formulas, out_dir, options):
    """Calculates one partition and writes its TSV; returns (index, messages)."""
    index, formulas = formulas
    name = os.path.join(out_dir, f"part-{index:05d}.tsv")
    messages = []
    with open(name, "wb") as out:
        out.write(HEADER)
        for formula in formulas:
            result = quorvel.calculate(formula, **options)
            out.write(result.tsv_text())
            messages.extend(result.messages)
    return index, messages


def partitions(path, size):
    chunk = []
    for formula in read_formulas(path):
        chunk.append(formula)
        if len(chunk) == size:
            yield chunk
            chunk = []
    if chunk:
        yield chunk


def main(argv):
    args = parse_arguments(argv)
    options = calculation_options(args)
    quorvel.calculate("C", **options)  # a bad option fails here, before any cluster starts
    os.makedirs(args.out_dir, exist_ok=True)
    if args.scheduler:
        client = distributed.Client(args.scheduler)
    else:
        cluster = distributed.LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                                           dashboard_address=None)
        client = distributed.Client(cluster)
    # Partitions are read as workers take them, so the file is never held whole.
    in_flight = 2 * max(1, len(client.scheduler_info()["workers"]))
    written = {}
    with client:
        pending = distributed.as_completed()
        for part in enumerate(partitions(args.formula_file, args.partition_size)):
            pending.add(client.submit(write_partition, part, args.out_dir, options, pure=False))
            while pending.count() >= in_flight:
                index, messages = next(pending).result()
                written[index] = messages
        for future in pending:
            index, messages = future.result()
            written[index] = messages
    shown = 0
    for index in sorted(written):
        messages = written[index]
        for caption, text in messages:
            sys.stderr.write(f"{caption}: {text}\n")
            shown += 1
    return 1 if shown else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
