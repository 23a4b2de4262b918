/*
 * Makes SIGINT and SIGTERM remove registered temporary paths, end any open progress line, and
 * exit. Paths are kept in fixed static buffers, so the handler needs no allocation.
 * SetInterruptCleanup writes those buffers while a CInterruptsDeferred blocks both signals, so the
 * handler never sees a half-copied path. The progress flag is a lock-free atomic that
 * SetProgressLineOpen updates.
 */
#include "cli/interrupt.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace quorvel::cli {

namespace {

constexpr int kSignalStatusBase = 128;

// Read by the handlers: a lock-free atomic and paths written only with the signals blocked.
std::atomic<bool> g_progressLineOpen{false};
// There is one buffer per CleanupSlot, indexed by its enumerator value. Zero initialization makes
// each slot start empty.
char g_cleanup[3][PATH_MAX] = {};

const char* CleanupPath(CleanupSlot slot)
{
    return g_cleanup[static_cast<int>(slot)];
}

// The handler calls only unlink, rmdir, write and _exit, which POSIX allows in a signal handler.
// _exit skips destructors and atexit handlers.
extern "C" void OnInterrupt(int signal)
{
    for (const CleanupSlot slot : {CleanupSlot::kOutputFile, CleanupSlot::kPrintFile}) {
        if (CleanupPath(slot)[0] != '\0')
            ::unlink(CleanupPath(slot));
    }
    if (CleanupPath(CleanupSlot::kPrintFolder)[0] != '\0')
        ::rmdir(CleanupPath(CleanupSlot::kPrintFolder));
    if (g_progressLineOpen.load()) [[maybe_unused]]
        const ssize_t ignored = ::write(STDERR_FILENO, "\n", 1);
    ::_exit(kSignalStatusBase + signal);
}

} // namespace

void InstallInterruptHandlers()
{
    static_assert(std::atomic<bool>::is_always_lock_free);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Both signals are blocked while the handler runs, so a second signal cannot re-enter it
    // halfway through cleanup.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void SetInterruptCleanup(CleanupSlot slot, const char* path)
{
    const CInterruptsDeferred deferred;
    char* kept = g_cleanup[static_cast<int>(slot)];
    // A path that would not fit is stored as none rather than truncated.
    if (path == nullptr || std::strlen(path) >= PATH_MAX)
        kept[0] = '\0';
    else
        std::strcpy(kept, path);
}

CInterruptsDeferred::CInterruptsDeferred()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // The previous mask is saved and restored by the destructor, so nested deferrals keep the
    // outer block in place.
    pthread_sigmask(SIG_BLOCK, &set, &m_old);
}

CInterruptsDeferred::~CInterruptsDeferred()
{
    pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
}

void SetProgressLineOpen(bool open)
{
    g_progressLineOpen.store(open);
}

} // namespace quorvel::cli
