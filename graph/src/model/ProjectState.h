#pragma once
// Internal: what the project reader and writer carry between sections.

#include <graph_model/ProjectManagerImpl.h>

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace graph {

struct ProjectManagerImpl::ReadState
{
    ProjectHeader header{};
    std::uint32_t version = 0;
    std::vector<std::shared_ptr<Tray>> trays;
    std::vector<std::shared_ptr<ModelGroup>> groups;
    std::vector<std::shared_ptr<QImage>> images;
    // Each picture's print effect, worked out beside the rest of the read,
    // and the materials waiting for it (material, picture number).
    std::vector<std::future<std::shared_ptr<QImage>>> printEffects;
    std::vector<std::pair<std::shared_ptr<Material>, std::size_t>> awaitingEffect;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<RenderMesh>> meshes;
    std::vector<std::shared_ptr<bramesh::slc_data_t>> slcs;
    // Per model data entry in file order: its type (0 mesh, 1 contour) and
    // its number among the entries of that type.
    std::vector<std::pair<std::uint32_t, std::size_t>> entries;
    std::vector<std::shared_ptr<Model>> models;
    // Where the model data section ends: the trailer blocks fill the rest.
    std::uint64_t dataEnd = 0;
};

// Tables numbered by first appearance; objects are keyed by identity.
struct ProjectManagerImpl::SaveState
{
    struct DataEntry
    {
        std::shared_ptr<RenderMesh> mesh;               // a mesh entry, or
        std::shared_ptr<bramesh::slc_data_t> contours; // a contour entry
    };

    std::vector<std::shared_ptr<Model>> models;
    std::vector<std::shared_ptr<Tray>> trays;
    int currentTray = 0;
    QByteArray thumbnail;
    std::vector<DataEntry> data;
    std::map<const void*, std::uint32_t> dataIndex;
    std::vector<std::shared_ptr<ModelGroup>> groups;
    std::map<const ModelGroup*, std::int32_t> groupIndex;
    std::vector<std::shared_ptr<Material>> materials;
    std::map<const Material*, std::int32_t> materialIndex;
    std::vector<QByteArray> images;
    std::map<const QImage*, std::int32_t> imageIndex;
};

} // namespace graph
