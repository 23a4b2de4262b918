#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvel {

// A set of isotope configurations packed into four words, open addressing
// with linear probing in one array (a marginal's search looks up many times
// more configurations than it keeps).
class CPackedCountSet {
public:
    using Key = std::array<std::uint64_t, 4>;

    // Adds key; false when it was there already: {3,0,0,0} twice -> true, false.
    bool Insert(const Key& key);
    std::size_t Size() const { return m_size; }

private:
    static std::size_t Hash(const Key& key);
    void Grow();

    // A power of two of slots, at most half of them used (m_used[slot] 1).
    std::vector<Key> m_keys;
    std::vector<std::uint8_t> m_used;
    std::size_t m_size = 0;
};

} // namespace quorvel
