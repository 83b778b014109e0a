/*
 * Grids for the packer come from one chain: gridItem sizes a PackItem and sets its cells from a
 * predicate, packItem then numbers it and runs fillInner, and boxItem and randomItems supply the
 * predicates. A test that wants to run the shape analysis itself starts from gridItem. Apart from
 * that chain, readStl loads a binary or text STL into a mesh, and dataPath builds a path to hand
 * it.
 */
#pragma once

// Small builders shared by the packing tests: grids set cell by cell,
// generated meshes, the STL parts of tests/data and a brute-force ray test.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bramesh/Mesh.h"
#include "packing3D/PackItem.h"

namespace packing3D::test {

inline std::shared_ptr<PackItem> gridItem(int sx, int sy, int sz, float cell,
                                          const std::function<bool(int, int, int)>& solid)
{
    auto item = std::make_shared<PackItem>();
    item->init(sx, sy, sz, cell);
    // The predicate is asked once per cell with x running fastest, so one that draws from a seeded
    // generator gives the same grid on each run.
    for (int z = 0; z < sz; ++z)
        for (int y = 0; y < sy; ++y)
            for (int x = 0; x < sx; ++x)
                if (solid(x, y, z))
                    item->setBit(x + std::int64_t(y) * sx + std::int64_t(z) * sx * sy);
    item->m_boxSize = bramesh::Vector3{float(sx), float(sy), float(sz)} * cell;
    return item;
}

// A grid ready for the packer: filled, free degrees and projections known.
inline std::shared_ptr<PackItem> packItem(int sx, int sy, int sz, const std::function<bool(int, int, int)>& solid,
                                          std::uint16_t id = 0, float cell = 1.0f)
{
    auto item = gridItem(sx, sy, sz, cell, solid);
    item->m_itemId = id;
    // The analysis can set cells the predicate left empty: a hollow 4 x 4 x 4 cube goes from 56
    // solid cells to 64.
    item->fillInner(false);
    return item;
}

inline std::shared_ptr<PackItem> boxItem(int sx, int sy, int sz, std::uint16_t id = 0, float cell = 1.0f)
{
    return packItem(sx, sy, sz, [](int, int, int) { return true; }, id, cell);
}

// Random parts: boxes, L shapes, cups and crosses.
inline std::vector<std::shared_ptr<PackItem>> randomItems(std::uint32_t seed, int count, int maxSide)
{
    std::mt19937 rng(seed);
    // Both ranges include their ends, and maxSide must be at least 2 for side to be valid.
    std::uniform_int_distribution<int> side(2, maxSide), kind(0, 3);
    std::vector<std::shared_ptr<PackItem>> items;
    for (int i = 0; i < count; ++i) {
        const int sx = side(rng), sy = side(rng), sz = side(rng);
        std::function<bool(int, int, int)> shape;
        switch (kind(rng)) {
        case 0:
            shape = [](int, int, int) { return true; };
            break;
        case 1:
            // With sx = 5 the upright covers x = 0 and 1, and the layer z = 0 forms the foot.
            shape = [=](int x, int, int z) { return x < std::max(1, sx / 2) || z == 0; };
            break;
        case 2:
            shape = [=](int x, int y, int z) { return z == 0 || x == 0 || y == 0 || x == sx - 1 || y == sy - 1; };
            break;
        default:
            shape = [=](int x, int y, int) { return x == sx / 2 || y == sy / 2; };
            break;
        }
        items.push_back(packItem(sx, sy, sz, shape, std::uint16_t(i)));
    }
    return items;
}

inline std::shared_ptr<bramesh::Mesh> readStl(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto mesh = std::make_shared<bramesh::Mesh>();
    auto add = [&](float x, float y, float z) {
        // The index is taken before the push, so it names the vertex about to be added; corners
        // shared by triangles are not merged.
        mesh->m_indices.push_back(std::uint32_t(mesh->m_vertices.size()));
        mesh->m_vertices.push_back({x, y, z});
    };
    if (data.size() >= 84) {
        std::uint32_t count = 0;
        std::memcpy(&count, data.data() + 80, 4);
        // Length decides the format, since a binary header may also begin with the word solid: 12
        // triangles need exactly 84 + 12 * 50 = 684 bytes. Anything else is read as text.
        if (data.size() == 84 + std::size_t(count) * 50) {
            for (std::uint32_t t = 0; t < count; ++t) {
                // Skips the 12-byte normal; two attribute bytes follow the 36 bytes of corners.
                const char* f = data.data() + 84 + std::size_t(t) * 50 + 12;
                float v[9];
                std::memcpy(v, f, sizeof(v));
                for (int k = 0; k < 3; ++k)
                    add(v[3 * k], v[3 * k + 1], v[3 * k + 2]);
            }
            return mesh;
        }
    }
    std::istringstream text(data);
    std::string word;
    while (text >> word)
        if (word == "vertex") {
            float x, y, z;
            text >> x >> y >> z;
            add(x, y, z);
        }
    return mesh;
}

inline std::string dataPath(const std::string& name)
{
    return std::string(TES_TEST_DATA_DIR) + "/stl/" + name;
}

} // namespace packing3D::test
