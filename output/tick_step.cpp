#include "output/tick_step.h"

#include "chem/number_text.h"

#include <cmath>

namespace quorvel {

double TickStep::Value() const
{
    // Dividing by 10^k keeps 0.001 the nearest double to it; multiplying by 1e-3 would not.
    return exponent < 0 ? mantissa / std::pow(10.0, -exponent) : mantissa * std::pow(10.0, exponent);
}

TickStep TickStepFor(double width)
{
    if (!std::isfinite(width) || width <= 0.0) {
        return {};
    }
    const double smallest = width / kMaxTickSteps;
    // Rounding in log10 may land one decade low; the loop then moves on to the next.
    const int exponent = static_cast<int>(std::floor(std::log10(smallest)));
    for (const int e : {exponent, exponent + 1}) {
        for (const int mantissa : {1, 2, 5}) {
            const TickStep step{mantissa, e};
            // A step that gives exactly kMaxTickSteps steps counts, whatever the rounding.
            if (step.Value() >= smallest * (1.0 - 1e-9)) {
                return step;
            }
        }
    }
    return {1, exponent + 2};
}

std::string TickLabel(double n, const TickStep& step)
{
    const double steps = n * step.mantissa;
    const double value =
        step.exponent < 0 ? steps / std::pow(10.0, -step.exponent) : steps * std::pow(10.0, step.exponent);
    // "-0.0" would read oddly under an axis.
    return FormatFixed(value == 0.0 ? 0.0 : value, step.Decimals());
}

} // namespace quorvel
