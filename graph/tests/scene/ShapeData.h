#pragma once

// The prusa-slicer shapes of the test data (tests/data/stl/prusa-shapes,
// licence beside them) read into render meshes.

#include <filesystem>
#include <memory>

#include <graph_model/MeshData.h>
#include <graph_model/RenderMeshConvert.h>
#include <graph_model/StlFormat.h>
#include "graph/RenderMesh.h"

namespace graph::test {

inline std::shared_ptr<RenderMesh> loadShapeMesh(const char* name)
{
    const auto path = std::filesystem::path(TES_TEST_DATA_DIR) / "stl" / "prusa-shapes" / name;
    model::MeshData data;
    if (model::StlFormat::load(path.string(), data, nullptr, nullptr) != 0)
        return nullptr;
    auto mesh = std::make_shared<RenderMesh>(name);
    model::MaterialCache materials;
    model::toRenderMesh(data, *mesh, materials);
    return mesh;
}

} // namespace graph::test
