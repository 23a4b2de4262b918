// A seam at the system call: this test program's own fsync, which the file code
// links against instead of the C library's. It fails with the error set by
// FailingFsync while one exists, and otherwise passes the call on.
#include "tests/fileio/failing_fsync.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>

namespace {

std::atomic<int> g_fsyncError{0};
std::atomic<int> g_fsyncCalls{0};

} // namespace

extern "C" int fsync(int fd)
{
    ++g_fsyncCalls;
    if (const int error = g_fsyncError.load(); error != 0) {
        errno = error;
        return -1;
    }
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace quorvel::testing {

FailingFsync::FailingFsync(int error)
{
    g_fsyncError = error;
    g_fsyncCalls = 0;
}

FailingFsync::~FailingFsync()
{
    g_fsyncError = 0;
}

int FailingFsync::Calls() const
{
    return g_fsyncCalls;
}

} // namespace quorvel::testing
