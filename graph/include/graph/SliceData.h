#pragma once

// Records of the in-app slicer: per layer, one volume per sliced model, per
// volume its parts with holes. Coordinates, heights and thicknesses in
// integer units of 0.0001 mm.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "graph/Polygon.h"

namespace graph {

// A small sorted map of heap-held pairs: inserting moves pointers only.
template <typename K, typename T>
class FlatMap
{
public:
    using value_type = std::pair<K, T>;

    FlatMap() = default;
    FlatMap(const FlatMap& other) { *this = other; }
    FlatMap(FlatMap&& other) noexcept : m_items(std::move(other.m_items)) {}
    ~FlatMap() { deleteItems(); }

    // Deep copy. A failed allocation frees what was copied and propagates.
    FlatMap& operator=(const FlatMap& other)
    {
        if (this == &other)
            return *this;
        deleteItems();
        try {
            m_items.reserve(other.m_items.size());
            for (const value_type* item : other.m_items)
                m_items.push_back(new value_type(*item));
        } catch (...) {
            deleteItems();
            throw;
        }
        return *this;
    }
    FlatMap& operator=(FlatMap&& other) noexcept
    {
        if (this != &other) {
            deleteItems();
            m_items = std::move(other.m_items);
        }
        return *this;
    }

    // The entry for the key; an existing entry keeps its value.
    std::pair<FlatMap*, std::size_t> insert(const value_type& item)
    {
        auto it = lowerBound(item.first);
        const std::size_t index = std::size_t(it - m_items.begin());
        if (it == m_items.end() || (*it)->first != item.first) {
            auto* copy = new value_type(item);
            try {
                m_items.insert(it, copy);
            } catch (...) {
                delete copy;
                throw;
            }
        }
        return {this, index};
    }
    T& at(const K& key)
    {
        auto it = lowerBound(key);
        if (it == m_items.end() || (*it)->first != key)
            throw std::out_of_range("invalid FlatMap<K, T> key.");
        return (*it)->second;
    }
    const T& at(const K& key) const { return const_cast<FlatMap*>(this)->at(key); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    value_type& operator[](std::size_t index) { return *m_items[index]; }
    const value_type& operator[](std::size_t index) const { return *m_items[index]; }
    void deleteItems()
    {
        for (value_type* item : m_items)
            delete item;
        m_items.clear();
    }

private:
    typename std::vector<value_type*>::iterator lowerBound(const K& key)
    {
        return std::lower_bound(m_items.begin(), m_items.end(), key,
                                [](const value_type* item, const K& k) { return item->first < k; });
    }

    std::vector<value_type*> m_items;
};

using part_poly_type_t = std::int32_t; // 0: the part's contour polygons
using volume_type_t = std::int32_t;    // 0, 1 or 2
using SliceModelType = std::int32_t;

struct poly_data_t
{
    IntPaths paths; // outer contour, then holes
    IntBox aabb;
};

struct part_data_t
{
    FlatMap<part_poly_type_t, poly_data_t> polys;
};

struct volume_data_t
{
    volume_type_t type = 0;
    std::vector<part_data_t> parts;
};

struct layer_data_t
{
    std::int64_t thickness = 0;
    std::vector<volume_data_t> volumes;
};

struct slice_data_t
{
    std::vector<layer_data_t> layers;
};

struct TriMeshRef;
class SlcModel;

class SliceUtils
{
public:
    // One thickness and one mid-layer height per layer from start up to
    // top. Throws std::invalid_argument for a layer height below 0.0001 mm.
    static void getSliceHeights(float layerHeight, int top, std::vector<int>& thicknesses, std::vector<int>& heights,
                                int start);
    static volume_type_t modelTypeToVolumeType(SliceModelType type);
    // Appends one volume: the paths united and split into parts with holes.
    static void insertVolume(layer_data_t& layer, const IntPaths& paths, volume_type_t type, part_poly_type_t kind);
    static int getMaxZ(const std::vector<TriMeshRef>& meshes, const std::vector<const SlcModel*>& slcModels);
};

} // namespace graph
