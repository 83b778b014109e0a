#pragma once
// Cubes with the defects a new user meets first (a face repeated, a fin, two
// cubes sharing one edge), as triangle soups for tests that write them to
// STL files and load them as the user would.

#include <array>
#include <string>
#include <vector>

namespace brokenmesh {

using Triangle = std::array<std::array<float, 3>, 3>;

// The twelve faces of an axis-aligned cube, wound outward.
std::vector<Triangle> cubeFaces(float x0, float y0, float z0, float size);

struct DefectCubes
{
    std::vector<Triangle> repeated; // a 10 mm cube with one face three more times
    std::vector<Triangle> fin;      // one triangle standing on a top edge
    std::vector<Triangle> bowtie;   // two 10 mm cubes touching along one edge
};

// The fin's cube starts at x = finX, the bowtie's first cube at y = bowtieY.
DefectCubes defectCubes(float finX = 0, float bowtieY = 0);

// ASCII STL with zero normals, as some exporters write it. False when the
// file cannot be written.
bool writeAsciiStl(const std::string& path, const std::vector<Triangle>& triangles);

} // namespace brokenmesh
