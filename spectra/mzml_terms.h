#pragma once

#include "spectra/binary_array.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::spectra {

// One <cvParam> of an mzML file, as far as this reader looks at it.
struct CvParam {
    std::string accession; // "MS:1000511"
    std::string name;      // "ms level"
    std::string value;     // "1"
    std::string unitAccession;
    std::string unitName;
};

// What an mzML binary array holds (MS:1000514, MS:1000515, MS:1000595).
enum class ArrayKind { Other, Mz, Intensity, Time };

ArrayKind ArrayKindTerm(std::string_view accession);
// MS:1000521 -> Float32, MS:1000523 -> Float64, MS:1000519 -> Int32, MS:1000522 -> Int64.
std::optional<ArrayNumberType> NumberTypeTerm(std::string_view accession);
// MS:1000576 -> None, MS:1000574 -> Zlib, MS:1002312 -> NumpressLinear, ...,
// MS:1002746 -> NumpressLinearZlib, ...; nullopt for anything else.
std::optional<ArrayCompression> CompressionTerm(std::string_view accession);
// Seconds per unit of a time value: 60 for UO:0000031 (minute), 1 for UO:0000010
// (second), 3600 for UO:0000032 (hour); the unit's name when the accession is
// missing; nullopt when neither says.
std::optional<double> SecondsPerUnit(const CvParam& param);

// mzML accessions the reader acts on.
namespace term {
inline constexpr std::string_view kMsLevel = "MS:1000511";
inline constexpr std::string_view kMs1Spectrum = "MS:1000579";
inline constexpr std::string_view kCentroid = "MS:1000127";
inline constexpr std::string_view kProfile = "MS:1000128";
inline constexpr std::string_view kScanStartTime = "MS:1000016";
inline constexpr std::string_view kSelectedIonMz = "MS:1000744";
inline constexpr std::string_view kChargeState = "MS:1000041";
inline constexpr std::string_view kIsolationTarget = "MS:1000827";
} // namespace term

} // namespace quorvel::spectra
