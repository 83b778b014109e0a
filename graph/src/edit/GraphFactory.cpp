/*
 * Creates the edit and material managers through one wrapper that prints a message and rethrows if
 * construction fails, so callers still receive the original exception.
 */
#include "graph/GraphFactory.h"

#include <cstdio>

#include "graph/EditManagerImpl.h"
#include "graph/MaterialManagerImpl.h"

namespace graph {

namespace {

template <typename Make>
auto announced(const char* text, Make make)
{
    try {
        return make();
    } catch (...) {
        std::printf("%s", text);
        // Flushed before the rethrow, because an uncaught exception may end the process with the
        // text still buffered.
        std::fflush(stdout);
        throw;
    }
}

} // namespace

EditManager* GraphFactory::createEditManager()
{
    return announced("Exception When New EditManager!", [] { return static_cast<EditManager*>(new EditManagerImpl); });
}

MaterialManager* GraphFactory::createMaterialManager()
{
    return announced("Exception When New MaterialManager!",
                     [] { return static_cast<MaterialManager*>(new MaterialManagerImpl); });
}

} // namespace graph
