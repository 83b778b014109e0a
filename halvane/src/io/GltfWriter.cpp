// glTF and GLB writer: a scene as one self-contained asset through tinygltf.

#include "GlbIO.h"

#include "Logger.h"
#include "SafeFile.h"

#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>
#include <sstream>

namespace hlv {

namespace {

// Works byte by byte, so the length stays the same and a character that takes two bytes in UTF-8
// becomes two underscores. The result is plain ASCII, which is valid in the JSON text whatever
// encoding the name came in.
std::string sanitised(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        // Where char is signed, bytes from 0x80 up are negative and would never pass the
        // comparison without the cast.
        if (static_cast<unsigned char>(c) >= 0x80) {
            c = '_';
        }
    }
    return out;
}

// Collects the model and, apart from it, the bytes its views point into. The views all name buffer
// 0, so writeScene has to move these bytes in as the model's first buffer once the last mesh is
// added.
class ModelBuilder {
public:
    tinygltf::Model model;
    std::vector<unsigned char> buffer;

    // Appends bytes at a 4-byte boundary and returns their offset.
    std::size_t appendToBuffer(const void* data, std::size_t length)
    {
        const std::size_t offset = buffer.size();
        const auto* bytes = static_cast<const unsigned char*>(data);
        buffer.insert(buffer.end(), bytes, bytes + length);
        // Padding after each block keeps the size a multiple of 4, which is what makes the next
        // offset aligned: 6 bytes at offset 0 grow to 8, and the next block starts at 8.
        while (buffer.size() % 4 != 0) {
            buffer.push_back(0);
        }
        return offset;
    }

    // Stores one array as a view with a single accessor over it and returns the accessor's index,
    // which is what primitives refer to. The length is in bytes and the count in elements, so the
    // caller must keep the two in step.
    int addBlock(const void* data, std::size_t length, int target, int componentType, int type, std::size_t count)
    {
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = appendToBuffer(data, length);
        // The padding is left out, so the view covers just the data passed in.
        view.byteLength = length;
        view.target = target;
        model.bufferViews.push_back(view);
        tinygltf::Accessor acc;
        acc.bufferView = static_cast<int>(model.bufferViews.size() - 1);
        acc.byteOffset = 0;
        acc.normalized = false;
        acc.componentType = componentType;
        acc.type = type;
        acc.count = count;
        model.accessors.push_back(acc);
        return static_cast<int>(model.accessors.size() - 1);
    }

    void addMesh(const ExtendedMeshData& mesh, std::size_t j)
    {
        tinygltf::Mesh gm;
        gm.name = "Mesh_" + std::to_string(j);
        tinygltf::Primitive base;
        base.mode = TINYGLTF_MODE_TRIANGLES;

        // The factor 12 takes a position as three packed 4-byte floats: 100 vertices give 1200
        // bytes and a count of 100.
        const int pos = addBlock(mesh.vertices.data(), mesh.vertices.size() * 12, TINYGLTF_TARGET_ARRAY_BUFFER,
            TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, mesh.vertices.size());
        Vec3f lo, hi;
        mesh.computeBoundingBox(lo, hi);
        // glTF requires the bounds on a position accessor; the other accessors go without.
        model.accessors[pos].minValues = {lo.x(), lo.y(), lo.z()};
        model.accessors[pos].maxValues = {hi.x(), hi.y(), hi.z()};
        base.attributes["POSITION"] = pos;
        if (!mesh.normals.empty()) {
            base.attributes["NORMAL"] = addBlock(mesh.normals.data(), mesh.normals.size() * 12,
                TINYGLTF_TARGET_ARRAY_BUFFER, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, mesh.normals.size());
        }
        // Only the first UV channel is exported.
        if (!mesh.uvChannels.empty() && !mesh.uvChannels[0].empty()) {
            const auto& uv = mesh.uvChannels[0];
            base.attributes["TEXCOORD_0"] = addBlock(uv.data(), uv.size() * 8, TINYGLTF_TARGET_ARRAY_BUFFER,
                TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, uv.size());
        }
        if (!mesh.vertexColors.empty()) {
            base.attributes["COLOR_0"] = addBlock(mesh.vertexColors.data(), mesh.vertexColors.size() * 16,
                TINYGLTF_TARGET_ARRAY_BUFFER, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4,
                mesh.vertexColors.size());
        }

        // Triangle groups: one per distinct material in order of first use,
        // or one group with the first primitive's material.
        std::vector<std::int32_t> groupMaterial;
        // Runs parallel to groupMaterial: entry g holds the vertex indices of the triangles that
        // use material g of that list.
        std::vector<std::vector<std::uint32_t>> groupIndices;
        // Materials per triangle count only when there is one for each triangle; otherwise the
        // whole mesh becomes a single group.
        if (mesh.triangleMaterials.size() == mesh.triangles.size()) {
            for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
                const std::int32_t m = mesh.triangleMaterials[t];
                std::size_t g = 0;
                // A linear search that ends at the list's size when the material is new. Triangles
                // with materials 2, 0, 2 give the groups 2 and 0, with 6 and 3 indices.
                while (g < groupMaterial.size() && groupMaterial[g] != m) {
                    ++g;
                }
                if (g == groupMaterial.size()) {
                    groupMaterial.push_back(m);
                    groupIndices.emplace_back();
                }
                const Triangle& tri = mesh.triangles[t];
                groupIndices[g].insert(groupIndices[g].end(), tri.indices, tri.indices + 3);
            }
        } else {
            const std::int32_t m = mesh.primitives.empty() ? -1 : std::max(mesh.primitives.front().materialIndex, -1);
            groupMaterial.push_back(m);
            groupIndices.emplace_back();
            for (const Triangle& tri : mesh.triangles) {
                groupIndices[0].insert(groupIndices[0].end(), tri.indices, tri.indices + 3);
            }
        }
        for (std::size_t g = 0; g < groupMaterial.size(); ++g) {
            // Only the single fallback group can be empty, for a mesh without triangles; the other
            // groups are created together with their first triangle.
            if (groupIndices[g].empty()) {
                continue;
            }
            // The copy shares the vertex accessors of the base, so the groups differ only in index
            // data and material and no vertex is stored twice.
            tinygltf::Primitive prim = base;
            prim.indices = addBlock(groupIndices[g].data(), groupIndices[g].size() * 4,
                TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                groupIndices[g].size());
            // Material numbers pass through unchanged, because addMaterials writes one material
            // per scene material in the same order. The value -1 means no material.
            prim.material = groupMaterial[g] >= 0 ? groupMaterial[g] : -1;
            gm.primitives.push_back(prim);
        }
        // Added even without primitives, so that mesh j of the model stays mesh j of the scene and
        // the nodes need no renumbering.
        model.meshes.push_back(gm);
    }
};

// Texel k of any pixel format as 8-bit RGBA.
void toRgba8(const TextureData& tex, std::vector<unsigned char>& out)
{
    // Expects a texture that hasPixels accepted, since the reads below do not check the size of
    // the pixel array.
    const std::size_t count = static_cast<std::size_t>(tex.width) * static_cast<std::size_t>(tex.height);
    out.resize(count * 4);
    if (tex.format == RGBA8) {
        std::memcpy(out.data(), tex.pixels.data(), count * 4);
        return;
    }
    if (tex.format == RGB8) {
        for (std::size_t k = 0; k < count; ++k) {
            std::memcpy(&out[4 * k], &tex.pixels[3 * k], 3);
            out[4 * k + 3] = 255;
        }
        return;
    }
    const int channels = pixelChannels(tex.format);
    const int bytes = pixelChannelBytes(tex.format);
    for (std::size_t k = 0; k < count; ++k) {
        const unsigned char* p = tex.pixels.data() + k * static_cast<std::size_t>(channels * bytes);
        // Channels the format lacks keep these defaults, so a one-channel float texel of 0.5 comes
        // out as 127, 0, 0, 255.
        float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (int c = 0; c < channels; ++c) {
            if (bytes == 1) {
                v[c] = float(p[c]) * (1.0f / 255.0f);
            } else if (bytes == 2) {
                std::uint16_t s;
                // Copied rather than read through a pointer cast, because the byte array promises
                // no alignment for wider types.
                std::memcpy(&s, p + 2 * c, 2);
                v[c] = float(s) * (1.0f / 65535.0f);
            } else {
                std::memcpy(&v[c], p + 4 * c, 4);
            }
        }
        for (int c = 0; c < 4; ++c) {
            const float x = v[c] * 255.0f;
            // Clamped before the cast, since converting a float outside the target's range is
            // undefined. The rest is truncated, not rounded: 0.5 becomes 127.5 and then 127.
            out[4 * k + c] = x < 0.0f ? 0 : x >= 255.0f ? 255 : static_cast<unsigned char>(x);
        }
    }
}

bool hasPixels(const TextureData& tex)
{
    // Negative sizes must be turned away here, as the casts below would make them huge.
    if (tex.pixels.empty() || tex.width <= 0 || tex.height <= 0) {
        return false;
    }
    const std::size_t need = static_cast<std::size_t>(tex.width) * static_cast<std::size_t>(tex.height)
        * static_cast<std::size_t>(pixelChannels(tex.format) * pixelChannelBytes(tex.format));
    // Surplus bytes are accepted; a 4 by 4 RGB8 texture needs at least 48.
    return tex.pixels.size() >= need;
}

} // namespace

int GlbWriter::write(const std::string& path, const MeshData& mesh)
{
    return writeScene(path, SceneData::fromMesh(mesh));
}

namespace {

// Textures without usable pixels make no image; the returned map renumbers
// references so each material keeps pointing at its own image.
std::vector<int> addTextures(tinygltf::Model& model, const SceneData& scene)
{
    std::vector<int> textureMap(scene.textures.size(), -1);
    for (std::size_t i = 0; i < scene.textures.size(); ++i) {
        const TextureData& tex = scene.textures[i];
        if (!hasPixels(tex)) {
            continue;
        }
        tinygltf::Image img;
        // The fallback name carries the scene's index, which can differ from the image's index
        // once a texture has been skipped.
        img.name = tex.name.empty() ? "texture_" + std::to_string(i) : sanitised(tex.name);
        img.width = tex.width;
        img.height = tex.height;
        img.component = 4;
        img.bits = 8;
        img.pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
        img.mimeType = "image/png";
        toRgba8(tex, img.image);
        model.images.push_back(std::move(img));
        tinygltf::Texture t;
        t.source = static_cast<int>(model.images.size() - 1);
        // Refers to the one sampler added after the loop, which all textures share.
        t.sampler = 0;
        model.textures.push_back(t);
        // Images and textures are added in pairs, so one number serves for both. If the second of
        // three textures is unusable, the map reads 0, -1, 1.
        textureMap[i] = t.source;
    }
    if (!scene.textures.empty()) {
        tinygltf::Sampler s;
        s.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
        s.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
        s.wrapS = TINYGLTF_TEXTURE_WRAP_REPEAT;
        s.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
        model.samplers.push_back(s);
    }
    return textureMap;
}

// Gives -1 for a negative or out-of-range reference as well as for a skipped texture, so callers
// need a single test.
int mappedTexture(const std::vector<int>& textureMap, std::int32_t index)
{
    return (index >= 0 && static_cast<std::size_t>(index) < textureMap.size()) ? textureMap[index] : -1;
}

void addMaterials(tinygltf::Model& model, const SceneData& scene, const std::vector<int>& textureMap)
{
    for (const MaterialData& m : scene.materials) {
        tinygltf::Material gm;
        gm.name = sanitised(m.name);
        auto& pbr = gm.pbrMetallicRoughness;
        pbr.baseColorFactor = {m.baseColor.x, m.baseColor.y, m.baseColor.z, m.baseColor.w};
        pbr.metallicFactor = m.metallic;
        pbr.roughnessFactor = m.roughness;
        // Without a usable texture the slot keeps its unset index, and the material's factors
        // still apply.
        if (const int t = mappedTexture(textureMap, m.baseColorTexture); t >= 0) {
            pbr.baseColorTexture.index = t;
            pbr.baseColorTexture.texCoord = 0;
        }
        if (const int t = mappedTexture(textureMap, m.metallicRoughnessTexture); t >= 0) {
            pbr.metallicRoughnessTexture.index = t;
            pbr.metallicRoughnessTexture.texCoord = 0;
        }
        if (const int t = mappedTexture(textureMap, m.normalTexture); t >= 0) {
            gm.normalTexture.index = t;
            gm.normalTexture.texCoord = 0;
            gm.normalTexture.scale = m.normalScale;
        }
        if (const int t = mappedTexture(textureMap, m.occlusionTexture); t >= 0) {
            gm.occlusionTexture.index = t;
            gm.occlusionTexture.texCoord = 0;
            gm.occlusionTexture.strength = m.occlusionStrength;
        }
        if (const int t = mappedTexture(textureMap, m.emissiveTexture); t >= 0) {
            gm.emissiveTexture.index = t;
            gm.emissiveTexture.texCoord = 0;
        }
        gm.emissiveFactor = {m.emissive[0], m.emissive[1], m.emissive[2]};
        gm.doubleSided = m.doubleSided;
        model.materials.push_back(gm);
    }
}

void addNodes(tinygltf::Model& model, const SceneData& scene)
{
    // One node per scene node in the same order, so child and root indices can be copied as they
    // are.
    for (const SceneNode& n : scene.nodes) {
        tinygltf::Node gn;
        gn.name = sanitised(n.name);
        gn.mesh = n.meshIndex;
        gn.children.assign(n.children.begin(), n.children.end());
        // glTF allows a node either a matrix or separate translation, rotation and scale, not
        // both.
        if (n.hasMatrix) {
            gn.matrix.assign(n.matrix.m, n.matrix.m + 16);
        } else {
            gn.translation = {n.translation.x(), n.translation.y(), n.translation.z()};
            gn.rotation = {n.rotation[0], n.rotation[1], n.rotation[2], n.rotation[3]};
            gn.scale = {n.scale.x(), n.scale.y(), n.scale.z()};
        }
        model.nodes.push_back(gn);
    }
    tinygltf::Scene gs;
    gs.name = sanitised(scene.source);
    gs.nodes.assign(scene.rootNodes.begin(), scene.rootNodes.end());
    model.scenes.push_back(gs);
    model.defaultScene = 0;
}

// Serialised in memory, then written beside the target and renamed over
// it: no fixed temporary name, no partial file on failure.
bool writeModel(tinygltf::Model& model, const std::string& path, bool binary)
{
    std::ostringstream stream;
    tinygltf::TinyGLTF writer;
    bool ok = writer.WriteGltfSceneToStream(&model, stream, true, binary);
    if (ok) {
        // Folders the target names that do not exist yet are made first.
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        // A bare file name has no parent, and there is then nothing to create. A folder that
        // already exists is no error.
        if (!parent.empty())
            std::filesystem::create_directories(parent, ec);
        ok = !ec;
    }
    if (ok) {
        const std::string bytes = std::move(stream).str();
        detail::SafeFile out;
        // The chain stops at the first failure, so commit is reached only after every byte was
        // written.
        ok = out.open(path) && out.write(bytes.data(), bytes.size()) && out.commit();
    }
    return ok;
}

} // namespace

int GlbWriter::writeScene(const std::string& path, const SceneData& scene)
{
    // Returns StatusNothing before the target is touched.
    if (scene.meshes.empty()) {
        return 5;
    }
    ModelBuilder b;
    b.model.asset.version = "2.0";
    b.model.asset.generator = "Halvane";
    for (std::size_t j = 0; j < scene.meshes.size(); ++j) {
        b.addMesh(scene.meshes[j], j);
    }
    // Must come before the materials, which need the map to translate their texture references.
    const std::vector<int> textureMap = addTextures(b.model, scene);
    addMaterials(b.model, scene, textureMap);
    addNodes(b.model, scene);
    tinygltf::Buffer buf;
    buf.data = std::move(b.buffer);
    b.model.buffers.push_back(std::move(buf));

    // Text is written only when writeText is set and the extension is not glb: "a.GLB" is binary
    // regardless, and "a.gltf" is binary while writeText is off.
    const bool binary = getFileExtension(path) == "glb" || !writeText;
    if (!writeModel(b.model, path, binary)) {
        Logger::error("Failed to write GLB/GLTF file: " + path);
        return 4;
    }
    Logger::info("Wrote GLB: " + path);
    return 0;
}

} // namespace hlv
