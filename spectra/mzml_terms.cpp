/*
 * Maps the mzML and unit ontology accessions the reader uses to its enums and to a time scale.
 * Each function compares the whole accession string, and anything unlisted gives Other or nullopt.
 */
#include "spectra/mzml_terms.h"

#include <array>
#include <utility>

namespace quorvel::spectra {

ArrayKind ArrayKindTerm(std::string_view accession)
{
    if (accession == "MS:1000514")
        return ArrayKind::Mz;
    if (accession == "MS:1000515")
        return ArrayKind::Intensity;
    if (accession == "MS:1000595")
        return ArrayKind::Time;
    return ArrayKind::Other;
}

std::optional<ArrayNumberType> NumberTypeTerm(std::string_view accession)
{
    if (accession == "MS:1000521")
        return ArrayNumberType::Float32;
    if (accession == "MS:1000523")
        return ArrayNumberType::Float64;
    if (accession == "MS:1000519")
        return ArrayNumberType::Int32;
    if (accession == "MS:1000522")
        return ArrayNumberType::Int64;
    return std::nullopt;
}

std::optional<ArrayCompression> CompressionTerm(std::string_view accession)
{
    // The table is searched from the start, and the first equal accession wins.
    static constexpr std::array<std::pair<std::string_view, ArrayCompression>, 8> kTerms = {{
        {"MS:1000576", ArrayCompression::None},
        {"MS:1000574", ArrayCompression::Zlib},
        {"MS:1002312", ArrayCompression::NumpressLinear},
        {"MS:1002313", ArrayCompression::NumpressPic},
        {"MS:1002314", ArrayCompression::NumpressSlof},
        {"MS:1002746", ArrayCompression::NumpressLinearZlib},
        {"MS:1002747", ArrayCompression::NumpressPicZlib},
        {"MS:1002748", ArrayCompression::NumpressSlofZlib},
    }};
    for (const auto& [term, compression] : kTerms) {
        if (accession == term)
            return compression;
    }
    return std::nullopt;
}

std::optional<double> SecondsPerUnit(const CvParam& param)
{
    // The unit name is consulted only when there is no unit accession at all. An unknown accession
    // gives nullopt even when the name is "minute".
    if (param.unitAccession == "UO:0000010" || (param.unitAccession.empty() && param.unitName == "second"))
        return 1.0;
    if (param.unitAccession == "UO:0000031" || (param.unitAccession.empty() && param.unitName == "minute"))
        return 60.0;
    if (param.unitAccession == "UO:0000032" || (param.unitAccession.empty() && param.unitName == "hour"))
        return 3600.0;
    return std::nullopt;
}

} // namespace quorvel::spectra
