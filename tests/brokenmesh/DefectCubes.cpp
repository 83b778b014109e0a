/*
 * Builds small triangle soups from one cube generator and writes such soups as ASCII STL. Each
 * defect comes from appending triangles to a cube's list, so corners are shared only as equal
 * coordinates.
 */
#include "DefectCubes.h"

#include <cstdio>
#include <memory>

namespace brokenmesh {

std::vector<Triangle> cubeFaces(float x0, float y0, float z0, float size)
{
    const float x1 = x0 + size, y1 = y0 + size, z1 = z0 + size;
    const std::array<float, 3> c[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                                       {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    // Counter-clockwise seen from outside: {0, 2, 1} turns clockwise from above, so its normal
    // points to -z.
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::vector<Triangle> out;
    for (const auto& f : faces)
        out.push_back({c[f[0]], c[f[1]], c[f[2]]});
    return out;
}

DefectCubes defectCubes(float finX, float bowtieY)
{
    DefectCubes cubes;
    cubes.repeated = cubeFaces(0, 0, 0, 10);
    for (int k = 0; k < 3; ++k)
        cubes.repeated.push_back(cubes.repeated[2]);
    cubes.fin = cubeFaces(finX, 0, 0, 10);
    // Stands on the top edge at y = 0, which two cube faces already use, and leans away from the
    // cube.
    cubes.fin.push_back({{{finX, 0, 10}, {finX + 10, 0, 10}, {finX + 5, -6, 16}}});
    cubes.bowtie = cubeFaces(0, bowtieY, 0, 10);
    // Starts at the first cube's far corner, so the vertical edge at x = 10 is used by four faces.
    for (const Triangle& t : cubeFaces(10, bowtieY + 10, 0, 10))
        cubes.bowtie.push_back(t);
    return cubes;
}

bool writeAsciiStl(const std::string& path, const std::vector<Triangle>& triangles)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "w"), std::fclose);
    if (!file)
        return false;
    std::fputs("solid t\n", file.get());
    for (const Triangle& t : triangles) {
        std::fputs("facet normal 0 0 0\nouter loop\n", file.get());
        for (const auto& v : t)
            std::fprintf(file.get(), "vertex %g %g %g\n", v[0], v[1], v[2]);
        std::fputs("endloop\nendfacet\n", file.get());
    }
    std::fputs("endsolid t\n", file.get());
    // Flushing first brings a late write error out here, since the deleter drops fclose's result.
    return std::fflush(file.get()) == 0 && !std::ferror(file.get());
}

} // namespace brokenmesh
