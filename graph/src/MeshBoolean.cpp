/*
 * Forwards mesh subtraction to one process-wide engine that init installs and uninit drops; with
 * no engine, or with a missing or empty mesh, the result is null.
 */
#include "graph/MeshBoolean.h"

#include <atomic>
#include <mutex>

#include "graph/RenderMesh.h"

namespace graph {

namespace {

// Reached from the assembly preview worker as well as the GUI thread.
std::mutex s_engineMutex;
std::shared_ptr<MeshBooleanEngine> s_engine;
std::atomic<void (*)()> s_shutdownHook{nullptr};

} // namespace

std::shared_ptr<RenderMesh> MeshBoolean::subtractForSlice(
    const std::shared_ptr<RenderMesh>& target, const std::pair<std::shared_ptr<RenderMesh>, bramesh::Matrix4>& tool)
{
    std::shared_ptr<MeshBooleanEngine> engine;
    {
        std::lock_guard<std::mutex> lock(s_engineMutex);
        // The local copy keeps the engine alive for the call below, so the subtraction runs
        // without holding the lock and a concurrent uninit cannot destroy the engine under it.
        engine = s_engine;
    }
    if (!engine || !target || !tool.first || target->vertices().empty() || tool.first->vertices().empty())
        return nullptr;
    return engine->subtractForSlice(target, tool);
}

void MeshBoolean::init(std::shared_ptr<MeshBooleanEngine> engine)
{
    std::lock_guard<std::mutex> lock(s_engineMutex);
    s_engine = std::move(engine);
}

void MeshBoolean::uninit()
{
    if (auto hook = s_shutdownHook.load())
        hook();
    std::lock_guard<std::mutex> lock(s_engineMutex);
    s_engine.reset();
}

void MeshBoolean::setShutdownHook(void (*hook)())
{
    s_shutdownHook = hook;
}

} // namespace graph
