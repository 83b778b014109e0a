#pragma once
// Quillon: STEP import as a plain C library. Reads a STEP file, tessellates
// its solids and hands back a tree of components, solids and faces. The
// records are laid out for x86-64 (little-endian, 8-byte pointers); callers
// read only the documented fields, the rest belongs to the library.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(QUILLON_BUILD)
#define QLN_API __attribute__((visibility("default")))
#else
#define QLN_API
#endif

typedef struct qln_coord3f
{
    float x;
    float y;
    float z;
} qln_coord3f;

// One tessellated face. Corner indices index this face's own vertex array.
typedef struct qln_step_surface
{
    int32_t triangleCount;
    int32_t vertexCount;
    int32_t hasColor;
    float rgba[4];
    int32_t reserved;
    int32_t* indices;
    qln_coord3f* vertices;
} qln_step_surface;

typedef struct qln_step_solid
{
    char* name; // never null
    int32_t surfaceCount;
    int32_t reserved;
    qln_step_surface* surfaces;
} qln_step_solid;

typedef struct qln_step_component
{
    char* name; // never null
    int32_t solidCount;
    int32_t childCount;
    qln_step_solid* solids;
    struct qln_step_component* children;
} qln_step_component;

typedef enum qln_step_load_stage
{
    QLN_STAGE_READ = 0,     // parsing the STEP text
    QLN_STAGE_TRANSFER = 1, // building shapes, names and colours
    QLN_STAGE_MESH = 2      // tessellating; the fraction runs from 0 to 1
} qln_step_load_stage;

typedef void (*qln_stage_callback)(qln_step_load_stage stage, float fraction, void* user);

// Loads the STEP file at utf8Path. codePage names the encoding of text in
// the file ("UTF8" or "SystemLocale"). linearDeflection is relative to each
// solid's size, angularDeflection in radians. The callback (may be null) is
// only called before this function returns. Returns null on any failure;
// a non-null tree must be released with qlnFreeStep.
QLN_API qln_step_component* qlnLoadStep(const char* utf8Path, const char* codePage, qln_stage_callback callback,
                                        void* user, float linearDeflection, float angularDeflection);

// Frees a tree returned by qlnLoadStep; null is ignored.
QLN_API void qlnFreeStep(qln_step_component* root);

// Why this thread's last qlnLoadStep returned null, as one line of plain
// text without a closing full stop (the reader's parse error, a file that
// cannot be opened); empty after a load that returned a tree. The text
// stays valid until this thread's next qlnLoadStep.
QLN_API const char* qlnLastError(void);

#ifdef __cplusplus
}
#endif
