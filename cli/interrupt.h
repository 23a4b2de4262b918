#pragma once

#include <csignal>

namespace quorvel::cli {

// SIGINT and SIGTERM end the program at once with status 128 + the signal
// (130, 143): the named temporary output file, if any, is removed first and an
// open progress line is ended with a line feed, so the terminal and the old
// output file are left as they were.
void InstallInterruptHandlers();

// What the handlers remove, each set on its own; nullptr or "" for none. The
// text is copied. Files are unlinked first, then the folder is removed.
enum class CleanupSlot { kOutputFile, kPrintFile, kPrintFolder };
void SetInterruptCleanup(CleanupSlot slot, const char* path);

// SIGINT and SIGTERM wait while this lives (in this thread), so a file made
// and registered for cleanup, or renamed into place, is never left half done.
class CInterruptsDeferred {
public:
    CInterruptsDeferred();
    ~CInterruptsDeferred();
    CInterruptsDeferred(const CInterruptsDeferred&) = delete;
    CInterruptsDeferred& operator=(const CInterruptsDeferred&) = delete;

private:
    sigset_t m_old;
};

// Whether a progress line stands open on standard error.
void SetProgressLineOpen(bool open);

} // namespace quorvel::cli
