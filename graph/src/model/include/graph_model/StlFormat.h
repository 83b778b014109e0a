#pragma once
// STL files, ASCII and binary: reading into one sub-mesh with exactly equal
// positions merged, and writing placed meshes into one solid.

#include <graph_model/MeshData.h>

#include <graph_model/FileFailure.h>

#include <string>
#include <vector>

namespace graph::model {

class StlFormat
{
public:
    // True for paths ending in ".stl" in any case; prints a line otherwise.
    static bool isStlFile(const std::string& path);
    // ASCII only when line 1 starts with "solid" and line 2 with "facet"
    // (trimmed, any case); every other file, an unopenable one too, is binary.
    static bool isBinary(const std::string& path);

    // 0 on success, -1 on failure (the mesh is emptied first).
    static int load(const std::string& path, MeshData& mesh, ProgressFn progress, void* user);
    // Writes every triangle of every placed mesh (entries without a mesh are
    // skipped). An empty list writes nothing and returns 0. When the system
    // refused the writes, `failure` (if given) says why.
    static int save(const std::string& path, const std::vector<PlacedMesh>& models, bool binary,
                    ProgressFn progress, void* user, FileFailure* failure = nullptr);

    // The header text of a binary save, before its NUL padding.
    static std::string binaryHeader();
};

// Placed position: the row-major matrix applied with homogeneous division.
bramesh::Vector3 placePoint(const bramesh::Matrix4& m, const bramesh::Vector3& p);
// Unit normal of (B - A) x (C - B), components snapped to 0 and +-1; zero for
// a degenerate triangle.
bramesh::Vector3 exportNormal(const bramesh::Vector3& a, const bramesh::Vector3& b, const bramesh::Vector3& c);

} // namespace graph::model
