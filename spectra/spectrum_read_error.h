#pragma once

#include <stdexcept>
#include <string>

namespace quorvel::spectra {

// Every failure to read measured spectra. what() names the file, the place
// ("line 12", "line 178, byte 40213") and the spectrum when known:
// "'BSA1.mzML', line 178, byte 40213, spectrum 'scan=5': wrong base64: character '!' at 17".
class SpectrumReadError : public std::runtime_error {
public:
    SpectrumReadError(std::string file, std::string place, std::string spectrumId, std::string problem);
    // "cannot open file 'x.mzML': No such file or directory"
    static SpectrumReadError CannotOpen(const std::string& file, const std::string& reason);

    const std::string& File() const { return m_file; }
    const std::string& Place() const { return m_place; }
    const std::string& SpectrumId() const { return m_spectrumId; }
    const std::string& Problem() const { return m_problem; }

private:
    SpectrumReadError(const std::string& message, std::string file, std::string problem);

    std::string m_file;
    std::string m_place;
    std::string m_spectrumId;
    std::string m_problem;
};

// "line 12" for a 1-based line number.
std::string LinePlace(std::size_t line);

} // namespace quorvel::spectra
