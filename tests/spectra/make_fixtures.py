#!/usr/bin/python3
"""Writes tests/spectra/data/plain.mzML and indexed.mzML: the same three spectra
and one chromatogram, once as bare <mzML> and once wrapped in <indexedmzML> with
its byte offsets. Every value is exact in a 32-bit float, so 32- and 64-bit arrays
hold the same numbers.

Also writes tests/spectra/data/numpress.mzML: one spectrum per MS-Numpress
encoding (linear, pic, slof, each also followed by zlib), encoded by the encoder
below, written from the format rather than taken from libmsnumpress.

    /usr/bin/python3 tests/spectra/make_fixtures.py
"""
import base64
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def array(kind, values, width, compress=False, group=None):
    raw = struct.pack("<%d%s" % (len(values), "d" if width == 64 else "f"), *values)
    if compress:
        raw = zlib.compress(raw)
    text = base64.b64encode(raw).decode()
    kind_param = {
        "mz": '<cvParam cvRef="MS" accession="MS:1000514" name="m/z array" unitAccession="MS:1000040" '
              'unitName="m/z" unitCvRef="MS"/>',
        "intensity": '<cvParam cvRef="MS" accession="MS:1000515" name="intensity array" '
                     'unitAccession="MS:1000131" unitName="number of counts" unitCvRef="MS"/>',
        "time": '<cvParam cvRef="MS" accession="MS:1000595" name="time array" unitAccession="UO:0000031" '
                'unitName="minute" unitCvRef="UO"/>',
    }[kind]
    if group:
        params = '<referenceableParamGroupRef ref="%s"/>' % group
    else:
        params = '<cvParam cvRef="MS" accession="%s" name="%d-bit float"/>' % (
            "MS:1000523" if width == 64 else "MS:1000521", width)
        params += ('<cvParam cvRef="MS" accession="MS:1000574" name="zlib compression"/>' if compress else
                   '<cvParam cvRef="MS" accession="MS:1000576" name="no compression"/>')
    return ('        <binaryDataArray encodedLength="%d">\n          %s\n          %s\n'
            '          <binary>%s</binary>\n        </binaryDataArray>\n') % (len(text), kind_param, params, text)


GROUPS = """  <referenceableParamGroupList count="1">
    <referenceableParamGroup id="zlib64">
      <cvParam cvRef="MS" accession="MS:1000523" name="64-bit float"/>
      <cvParam cvRef="MS" accession="MS:1000574" name="zlib compression"/>
    </referenceableParamGroup>
  </referenceableParamGroupList>
"""

# id, index, params, arrays
SPECTRA = [
    ("controllerType=0 controllerNumber=1 scan=5", 0,
     ['<cvParam cvRef="MS" accession="MS:1000511" name="ms level" value="1"/>',
      '<cvParam cvRef="MS" accession="MS:1000128" name="profile spectrum"/>'],
     '<cvParam cvRef="MS" accession="MS:1000016" name="scan start time" value="1.5" unitCvRef="UO" '
     'unitAccession="UO:0000031" unitName="minute"/>', "",
     [array("mz", [100.5, 101.0, 101.5], 64), array("intensity", [10.0, 20.0, 5.0], 32)]),
    ("controllerType=0 controllerNumber=1 scan=6", 1,
     ['<cvParam cvRef="MS" accession="MS:1000511" name="ms level" value="2"/>',
      '<cvParam cvRef="MS" accession="MS:1000127" name="centroid spectrum"/>'],
     '<cvParam cvRef="MS" accession="MS:1000016" name="scan start time" value="95.5" unitCvRef="UO" '
     'unitAccession="UO:0000010" unitName="second"/>',
     """      <precursorList count="1">
        <precursor spectrumRef="controllerType=0 controllerNumber=1 scan=5">
          <isolationWindow>
            <cvParam cvRef="MS" accession="MS:1000827" name="isolation window target m/z" value="500.3"/>
          </isolationWindow>
          <selectedIonList count="1">
            <selectedIon>
              <cvParam cvRef="MS" accession="MS:1000744" name="selected ion m/z" value="500.25"/>
              <cvParam cvRef="MS" accession="MS:1000041" name="charge state" value="2"/>
            </selectedIon>
          </selectedIonList>
        </precursor>
      </precursorList>
""",
     [array("mz", [150.25, 250.5], 32, compress=True), array("intensity", [1000.0, 7.75], 64, compress=True)]),
    ("controllerType=0 controllerNumber=1 scan=7", 2,
     ['<cvParam cvRef="MS" accession="MS:1000579" name="MS1 spectrum"/>',
      '<cvParam cvRef="MS" accession="MS:1000127" name="centroid spectrum"/>'],
     '<cvParam cvRef="MS" accession="MS:1000016" name="scan start time" value="100" unitCvRef="UO" '
     'unitAccession="UO:0000010" unitName="second"/>', "",
     [array("mz", [100.5, 102.0], 64, compress=True, group="zlib64"),
      array("intensity", [1.0, 2.0], 64, compress=True, group="zlib64")]),
]


def spectrum_text(ident, index, params, start_time, precursors, arrays):
    length = {0: 3, 1: 2, 2: 2}[index]  # the peaks of each spectrum above
    return ('    <spectrum index="%d" id="%s" defaultArrayLength="%d">\n' % (index, ident, length) +
            "".join("      %s\n" % p for p in params) +
            '      <scanList count="1">\n        <scan>\n          %s\n        </scan>\n      </scanList>\n'
            % start_time + precursors +
            '      <binaryDataArrayList count="%d">\n' % len(arrays) + "".join(arrays) +
            "      </binaryDataArrayList>\n    </spectrum>\n")


def document(indexed):
    head = '<?xml version="1.0" encoding="utf-8"?>\n'
    if indexed:
        head += ('<indexedmzML xmlns="http://psi.hupo.org/ms/mzml" '
                 'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n')
    head += ('<mzML xmlns="http://psi.hupo.org/ms/mzml" version="1.1.0">\n'
             '  <cvList count="2">\n'
             '    <cv id="MS" fullName="Proteomics Standards Initiative Mass Spectrometry Ontology"/>\n'
             '    <cv id="UO" fullName="Unit Ontology"/>\n'
             '  </cvList>\n' + GROUPS +
             '  <run id="fixture">\n  <spectrumList count="3">\n')
    text = head
    offsets = []
    for spectrum in SPECTRA:
        offsets.append((spectrum[0], len(text.encode()) + 4))  # at the "<" behind the indent
        text += spectrum_text(*spectrum)
    text += "  </spectrumList>\n  <chromatogramList count=\"1\">\n"
    chromatogram_offset = len(text.encode()) + 4
    text += ('    <chromatogram index="0" id="TIC" defaultArrayLength="2">\n'
             '      <binaryDataArrayList count="2">\n' +
             array("time", [1.5, 1.75], 64) + array("intensity", [35.0, 1007.75], 32) +
             "      </binaryDataArrayList>\n    </chromatogram>\n  </chromatogramList>\n  </run>\n</mzML>\n")
    if indexed:
        index_offset = len(text.encode())
        text += '<indexList count="2">\n  <index name="spectrum">\n'
        text += "".join('    <offset idRef="%s">%d</offset>\n' % item for item in offsets)
        text += '  </index>\n  <index name="chromatogram">\n'
        text += '    <offset idRef="TIC">%d</offset>\n  </index>\n</indexList>\n' % chromatogram_offset
        text += "<indexListOffset>%d</indexListOffset>\n</indexedmzML>\n" % index_offset
    return text


# ---- MS-Numpress ---------------------------------------------------------------

def half_bytes_of(x):
    """A 32-bit pattern as the half-byte code: a count of leading 0x0 (head 0..8) or
    0xf (head 9..15) half-bytes, then the others, least significant first."""
    x &= 0xFFFFFFFF
    top = x & 0xF0000000
    if top == 0:
        lead = next((i for i in range(8) if x & (0xF0000000 >> 4 * i)), 8)
        head = lead
    elif top == 0xF0000000:
        lead = next((i for i in range(8) if x & (0xF0000000 >> 4 * i) != 0xF0000000 >> 4 * i), 7)
        head = lead + 8
    else:
        lead, head = 0, 0
    return [head] + [(x >> 4 * k) & 0xF for k in range(8 - lead)]


def packed(halves):
    if len(halves) % 2:
        halves = halves + [0]
    return bytes(halves[i] << 4 | halves[i + 1] for i in range(0, len(halves), 2))


def encode_linear(values, fixed_point):
    ints = [int(v * fixed_point + 0.5) for v in values]
    out = struct.pack(">d", fixed_point) + struct.pack("<I", ints[0]) + struct.pack("<I", ints[1])
    halves = []
    for i in range(2, len(ints)):
        halves += half_bytes_of(ints[i] - (2 * ints[i - 1] - ints[i - 2]))
    return out + packed(halves)


def encode_pic(values):
    halves = []
    for v in values:
        halves += half_bytes_of(int(v + 0.5))
    return packed(halves)


def encode_slof(values):
    fixed_point = math.floor(0xFFFF / max([1.0] + [math.log(v + 1) for v in values]))
    return struct.pack(">d", fixed_point) + b"".join(
        struct.pack("<H", int(math.log(v + 1) * fixed_point + 0.5)) for v in values)


NUMPRESS_MZ = [100.00001, 100.5, 101.25, 250.75, 250.76, 999.999]
NUMPRESS_INTENSITY = [0.0, 1.0, 12.4, 1500.6, 86000.0, 3.5]
NUMPRESS_TERMS = {
    "linear": ("MS:1002312", "MS-Numpress linear prediction compression"),
    "pic": ("MS:1002313", "MS-Numpress positive integer compression"),
    "slof": ("MS:1002314", "MS-Numpress short logged float compression"),
    "linear+zlib": ("MS:1002746", "MS-Numpress linear prediction compression followed by zlib compression"),
    "pic+zlib": ("MS:1002747", "MS-Numpress positive integer compression followed by zlib compression"),
    "slof+zlib": ("MS:1002748", "MS-Numpress short logged float compression followed by zlib compression"),
}


def numpress_array(kind, values, coding):
    raw = {"linear": lambda: encode_linear(values, 100000.0), "pic": lambda: encode_pic(values),
           "slof": lambda: encode_slof(values)}[coding.split("+")[0]]()
    if coding.endswith("+zlib"):
        raw = zlib.compress(raw)
    text = base64.b64encode(raw).decode()
    accession, name = NUMPRESS_TERMS[coding]
    kind_accession = {"mz": "MS:1000514", "intensity": "MS:1000515"}[kind]
    return ('        <binaryDataArray encodedLength="%d">\n'
            '          <cvParam cvRef="MS" accession="%s" name="%s array"/>\n'
            '          <cvParam cvRef="MS" accession="MS:1000523" name="64-bit float"/>\n'
            '          <cvParam cvRef="MS" accession="%s" name="%s"/>\n'
            '          <binary>%s</binary>\n        </binaryDataArray>\n') % (
                len(text), kind_accession, kind, accession, name, text)


def numpress_document():
    """Spectrum i: m/z linear (0, 1: with zlib), intensity pic, slof, pic+zlib, slof+zlib."""
    pairs = [("linear", "pic"), ("linear+zlib", "slof"), ("linear", "pic+zlib"), ("linear+zlib", "slof+zlib")]
    text = ('<?xml version="1.0" encoding="utf-8"?>\n<mzML xmlns="http://psi.hupo.org/ms/mzml" version="1.1.0">\n'
            '  <run id="numpress">\n  <spectrumList count="%d">\n' % len(pairs))
    for index, (mz_coding, intensity_coding) in enumerate(pairs):
        text += ('    <spectrum index="%d" id="scan=%d" defaultArrayLength="%d">\n'
                 '      <cvParam cvRef="MS" accession="MS:1000511" name="ms level" value="1"/>\n'
                 '      <binaryDataArrayList count="2">\n' % (index, index + 1, len(NUMPRESS_MZ)) +
                 numpress_array("mz", NUMPRESS_MZ, mz_coding) +
                 numpress_array("intensity", NUMPRESS_INTENSITY, intensity_coding) +
                 "      </binaryDataArrayList>\n    </spectrum>\n")
    return text + "  </spectrumList>\n  </run>\n</mzML>\n"


def main():
    for name, indexed in (("plain.mzML", False), ("indexed.mzML", True)):
        with open(os.path.join(HERE, "data", name), "w", encoding="utf-8") as out:
            out.write(document(indexed))
    with open(os.path.join(HERE, "data", "numpress.mzML"), "w", encoding="utf-8") as out:
        out.write(numpress_document())


if __name__ == "__main__":
    main()
