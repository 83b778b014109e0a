#pragma once

// The outside voxel helper's task file ("MSLF", version 1): one voxel group's
// grid parameters, transform, output paths and mesh storages, little-endian
// and unpadded. The writer maps the file at its final size and copies every
// array straight into it; the reader checks every count and offset against
// the file size before use.

#include "bramesh/Matrix4.h"
#include "slice/VelmoraAdapterStorage.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace graph {

struct CalcTaskData {
    std::uint32_t groupIndex = 0;
    std::vector<VelmoraAdapterStorage> storages;
    QString sdfPath;
    QString colorPath;
    float voxelSizeX = 0.0f;
    float voxelSizeY = 0.0f;
    float layerHeight = 0.0f;
    float colorThickness = 0.0f;
    float ditherCoefficient = 0.0f;
    std::uint32_t ditherSeed = 1;
    bramesh::Matrix4 transform;
};

class MultiStorageSerializer {
public:
    static constexpr std::uint64_t kHeaderSize = 148;
    static constexpr std::uint64_t kLayoutRecordSize = 312;
    static constexpr std::uint64_t kSubMeshRecordSize = 68;
    static constexpr std::uint64_t kMaterialRecordSize = 20;
    static constexpr std::uint64_t kTextureRecordSize = 32;

    struct StorageLayout {
        std::uint64_t blockOffset = 0, blockSize = 0, reserved0 = 0, reserved1 = 0;
        std::uint64_t positionsOffset = 0, positionsCount = 0, positionsBytes = 0;
        std::uint64_t normalsOffset = 0, normalsCount = 0, normalsBytes = 0;
        std::uint64_t colorsOffset = 0, colorsCount = 0, colorsBytes = 0;
        std::uint64_t uvsOffset = 0, uvsCount = 0, uvsBytes = 0;
        std::uint64_t subMeshesCount = 0, subMeshesTableOffset = 0, subMeshesTableBytes = 0;
        std::uint64_t vertexIndexAreaOffset = 0, vertexIndexCount = 0, vertexIndexBytes = 0;
        std::uint64_t normalIndexAreaOffset = 0, normalIndexCount = 0, normalIndexBytes = 0;
        std::uint64_t uvIndexAreaOffset = 0, uvIndexCount = 0, uvIndexBytes = 0;
        std::uint64_t colorIndexAreaOffset = 0, colorIndexCount = 0, colorIndexBytes = 0;
        std::uint64_t materialsCount = 0, materialsTableOffset = 0, materialsTableBytes = 0;
        std::uint64_t texturesCount = 0, texturesTableOffset = 0, texturesTableBytes = 0;
        std::uint64_t textureDataOffset = 0, textureDataBytes = 0;
    };
    static_assert(sizeof(StorageLayout) == kLayoutRecordSize);

    struct LayoutInfo {
        std::uint64_t totalSize = 0;
        std::uint64_t headerSize = kHeaderSize;
        std::uint64_t stringBytes = 0;
        std::uint64_t tableOffset = 0;
        std::uint64_t tableBytes = 0;
        std::uint64_t storageCount = 0;
        std::vector<StorageLayout> storageLayouts;
    };

    static bool serializeToFile(const CalcTaskData& task, const QString& path);
    static LayoutInfo calculateLayout(const CalcTaskData& task);
    static StorageLayout calculateStorageLayout(const VelmoraAdapterStorage& storage, std::uint64_t blockOffset);
    static bool writeDataToMemory(std::uint8_t* base, const LayoutInfo& layout, const CalcTaskData& task);
    static void writeStorageData(std::uint8_t* base, const StorageLayout& layout,
                                 const VelmoraAdapterStorage& storage);
};

// Reads a task file back. False with a one-line reason when any count,
// offset or string runs outside the data or the file is not MSLF version 1.
bool readCalcTask(const std::uint8_t* data, std::size_t size, CalcTaskData& task, QString* error);
bool readCalcTaskFile(const QString& path, CalcTaskData& task, QString* error);

} // namespace graph
