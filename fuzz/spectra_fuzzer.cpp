// The spectrum file readers on arbitrary file contents (text, MGF, mzML, each
// plain or gzip): listing, reading by index, reading everything, the MS1 sum,
// the chromatograms, and the text peak list read from a string. A fault of the
// input must be a SpectrumReadError; whatever reads must keep the readers' promises.
#include "spectra/spectrum_file.h"
#include "spectra/spectrum_read_error.h"
#include "spectra/text_peak_list.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using namespace quorvel::spectra;

std::filesystem::path FilePath()
{
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("quorvel-spectra-fuzz-" + std::to_string(::getpid()));
    return path;
}

void CheckValues(const std::vector<double>& values)
{
    for (const double value : values) {
        if (!std::isfinite(value) || value < 0)
            __builtin_trap();
    }
}

void CheckSpectrum(const Spectrum& spectrum, bool withMz)
{
    if (withMz && spectrum.mz.size() != spectrum.intensity.size())
        __builtin_trap();
    CheckValues(spectrum.mz);
    CheckValues(spectrum.intensity);
}

// Each operation on its own: a fault in one must not hide the others.
template <typename Operation> void Try(Operation operation)
{
    try {
        operation();
    } catch (const SpectrumReadError& error) {
        if (std::string_view(error.what()).empty())
            __builtin_trap();
    }
}

void ReadFile(const std::filesystem::path& path)
{
    Try([&] {
        CSpectrumFile file(path);
        Try([&] {
            const std::vector<SpectrumSummary> list = file.List();
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (list[i].info.index != i || !(list[i].totalIntensity >= 0))
                    __builtin_trap();
            }
        });
        Try([&] { CheckSpectrum(file.ReadByIndex(0), true); });
        Try([&] {
            for (const Spectrum& spectrum : file.ReadAll())
                CheckSpectrum(spectrum, true);
        });
        Try([&] {
            const SpectrumSum sum = file.SumMs1(0, 1e9);
            if (sum.mz.size() != sum.intensity.size())
                __builtin_trap();
            for (std::size_t i = 1; i < sum.mz.size(); ++i) {
                if (!(sum.mz[i - 1] < sum.mz[i]))
                    __builtin_trap();
            }
        });
        Try([&] {
            for (const Chromatogram& chromatogram : file.ReadChromatograms()) {
                if (chromatogram.time.size() != chromatogram.intensity.size())
                    __builtin_trap();
            }
        });
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Try([&] { CheckSpectrum(ParseTextPeakList(bytes, "fuzz"), true); });

    const std::filesystem::path path = FilePath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ReadFile(path);
    std::filesystem::remove(path);
    return 0;
}
