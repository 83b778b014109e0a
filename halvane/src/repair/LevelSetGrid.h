#pragma once

// The float grid of OpenVDB named without its headers: the repair entry
// points hand it out, and only the units that read voxels include OpenVDB.

#include <openvdb/version.h>

#include <cstdint>
#include <memory>

namespace openvdb {
OPENVDB_USE_VERSION_NAMESPACE
namespace OPENVDB_VERSION_NAME {
namespace tree {
template <typename RootNodeType> class Tree;
template <typename ChildType> class RootNode;
template <typename ChildNodeType, std::uint32_t Log2Dim> class InternalNode;
template <typename T, std::uint32_t Log2Dim> class LeafNode;
} // namespace tree
template <typename TreeType> class Grid;
} // namespace OPENVDB_VERSION_NAME
} // namespace openvdb

namespace hlv {

// openvdb::FloatGrid: a 5-4-3 tree of floats.
using FloatGrid = openvdb::Grid<openvdb::tree::Tree<openvdb::tree::RootNode<
    openvdb::tree::InternalNode<openvdb::tree::InternalNode<openvdb::tree::LeafNode<float, 3>, 4>, 5>>>>;
using FloatGridPtr = std::shared_ptr<FloatGrid>;

} // namespace hlv
