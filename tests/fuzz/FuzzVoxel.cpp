#include "FuzzTargets.h"

#include "MultiStorageSerializer.h"

#include <cstdint>

namespace tes::fuzz {

namespace {

// The voxel helper's task file: a file the reader takes must give storages
// whose index lists stay inside the arrays they name.
int ostrelTask(const std::uint8_t* data, std::size_t size)
{
    graph::CalcTaskData task;
    if (!graph::readCalcTask(data, size, task, nullptr))
        return 0;
    for (const auto& storage : task.storages) {
        for (const auto& sub : storage.subMeshes) {
            if (sub.triangleCount != sub.indices.size() / 3)
                __builtin_trap();
        }
        for (const auto& texture : storage.textures) {
            if (std::uint64_t(texture.width) * texture.height * texture.channels != texture.pixels.size())
                __builtin_trap();
        }
    }
    return 0;
}

const Target kTargets[] = {
    {"ostrel_task", ostrelTask},
};

} // namespace

std::span<const Target> voxelTargets()
{
    return kTargets;
}

} // namespace tes::fuzz
