#pragma once

// The colour grid of a coloured model: voxels of a surface layer of the
// signed distance grid, each with the colour of the nearest source point.

#include "LevelSetGrid.h"
#include "SceneData.h"

namespace hlv {

// openvdb::Vec3SGrid named without OpenVDB's grid headers.
using ColorGrid = openvdb::Grid<openvdb::tree::Tree<openvdb::tree::RootNode<
    openvdb::tree::InternalNode<openvdb::tree::InternalNode<openvdb::tree::LeafNode<Vec3f, 3>, 4>, 5>>>>;
using ColorGridPtr = std::shared_ptr<ColorGrid>;

struct ColorLayerOptions {
    float thickness = 0.0f;         // world units
    bool expandFromSurface = false; // grow inwards from the surface instead of the band
    bool autoThickness = false;     // three of the largest voxel edge, band mode
};

// Never null. Without a source (or without colour in it) every chosen
// voxel carries the marker colour. The result shares the distance grid's
// transform.
ColorGridPtr buildColorGridFromScene(const FloatGridPtr& distance, const SceneData* source,
    const ColorLayerOptions& options);

} // namespace hlv
