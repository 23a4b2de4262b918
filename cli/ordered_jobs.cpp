/*
 * Calls a callback for every index below count on a group of threads. Each thread draws the next
 * index from a shared atomic counter, and the caller works as thread 0.
 */
#include "cli/ordered_jobs.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace quorvel::cli {

void ForEachIndex(std::size_t count, unsigned jobs, const std::function<void(std::size_t, unsigned)>& work)
{
    std::atomic<std::size_t> next{0};
    const auto run = [&](unsigned thread) {
        // Each next++ hands out a distinct index, and a thread stops at the first index it draws
        // that is at least count.
        for (std::size_t i = next++; i < count; i = next++)
            work(i, thread);
    };
    // Example: jobs 8 and count 3 give 3 threads. Count 0 gives 1 thread, whose loop does nothing.
    const unsigned threads =
        static_cast<unsigned>(std::min<std::size_t>(std::max(jobs, 1u), std::max<std::size_t>(count, 1)));
    std::vector<std::thread> helpers;
    for (unsigned thread = 1; thread < threads; ++thread)
        helpers.emplace_back(run, thread);
    run(0);
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace quorvel::cli
