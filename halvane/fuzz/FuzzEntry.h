#pragma once

#include <cstddef>
#include <cstdint>

namespace hlvfuzz {

// The readers the fuzz targets drive, one per target.
enum class Format { Stl = 1, Obj = 2, Gltf = 3, Glb = 4, ThreeMf = 5 };

// Reads the bytes as a file of the format, as a scene and as a mesh, and
// traps when a result breaks the data model (an index past its list).
// Returns the scene reader's status.
int readOne(Format format, const std::uint8_t* data, std::size_t size);

} // namespace hlvfuzz
