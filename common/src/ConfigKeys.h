#pragma once

#include "common/SlicerConfig.h"
#include "common/Variant.h"

#include <cstddef>
#include <span>

namespace Ambrine {

enum class KeyKind { Float, Int, Bool, FillType, SupportType, ColorManagerType };

struct KeyRange {
    bool has;
    double lo;
    double hi;
};

// Which variant reads and which writes a key.
enum KeyUse : unsigned {
    ReadProgram = 1,
    ReadEngine = 2,
    WriteProgram = 4,
    WriteEngine = 8,
    Everywhere = ReadProgram | ReadEngine | WriteProgram | WriteEngine,
};

// One key of the configuration text, in file order. Arrays are indexed by
// variantIndex().
struct KeyDef {
    const char* section;
    const char* key;
    KeyKind kind;
    void* (*field)(slicer_config_t&);
    double defaults[2];
    KeyRange ranges[2];
    unsigned use;
};

constexpr int variantIndex(Variant variant) { return variant == Variant::Engine ? 1 : 0; }

constexpr bool isReadBy(const KeyDef& def, Variant variant)
{
    return def.use & (variant == Variant::Engine ? ReadEngine : ReadProgram);
}

constexpr bool isWrittenBy(const KeyDef& def, Variant variant)
{
    return def.use & (variant == Variant::Engine ? WriteEngine : WriteProgram);
}

std::span<const KeyDef> configKeys();

} // namespace Ambrine
