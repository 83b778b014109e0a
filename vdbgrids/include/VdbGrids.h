#pragma once

// OpenVDB's grids, for the units that use them: include this in place of
// <openvdb/openvdb.h>.
//
// libopenvdb carries the grid and tree classes of the common value types,
// and these declarations let a unit call those copies instead of compiling
// every member again: a tree's virtual members (its file reading and
// writing above all) were half the compile time of our voxel units. Only
// the members libopenvdb's own build needed are there; VdbGrids.cpp adds
// the few others our units call. The same headers made both, so the code is
// the same. Which members a unit calls out of line depends on the compiler
// and its optimisation, so the build turns this on (TES_VDB_LIBRARY_GRIDS)
// only for the builds whose links are known to find them all.

#include <openvdb/openvdb.h>

#ifdef TES_VDB_LIBRARY_GRIDS

namespace openvdb {
OPENVDB_USE_VERSION_NAMESPACE
namespace OPENVDB_VERSION_NAME {

#define TES_VDB_TREE(ValueT) extern template class tree::Tree<tree::Tree4<ValueT, 5, 4, 3>::Type::RootNodeType>;
#define TES_VDB_GRID(ValueT) \
    TES_VDB_TREE(ValueT)     \
    extern template class Grid<tree::Tree4<ValueT, 5, 4, 3>::Type>;
TES_VDB_GRID(float)
TES_VDB_GRID(double)
TES_VDB_GRID(bool)
TES_VDB_GRID(ValueMask)
TES_VDB_GRID(int32_t)
TES_VDB_GRID(int64_t)
TES_VDB_GRID(Vec3f)
TES_VDB_GRID(Vec3d)
TES_VDB_GRID(Vec3i)
// Trees the mesh conversions build inside.
TES_VDB_TREE(int16_t)
TES_VDB_TREE(uint32_t)
TES_VDB_TREE(char)
TES_VDB_TREE(unsigned char)
#undef TES_VDB_GRID
#undef TES_VDB_TREE

} // namespace OPENVDB_VERSION_NAME
} // namespace openvdb

#endif
