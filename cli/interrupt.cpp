#include "cli/interrupt.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace quorvel::cli {

namespace {

constexpr int kSignalStatusBase = 128;

// Read by the handlers: a lock-free atomic and a path written only with the signals blocked.
std::atomic<bool> g_progressLineOpen{false};
char g_cleanupFile[PATH_MAX] = {};

extern "C" void OnInterrupt(int signal)
{
    if (g_cleanupFile[0] != '\0')
        ::unlink(g_cleanupFile);
    if (g_progressLineOpen.load()) [[maybe_unused]]
        const ssize_t ignored = ::write(STDERR_FILENO, "\n", 1);
    ::_exit(kSignalStatusBase + signal);
}

class CSignalsBlocked {
public:
    CSignalsBlocked()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set, &m_old);
    }
    ~CSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    CSignalsBlocked(const CSignalsBlocked&) = delete;
    CSignalsBlocked& operator=(const CSignalsBlocked&) = delete;

private:
    sigset_t m_old;
};

} // namespace

void InstallInterruptHandlers()
{
    static_assert(std::atomic<bool>::is_always_lock_free);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void SetInterruptCleanupFile(const char* path)
{
    const CSignalsBlocked blocked;
    if (path == nullptr || std::strlen(path) >= sizeof g_cleanupFile)
        g_cleanupFile[0] = '\0';
    else
        std::strcpy(g_cleanupFile, path);
}

void SetProgressLineOpen(bool open)
{
    g_progressLineOpen.store(open);
}

} // namespace quorvel::cli
