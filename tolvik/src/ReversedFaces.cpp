/*
 * Hands one mesh to the repair library for inspection and turns the face numbers it lists into one
 * flag byte per face. The library reports progress through a callback that shares a small context
 * with the calling function, so a stop request is remembered until the run returns. A stop comes
 * back as false, while failures are thrown.
 */
#include "ReversedFaces.h"

#include <new>
#include <stdexcept>
#include <string>

namespace repairappearance {

namespace {

struct Context {
    const std::function<bool(double)>* progress = nullptr;
    bool cancelled = false;
};

int orientationProgress(std::uint32_t, float, const char*, void* user)
{
    auto* context = static_cast<Context*>(user);
    if (context->cancelled)
        return 1;
    // An exception from the caller's function must not unwind through the library's frames, so it
    // becomes a stop request and ends as false.
    try {
        context->cancelled = !(*context->progress)(0.5);
    } catch (...) {
        context->cancelled = true;
    }
    return context->cancelled ? 1 : 0;
}

struct Handle {
    RepairPipelineHandle* handle = repair_pipeline_init();
    ~Handle() { repair_pipeline_deinit(handle); }
};

} // namespace

bool sdkReversedFaces(const repairwire::Mesh& mesh, const std::function<bool(double)>& progress,
                      std::vector<std::uint8_t>& reversed)
{
    if (!progress(0.0))
        return false;
    RepairMeshView view{};
    // The view points into the mesh's own arrays, so the mesh has to stay unchanged while the
    // library works on it.
    view.positions = mesh.positions.data();
    view.vertexCount = mesh.positions.size() / 3;
    view.indices = mesh.indices.data();
    view.triangleCount = mesh.indices.size() / 3;
    RepairPipelineInput input{};
    input.structSize = sizeof(RepairPipelineInput);
    input.abiVersion = 1;
    input.meshes = &view;
    input.meshCount = 1;
    Context context{&progress, false};
    RepairPipelineOptions options{};
    options.structSize = sizeof(RepairPipelineOptions);
    options.action = 1;
    options.timeBudgetMs = 300000;
    options.checkFlags = 0x10;
    options.progress = &orientationProgress;
    options.userData = &context;
    RepairPipelineResult result{};
    result.structSize = sizeof(RepairPipelineResult);

    const Handle handle;
    if (!handle.handle)
        throw std::bad_alloc();
    const int status = repair_pipeline_process(handle.handle, &input, &options, &result);
    // The flag is tested along with the status, so a recorded stop wins over any error status.
    if (status == 4 || status == 5 || context.cancelled)
        return false;
    if (status == 3)
        throw std::bad_alloc();
    if (status != 0)
        throw std::runtime_error(std::string("SDK orientation inspection: ") + result.message);
    if (result.partCount != 1 || !result.reports)
        repairwire::fail();
    const hlv::MeshQuery query(hlv::MeshQuery::load(handle.handle, 0));
    const std::vector<std::uint32_t> faces = query.reversedFaces;
    repairwire::require(faces.size() <= 0xFFFFFFFFull);
    const std::size_t F = mesh.indices.size() / 3;
    reversed.assign(F, 0);
    for (std::uint32_t f : faces) {
        repairwire::require(f < F);
        reversed[f] = 1;
    }
    return progress(1.0);
}

} // namespace repairappearance
