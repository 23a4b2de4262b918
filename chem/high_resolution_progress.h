#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>

namespace quorvel {

// How far a fine or profile run has come: the ions finished, and the
// isotopologues the ion under way has listed so far.
struct HighResolutionProgress {
    std::size_t ionsDone = 0;
    std::size_t ionsTotal = 0;
    std::size_t peaksListed = 0;

    // The share of the ions done, 0 to 1: 3 of 12 gives 0.25; no ions, 0.
    double Fraction() const
    {
        return ionsTotal > 0 ? static_cast<double>(ionsDone) / static_cast<double>(ionsTotal) : 0.0;
    }
};

// Asked between ions and every few thousand isotopologues within one, on the
// thread that runs; true stops the run. Empty: the run is never stopped.
using HighResolutionPoll = std::function<bool(const HighResolutionProgress&)>;

// Within an ion: asked with the ion's isotopologues listed so far; true stops.
using PeakListPoll = std::function<bool(std::size_t peaksListed)>;

// Thrown out of a fine structure or profile whose poll asked it to stop.
class HighResolutionCancelled : public std::runtime_error {
public:
    HighResolutionCancelled() : std::runtime_error("the calculation was cancelled") {}
};

} // namespace quorvel
