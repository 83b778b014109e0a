/*
 * Keeps key and value pairs in a vector ordered by key and finds them by binary search. Look-up,
 * insertion and access all go through lowerBound, so the vector must stay sorted and free of
 * duplicate keys. Only operator< is needed of the key type.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Ambrine {

// A small map kept as a vector sorted by key. Entries are held by pointer so
// references into values stay valid while other keys are inserted.
template <class K, class T>
class FlatMap {
public:
    using Entry = std::pair<K, T>;

    FlatMap() = default;
    FlatMap(FlatMap&&) noexcept = default;
    FlatMap& operator=(FlatMap&&) noexcept = default;
    FlatMap(const FlatMap& o) { copyFrom(o); }
    FlatMap& operator=(const FlatMap& o)
    {
        // Assigning a map to itself must not reach clear(), which would destroy the source.
        if (this != &o) {
            m_entries.clear();
            try {
                copyFrom(o);
            } catch (...) {
                // A copy that fails midway leaves an empty map, not a partial one.
                m_entries.clear();
                throw;
            }
        }
        return *this;
    }

    // Inserts a copy of the pair unless the key is present; never replaces.
    // Returns the entry of that key (found or inserted).
    Entry& insert(const Entry& e)
    {
        const size_t i = lowerBound(e.first);
        // lowerBound gives the first key not less than the wanted one, so the keys are equal if
        // the wanted one is not less either. Among 2, 5 and 9, key 5 stops at 5 and matches; key 6
        // stops at 9 and is absent.
        if (i < m_entries.size() && !(e.first < m_entries[i]->first))
            return *m_entries[i];
        m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(i), std::make_unique<Entry>(e));
        return *m_entries[i];
    }
    T& insert(const K& key, const T& value) { return insert(Entry(key, value)).second; }

    T* find(const K& key)
    {
        const size_t i = lowerBound(key);
        return (i < m_entries.size() && !(key < m_entries[i]->first)) ? &m_entries[i]->second : nullptr;
    }
    const T* find(const K& key) const { return const_cast<FlatMap*>(this)->find(key); }
    bool contains(const K& key) const { return find(key) != nullptr; }

    T& at(const K& key)
    {
        if (T* v = find(key))
            return *v;
        throw std::out_of_range("invalid FlatMap<K, T> key.");
    }
    const T& at(const K& key) const { return const_cast<FlatMap*>(this)->at(key); }

    void clear() { m_entries.clear(); }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const Entry& entry(size_t i) const { return *m_entries[i]; }
    // The index is not checked, and the key is writable here: changing it would break the sorted
    // order.
    Entry& entry(size_t i) { return *m_entries[i]; }

    template <class F>
    void forEach(F&& f) const
    {
        for (const auto& e : m_entries)
            f(e->first, e->second);
    }

private:
    size_t lowerBound(const K& key) const
    {
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                   [](const std::unique_ptr<Entry>& e, const K& k) { return e->first < k; });
        return static_cast<size_t>(it - m_entries.begin());
    }
    void copyFrom(const FlatMap& o)
    {
        // Expects an empty target; the source is already sorted, so appending keeps the order.
        m_entries.reserve(o.m_entries.size());
        for (const auto& e : o.m_entries)
            m_entries.push_back(std::make_unique<Entry>(*e));
    }

    std::vector<std::unique_ptr<Entry>> m_entries;
};

} // namespace Ambrine
