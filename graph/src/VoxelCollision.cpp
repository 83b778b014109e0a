/*
 * Holds one process-wide VoxelCollision pointer, null until setVoxelCollision installs an object,
 * which voxelCollision then hands out with shared ownership.
 */
#include "graph/VoxelCollision.h"

#include <utility>

namespace graph {

namespace {
std::shared_ptr<VoxelCollision>& installed()
{
    static std::shared_ptr<VoxelCollision> s_collision;
    return s_collision;
}
} // namespace

void setVoxelCollision(std::shared_ptr<VoxelCollision> collision)
{
    installed() = std::move(collision);
}

std::shared_ptr<VoxelCollision> voxelCollision()
{
    return installed();
}

} // namespace graph
