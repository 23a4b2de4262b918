#!/usr/bin/python3
"""Prints the expected values that tests/spectra/*_test.cpp hold as literals.

Worked out without the C++ reader: Python's gzip, xml.etree, base64, struct,
zlib and math, an MS-Numpress decoder written here from the format (the half-byte
integer code that libmsnumpress's MSNumpress.hpp describes, behind a fixed point
stored as a big-endian double), and pymzml (Debian's python3-pymzml) as a second
reader of the same arrays. Run with Debian's interpreter:

    /usr/bin/python3 tests/spectra/reference_values.py

Floats print with repr(), the shortest text that reads back as the same double.
"""
import base64
import gzip
import math
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

DATA = "/usr/share/doc/python3-pymzml/tests/data/"
NS = "{http://psi.hupo.org/ms/mzml}"

NUMBER_TYPES = {"MS:1000521": "<f", "MS:1000523": "<d", "MS:1000519": "<i", "MS:1000522": "<q"}
SECONDS_PER_UNIT = {"UO:0000010": 1.0, "UO:0000031": 60.0}


# ---- MS-Numpress, from the header's description --------------------------------

def half_bytes(data, start):
    for byte in data[start:]:
        yield byte >> 4
        yield byte & 0xF


def numpress_ints(data, start):
    """The 32-bit integers of the half-byte code from byte `start` on. Head c of
    0..8: c leading zero half-bytes; 9..15: c-8 leading 0xf half-bytes; then the
    other half-bytes, least significant first. A last lone half-byte 0 is padding."""
    halves = list(half_bytes(data, start))
    ints = []
    i = 0
    while i < len(halves):
        if i == len(halves) - 1 and halves[i] == 0:
            break
        head = halves[i]
        i += 1
        n = head if head <= 8 else head - 8
        value = 0
        if head > 8:
            for k in range(n):
                value |= 0xF << (28 - 4 * k)
        for k in range(8 - n):
            value |= halves[i + k] << (4 * k)
        i += 8 - n
        ints.append(value)
    return ints


def numpress_linear(data):
    fixed_point = struct.unpack(">d", data[0:8])[0]
    first = struct.unpack("<I", data[8:12])[0]
    values = [first / fixed_point]
    if len(data) == 12:
        return values
    second = struct.unpack("<I", data[12:16])[0]
    values.append(second / fixed_point)
    older, old = first, second
    for pattern in numpress_ints(data, 16):
        diff = pattern - (1 << 32) if pattern >= 1 << 31 else pattern
        y = old + (old - older) + diff
        values.append(y / fixed_point)
        older, old = old, y
    return values


def numpress_pic(data):
    return [float(v) for v in numpress_ints(data, 0)]


def numpress_slof(data):
    fixed_point = struct.unpack(">d", data[0:8])[0]
    return [math.exp((data[i] | data[i + 1] << 8) / fixed_point) - 1 for i in range(8, len(data), 2)]


NUMPRESS = {"MS:1002312": numpress_linear, "MS:1002313": numpress_pic, "MS:1002314": numpress_slof}
# The same, followed by zlib.
NUMPRESS_ZLIB = {"MS:1002746": numpress_linear, "MS:1002747": numpress_pic, "MS:1002748": numpress_slof}


# ---- mzML with xml.etree -----------------------------------------------------------

def decode_array(element):
    accessions = {p.get("accession"): p for p in element.iter(NS + "cvParam")}
    raw = base64.b64decode(element.find(NS + "binary").text or "", validate=True)
    if "MS:1000574" in accessions:
        raw = zlib.decompress(raw)
    for accession, decode in NUMPRESS.items():
        if accession in accessions:
            return decode(raw)
    for accession, decode in NUMPRESS_ZLIB.items():
        if accession in accessions:
            return decode(zlib.decompress(raw))
    fmt = next(NUMBER_TYPES[a] for a in accessions if a in NUMBER_TYPES)
    width = struct.calcsize(fmt)
    return [struct.unpack_from(fmt, raw, at)[0] for at in range(0, len(raw), width)]


def array_kind(element):
    for p in element.iter(NS + "cvParam"):
        kind = {"MS:1000514": "mz", "MS:1000515": "intensity", "MS:1000595": "time"}.get(p.get("accession"))
        if kind:
            return kind, p.get("unitAccession")
    return None, None


def spectra(path):
    """(index, id, level, rt seconds, precursor m/z, charge, mz list, intensity list) per spectrum."""
    with gzip.open(path) as stream:
        index = 0
        for _, element in ET.iterparse(stream):
            if element.tag != NS + "spectrum":
                continue
            params = {p.get("accession"): p for p in element.iter(NS + "cvParam")}
            level = int(params["MS:1000511"].get("value")) if "MS:1000511" in params else 0
            start = params.get("MS:1000016")
            rt = float(start.get("value")) * SECONDS_PER_UNIT[start.get("unitAccession")]
            precursor = params.get("MS:1000744")
            charge = params.get("MS:1000041")
            arrays = {}
            for array in element.iter(NS + "binaryDataArray"):
                arrays[array_kind(array)[0]] = decode_array(array)
            yield (index, element.get("id"), level, rt, float(precursor.get("value")) if precursor is not None else None,
                   int(charge.get("value")) if charge is not None else 0, arrays["mz"], arrays["intensity"])
            index += 1
            element.clear()


def chromatograms(path):
    with gzip.open(path) as stream:
        for _, element in ET.iterparse(stream):
            if element.tag != NS + "chromatogram":
                continue
            arrays = {}
            for array in element.iter(NS + "binaryDataArray"):
                kind, unit = array_kind(array)
                values = decode_array(array)
                if kind == "time":
                    values = [v * SECONDS_PER_UNIT.get(unit, 1.0) for v in values]
                arrays[kind] = values
            yield element.get("id"), arrays["time"], arrays["intensity"]


def total(values):
    """Left-to-right sum, as std::accumulate adds."""
    result = 0.0
    for value in values:
        result += value
    return result


def literal(value):
    if value is None:
        return "std::nullopt"
    return repr(value) if isinstance(value, float) else str(value)


# ---- the printed expectations ------------------------------------------------------

def bsa1():
    rows = list(spectra(DATA + "BSA1.mzML.gz"))
    print(f"// BSA1.mzML.gz: {len(rows)} spectra, {sum(1 for r in rows if r[2] == 1)} of MS level 1")
    first_ms2 = next(r[0] for r in rows if r[2] == 2)
    print("// index, id, level, rt s, precursor m/z, charge, peaks, first m/z, last m/z, "
          "first intensity, last intensity, total intensity")
    for index in (0, 1, first_ms2, 842, len(rows) - 1):
        i, ident, level, rt, precursor, charge, mz, intensity = rows[index]
        print("{%d, \"%s\", %d, %r, %s, %d, %d, %r, %r, %r, %r, %r}," % (
            i, ident, level, rt, literal(precursor), charge, len(mz), mz[0], mz[-1], intensity[0], intensity[-1],
            total(intensity)))
    cross_check_with_pymzml(rows)
    ms1_sum(rows, 1600.0, 1660.0)


def ms1_sum(rows, low, high):
    summed = {}
    count = 0
    for _, _, level, rt, _, _, mz, intensity in rows:
        if level != 1 or not low <= rt <= high:
            continue
        count += 1
        for m, v in zip(mz, intensity):
            summed[m] = summed.get(m, 0.0) + v
    points = sorted(summed.items())
    strongest = max(points, key=lambda p: p[1])
    print(f"// MS1 sum from {low} to {high} s: spectra, points, total, strongest m/z, its intensity")
    print("{%d, %d, %r, %r, %r}," % (count, len(points), total(v for _, v in points), strongest[0], strongest[1]))


def cross_check_with_pymzml(rows):
    """pymzml reads the same arrays: a second reader agreeing with this one."""
    try:
        import pymzml
    except ImportError:
        print("// (pymzml not installed: no cross-check)")
        return
    run = pymzml.run.Reader(DATA + "BSA1.mzML.gz")
    for row, spectrum in zip(rows, run):
        assert spectrum.ms_level == row[2]
        assert list(spectrum.mz) == row[6] and list(spectrum.i) == row[7], row[1]
    print("// pymzml agrees on every array of BSA1.mzML.gz")


def example():
    rows = list(spectra(DATA + "example.mzML.gz"))
    print(f"// example.mzML.gz: {len(rows)} spectra (zlib, 64-bit); index 5:")
    i, ident, level, rt, _, _, mz, intensity = rows[5]
    print("{%d, \"%s\", %d, %r, %d, %r, %r, %r, %r, %r}," % (
        i, ident, level, rt, len(mz), mz[0], mz[-1], intensity[0], intensity[-1], total(intensity)))
    for ident, time, intensity in chromatograms(DATA + "example.mzML.gz"):
        print("// chromatogram %s: %d points, first time %r s, last %r s, total %r" % (
            ident, len(time), time[0], time[-1], total(intensity)))


def numpress():
    for ident, time, intensity in chromatograms(DATA + "mini_numpress.chrom.mzML.gz"):
        print(f"// mini_numpress.chrom.mzML.gz chromatogram {ident}: time (numpress linear, seconds), "
              "intensity (numpress pic)")
        print("{\"%s\", %d, %r, %r, %r, %r, %r, %r}," % (ident, len(time), time[0], time[1], time[-1],
                                                        total(time), max(intensity), total(intensity)))
        check_against_pymzml_linear(time)


def check_against_pymzml_linear(time):
    try:
        from pymzml.ms_numpress import MSNumpress
    except ImportError:
        return
    with gzip.open(DATA + "mini_numpress.chrom.mzML.gz") as stream:
        root = ET.parse(stream).getroot()
    array = next(a for a in root.iter(NS + "binaryDataArray") if array_kind(a)[0] == "time")
    decoder = MSNumpress(bytearray(base64.b64decode(array.find(NS + "binary").text)))
    assert decoder.decode_linear() == time
    print("// pymzml's numpress linear decoder agrees on the time array")


def base64_cases():
    cases = ["", "QQ==", "QUI=", "QUJD", "QUJDRA==", "QR==", "QUJD\nRA==", " Q U J D ", "AAECAwQFBgcICQ==",
             "/+/+", "QUJDQUJD\nQUJD", "QUJD\r\nQUJ\nD", "QUJD\nQU!D", "QQ==QQ==", "QQ", "QQ=", "Q", "QUJ", "QU!D", "QQ=A", "Q===", "QUJDRA===", "_-8=", "QUJDRA="]
    print("// base64: text -> bytes as hex, or \"error\" (whitespace taken out first, as XML allows it)")
    for text in cases:
        try:
            decoded = base64.b64decode("".join(text.split()), validate=True).hex()
        except ValueError:
            decoded = "error"
        print("{%s, \"%s\"}," % (repr(text).replace("'", '"'), decoded))


def main():
    sections = {"bsa1": bsa1, "example": example, "numpress": numpress, "base64": base64_cases}
    for name in sys.argv[1:] or sections:
        sections[name]()


if __name__ == "__main__":
    main()
