/*
 * Builds the what() text of SpectrumReadError from its parts and keeps each part for callers. The
 * private constructor lets CannotOpen use a message shaped differently from the usual one.
 */
#include "spectra/spectrum_read_error.h"

#include <utility>

namespace quorvel::spectra {

namespace {

std::string Message(const std::string& file, const std::string& place, const std::string& spectrumId,
                    const std::string& problem)
{
    // Empty parts are left out. For example, file "x.mzML" with no place or id and the problem
    // "empty file" gives "'x.mzML': empty file".
    std::string text = "'" + file + "'";
    if (!place.empty())
        text += ", " + place;
    if (!spectrumId.empty())
        text += ", spectrum '" + spectrumId + "'";
    return text + ": " + problem;
}

} // namespace

SpectrumReadError::SpectrumReadError(std::string file, std::string place, std::string spectrumId, std::string problem)
    : std::runtime_error(Message(file, place, spectrumId, problem)), m_file(std::move(file)), m_place(std::move(place)),
      m_spectrumId(std::move(spectrumId)), m_problem(std::move(problem))
{
}

SpectrumReadError::SpectrumReadError(const std::string& message, std::string file, std::string problem)
    : std::runtime_error(message), m_file(std::move(file)), m_problem(std::move(problem))
{
}

SpectrumReadError SpectrumReadError::CannotOpen(const std::string& file, const std::string& reason)
{
    // what() reads "cannot open file 'x.mzML': ...", while Problem() leaves out the file name;
    // place and spectrum id stay empty.
    return {"cannot open file '" + file + "': " + reason, file, "cannot open file: " + reason};
}

std::string LinePlace(std::size_t line)
{
    return "line " + std::to_string(line);
}

} // namespace quorvel::spectra
