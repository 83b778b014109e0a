// The C boundary: copies the C++ tree into malloc'ed records and frees them.

#include "quillon/Quillon.h"

#include "StepTree.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// Callers read these records at fixed offsets, so a moved field must fail the build. In a surface,
// three 4-byte integers take 12 bytes, the colour ends at 28, the reserved integer at 32, and two
// 8-byte pointers bring it to 48.
static_assert(sizeof(qln_coord3f) == 12);
static_assert(sizeof(qln_step_surface) == 48 && offsetof(qln_step_surface, hasColor) == 8
              && offsetof(qln_step_surface, rgba) == 12 && offsetof(qln_step_surface, indices) == 32
              && offsetof(qln_step_surface, vertices) == 40);
static_assert(sizeof(qln_step_solid) == 24 && offsetof(qln_step_solid, surfaceCount) == 8
              && offsetof(qln_step_solid, surfaces) == 16);
static_assert(sizeof(qln_step_component) == 32 && offsetof(qln_step_component, solidCount) == 8
              && offsetof(qln_step_component, childCount) == 12 && offsetof(qln_step_component, solids) == 16
              && offsetof(qln_step_component, children) == 24);

namespace {

// Memory comes zeroed, so every count starts at 0 and every pointer at null; that lets a
// half-filled tree be released. An empty array is a null pointer, and a failed allocation throws.
// Blocks must go back through std::free.
template <typename T>
T* allocArray(std::size_t n)
{
    if (n == 0) {
        return nullptr;
    }
    void* p = std::calloc(n, sizeof(T));
    if (!p) {
        throw std::bad_alloc();
    }
    return static_cast<T*>(p);
}

// The extra byte for the terminator means the size is never 0, so the result is never null, as the
// header promises for names.
char* copyText(const std::string& s)
{
    char* p = allocArray<char>(s.size() + 1);
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// Frees what the record owns but not the record itself, which lies inside its component's array.
// The pointer is tested along with the count, so a record without surfaces passes through.
void freeSolid(qln_step_solid& solid)
{
    for (int32_t i = 0; i < solid.surfaceCount && solid.surfaces; ++i) {
        std::free(solid.surfaces[i].indices);
        std::free(solid.surfaces[i].vertices);
    }
    std::free(solid.surfaces);
    std::free(solid.name);
}

// Goes depth first, since the arrays of children and solids can be freed only after the contents
// of their records. The component's own memory belongs to its parent's array, or to qlnFreeStep
// for the root.
void freeComponent(qln_step_component& c)
{
    for (int32_t i = 0; i < c.childCount && c.children; ++i) {
        freeComponent(c.children[i]);
    }
    for (int32_t i = 0; i < c.solidCount && c.solids; ++i) {
        freeSolid(c.solids[i]);
    }
    std::free(c.children);
    std::free(c.solids);
    std::free(c.name);
}

void fillSurface(const quillon::Face& f, qln_step_surface& out)
{
    // This count is set before its array exists, which does no harm on a throw: freeing a surface
    // looks only at its pointers.
    out.vertexCount = static_cast<int32_t>(f.xyz.size() / 3);
    out.vertices = allocArray<qln_coord3f>(f.xyz.size() / 3);
    // A coordinate record is exactly three packed floats, as asserted above, so the flat list is
    // copied whole: 9 floats become 3 vertices in 36 bytes.
    std::memcpy(out.vertices, f.xyz.data(), (f.xyz.size() / 3) * sizeof(qln_coord3f));
    out.indices = allocArray<int32_t>(f.corners.size());
    for (std::size_t i = 0; i < f.corners.size(); ++i) {
        out.indices[i] = f.corners[i];
    }
    out.triangleCount = static_cast<int32_t>(f.corners.size() / 3);
    out.hasColor = f.hasColor ? 1 : 0;
    for (int k = 0; k < 4; ++k) {
        out.rgba[k] = f.rgba[k];
    }
}

// Fills `out` from `in`; counts are set only once their arrays exist, so a
// throw midway leaves a record that freeComponent can release.
void fillComponent(const quillon::Component& in, qln_step_component& out)
{
    out.name = copyText(in.name);
    out.solids = allocArray<qln_step_solid>(in.solids.size());
    out.solidCount = static_cast<int32_t>(in.solids.size());
    // Solids not yet reached are still all zero, so if a copy throws here, freeing them does
    // nothing.
    for (std::size_t i = 0; i < in.solids.size(); ++i) {
        qln_step_solid& s = out.solids[i];
        s.name = copyText(in.solids[i].name);
        s.surfaces = allocArray<qln_step_surface>(in.solids[i].faces.size());
        s.surfaceCount = static_cast<int32_t>(in.solids[i].faces.size());
        for (std::size_t k = 0; k < in.solids[i].faces.size(); ++k) {
            fillSurface(in.solids[i].faces[k], s.surfaces[k]);
        }
    }
    out.children = allocArray<qln_step_component>(in.children.size());
    out.childCount = static_cast<int32_t>(in.children.size());
    for (std::size_t i = 0; i < in.children.size(); ++i) {
        fillComponent(in.children[i], out.children[i]);
    }
}

// Carries the caller's callback and its user pointer through the reader's single user argument. It
// lives on the stack of qlnLoadStep and is valid only during that call.
struct StageRelay
{
    qln_stage_callback callback;
    void* user;
};

// Has the plain signature the reader expects and turns its stage number into the public enum. The
// reader's 0, 1 and 2 must therefore keep matching the enum's values.
void relayStage(int stage, float fraction, void* user)
{
    auto* relay = static_cast<StageRelay*>(user);
    if (relay->callback) {
        relay->callback(static_cast<qln_step_load_stage>(stage), fraction, relay->user);
    }
}

// Why this thread's last load returned null.
thread_local std::string t_lastError;

} // namespace

extern "C" QLN_API qln_step_component* qlnLoadStep(const char* utf8Path, const char* codePage,
                                                   qln_stage_callback callback, void* user, float linearDeflection,
                                                   float angularDeflection)
{
    // Clearing first leaves the text empty after a successful load, and it also ends the life of
    // the text a former qlnLastError handed out.
    t_lastError.clear();
    if (!utf8Path) {
        t_lastError = "no file was named";
        return nullptr;
    }
    qln_step_component* root = nullptr;
    try {
        quillon::Component tree;
        StageRelay relay{callback, user};
        // The reader writes its reason straight into this thread's error text, so nothing needs
        // copying on failure.
        if (!quillon::readStepTree(utf8Path, codePage ? codePage : "UTF8", linearDeflection, angularDeflection,
                                   &relayStage, &relay, tree, t_lastError)) {
            return nullptr;
        }
        root = allocArray<qln_step_component>(1);
        fillComponent(tree, *root);
        return root;
    } catch (...) {
        // The root is still null if the throw came before it was allocated, and freeing null does
        // nothing; otherwise this releases whatever part of the tree was filled.
        qlnFreeStep(root);
        t_lastError = "out of memory";
        return nullptr;
    }
}

extern "C" QLN_API const char* qlnLastError(void)
{
    return t_lastError.c_str();
}

extern "C" QLN_API void qlnFreeStep(qln_step_component* root)
{
    if (!root) {
        return;
    }
    // The contents go first, then the root record, which was allocated as an array of one.
    freeComponent(*root);
    std::free(root);
}
