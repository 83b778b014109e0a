#include "VdbGrids.h"

#ifdef TES_VDB_LIBRARY_GRIDS
// Members our units call that libopenvdb's build never needed for these trees.
namespace openvdb {
OPENVDB_USE_VERSION_NAMESPACE
namespace OPENVDB_VERSION_NAME {
template void tree::Tree<tree::Tree4<uint32_t, 5, 4, 3>::Type::RootNodeType>::releaseAllAccessors();
template void tree::Tree<tree::Tree4<unsigned char, 5, 4, 3>::Type::RootNodeType>::releaseAllAccessors();
template Name Grid<FloatTree>::gridType();
template Name Grid<Vec3STree>::gridType();
} // namespace OPENVDB_VERSION_NAME
} // namespace openvdb
#endif
