#pragma once

#include <stdexcept>

namespace quorvel {

// A formula search that cannot run as asked: the message names the value and
// why, e.g. "m/z must be above 0, not -5".
class FinderError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

} // namespace quorvel
