#pragma once
// An outside judge of a repaired model: its mesh written as an STL file at
// the model's placement and read back, exactly equal positions joined, as
// any other program would see it.

#include <cstddef>

#include <QString>

#include "BrokenMesh.h"
#include "graph/MeshModel.h"
#include "graph/RenderMesh.h"

namespace graph::test {

struct StlFacts
{
    std::size_t triangles = 0;
    std::size_t degenerate = 0; // a repeated corner, or corners on one line
    std::size_t badEdges = 0;   // directed edges not met once by their reverse
    std::size_t shells = 0;
    std::size_t crossingPairs = 0;
    double volume = 0;
};

StlFacts stlFacts(const brokenmesh::Mesh& mesh);

// The render mesh through a binary STL file at `path` and back.
brokenmesh::Mesh stlRoundTrip(const RenderMesh& mesh, const QString& path);

// The model's mesh moved to its placement, through a binary STL file and
// back.
brokenmesh::Mesh placedStlRoundTrip(const MeshModel& model, const QString& path);

} // namespace graph::test
