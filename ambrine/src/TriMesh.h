#pragma once

// The engine's integer triangle mesh: own vertices and box, plus shared data
// (colours, texture coordinates, face groups and the face adjacency that the
// slicer follows to chain cut segments into contours).

#include "ModelData.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Ambrine {

// Told, while a mesh is built, of memory it takes beyond what reading it was
// counted at (more vertices than a closed mesh has, edges left open); may
// throw to stop the building.
using MemoryHold = std::function<void(uint64_t bytes)>;

class TriMeshData {
public:
    struct VertexHash {
        size_t operator()(const Point3i32& p) const;
    };

    // Takes over the lists, then computes the adjacency.
    TriMeshData(std::vector<uint32_t> colors, std::vector<std::pair<float, float>> uvs,
                std::vector<tri_face_group_t> groups, const MemoryHold& hold = {});
    // Welds a triangle soup (three vertices per face) in place into unique
    // vertices with one face group of one solid material.
    TriMeshData(std::vector<Point3i32>& soup, uint32_t packedColor, const MemoryHold& hold = {});

    size_t getDataMemUsage() const;

    std::vector<uint32_t> colors;
    std::vector<std::pair<float, float>> uvs;
    std::vector<tri_face_group_t> groups;

private:
    void convertVertexs(std::vector<Point3i32>& soup, uint32_t packedColor, const MemoryHold& hold);
    void generateAdjacents(const MemoryHold& hold);
    void makeAdjacent(int32_t ga, int32_t fa, int32_t gb, int32_t fb);
};

class TriMesh {
public:
    // Takes over the vertex list (left empty) and shares the data.
    TriMesh(std::vector<Point3i32>& vertices, std::shared_ptr<const TriMeshData> data);

    // c -> trunc(float(c) * s), box scaled the same way (not recomputed).
    void scale(float sx, float sy, float sz);
    double getSurfaceArea() const; // square engine units
    size_t getDataMemUsage() const; // bytes

    Point3i32 box[2];
    std::vector<Point3i32> vertices;
    std::shared_ptr<const TriMeshData> data;
};

// The empty box: minima INT32_MAX, maxima INT32_MIN.
void setEmptyBox(Point3i32 box[2]);

} // namespace Ambrine
