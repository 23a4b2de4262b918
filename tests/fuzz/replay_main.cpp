// Feeds kept inputs to a fuzz target's entry point once each, as a replay by
// libFuzzer would, in a normal build. A fault ends the program, and so does a
// resident size above libFuzzer's -rss_limit_mb of the fuzz runs (4096 MB).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr long kRssLimitMb = 4096;

// The resident size in MB from /proc/self/statm, or 0 when it cannot be read.
long ResidentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// Checks the resident size ten times a second, as libFuzzer's own limit does (an
// address space limit would refuse the sanitizer's shadow memory); an input that
// grows past the limit ends the replay with the input named.
void WatchMemory(const std::vector<std::filesystem::path>& inputs, const std::atomic<std::size_t>& at)
{
    std::thread([&inputs, &at] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const long mb = ResidentMb();
            if (mb > kRssLimitMb) {
                std::fprintf(stderr, "out of memory: %ld MB resident (limit %ld MB) replaying %s\n", mb, kRssLimitMb,
                             inputs[std::min(at.load(), inputs.size() - 1)].c_str());
                std::_Exit(3);
            }
        }
    }).detach();
}

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    static std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (!fs::is_directory(argv[i])) {
            inputs.emplace_back(argv[i]);
            continue;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(argv[i]))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        inputs.insert(inputs.end(), files.begin(), files.end());
    }
    // An empty list would pass without checking anything.
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    // Both are static: they outlive the watching thread, which ends the program or ends with it.
    static std::atomic<std::size_t> at{0};
    WatchMemory(inputs, at);
    for (; at < inputs.size(); ++at) {
        const fs::path& input = inputs[at];
        std::ifstream in(input, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 1;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::printf("%s (%zu bytes)\n", input.c_str(), bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
