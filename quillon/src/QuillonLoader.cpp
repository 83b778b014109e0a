// The entry points every program links. OpenCASCADE sits behind them in
// libquillon_occt.so, beside this library, loaded on the first call: its
// twenty libraries took nine tenths of the start of every program that links
// the model readers (90 of 100 ms, each test included), though few runs read
// a STEP file.
#include "quillon/Quillon.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace {

using LoadStep = qln_step_component* (*)(const char*, const char*, qln_stage_callback, void*, float, float);
using FreeStep = void (*)(qln_step_component*);
using LastError = const char* (*)();

struct Implementation
{
    LoadStep load = nullptr;
    FreeStep free = nullptr;
    LastError lastError = nullptr;
    // Why the module could not be used, when it could not.
    std::string missing;
};

// A function of this library only, to find its own file by.
void anchor() {}

Implementation loadImplementation()
{
    Dl_info self{};
    Implementation found;
    if (!dladdr(reinterpret_cast<void*>(&anchor), &self) || !self.dli_fname) {
        found.missing = "the STEP reader cannot find its own folder";
        std::fprintf(stderr, "quillon: %s\n", found.missing.c_str());
        return found;
    }
    std::string path = self.dli_fname;
    const std::string::size_type slash = path.rfind('/');
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "libquillon_occt.so";
    // Local: OpenCASCADE's names stay out of the program's own lookups.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        found.missing = std::string("the STEP reader cannot be loaded: ") + (error ? error : path.c_str());
        std::fprintf(stderr, "quillon: %s\n", found.missing.c_str());
        return found;
    }
    found.load = reinterpret_cast<LoadStep>(dlsym(handle, "qlnLoadStep"));
    found.free = reinterpret_cast<FreeStep>(dlsym(handle, "qlnFreeStep"));
    found.lastError = reinterpret_cast<LastError>(dlsym(handle, "qlnLastError"));
    if (!found.load || !found.free || !found.lastError) {
        found.load = nullptr;
        found.missing = "the STEP reader " + path + " lacks its entry points";
        std::fprintf(stderr, "quillon: %s\n", found.missing.c_str());
    }
    return found;
}

const Implementation& implementation()
{
    static const Implementation loaded = loadImplementation();
    return loaded;
}

} // namespace

extern "C" QLN_API qln_step_component* qlnLoadStep(const char* utf8Path, const char* codePage,
                                                   qln_stage_callback callback, void* user, float linearDeflection,
                                                   float angularDeflection)
{
    const Implementation& impl = implementation();
    return impl.load ? impl.load(utf8Path, codePage, callback, user, linearDeflection, angularDeflection) : nullptr;
}

extern "C" QLN_API const char* qlnLastError(void)
{
    const Implementation& impl = implementation();
    return impl.load ? impl.lastError() : impl.missing.c_str();
}

extern "C" QLN_API void qlnFreeStep(qln_step_component* root)
{
    // A tree exists only if the implementation loaded.
    if (root) {
        implementation().free(root);
    }
}
