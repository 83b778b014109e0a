/*
 * Maps keys to values through three connected parts: a bucket says where to look, chain nodes
 * string together items that share a bucket, and items holds the pairs themselves. A bucket value
 * is InvalidIndex when empty, an item index when zero or above, and otherwise a negated chain node
 * number. Insertion does not grow the table itself, so callers run growBeforeInsert first. Growth
 * rebuilds buckets and chain from items, whose indices stay put.
 */
#pragma once

// The engine's open hash map: prime bucket counts, collision chains as index
// pairs in one vector, items in insertion order in a caller-chosen container
// (std::vector, or BlockArray for huge sample maps). Growth is the caller's
// step before an insertion: see growBeforeInsert().

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace Ambrine {

namespace detail {

// A negative second field borrows from the first, yet distinct keys keep distinct hashes: {1, -1}
// gives 65536 - 1 = 65535, while {0, -1} wraps to 4294967295.
inline uint32_t hashKey(const std::array<short, 2>& k)
{
    return (static_cast<uint32_t>(static_cast<uint16_t>(k[0])) << 16) + static_cast<uint32_t>(static_cast<int32_t>(k[1]));
}

inline uint64_t hashKey(const std::array<short, 3>& k)
{
    return static_cast<uint64_t>((static_cast<int64_t>(k[0]) << 32) + (static_cast<int64_t>(k[1]) << 16) +
                                 static_cast<int64_t>(k[2]));
}

// Keys compared field by field: std::array's == calls memcmp, once per
// probe of the colour look-ups of every drawn pixel.
template <typename T, size_t N>
inline bool sameKey(const std::array<T, N>& a, const std::array<T, N>& b)
{
    for (size_t i = 0; i < N; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

template <typename K>
inline bool sameKey(const K& a, const K& b)
{
    return a == b;
}

} // namespace detail

struct HashMapPrimes {
    // The lowest int32_t, so it can equal neither an item index nor a negated node number.
    static constexpr int32_t InvalidIndex = -2147483647 - 1;
    static constexpr int32_t Count = 47;
    static constexpr int32_t Primes[Count] = {
        17, 29, 41, 59, 89, 131, 197, 293, 439, 659, 983, 1471, 2207, 3313, 4967, 7451,
        11171, 16759, 25127, 37691, 56531, 84809, 127207, 190787, 286199, 429271, 643919,
        965893, 1448789, 2173183, 3259771, 4889671, 7334489, 11001719, 16502617, 24753889,
        37130803, 55696219, 83544289, 125316449, 187974659, 281961997, 422942963, 634414447,
        951621667, 1427432497, 2141148761};
};

template <typename Key, typename Value, typename Items = std::vector<std::pair<Key, Value>>>
class HashMap : public HashMapPrimes {
public:
    using Item = std::pair<Key, Value>;

    int32_t item_count = 0;
    int32_t prime_index = 0;
    std::vector<int32_t> buckets;
    // first is an item index, second the next node or InvalidIndex. Node 0 is a placeholder: its
    // negation is 0, which a bucket would read as item 0.
    std::vector<std::pair<int32_t, int32_t>> chain;
    Items items;

    HashMap() : buckets(size_t(Primes[0]), InvalidIndex), chain{{InvalidIndex, InvalidIndex}} {}
    // The source ends up as an empty map with 17 buckets, not with none, which would make bucketOf
    // divide by zero.
    HashMap(HashMap&& other) noexcept : HashMap() { swapWith(other); }
    HashMap& operator=(HashMap&& other) noexcept
    {
        HashMap tmp(std::move(other));
        swapWith(tmp);
        return *this;
    }
    HashMap(const HashMap&) = delete;
    HashMap& operator=(const HashMap&) = delete;

    int32_t bucketCount() const { return int32_t(buckets.size()); }

    // Keeps the grown bucket count and prime_index, so refilling to the same size needs no new
    // rehash.
    void clear()
    {
        std::fill(buckets.begin(), buckets.end(), InvalidIndex);
        item_count = 0;
        chain.assign(1, {InvalidIndex, InvalidIndex});
        items = Items();
    }

    // The growth step both users run before each insertion.
    void growBeforeInsert()
    {
        // Holds the load to about one item per bucket: with 17 items in 17 buckets, the next call
        // moves to 29. At the last prime the table stays as it is and chains lengthen.
        if (item_count >= bucketCount() && prime_index + 1 < Count) {
            ++prime_index;
            rehash(Primes[prime_index]);
        }
    }

    void rehash(int32_t n)
    {
        // Only the links change, never the items, so after a failure they can be built again for
        // the previous count before the exception goes on.
        const int32_t previous = bucketCount();
        try {
            relink(n);
        } catch (...) {
            relink(previous);
            throw;
        }
    }

    // Reference to the item with the key, and whether it was inserted now.
    std::pair<Item*, bool> insert_private(const Item& pair)
    {
        // A key already present keeps its stored value; the returned pointer lets the caller
        // change it. With std::vector items, a later insertion may move the storage and invalidate
        // that pointer.
        const int32_t b = bucketOf(pair.first);
        const int32_t v = buckets[size_t(b)];
        if (v == InvalidIndex) {
            items.push_back(pair);
            buckets[size_t(b)] = item_count;
            return {&items[uint32_t(item_count++)], true};
        }
        if (v >= 0) {
            if (detail::sameKey(items[uint32_t(v)].first, pair.first))
                return {&items[uint32_t(v)], false};
            return {insert_new_index2(pair, b), true};
        }
        int32_t node = -v;
        for (;;) {
            Item& it = items[uint32_t(chain[size_t(node)].first)];
            if (detail::sameKey(it.first, pair.first))
                return {&it, false};
            if (chain[size_t(node)].second == InvalidIndex)
                return {insert_append_index2(pair, node), true};
            node = chain[size_t(node)].second;
        }
    }

    const Value* find(const Key& key) const
    {
        const int32_t v = buckets[size_t(bucketOf(key))];
        if (v == InvalidIndex)
            return nullptr;
        if (v >= 0)
            return detail::sameKey(items[uint32_t(v)].first, key) ? &items[uint32_t(v)].second : nullptr;
        for (int32_t node = -v; node != InvalidIndex; node = chain[size_t(node)].second) {
            const Item& it = items[uint32_t(chain[size_t(node)].first)];
            if (detail::sameKey(it.first, key))
                return &it.second;
        }
        return nullptr;
    }

private:
    int32_t bucketOf(const Key& key) const
    {
        // The modulo runs in the hash's own unsigned type, so negative key fields cannot produce a
        // negative bucket.
        return int32_t(detail::hashKey(key) % decltype(detail::hashKey(key))(buckets.size()));
    }

    // Turns a single-item bucket into a chain of two. With item 4 in the bucket, item_count 9 and
    // chain size 1, node 1 becomes {4, 2}, node 2 {9, InvalidIndex}, and the bucket -1. The bucket
    // is written after the item is stored, so a failed push leaves lookups on item 4.
    Item* insert_new_index2(const Item& pair, int32_t b)
    {
        const int32_t n = int32_t(chain.size());
        chain.push_back({buckets[size_t(b)], n + 1});
        chain.push_back({item_count, InvalidIndex});
        try {
            items.push_back(pair);
        } catch (...) {
            chain.resize(size_t(n));
            throw;
        }
        buckets[size_t(b)] = -n;
        return &items[uint32_t(item_count++)];
    }

    Item* insert_append_index2(const Item& pair, int32_t last)
    {
        const int32_t n = int32_t(chain.size());
        chain.push_back({item_count, InvalidIndex});
        try {
            items.push_back(pair);
        } catch (...) {
            chain.pop_back();
            throw;
        }
        // Linked only once the item exists, so no lookup can reach a node whose item failed to be
        // stored.
        chain[size_t(last)].second = n;
        return &items[uint32_t(item_count++)];
    }

    // Links an existing item into the buckets.
    void insert_private(int32_t index)
    {
        // Keys are not compared, because stored items are already distinct; a collision goes
        // straight to the tail of the chain.
        const int32_t b = bucketOf(items[uint32_t(index)].first);
        const int32_t v = buckets[size_t(b)];
        const int32_t n = int32_t(chain.size());
        if (v == InvalidIndex) {
            buckets[size_t(b)] = index;
        } else if (v >= 0) {
            chain.push_back({v, n + 1});
            chain.push_back({index, InvalidIndex});
            buckets[size_t(b)] = -n;
        } else {
            int32_t node = -v;
            while (chain[size_t(node)].second != InvalidIndex)
                node = chain[size_t(node)].second;
            chain.push_back({index, InvalidIndex});
            chain[size_t(node)].second = n;
        }
    }

    void relink(int32_t n)
    {
        buckets.assign(size_t(n), InvalidIndex);
        chain.assign(1, {InvalidIndex, InvalidIndex});
        for (int32_t i = 0; i < item_count; ++i)
            insert_private(i);
    }

    void swapWith(HashMap& other) noexcept
    {
        std::swap(item_count, other.item_count);
        std::swap(prime_index, other.prime_index);
        buckets.swap(other.buckets);
        chain.swap(other.chain);
        std::swap(items, other.items);
    }
};

} // namespace Ambrine
