#pragma once

// Records of the inspection and repair that render meshes and mesh models
// hold. The model manager builds them on worker threads; a published
// MeshDefectData is never changed afterwards.

#include <array>
#include <cstdint>
#include <vector>

#include "bramesh/Vector3.h"

namespace graph {

struct HoleDefect
{
    std::uint8_t flag = 0;
    std::int32_t value = 0;
    std::vector<bramesh::Vector3> edgeSegments; // consecutive pairs, mesh coordinates
    std::vector<bramesh::Vector3> anchorPoints;
    std::vector<std::array<bramesh::Vector3, 3>> anchorFaces;
    bramesh::Vector3 center;
};

struct MeshDefectData
{
    // The render mesh's defect revision the record was computed for.
    std::uint64_t revision = 0;
    std::int32_t kind = 0; // 2: a repaired-hole record
    std::vector<std::uint8_t> facetDefects; // one byte per global facet
    std::vector<std::uint32_t> labelOrder;
    std::vector<HoleDefect> holes;
};

struct VdbDiagnoseResult
{
    bool flag0 = true;
    bool flag1 = true;
    bool hasFacetDefects = false; // per-facet defect data of the mesh is available
    std::int32_t reversedFacets = 0;
    std::int32_t badEdges = 0;
    std::int32_t holes = 0;
    std::int32_t overlaps = 0;
    std::int32_t intersections = 0;
    std::int32_t otherCount = 0;
    std::int32_t faces = 0;
    bool inspected = false;
    std::int32_t defectLevel = 0; // 0 clean, 2 reversed facets, holes or self-intersections remain
};

} // namespace graph
