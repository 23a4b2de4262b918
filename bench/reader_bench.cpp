// Reading 1 MB formula lines into plain formulas: every kind of content must
// take time in proportion to its length (well under a second a line). Past
// the reader, the calculation of such a molecule takes as long as its size.
#include "chem/formula_normalizer.h"
#include "chem/model.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <string>

namespace {

// The line length is 1,048,576 bytes.
constexpr std::size_t kLine = 1 << 20;

// Only whole pieces are appended, so the result never exceeds length. For example, "(CH2)" (5
// bytes) fits 209,715 times, giving 1,048,575 bytes.
std::string Repeated(const std::string& piece, std::size_t length = kLine)
{
    std::string text;
    while (text.size() + piece.size() <= length)
        text += piece;
    return text;
}

std::string Numbered()
{
    std::string text;
    // The loop stops once the text reaches kLine - 16 bytes. The last numbered group can take it
    // past that, but only by a few bytes.
    for (int i = 0; text.size() < kLine - 16; ++i)
        text += "(" + std::to_string(i) + ")";
    return text;
}

std::string Mixed()
{
    const char* pieces[] = {"(", ")", "C", "H2", "O", ".", "Xx", "3", "Ph", "?"};
    std::mt19937 random(1);
    std::uniform_int_distribution<int> pick(0, 9);
    std::string text;
    // Every piece is at most 2 bytes, so stopping at kLine - 2 keeps the text within kLine.
    while (text.size() < kLine - 2)
        text += pieces[pick(random)];
    return text;
}

void Read(benchmark::State& state, const std::string& line)
{
    quorvel::CModel model;
    for (auto _ : state) {
        // These are the same two reading steps that RunCalculation takes before its passes, timed
        // without any calculation.
        model.m_strFormula = quorvel::NormalizeFormulaText(line);
        model.PreprocessFormula();
        benchmark::DoNotOptimize(model.m_strFormula.data());
    }
    // Bytes processed are the iterations times the line length, which the library reports as a
    // byte rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
    // The term and ignored-item counts come from the last iteration's reading.
    state.counters["terms"] = static_cast<double>(model.m_arrTerms.size());
    state.counters["ignored"] = static_cast<double>(model.m_arrIgnored.size());
}

} // namespace

BENCHMARK_CAPTURE(Read, open_brackets, std::string(kLine, '('))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, close_brackets, std::string(kLine, ')'))->Unit(benchmark::kMillisecond);
// Half a megabyte of opening brackets around one C gives a nesting depth of 524,288.
BENCHMARK_CAPTURE(Read, nested, std::string(kLine / 2, '(') + "C" + std::string(kLine / 2, ')'))
    ->Unit(benchmark::kMillisecond);
// A full line of opening brackets is followed by half a line of "C)2" groups, 174,762 of them,
// each closing one bracket with a count.
BENCHMARK_CAPTURE(Read, nested_counted, Repeated("(") + Repeated("C)2", kLine / 2))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, groups, Repeated("(CH2)"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, numbered_groups, Numbered())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, unknown_symbols, Repeated("Xx"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, lower_case_run, "C" + std::string(kLine - 1, 'a'))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, hydrates, "CuSO4" + Repeated(".5H2O"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, peptide, "-" + Repeated("PVG", kLine - 2) + "-")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, long_count, "C" + std::string(kLine - 1, '1'))->Unit(benchmark::kMillisecond);
// A three-byte sequence is repeated to fill the line.
BENCHMARK_CAPTURE(Read, stray_bytes, Repeated("\xE0\x82\xB7"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, mixed, Mixed())->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
