/*
 * Reads STL files into triangle soups and writes indexed meshes as binary STL. Reading loads the
 * whole file, tells binary from ASCII by size alone, and has either branch append positions only,
 * which are then numbered in order as the indices. Writing looks each corner up through the
 * indices, so a shared vertex is repeated in every facet that uses it. Numbers are copied as raw
 * bytes, which matches STL's little-endian layout on a little-endian host.
 */
#include "StlFiles.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tolviktest {

repairwire::Mesh readStl(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    repairwire::Mesh mesh;
    std::uint32_t count = 0;
    if (bytes.size() >= 84)
        std::memcpy(&count, bytes.data() + 80, 4);
    // A binary file is exactly 84 bytes plus 50 per facet, so 2 facets make 184 bytes. The count
    // is widened before the product, which could wrap in 32 bits.
    if (bytes.size() >= 84 && bytes.size() == 84 + std::size_t{count} * 50) {
        for (std::uint32_t t = 0; t < count; ++t) {
            // The extra 12 bytes skip the stored normal. The floats are copied with memcpy because
            // a 50-byte record leaves them unaligned.
            const char* facet = bytes.data() + 84 + std::size_t{t} * 50 + 12;
            for (int k = 0; k < 9; ++k) {
                float v;
                std::memcpy(&v, facet + 4 * k, 4);
                mesh.positions.push_back(v);
            }
        }
    } else {
        std::istringstream text(bytes);
        std::string word;
        while (text >> word) {
            if (word != "vertex")
                continue;
            float x, y, z;
            text >> x >> y >> z;
            mesh.positions.insert(mesh.positions.end(), {x, y, z});
        }
    }
    for (std::uint32_t i = 0; i < mesh.positions.size() / 3; ++i)
        mesh.indices.push_back(i);
    return mesh;
}

void writeStl(const repairwire::Mesh& mesh, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    char header[80] = {};
    out.write(header, 80);
    const std::uint32_t count = static_cast<std::uint32_t>(mesh.indices.size() / 3);
    out.write(reinterpret_cast<const char*>(&count), 4);
    for (std::uint32_t t = 0; t < count; ++t) {
        // Real facet normals: admesh takes a file whose first facets hold only
        // bytes below 128 (small whole coordinates, zero normals) for ASCII.
        const float* p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = mesh.positions.data() + 3 * std::size_t{mesh.indices[3 * t + k]};
        const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle without area gets a zero normal, where dividing by its zero length would give
        // NaN.
        const float normal[3] = {length > 0 ? float(n[0] / length) : 0.0f, length > 0 ? float(n[1] / length) : 0.0f,
                                 length > 0 ? float(n[2] / length) : 0.0f};
        out.write(reinterpret_cast<const char*>(normal), 12);
        for (int k = 0; k < 3; ++k)
            out.write(reinterpret_cast<const char*>(p[k]), 12);
        const std::uint16_t attribute = 0;
        out.write(reinterpret_cast<const char*>(&attribute), 2);
    }
}

} // namespace tolviktest
