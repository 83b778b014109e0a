#include "graph/AssemblyGeometryCache.h"

#include <mutex>

namespace graph {

namespace {

struct PreviewLifetime
{
    std::mutex mutex;
    bool stopped = false;
};

// Never destroyed, so that it outlives every other static object.
PreviewLifetime& previewLifetime()
{
    static PreviewLifetime* lifetime = new PreviewLifetime();
    return *lifetime;
}

} // namespace

void stopAssemblyPreviewTasks()
{
    std::lock_guard<std::mutex> lock(previewLifetime().mutex);
    previewLifetime().stopped = true;
}

} // namespace graph
