/*
 * Gives tests log capture, scratch folders, byte-exact file access and a small mesh to compare
 * with. LogCapture and TempDir do their setup in the constructor and undo it in the destructor, so
 * the scope of the object decides how long the callback and the folder exist. Paths from TempDir
 * can be passed to writeBytes and readBytes, and signedVolume tells the winding of meshes such as
 * those from cube.
 */
#pragma once

#include "Logger.h"
#include "MeshData.h"

#include "logging/PrivateTempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <thread>
#include <vector>

namespace hlvtest {

// Collects the logger's lines for one test and removes the sink after.
class LogCapture {
public:
    LogCapture()
    {
        // The callback holds this, so the object must stay at its address while anything logs. The
        // destructor clears the callback and does not put an earlier one back.
        hlv::Logger::setCallback([this](hlv::LogLevel level, const std::string& text) {
            lines.emplace_back(level, text);
        });
    }
    ~LogCapture() { hlv::Logger::setCallback(nullptr); }

    bool has(hlv::LogLevel level, const std::string& text) const
    {
        for (const auto& [l, t] : lines) {
            if (l == level && t == text) {
                return true;
            }
        }
        return false;
    }
    bool hasPrefix(hlv::LogLevel level, const std::string& prefix) const
    {
        for (const auto& [l, t] : lines) {
            if (l == level && t.rfind(prefix, 0) == 0) {
                return true;
            }
        }
        return false;
    }
    int count(hlv::LogLevel level) const
    {
        int n = 0;
        for (const auto& [l, t] : lines) {
            n += l == level ? 1 : 0;
        }
        return n;
    }

    std::vector<std::pair<hlv::LogLevel, std::string>> lines;
};

// A private scratch folder per test, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        std::string error;
        const std::filesystem::path base = tes::log::privateTempDir(error);
        std::string pattern = (base / "hlvtest-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, hence the writable string; on failure
        // m_path stays empty.
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~TempDir()
    {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_path, ec);
    }
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string dataDir()
{
    return TES_TEST_DATA_DIR;
}

// Unit cube with shared corners, wound outward (or inward).
inline hlv::MeshData cube(float size = 1.0f, hlv::Vec3f offset = hlv::Vec3f(0, 0, 0), bool inward = false)
{
    hlv::MeshData m;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i give x, y and z, so corner 5 is (1, 0, 1); size scales the corner
        // but not the offset.
        m.addVertex(offset + hlv::Vec3f(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)) * size);
    }
    const unsigned faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
        {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces) {
        if (inward) {
            m.addTriangle(f[0], f[2], f[1]);
        } else {
            m.addTriangle(f[0], f[1], f[2]);
        }
    }
    return m;
}

inline double signedVolume(const hlv::MeshData& m)
{
    double v = 0;
    for (const auto& t : m.triangles) {
        // Each triangle adds the signed volume of its tetrahedron with the origin. On a closed
        // mesh the sum is positive when wound outward: 8 for cube(2), -8 for the same cube wound
        // inward.
        v += m.vertices[t.indices[0]].dot(m.vertices[t.indices[1]].cross(m.vertices[t.indices[2]])) / 6.0;
    }
    return v;
}

} // namespace hlvtest
