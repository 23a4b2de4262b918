// Reading BSA1.mzML.gz (Debian's python-pymzml-doc: 1,684 spectra, 13.9 MB of
// XML in 5.6 MB of gzip) whole, every array decoded, against the floor of any
// reader: zlib's gzread of the same file without parsing. The ratio of the two
// is printed after the runs; bench/spectra_pymzml_bench.py times pymzml on it.
#include "spectra/spectrum_file.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::filesystem::path kBsa1 = "/usr/share/doc/python3-pymzml/tests/data/BSA1.mzML.gz";

bool HaveData(benchmark::State& state)
{
    if (std::filesystem::exists(kBsa1))
        return true;
    state.SkipWithError("python-pymzml-doc is not installed (scripts/install-deps installs it)");
    return false;
}

void ReadAllBsa1(benchmark::State& state)
{
    if (!HaveData(state))
        return;
    std::size_t peaks = 0;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        quorvel::spectra::CSpectrumFile file(kBsa1);
        const std::vector<quorvel::spectra::Spectrum> spectra = file.ReadAll();
        peaks = 0;
        for (const auto& spectrum : spectra)
            peaks += spectrum.mz.size();
        bytes = file.LastRead().bytesRead;
        benchmark::DoNotOptimize(spectra.data());
    }
    state.counters["peaks"] = static_cast<double>(peaks);
    state.counters["XML MB/s"] =
        benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ReadAllBsa1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void ListBsa1(benchmark::State& state)
{
    if (!HaveData(state))
        return;
    for (auto _ : state) {
        quorvel::spectra::CSpectrumFile file(kBsa1);
        benchmark::DoNotOptimize(file.List().size());
    }
}
BENCHMARK(ListBsa1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The floor: the file's bytes through zlib, nothing parsed.
void GunzipBsa1(benchmark::State& state)
{
    if (!HaveData(state))
        return;
    std::vector<char> block(std::size_t{256} * 1024);
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        gzFile file = ::gzopen(kBsa1.c_str(), "rb");
        ::gzbuffer(file, 256 * 1024);
        bytes = 0;
        for (int got = 0; (got = ::gzread(file, block.data(), static_cast<unsigned>(block.size()))) > 0;)
            bytes += static_cast<std::uint64_t>(got);
        ::gzclose(file);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["XML MB/s"] =
        benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(GunzipBsa1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The console report, and the times kept for the ratio: wall and CPU time, the
// second less swayed by other work on the machine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // With repetitions, the median stands for the benchmark.
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                m_times[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
    }
    void PrintRatio() const
    {
        const auto read = m_times.find("ReadAllBsa1");
        const auto floor = m_times.find("GunzipBsa1");
        if (read == m_times.end() || floor == m_times.end())
            return;
        std::printf("\nBSA1.mzML.gz read whole: %.1f ms wall, %.1f ms CPU; gunzip alone: %.1f ms wall, %.1f ms CPU;"
                    "\nreading costs %.2f times the gunzip (wall), %.2f times (CPU)\n",
                    read->second.first, read->second.second, floor->second.first, floor->second.second,
                    read->second.first / floor->second.first, read->second.second / floor->second.second);
    }

private:
    std::map<std::string, std::pair<double, double>> m_times; // wall, CPU in ms
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
