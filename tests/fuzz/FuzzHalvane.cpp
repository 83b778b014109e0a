/*
 * Gives each mesh format its own entry point by instantiating one template per format.
 */
#include "FuzzTargets.h"

#include "FuzzEntry.h"

namespace tes::fuzz {

namespace {

// The repair library's readers, each through readScene and readMesh.
template <hlvfuzz::Format F>
int halvaneReader(const std::uint8_t* data, std::size_t size)
{
    hlvfuzz::readOne(F, data, size);
    return 0;
}

// The format is a template argument because an entry point receives only data and size, which
// leaves no room for it at run time.
const Target kTargets[] = {
    {"halvane_stl", halvaneReader<hlvfuzz::Format::Stl>},
    {"halvane_obj", halvaneReader<hlvfuzz::Format::Obj>},
    {"halvane_gltf", halvaneReader<hlvfuzz::Format::Gltf>},
    {"halvane_glb", halvaneReader<hlvfuzz::Format::Glb>},
    {"halvane_3mf", halvaneReader<hlvfuzz::Format::ThreeMf>},
};

} // namespace

std::span<const Target> halvaneTargets()
{
    return kTargets;
}

} // namespace tes::fuzz
