#pragma once

#include <string>

namespace quorvel {

// A zoomed mass axis has at most this many steps between its first and last tick.
inline constexpr int kMaxTickSteps = 10;

// A tick step of mantissa x 10^exponent, mantissa 1, 2 or 5.
struct TickStep {
    int mantissa = 1;
    int exponent = 0;

    double Value() const;
    // Decimals a tick label needs: 0.005 -> 3, 20 -> 0.
    int Decimals() const { return exponent < 0 ? -exponent : 0; }
};

// The smallest step of 1, 2 or 5 x 10^k that spans width in at most
// kMaxTickSteps steps: 0.6 m/z -> 0.1, 130 -> 20. {1, 0} for a width that
// is not finite or not above 0.
TickStep TickStepFor(double width);

// The label of the tick n steps from 0, with the step's decimals: n 9551 of
// 0.1 -> "955.1".
std::string TickLabel(double n, const TickStep& step);

} // namespace quorvel
