#pragma once

namespace quorvel::cli {

// SIGINT and SIGTERM end the program at once with status 128 + the signal
// (130, 143): the named temporary output file, if any, is removed first and an
// open progress line is ended with a line feed, so the terminal and the old
// output file are left as they were.
void InstallInterruptHandlers();

// The file the handlers remove; nullptr or "" for none. The text is copied.
void SetInterruptCleanupFile(const char* path);

// Whether a progress line stands open on standard error.
void SetProgressLineOpen(bool open);

} // namespace quorvel::cli
