/*
 * Keeps a set of four-word keys in one open-addressing table, using a byte per slot to mark it
 * used. Insert grows the table before it would become more than half full, then probes linearly
 * from the key's hashed slot. Growing reinserts every old key.
 */
#include "chem/packed_count_set.h"

namespace quorvel {

std::size_t CPackedCountSet::Hash(const Key& key)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ULL;
    for (const std::uint64_t word : key) {
        h ^= word;
        h *= 0xFF51AFD7ED558CCDULL;
        h ^= h >> 33;
    }
    return static_cast<std::size_t>(h);
}

void CPackedCountSet::Grow()
{
    std::vector<Key> keys = std::move(m_keys);
    std::vector<std::uint8_t> used = std::move(m_used);
    // The table starts at 64 slots and doubles each time, so it stays a power of two and `mask`
    // works.
    const std::size_t capacity = keys.empty() ? 64 : 2 * keys.size();
    m_keys.assign(capacity, Key{});
    m_used.assign(capacity, 0);
    m_size = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (used[i] != 0)
            Insert(keys[i]);
    }
}

bool CPackedCountSet::Insert(const Key& key)
{
    // With 64 slots the 33rd insert triggers growth. At least half the slots are therefore always
    // free, so probing ends.
    if (2 * (m_size + 1) > m_keys.size())
        Grow();
    const std::size_t mask = m_keys.size() - 1;
    for (std::size_t slot = Hash(key) & mask;; slot = (slot + 1) & mask) {
        if (m_used[slot] == 0) {
            m_keys[slot] = key;
            m_used[slot] = 1;
            ++m_size;
            return true;
        }
        if (m_keys[slot] == key)
            return false;
    }
}

} // namespace quorvel
