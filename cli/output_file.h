#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace quorvel::cli {

// What writes a program's output: the exit status it ends with.
using OutputRun = std::function<int(std::ostream& out)>;

// Runs `run` into fd (not owned); its status, or kFileErrorStatus after a
// failed write, with "PROGRAM: cannot write NAME: <strerror>" on standard error.
int RunIntoDescriptor(const std::string& program, int fd, const std::string& name, const OutputRun& run);

// -o FILE: the output goes to a new file that replaces FILE only once it is
// whole, so an interrupt, a failure or a run ending with status 2 leaves the
// old file as it was. A device or a pipe is written as it is.
int RunIntoOutputFile(const std::string& program, const std::string& name, const OutputRun& run);

} // namespace quorvel::cli
