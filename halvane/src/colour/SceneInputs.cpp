/*
 * Turns raw caller arrays into a SceneData and applies model transforms to meshes and scenes.
 * buildSceneFromInputs handles the parts one by one: buildPart validates a part and expands it
 * into one mesh and one node, and mergePart raises its indices and moves it into the result. Bad
 * input inside a part is signalled by throwing PartFailure, which is caught per part and becomes
 * return code 8. Triangles share no vertices after expansion, so a part has three vertices for
 * each triangle.
 */
#include "SceneInputs.h"

#include "LogSinks.h"

#include <cmath>
#include <limits>
#include <string>

namespace hlv {
namespace {

using api::logDirect;

// One past the largest 32-bit vertex index; kIntLimit is likewise one past the largest signed
// 32-bit index.
constexpr std::uint64_t kIndexLimit = std::uint64_t(1) << 32;
constexpr std::int64_t kIntLimit = std::int64_t(1) << 31;

// NaN fails both comparisons and would pass through unchanged, so it is caught first. Infinities
// become 0 as well, even positive ones.
float clampChannel(float c)
{
    if (!std::isfinite(c)) {
        return 0.0f;
    }
    return c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
}

Vec4f clampColor(const float* c)
{
    return Vec4f{clampChannel(c[0]), clampChannel(c[1]), clampChannel(c[2]), clampChannel(c[3])};
}

// A failed part: its own message (when it has one) was written already.
struct PartFailure {};

// The message is written before the throw, because PartFailure carries no text.
[[noreturn]] void fail(const char* message)
{
    logDirect(message);
    throw PartFailure{};
}

// Checks pointers and counts only; index values are checked where they are used. An optional array
// may be null as long as its count is 0.
void checkSceneInput(const HalvaneSceneInput& in)
{
    if (!in.positions || in.vertexCount == 0 || in.vertexCount >= kIndexLimit || !in.subMeshes ||
        in.subMeshCount == 0) {
        fail("[ERROR] InvalidParameter: scene input requires vertices and submeshes");
    }
    if ((in.normalCount && !in.normals) || (in.colorCount && !in.colors) || (in.uvCount && !in.uvs) ||
        (in.materialCount && !in.materials) || (in.textureCount && !in.textures)) {
        fail("[ERROR] InvalidParameter: scene input count is non-zero but data pointer is null");
    }
}

// Copies the pixels, so the caller's buffers aren't needed afterwards. Input order is kept, which
// lets the materials' texture indices be used as they are.
void addTextures(const HalvaneSceneInput& in, SceneData& part)
{
    for (std::uint32_t j = 0; j < in.textureCount; ++j) {
        const HalvaneTextureInput& t = in.textures[j];
        if (!t.pixels || t.width == 0 || t.height == 0 || (t.channels != 3 && t.channels != 4)) {
            fail("[ERROR] InvalidParameter: invalid texture input");
        }
        TextureData tex;
        tex.name = "memory_texture_" + std::to_string(j);
        tex.width = static_cast<std::int32_t>(t.width);
        tex.height = static_cast<std::int32_t>(t.height);
        tex.format = t.channels == 3 ? RGB8 : RGBA8;
        // Widening the first factor makes the whole product size_t. In 32 bits, 65536 x 65536
        // would wrap to 0. Rows are taken as tightly packed.
        const std::size_t bytes = std::size_t(t.width) * t.height * t.channels;
        tex.pixels.assign(t.pixels, t.pixels + bytes);
        tex.wrapS = Repeat;
        tex.wrapT = Repeat;
        tex.embedded = true;
        tex.sourceFlag = t.flag != 0;
        part.textures.push_back(std::move(tex));
    }
}

void addMaterials(const HalvaneSceneInput& in, SceneData& part)
{
    for (std::uint32_t j = 0; j < in.materialCount; ++j) {
        const HalvaneMaterialInput& m = in.materials[j];
        // A negative index means no texture and passes unchecked; the sign test also keeps the
        // unsigned cast valid.
        if (m.textureIndex >= 0 && static_cast<std::uint32_t>(m.textureIndex) >= in.textureCount) {
            fail("[ERROR] InvalidParameter: material texture index is out of range");
        }
        MaterialData mat;
        mat.name = "memory_material_" + std::to_string(j);
        mat.baseColor = clampColor(m.baseColor);
        // The same colour goes into both sets of fields, with alpha as dissolve, so code reading
        // either set sees the same material.
        mat.diffuse[0] = mat.baseColor.x;
        mat.diffuse[1] = mat.baseColor.y;
        mat.diffuse[2] = mat.baseColor.z;
        mat.dissolve = mat.baseColor.w;
        mat.baseColorTexture = m.textureIndex;
        mat.diffuseTexture = m.textureIndex;
        part.materials.push_back(std::move(mat));
    }
}

// Triangles of all submeshes together, after each submesh's own checks.
std::uint64_t checkedTriangleTotal(const HalvaneSceneInput& in)
{
    std::uint64_t total = 0;
    for (std::uint32_t s = 0; s < in.subMeshCount; ++s) {
        const HalvaneSubMeshInput& sm = in.subMeshes[s];
        if (!sm.vertexIndices || sm.triangleCount == 0) {
            fail("[ERROR] InvalidParameter: submesh requires triangle indices");
        }
        // -1 stands for no material, and lower values are rejected.
        if (sm.materialIndex < -1 ||
            (sm.materialIndex >= 0 && static_cast<std::uint32_t>(sm.materialIndex) >= in.materialCount)) {
            fail("[ERROR] InvalidParameter: submesh material index is out of range");
        }
        // Tested before adding, because an unsigned sum would wrap silently. This throw writes no
        // message of its own, so just the part number is logged.
        if (total > std::numeric_limits<std::uint64_t>::max() - sm.triangleCount) {
            throw PartFailure{};
        }
        total += sm.triangleCount;
    }
    // The bound is 2^32 / 3 rounded up, 1431655766. The largest total let through, 1431655765,
    // needs 4294967295 vertices, so the vertex counter in expandedMesh can't wrap.
    if (total >= kIndexLimit / 3 + (kIndexLimit % 3 ? 1 : 0)) {
        fail("[ERROR] InvalidParameter: expanded scene mesh is too large");
    }
    return total;
}

// A corner's UV: its own index when the submesh has UV indices, else the
// vertex's entry where there is one, else zero.
Vec2f cornerUv(const HalvaneSceneInput& in, const HalvaneSubMeshInput& sm, std::uint64_t corner, std::uint32_t v)
{
    Vec2f uv;
    if (sm.uvIndices) {
        const std::uint32_t ui = sm.uvIndices[corner];
        if (ui >= in.uvCount) {
            fail("[ERROR] InvalidParameter: UV index is out of range");
        }
        // The index is widened before doubling, since twice a large 32-bit index would overflow.
        uv = Vec2f{in.uvs[2 * std::uint64_t(ui)], in.uvs[2 * std::uint64_t(ui) + 1]};
    } else if (v < in.uvCount) {
        uv = Vec2f{in.uvs[2 * std::uint64_t(v)], in.uvs[2 * std::uint64_t(v) + 1]};
    }
    // Checked after the choice, so it covers both sources. Bad UVs reject the part, whereas bad
    // colour channels are clamped.
    if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) {
        fail("[ERROR] InvalidParameter: scene contains non-finite UV coordinates");
    }
    return uv;
}

// The same choice as cornerUv, with the default colour where none is given.
Vec4f cornerColour(const HalvaneSceneInput& in, const HalvaneSubMeshInput& sm, std::uint64_t corner, std::uint32_t v)
{
    Vec4f color = kDefaultVertexColor;
    if (sm.colorIndices) {
        const std::uint32_t ci = sm.colorIndices[corner];
        if (ci >= in.colorCount) {
            fail("[ERROR] InvalidParameter: color index is out of range");
        }
        color = clampColor(in.colors + 4 * std::uint64_t(ci));
    } else if (v < in.colorCount) {
        color = clampColor(in.colors + 4 * std::uint64_t(v));
    }
    return color;
}

// Every corner becomes a vertex of its own, so per-corner UVs and colours
// need no splitting.
void addCorner(const HalvaneSceneInput& in, const HalvaneSubMeshInput& sm, std::uint64_t corner,
    ExtendedMeshData& mesh)
{
    // corner counts within the submesh, while v selects from the arrays shared by the whole part.
    // v is checked before it is used to form an address.
    const std::uint32_t v = sm.vertexIndices[corner];
    if (v >= in.vertexCount) {
        fail("[ERROR] InvalidParameter: triangle vertex index is out of range");
    }
    if (sm.normalIndices && sm.normalIndices[corner] >= in.normalCount) {
        fail("[ERROR] InvalidParameter: normal index is out of range");
    }
    const float* p = in.positions + 3 * std::uint64_t(v);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
        fail("[ERROR] InvalidParameter: scene contains non-finite vertex coordinates");
    }
    mesh.vertices.emplace_back(p[0], p[1], p[2]);
    // A channel is filled for every corner or not at all, so it stays as long as the vertex list.
    if (in.uvCount != 0) {
        mesh.uvChannels[0].push_back(cornerUv(in, sm, corner, v));
    }
    if (in.colorCount != 0) {
        mesh.vertexColors.push_back(cornerColour(in, sm, corner, v));
    }
}

// total must come from checkedTriangleTotal, which has also made sure that the index pointers
// aren't null. It sizes the buffers up front.
ExtendedMeshData expandedMesh(const HalvaneSceneInput& in, std::uint64_t total)
{
    ExtendedMeshData mesh;
    mesh.reserve(3 * total, total);
    mesh.triangleMaterials.reserve(total);
    if (in.uvCount != 0) {
        // Channel 0 has to exist before addCorner pushes into it.
        mesh.uvChannels.emplace_back();
        mesh.uvChannels[0].reserve(3 * total);
    }
    if (in.colorCount != 0) {
        mesh.vertexColors.reserve(3 * total);
    }
    // Runs on across submeshes, unlike the corner number, which restarts at 0. The second triangle
    // gets vertices 3, 4 and 5, whichever submesh it is from.
    std::uint32_t next = 0;
    for (std::uint32_t s = 0; s < in.subMeshCount; ++s) {
        const HalvaneSubMeshInput& sm = in.subMeshes[s];
        for (std::uint64_t t = 0; t < sm.triangleCount; ++t) {
            for (int c = 0; c < 3; ++c) {
                addCorner(in, sm, 3 * t + static_cast<std::uint64_t>(c), mesh);
            }
            mesh.addTriangle(next, next + 1, next + 2);
            next += 3;
            // One entry per triangle keeps the submesh's material after the submeshes are merged.
            mesh.triangleMaterials.push_back(sm.materialIndex);
        }
    }
    mesh.computeNormals();
    return mesh;
}

// The order matters: checkSceneInput comes first because the following steps read the arrays, and
// checkedTriangleTotal comes before the expansion that depends on its limits. Any of these steps
// may throw PartFailure and leave part half built.
void buildPart(const HalvaneSceneInput& in, SceneData& part)
{
    checkSceneInput(in);
    part.clear();
    part.source = "MemoryScene";
    part.generator = "Halvane";
    addTextures(in, part);
    addMaterials(in, part);
    const std::uint64_t total = checkedTriangleTotal(in);
    part.meshes.push_back(expandedMesh(in, total));
    SceneNode node;
    node.name = "MemoryMesh";
    node.meshIndex = 0;
    part.nodes.push_back(std::move(node));
    part.rootNodes = {0};
    part.updateWorldTransforms();
}

// Appends a finished part; false (with its message) when an index would
// leave the 31-bit range.
bool mergePart(SceneData& part, SceneData& out)
{
    const std::uint64_t meshBase = out.meshes.size();
    const std::uint64_t nodeBase = out.nodes.size();
    // Both bases must fit a signed 32-bit index, because they are stored as such in the node and
    // in rootNodes below.
    if (meshBase > std::uint64_t(kIntLimit - 1) || nodeBase > std::uint64_t(kIntLimit - 1)) {
        return false;
    }
    const std::int64_t textureBase = static_cast<std::int64_t>(out.textures.size());
    const std::int64_t materialBase = static_cast<std::int64_t>(out.materials.size());
    for (MaterialData& m : part.materials) {
        for (std::int32_t* ref : {&m.baseColorTexture, &m.metallicRoughnessTexture, &m.normalTexture,
                 &m.occlusionTexture, &m.emissiveTexture, &m.diffuseTexture}) {
            // A negative reference means no texture. Raising it could turn it into a valid one: -1
            // with 3 textures already present would become 2.
            if (*ref < 0) {
                continue;
            }
            // Added in 64 bits, so the range test sees the true sum. With 3 textures already in
            // out, the part's texture 1 becomes 4.
            const std::int64_t raised = *ref + textureBase;
            if (raised >= kIntLimit) {
                logDirect("[ERROR] InvalidParameter: combined scene texture index overflow");
                return false;
            }
            *ref = static_cast<std::int32_t>(raised);
        }
    }
    for (ExtendedMeshData& mesh : part.meshes) {
        for (std::int32_t& m : mesh.triangleMaterials) {
            if (m < 0) {
                continue;
            }
            const std::int64_t raised = m + materialBase;
            if (raised >= kIntLimit) {
                logDirect("[ERROR] InvalidParameter: combined scene material index overflow");
                return false;
            }
            m = static_cast<std::int32_t>(raised);
        }
    }
    // Nothing is moved into out until the index checks have passed, so a failed merge leaves it
    // unchanged.
    for (TextureData& t : part.textures) {
        out.textures.push_back(std::move(t));
    }
    for (MaterialData& m : part.materials) {
        out.materials.push_back(std::move(m));
    }
    // buildPart makes exactly one mesh and one node, so position 0 is enough. The node's mesh
    // index 0 is replaced by the mesh's place in out.
    out.meshes.push_back(std::move(part.meshes[0]));
    SceneNode node = std::move(part.nodes[0]);
    node.meshIndex = static_cast<std::int32_t>(meshBase);
    out.rootNodes.push_back(static_cast<std::int32_t>(nodeBase));
    out.nodes.push_back(std::move(node));
    return true;
}

} // namespace

// Returns 0 on success and 8 on failure. A failure stops at once, and out then holds the parts
// merged before it, so callers must go by the return value.
int buildSceneFromInputs(const HalvaneSceneInput* parts, std::uint32_t count, SceneData& out)
{
    if (!parts || count == 0) {
        return 8;
    }
    out.clear();
    out.source = "MemorySceneAssembly";
    out.generator = "Halvane";
    for (std::uint32_t i = 0; i < count; ++i) {
        // A fresh object for each part keeps a half-built one out of the result.
        SceneData part;
        try {
            buildPart(parts[i], part);
        } catch (const PartFailure&) {
            logDirect(("[ERROR] InvalidParameter: scene assembly part " + std::to_string(i) + " is invalid").c_str());
            return 8;
        }
        if (!mergePart(part, out)) {
            return 8;
        }
    }
    out.updateWorldTransforms();
    return 0;
}

// Reads 16 floats row by row, so a translation sits in m[3], m[7] and m[11]. A null pointer gives
// the default matrix, the one isIdentityTransform compares against.
Mat4f makeModelTransform(const float* m)
{
    Mat4f out;
    if (!m) {
        return out;
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out(r, c) = m[4 * r + c];
        }
    }
    return out;
}

bool isIdentityTransform(const Mat4f& matrix)
{
    const Mat4f identity;
    for (int i = 0; i < 16; ++i) {
        // Written as a negated <= so that a NaN entry counts as different; a plain > would let it
        // pass as identity.
        if (!(std::fabs(matrix.m[i] - identity.m[i]) <= 1e-6f)) {
            return false;
        }
    }
    return true;
}

void applyModelTransform(MeshData& mesh, const Mat4f& M)
{
    if (isIdentityTransform(M)) {
        return;
    }
    for (Vec3f& p : mesh.vertices) {
        // The old coordinates are copied because all four sums need them. Dividing by wp supports
        // projective matrices; with a last row of 0, 0, 0, 1 it divides by 1.
        const float x = p.x(), y = p.y(), z = p.z();
        const float xp = M(0, 0) * x + M(0, 1) * y + M(0, 2) * z + M(0, 3);
        const float yp = M(1, 0) * x + M(1, 1) * y + M(1, 2) * z + M(1, 3);
        const float zp = M(2, 0) * x + M(2, 1) * y + M(2, 2) * z + M(2, 3);
        const float wp = M(3, 0) * x + M(3, 1) * y + M(3, 2) * z + M(3, 3);
        p = Vec3f(xp / wp, yp / wp, zp / wp);
    }
    mesh.computeNormals();
}

// With nodes present the transform goes into the roots and the vertices stay as they are. Without
// nodes there is nowhere to store it, so it is baked into the meshes.
void applyModelTransform(SceneData& scene, const Mat4f& M)
{
    if (isIdentityTransform(M)) {
        return;
    }
    if (scene.nodes.empty()) {
        for (ExtendedMeshData& mesh : scene.meshes) {
            applyModelTransform(static_cast<MeshData&>(mesh), M);
        }
        return;
    }
    for (const std::int32_t r : scene.rootNodes) {
        if (r < 0 || static_cast<std::size_t>(r) >= scene.nodes.size()) {
            continue;
        }
        SceneNode& node = scene.nodes[static_cast<std::size_t>(r)];
        // M stands on the left, so it acts after the root's own transform.
        node.matrix = M * node.localTransform();
        node.hasMatrix = true;
    }
    // The roots have changed, so the world transforms derived from them must be refreshed.
    scene.updateWorldTransforms();
}

} // namespace hlv
