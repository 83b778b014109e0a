#pragma once

// In-memory coloured models handed over through the C interface, turned
// into one library scene, and the model matrices that place them.

#include "SceneData.h"

#include "halvane/halvane.h"

#include <cstdint>

namespace hlv {

// 0, or 8 with the reason in the library log (out is then unusable). Null
// parts or a zero count return 8 at once, without a message.
int buildSceneFromInputs(const HalvaneSceneInput* parts, std::uint32_t count, SceneData& out);

// Row-major 16 floats (null: identity) as the library's column-major matrix.
Mat4f makeModelTransform(const float* m);
bool isIdentityTransform(const Mat4f& matrix);
void applyModelTransform(MeshData& mesh, const Mat4f& matrix);
void applyModelTransform(SceneData& scene, const Mat4f& matrix);

} // namespace hlv
