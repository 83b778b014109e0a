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
    float radius = 0.0f;
};

struct MeshDefectData
{
    // The render mesh's geometry version the record was computed for.
    std::uint64_t geometryVersion = 0;
    std::uint32_t kindMask = 0; // 1 reversed faces, 2 holes, 4 intersections; 2 alone: a repaired-hole record
    std::vector<std::uint8_t> faceFlags; // one byte per global facet
    std::vector<std::uint32_t> holeOrder;
    std::vector<HoleDefect> holes;
    // What a worker inspection found besides the locations.
    std::uint64_t reversedCount = 0;
    bool valid = false;
    bool shellsAnalyzed = false; // the shell statistics below were computed
    std::uint64_t degenerateFaces = 0;
    std::uint64_t boundaryEdges = 0;
    std::uint64_t nonManifoldEdges = 0;
    std::uint64_t inconsistentEdges = 0;
    std::uint32_t openShells = 0;
    std::uint32_t inconsistentShells = 0;
    std::uint32_t unreliableShells = 0;
    std::uint64_t holesOtherKind = 0;
    std::uint64_t holesKindZero = 0;
};

struct VdbDiagnoseResult
{
    bool locationsComplete = true;
    bool orientationComplete = true;
    bool hasLocations = false; // defect locations from a worker inspection exist
    std::int32_t reversedFaces = 0;
    std::int32_t badEdges = 0;
    std::int32_t holes = 0;
    std::int32_t overlaps = 0;
    std::int32_t intersections = 0;
    std::int32_t shells = 0;
    std::int32_t faces = 0;
    bool checked = false; // the counters are valid
    std::int32_t status = 0; // 0 clean, 2 reversed faces, holes or self-intersections remain
};

} // namespace graph
