#pragma once

#include <pybind11/pybind11.h>

namespace quorvel::python {

// Registers the atexit hook after which no run takes the GIL again: a
// thread that does during finalization is ended in the middle of C++ frames.
void InstallExitGuard();

// True once the interpreter has begun to exit: a run should stop.
bool InterpreterExiting();

// Takes the GIL back with the state a run released, unless the interpreter
// is exiting: then the thread waits here for the process to end instead.
void RestoreThreadUnlessExiting(PyThreadState* state);

} // namespace quorvel::python
