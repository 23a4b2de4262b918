#include "python/interpreter_exit.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace py = pybind11;

namespace quorvel::python {

namespace {

// Set by the atexit hook: from then on a run must not take the GIL again.
std::atomic<bool> g_exiting{false};
// Runs between their last look at g_exiting and holding the GIL: the atexit
// hook lets them have the GIL before the interpreter goes on to end threads.
std::atomic<int> g_taking{0};

// The atexit hook: no run takes the GIL from now on, and none is waiting for it.
void StopRuns()
{
    g_exiting.store(true);
    while (g_taking.load() > 0) {
        PyThreadState* state = PyEval_SaveThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        PyEval_RestoreThread(state);
    }
}

} // namespace

void InstallExitGuard()
{
    py::module_::import("atexit").attr("register")(py::cpp_function(&StopRuns, py::name("_stop_runs")));
}

bool InterpreterExiting()
{
    return g_exiting.load(std::memory_order_relaxed);
}

void RestoreThreadUnlessExiting(PyThreadState* state)
{
    g_taking.fetch_add(1);
    if (g_exiting.load()) {
        g_taking.fetch_sub(1);
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
    PyEval_RestoreThread(state);
    g_taking.fetch_sub(1);
}

} // namespace quorvel::python
