#!/usr/bin/python3
"""Isotope patterns of a formula file on a Dask cluster, one TSV per partition.

    dask_batch.py FORMULA_FILE OUT_DIR [--scheduler ADDRESS] [--partition-size N]
                  [calculation options as quorvel-cli spells them]

Without --scheduler a distributed.LocalCluster runs on this machine
(--workers N, default 2). Workers write the parts themselves, so with
--scheduler every worker must see OUT_DIR (taken as an absolute path) on a
shared file system. Each partition of the file (one formula a line, blank
lines skipped) becomes OUT_DIR/part-00000.tsv and so on, in the layout
of `quorvel-cli --format tsv --each`: the header line, then every row of
every run. Concatenating the parts without their headers after the first
gives the command line's output for the whole file. The part-*.tsv files
an earlier run left in OUT_DIR are deleted first.

Option values are the next word taken verbatim, as the command line takes
them (--adducts -H,Cl-, --charge -2). Without --positive or --negative the
polarity is that of the adducts.

With --measured FILE (and --scan N, or --index N; --tolerance, default 5ppm)
the library is scored against that one spectrum instead: each part holds
the layout of `quorvel-cli --measured FILE --format match` without its
#spectrum lines (the #ion header, the peak header, then each ion's peak rows
and its #ion line), so the parts joined as above give the command line's
output after its two #spectrum lines. Each worker reads the spectrum once.
With --best-scan instead of --scan each ion is scored against the MS1
spectrum where its strongest peak is highest, as `quorvel-cli --best-scan`
does: each partition reads FILE once, and the parts joined give the command
line's output after its #spectrum lines.

Example:
    dask_batch.py library.txt out --positive --adducts H+,Na+ --charge 1:2
    dask_batch.py peptides.txt out --positive --adducts H+ --charge 2 --electron-mass \
                  --measured BSA1.mzML.gz --scan 1481
    dask_batch.py peptides.txt out --positive --adducts H+ --charge 2 --electron-mass \
                  --measured BSA1.mzML.gz --best-scan
"""
import argparse
import glob
import os
import sys

import functools

import distributed

import quorvel

HEADER = b"formula\tplain\tadduct\tmz\tintensity\n"
MATCH_HEADER = (b"#ion\tformula\tion\tpeaks\tmatched\tmean_abs_error_ppm\tmax_abs_error_ppm\tcosine\tscore\t"
                b"overlaps\tspectrum\nformula\tion\ttheoretical_mz\ttheoretical_intensity\tmeasured_mz\t"
                b"measured_intensity\terror_ppm\tintensity_error\tmeasured_raw_intensity\n")


# Options whose value is the next word, even when it starts with "-".
VALUE_OPTIONS = ("--scheduler", "--workers", "--partition-size", "--adducts", "--other", "--charge", "--limit",
                 "--sort", "--measured", "--scan", "--index", "--tolerance")


def joined_values(argv):
    """argv with each value option joined to its value, which argparse would
    otherwise read as an option: ["--adducts", "-H,Cl-"] -> ["--adducts=-H,Cl-"]."""
    joined = []
    words = iter(argv)
    for word in words:
        if word == "--":
            joined.append(word)
            joined.extend(words)
            break
        if word in VALUE_OPTIONS:
            value = next(words, None)
            joined.append(word if value is None else f"{word}={value}")
        else:
            joined.append(word)
    return joined


def positive_int(text):
    """A count of 1 or more: "2" -> 2; "0" is a usage error."""
    try:
        value = int(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"expected a whole number, got {text!r}") from None
    if value < 1:
        raise argparse.ArgumentTypeError(f"must be 1 or more, got {value}")
    return value


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0],
                                     epilog="Workers write OUT_DIR themselves: with --scheduler they must share "
                                            "its file system.")
    parser.add_argument("formula_file")
    parser.add_argument("out_dir", help="folder of the parts, made absolute; earlier parts in it are deleted")
    parser.add_argument("--scheduler", help="address of a running Dask scheduler")
    parser.add_argument("--workers", type=positive_int, default=2, help="local workers without --scheduler")
    parser.add_argument("--partition-size", type=positive_int, default=10000, help="formulas per partition")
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
    parser.add_argument("--measured", metavar="FILE", help="score the library against one spectrum of FILE")
    choice = parser.add_mutually_exclusive_group()
    choice.add_argument("--scan", type=int, help="with --measured: the spectrum's scan number")
    choice.add_argument("--index", type=int, help="with --measured: the spectrum's 0-based index (default 0)")
    choice.add_argument("--best-scan", action="store_true",
                        help="with --measured: each ion's MS1 spectrum where its strongest peak is highest")
    parser.add_argument("--tolerance", default="5ppm", help="with --measured: 5ppm, 0.01Da, 10mDa")
    args = parser.parse_args(joined_values(argv))
    if args.positive and args.negative:
        parser.error("--positive and --negative exclude each other")
    if args.measured is None and (args.scan is not None or args.index is not None or args.best_scan):
        parser.error("--scan, --index and --best-scan are read only with --measured FILE")
    if args.measured is not None:
        args.measured = os.path.abspath(args.measured)
    args.out_dir = os.path.abspath(args.out_dir)
    return args


def calculation_options(args):
    """quorvel.calculate's keywords for the command line's option values."""
    low, _, high = args.charge.partition(":")
    return {
        "positive": True if args.positive else False if args.negative else None,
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


@functools.lru_cache(maxsize=4)
def measured_spectrum(path, scan, index):
    """The spectrum of a --measured run, read once per worker process."""
    if scan is not None:
        return quorvel.read_spectrum(path, scan=scan)
    return quorvel.read_spectrum(path, index=index or 0)


def match_lines(formula, found, wheres):
    """One formula's ions as `quorvel-cli --format match` writes them: peak rows, then the #ion line.
    wheres: each ion's spectrum as the #ion line names it ("470", "470-482", "" for none)."""
    lines = []
    for (label, considered, matched, mean_ppm, max_ppm, cosine, score), where in zip(found.ions, wheres):
        for row in (r for r in found.rows if r[0] == label):
            line = f"{formula}\t{label}\t{row[1]:.6f}\t{row[2]:.6f}"
            if row[3] is None:
                line += "\t\t\t\t\t"
            else:
                line += f"\t{row[3]:.6f}\t{row[4]:.6f}\t{row[5]:.3f}\t{row[6]:.3f}\t{row[7]:.10g}"
            lines.append(line + "\n")
        shared = ";".join(b if a == label else a for a, b, _ in found.overlaps if label in (a, b))
        lines.append(f"#ion\t{formula}\t{label}\t{considered}\t{matched}\t{mean_ppm:.3f}\t{max_ppm:.3f}\t"
                     f"{cosine:.4f}\t{score:.2f}\t{shared}\t{where}\n")
    return "".join(lines).encode("utf-8", "surrogateescape")


def score_partition(formulas, out_dir, options, measured):
    """Scores one partition against the measured spectrum, or each ion against its best scan,
    and writes its part; returns (index, messages)."""
    index, formulas = formulas
    path, scan, spectrum_index, best_scan, tolerance = measured
    results = [quorvel.calculate(formula, **options) for formula in formulas]
    if best_scan:  # the whole partition from one reading of the file
        found = quorvel.match(results, path, best_scan=True, tolerance=tolerance)
        wheres = [["" if ion_index is None else str(ion_index) for _, ion_index, _, _ in each.scans] for each in found]
    else:
        spectrum = measured_spectrum(path, scan, spectrum_index)
        first, last = spectrum.indices[0], spectrum.indices[-1]
        where = str(first) if first == last else f"{first}-{last}"
        found = [result.match(spectrum, tolerance=tolerance) for result in results]
        wheres = [[where] * len(each.ions) for each in found]
    name = os.path.join(out_dir, f"part-{index:05d}.tsv")
    messages = []
    with open(name, "wb") as out:
        out.write(MATCH_HEADER)
        for formula, result, each, each_where in zip(formulas, results, found, wheres):
            out.write(match_lines(formula, each, each_where))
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
    measured = None
    if args.measured is not None:
        measured = (args.measured, args.scan, args.index, args.best_scan, args.tolerance)
        try:  # so does a bad file, scan or tolerance
            first = quorvel.read_spectrum(args.measured) if args.best_scan else measured_spectrum(*measured[:3])
            quorvel.calculate("C", **options).match(first, tolerance=args.tolerance)
        except ValueError as error:
            sys.stderr.write(f"dask_batch.py: {error}\n")
            return 2
    os.makedirs(args.out_dir, exist_ok=True)
    # A concatenation of the parts must not pick up parts of an earlier run.
    for old in glob.glob(os.path.join(glob.escape(args.out_dir), "part-*.tsv")):
        os.remove(old)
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
            if measured is None:
                pending.add(client.submit(write_partition, part, args.out_dir, options, pure=False))
            else:
                pending.add(client.submit(score_partition, part, args.out_dir, options, measured, pure=False))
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
