/*
 * Captures the library's log lines and supplies a six-coloured cube for the colour tests. The log
 * callback appends to one static list behind a mutex, and the query methods search a copy of it.
 * The cube owns its arrays and shows them to the library through raw pointers in sub and part, so
 * it must outlive part's use.
 */
#pragma once

#include "halvane/halvane.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace colourtest {

// Lines of the library log (the C callback), for one test at a time.
class LibraryLog {
public:
    // The list is shared by all instances: a second live object would empty the first one's lines,
    // and its destructor would end the capture for both.
    LibraryLog()
    {
        clear();
        halvane_set_log_callback(&LibraryLog::collect);
    }
    // Stops the capture only; the lines stay readable until the next clear().
    ~LibraryLog() { halvane_set_log_callback(nullptr); }

    // The copy is made under the lock, so callers can walk it while more lines arrive.
    static std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return store();
    }
    static bool has(const std::string& line)
    {
        const auto all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    static bool hasPrefix(const std::string& prefix)
    {
        for (const std::string& l : lines()) {
            if (l.rfind(prefix, 0) == 0) {
                return true;
            }
        }
        return false;
    }
    static std::string firstWithPrefix(const std::string& prefix)
    {
        for (const std::string& l : lines()) {
            if (l.rfind(prefix, 0) == 0) {
                return l;
            }
        }
        return {};
    }
    static void clear()
    {
        std::lock_guard<std::mutex> lock(mutex());
        store().clear();
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& store()
    {
        static std::vector<std::string> s;
        return s;
    }
    static void collect(const char* line)
    {
        std::lock_guard<std::mutex> lock(mutex());
        store().emplace_back(line);
    }
};

// A cube [-1, 1]^3 as one scene part whose six faces carry six colours
// through per-corner colour indices (face order -z, +z, -y, +y, -x, +x).
struct ColouredCube {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> colorIndices;
    std::vector<float> colors;
    HalvaneSubMeshInput sub{};
    HalvaneSceneInput part{};

    static constexpr float kFaceColors[6][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1},
        {0, 1, 1, 1}, {1, 0, 1, 1}};

    // part and sub point into this object's own members; a copy would still point at the original.
    ColouredCube(const ColouredCube&) = delete;
    ColouredCube& operator=(const ColouredCube&) = delete;

    explicit ColouredCube(float half = 1.0f)
    {
        // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 is (half, -half, half).
        for (int i = 0; i < 8; ++i) {
            positions.push_back((i & 1) ? half : -half);
            positions.push_back((i & 2) ? half : -half);
            positions.push_back((i & 4) ? half : -half);
        }
        const std::uint32_t faces[6][2][3] = {{{0, 2, 3}, {0, 3, 1}}, {{4, 5, 7}, {4, 7, 6}},
            {{0, 1, 5}, {0, 5, 4}}, {{2, 6, 7}, {2, 7, 3}}, {{0, 4, 6}, {0, 6, 2}}, {{1, 3, 7}, {1, 7, 5}}};
        for (std::uint32_t f = 0; f < 6; ++f) {
            for (const auto& t : faces[f]) {
                for (std::uint32_t c = 0; c < 3; ++c) {
                    indices.push_back(t[c]);
                    // Faces share the eight corners, so the colour has to go with the triangle
                    // corner, not the vertex.
                    colorIndices.push_back(f);
                }
            }
            colors.insert(colors.end(), kFaceColors[f], kFaceColors[f] + 4);
        }
        refresh();
    }

    // Call again after changing a vector: growth can move its storage, and the counts are taken
    // here. Other fields set by hand are reset.
    void refresh()
    {
        sub = HalvaneSubMeshInput{};
        sub.vertexIndices = indices.data();
        sub.triangleCount = indices.size() / 3;
        sub.colorIndices = colorIndices.data();
        sub.materialIndex = -1;
        part = HalvaneSceneInput{};
        part.positions = positions.data();
        part.vertexCount = positions.size() / 3;
        part.colors = colors.data();
        part.colorCount = colors.size() / 4;
        part.subMeshes = &sub;
        part.subMeshCount = 1;
    }
};

} // namespace colourtest
