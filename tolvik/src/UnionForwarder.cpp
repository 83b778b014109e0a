// The worker program's component union: through the union module
// (UnionModule.h), loaded on the first union of the run. The worker's tests
// link the union itself (WorkerPasses.cpp) instead.
#include "UnionModule.h"
#include "WorkerPasses.h"

#include "halvane/halvane.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>

namespace tolvik {

namespace {

std::once_flag g_loadOnce;
const unionmodule::Module* g_module = nullptr;
std::string g_loadError;

// Beside the repair library the program was started with.
std::string modulePath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&halvane_init), &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return unionmodule::kFileName;
    return (std::filesystem::path(info.dli_fname).parent_path() / unionmodule::kFileName).string();
}

void load()
{
    const std::string path = modulePath();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        g_loadError = why ? why : path;
        return;
    }
    const auto entry = reinterpret_cast<unionmodule::Entry>(dlsym(handle, unionmodule::kEntryName));
    const unionmodule::Module* module = entry ? entry() : nullptr;
    if (!module || module->abi != unionmodule::kAbi || module->meshSize != sizeof(repairwire::Mesh)) {
        g_loadError = std::string(unionmodule::kFileName) + (entry ? " is of another build" : " lacks its entry");
        return;
    }
    g_module = module;
}

} // namespace

// Without the module the run fails as any other fault of the run does.
int componentUnion(const repairwire::Mesh& source, repairwire::Mesh& output, double voxelSize,
                   std::uint32_t remainingMs, const std::function<bool(double)>& progress,
                   repairappearance::componentunion::Stats& stats)
{
    std::call_once(g_loadOnce, load);
    if (!g_module)
        throw std::runtime_error("Component union module unavailable: " + g_loadError);
    return g_module->componentUnion(source, output, voxelSize, remainingMs, progress, stats);
}

} // namespace tolvik
