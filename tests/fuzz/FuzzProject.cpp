/*
 * Opens fuzz bytes as project files through two readers and checks the meshes they produce. Both
 * entry points share meshBroken, which tests each index list against the array it points into, and
 * trap when it finds a bad one.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <graph_model/PrmParser.h>
#include <graph_model/ProjectManagerImpl.h>

#include <graph/MeshModel.h>
#include <graph/RenderMesh.h>
#include <graph/RenderSubMesh.h>

#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace tes::fuzz {

namespace {

// The size itself is already outside: with 8 elements, 7 is the last valid index. An empty list
// passes.
bool indicesInside(const std::vector<std::uint32_t>& indices, std::size_t size)
{
    return std::all_of(indices.begin(), indices.end(), [size](std::uint32_t i) { return i < size; });
}

// A read mesh model whose sub-meshes index outside their arrays.
bool meshBroken(const std::shared_ptr<graph::Model>& model)
{
    const auto* meshModel = dynamic_cast<const graph::MeshModel*>(model.get());
    // A null pointer or another kind of model has no mesh to check and counts as intact.
    if (!meshModel)
        return false;
    const graph::RenderMesh& mesh = *meshModel->getModelMesh();
    for (const auto& sub : mesh.subMeshes())
        if (sub->facets().size() % 3 != 0 || !indicesInside(sub->facets(), mesh.vertices().size()) ||
            !indicesInside(sub->normalIndices(), mesh.normals().size()) ||
            !indicesInside(sub->colorIndices(), mesh.colors().size()) ||
            !indicesInside(sub->coordsIndices(), mesh.coords().size()) ||
            !indicesInside(sub->edges(), mesh.vertices().size()))
            return true;
    return false;
}

int projectZqp(const std::uint8_t* data, std::size_t size)
{
    std::shared_ptr<graph::Project> project;
    graph::ProjectManagerImpl manager;
    const int code = manager.openProject(project, QString::fromStdString(asFile(data, size, "project.zqp")),
                                         nullptr, nullptr);
    // The project is used only after success; a refused file is a normal outcome.
    if (code != 0)
        return 0;
    // An opened project must have at least one tray, even if it holds no models.
    if (project->trays.empty())
        __builtin_trap();
    for (const auto& model : project->models)
        if (meshBroken(model))
            __builtin_trap();
    return 0;
}

// The load result is not looked at, so models left behind by a failed read are checked as well.
int projectZqm(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::shared_ptr<graph::Model>> models;
    graph::PrmParser(nullptr, nullptr).load(asFile(data, size, "project.zqm"), models);
    for (const auto& model : models)
        if (meshBroken(model))
            __builtin_trap();
    return 0;
}

const Target kTargets[] = {
    {"project_zqp", projectZqp},
    {"project_zqm", projectZqm},
};

} // namespace

std::span<const Target> projectTargets()
{
    return kTargets;
}

} // namespace tes::fuzz
