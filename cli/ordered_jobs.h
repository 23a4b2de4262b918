#pragma once

#include <cstddef>
#include <functional>

namespace quorvel::cli {

// Calls work(index, thread) once for every index below count, on `jobs`
// threads (the caller's among them, numbered 0 to jobs - 1), the indices
// handed out in order; returns when all are done. Work that writes only its
// own index's slot keeps its results in input order: 10 formulas on 2 jobs
// fill runs[0..9] as one job would.
void ForEachIndex(std::size_t count, unsigned jobs, const std::function<void(std::size_t, unsigned)>& work);

} // namespace quorvel::cli
