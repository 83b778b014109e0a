#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace ostrel {

// One voxel group's paint settings from the voxel configuration.
struct GroupConfig {
    int id = 0;
    int infill = 0;
    int surface = 1;
    bool transparent = false;
    std::vector<std::array<int, 3>> offsets; // voxels
};

struct VoxelConfig {
    int pixelX = 0;
    int pixelY = 0;
    int extraBlankPixel = 0;
    std::vector<GroupConfig> groups;
};

// False with a one-line reason when the file is unreadable or malformed.
bool readVoxelConfig(const QString& path, VoxelConfig& config, QString* error);
bool readTaskIndex(const QString& path, QStringList& tasks, QString* error);

// The whole run: 0 success, otherwise a failure with `error` set.
int run(const QString& indexPath, const QString& configPath, const QString& imageListPath,
        const QString& imageFolder, const std::atomic<bool>* abort, QString* error);

} // namespace ostrel
