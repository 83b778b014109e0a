// glTF and GLB reader: tinygltf's model converted into a scene.

#include "GlbIO.h"

#include "Logger.h"

#include <stb_image.h>
#include <tiny_gltf.h>

#include <cstring>

namespace hlv {

namespace {

// Why locate refused an accessor, kept apart so each caller can word its own warning or stay
// silent.
enum class Where { Ok, BadAccessor, BadView, BadFormat, BadBuffer, OutOfRange };

// Element i starts at data + i * stride. The bytes belong to the model, which must outlive the
// Stream, and they may be read only after locate returned Ok.
struct Stream {
    const unsigned char* data = nullptr;
    std::size_t stride = 0;
};

// Locates N elements of elementSize bytes for an accessor; every index and
// the byte range are checked before anything is read.
Where locate(const tinygltf::Model& model, int accessorIndex, std::size_t count, std::size_t elementSize,
    bool formatOk(const tinygltf::Accessor&), Stream& out)
{
    if (accessorIndex < 0 || static_cast<std::size_t>(accessorIndex) >= model.accessors.size()) {
        return Where::BadAccessor;
    }
    const tinygltf::Accessor& acc = model.accessors[accessorIndex];
    if (acc.bufferView < 0 || static_cast<std::size_t>(acc.bufferView) >= model.bufferViews.size()) {
        return Where::BadView;
    }
    // Tested before buffer and range, so an accessor with several problems is reported as
    // BadFormat.
    if (!formatOk(acc)) {
        return Where::BadFormat;
    }
    const tinygltf::BufferView& view = model.bufferViews[acc.bufferView];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
        return Where::BadBuffer;
    }
    const std::vector<unsigned char>& bytes = model.buffers[view.buffer].data;
    // A byteStride of 0 means tightly packed elements.
    const std::size_t stride = view.byteStride != 0 ? view.byteStride : elementSize;
    std::size_t start = 0, end = 0;
    if (__builtin_add_overflow(view.byteOffset, acc.byteOffset, &start)) {
        return Where::OutOfRange;
    }
    // Three elements of 12 bytes with stride 32 from byte 100 end at 2 * 32 + 100 + 12 = 176: the
    // last one needs its own bytes, not a whole stride. Zero elements only need a start within the
    // buffer or at its end. A sum that overflows is refused, as it would wrap to a small end and
    // pass the check.
    if (count == 0) {
        end = start;
    } else if (__builtin_mul_overflow(count - 1, stride, &end) || __builtin_add_overflow(end, start, &end)
        || __builtin_add_overflow(end, elementSize, &end)) {
        return Where::OutOfRange;
    }
    if (end > bytes.size()) {
        return Where::OutOfRange;
    }
    out.data = bytes.data() + start;
    out.stride = stride;
    return Where::Ok;
}

bool isFloatVec3(const tinygltf::Accessor& a)
{
    return a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT && a.type == TINYGLTF_TYPE_VEC3;
}

bool isFloatVec2(const tinygltf::Accessor& a)
{
    return a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT && a.type == TINYGLTF_TYPE_VEC2;
}

// For callers that test the component type themselves and accept more than one.
bool anyFormat(const tinygltf::Accessor&)
{
    return true;
}

float floatAt(const unsigned char* p)
{
    // Copied bytewise because a file's offset and stride need not leave the float aligned.
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

int attributeAccessor(const tinygltf::Primitive& prim, const char* name)
{
    const auto it = prim.attributes.find(name);
    // -2 means the primitive lacks the attribute, which callers pass over silently. Other negative
    // values come from the file and are reported as invalid by locate.
    return it == prim.attributes.end() ? -2 : it->second;
}

// Image index behind a material's texture reference, or -1.
int imageOf(const tinygltf::Model& model, int textureIndex)
{
    if (textureIndex < 0 || static_cast<std::size_t>(textureIndex) >= model.textures.size()) {
        return -1;
    }
    // A texture only refers to an image through its source. Materials store the image index, which
    // is also the index in scene.textures.
    const int source = model.textures[textureIndex].source;
    return (source >= 0 && static_cast<std::size_t>(source) < model.images.size()) ? source : -1;
}

bool decodeImage(tinygltf::Image& image, const unsigned char* bytes, std::size_t size)
{
    int w = 0, h = 0, comp = 0;
    // The decoder takes the length as an int, so larger sizes are refused before the cast.
    if (size == 0 || size > 0x7FFFFFFF) {
        return false;
    }
    // Asks for 4 channels whatever the file holds, so the result is w * h * 4 bytes; a 2 by 2 RGB
    // image gives 16. That is why component is set to 4 below and not to comp, the channel count
    // of the source.
    unsigned char* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &comp, 4);
    if (!data) {
        return false;
    }
    image.width = w;
    image.height = h;
    image.component = 4;
    image.bits = 8;
    image.pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image.image.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

// tinygltf hands an image stored in a buffer view to its loader without
// checking the view's range against the buffer, so such images are decoded
// only after loading, once their bytes are known to lie inside the buffer.
// Images from files and data URIs come in tinygltf's own byte vector.
bool loadImageData(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
    const unsigned char* bytes, int size, void*)
{
    if (image->bufferView >= 0) {
        return true;
    }
    if (!decodeImage(*image, bytes, size > 0 ? static_cast<std::size_t>(size) : 0)) {
        if (err) {
            *err += "Failed to load image " + std::to_string(index) + "\n";
        }
        return false;
    }
    return true;
}

// Second half of the image loading: decodes the images loadImageData left alone. It has to run
// after the model is loaded and before readImages, which would otherwise find no pixels. The first
// image that cannot be decoded fails the whole file.
bool decodeViewImages(tinygltf::Model& model, std::string& err)
{
    for (std::size_t i = 0; i < model.images.size(); ++i) {
        tinygltf::Image& image = model.images[i];
        if (image.bufferView < 0) {
            continue;
        }
        bool ok = false;
        if (static_cast<std::size_t>(image.bufferView) < model.bufferViews.size()) {
            const tinygltf::BufferView& view = model.bufferViews[image.bufferView];
            if (view.buffer >= 0 && static_cast<std::size_t>(view.buffer) < model.buffers.size()) {
                const std::vector<unsigned char>& data = model.buffers[view.buffer].data;
                std::size_t end = 0;
                // The sum is checked for overflow before it is compared, so a huge offset cannot
                // wrap to a small end.
                ok = !__builtin_add_overflow(view.byteOffset, view.byteLength, &end) && end <= data.size()
                    && decodeImage(image, data.data() + view.byteOffset, view.byteLength);
            }
        }
        if (!ok) {
            err += "Failed to load image " + std::to_string(i) + " from its buffer view\n";
            return false;
        }
    }
    return true;
}

// Adds one texture per image in file order, even when its pixels are left out, because materials
// refer to textures by that position.
void readImages(const tinygltf::Model& model, SceneData& scene)
{
    for (const tinygltf::Image& img : model.images) {
        TextureData tex;
        tex.name = img.name;
        tex.uri = img.uri;
        tex.width = img.width;
        tex.height = img.height;
        tex.embedded = img.uri.empty();
        if (!img.image.empty() && img.width > 0 && img.height > 0) {
            const bool wide = img.bits == 16;
            const int channels = img.component == 4 ? 4 : 3;
            // A 2 by 2 RGB image with 16 bits per channel must hold 2 * 2 * 3 * 2 = 24 bytes.
            const std::size_t expected = static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height)
                * static_cast<std::size_t>(channels) * (wide ? 2u : 1u);
            // Pixels that do not fill the image exactly are left out, so no
            // later sampling reads past them.
            if (img.image.size() == expected && (img.component == 3 || img.component == 4)) {
                tex.pixels = img.image;
                tex.format = wide ? (channels == 4 ? RGBA16 : RGB16) : (channels == 4 ? RGBA8 : RGB8);
            }
        }
        scene.textures.push_back(std::move(tex));
    }
}

// Keeps one material per glTF material in file order, since triangles store the file's material
// index. Texture references that lead to no image become -1.
void readMaterials(const tinygltf::Model& model, SceneData& scene)
{
    for (const tinygltf::Material& m : model.materials) {
        MaterialData mat;
        mat.name = m.name;
        const auto& pbr = m.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4) {
            mat.baseColor = Vec4f{float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]),
                float(pbr.baseColorFactor[2]), float(pbr.baseColorFactor[3])};
        }
        mat.metallic = float(pbr.metallicFactor);
        mat.roughness = float(pbr.roughnessFactor);
        mat.baseColorTexture = imageOf(model, pbr.baseColorTexture.index);
        mat.diffuseTexture = mat.baseColorTexture;
        mat.metallicRoughnessTexture = imageOf(model, pbr.metallicRoughnessTexture.index);
        mat.normalTexture = imageOf(model, m.normalTexture.index);
        // The scale is taken over only with a usable texture; otherwise the default of
        // MaterialData stays. Occlusion strength follows the same rule.
        if (mat.normalTexture >= 0) {
            mat.normalScale = float(m.normalTexture.scale);
        }
        mat.occlusionTexture = imageOf(model, m.occlusionTexture.index);
        if (mat.occlusionTexture >= 0) {
            mat.occlusionStrength = float(m.occlusionTexture.strength);
        }
        for (std::size_t i = 0; i < 3 && i < m.emissiveFactor.size(); ++i) {
            mat.emissive[i] = float(m.emissiveFactor[i]);
        }
        mat.emissiveTexture = imageOf(model, m.emissiveTexture.index);
        // Any other mode, OPAQUE included, keeps the default, and the cutoff is read only for
        // MASK.
        if (m.alphaMode == "MASK") {
            mat.alphaMode = Mask;
            mat.alphaCutoff = float(m.alphaCutoff);
        } else if (m.alphaMode == "BLEND") {
            mat.alphaMode = Blend;
        }
        mat.doubleSided = m.doubleSided;
        scene.materials.push_back(std::move(mat));
    }
}

// Appends the primitive's triangles, shifting its indices by base, the mesh's vertex count before
// this primitive. False means the index list as a whole was unusable; the vertices already added
// then stay without triangles. Triangles with bad indices do not change the result but are
// collected in missing.
bool readIndexList(const tinygltf::Model& model, const tinygltf::Primitive& prim, ExtendedMeshData& mesh,
    std::size_t base, std::int32_t material, MissingVertices& missing)
{
    if (prim.indices < 0 || static_cast<std::size_t>(prim.indices) >= model.accessors.size()) {
        Logger::warning("Invalid index bufferView, skipping primitive indices");
        return false;
    }
    const tinygltf::Accessor& acc = model.accessors[prim.indices];
    if (acc.bufferView < 0 || static_cast<std::size_t>(acc.bufferView) >= model.bufferViews.size()) {
        Logger::warning("Invalid index bufferView, skipping primitive indices");
        return false;
    }
    if (acc.type != TINYGLTF_TYPE_SCALAR) {
        Logger::warning("Invalid index accessor type (expected SCALAR), skipping primitive indices");
        return false;
    }
    const tinygltf::BufferView& view = model.bufferViews[acc.bufferView];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
        Logger::warning("Invalid index buffer index, skipping primitive indices");
        return false;
    }
    std::size_t size = 0;
    switch (acc.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: size = 1; break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: size = 2; break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: size = 4; break;
    default:
        Logger::warning("Unsupported index componentType, skipping primitive indices");
        return false;
    }
    const std::size_t stride = view.byteStride != 0 ? view.byteStride : size;
    // Indices closer together than their own size would overlap.
    if (stride < size) {
        Logger::warning("Invalid index byteStride, skipping primitive indices");
        return false;
    }
    std::size_t count = acc.count;
    // Ten indices keep nine, that is three triangles. The range check below then covers only the
    // indices that are used.
    if (count % 3 != 0) {
        Logger::warning("Index count is not divisible by 3, truncating trailing indices");
        count -= count % 3;
    }
    Stream s;
    if (locate(model, prim.indices, count, size, anyFormat, s) != Where::Ok) {
        Logger::warning("Index accessor out of bounds, skipping primitive indices");
        return false;
    }
    // Widens 1, 2 or 4 byte indices to 32 bits; size was limited to these three by the switch
    // above.
    auto indexAt = [&](std::size_t k) -> std::uint32_t {
        const unsigned char* p = s.data + k * s.stride;
        if (size == 1) {
            return p[0];
        }
        if (size == 2) {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    };
    // The current primitive's vertices are the last in the mesh, so this bound catches any index
    // beyond them. With base 100 and 24 vertices the count is 124, and index 24 is refused.
    const std::size_t vertexCount = mesh.vertices.size();
    for (std::size_t k = 0; k + 2 < count; k += 3) {
        // Added in 64 bits, since index 4294967295 with base 8 would wrap to 7 in 32 bits and look
        // valid.
        const std::uint64_t a = base + std::uint64_t(indexAt(k));
        const std::uint64_t b = base + std::uint64_t(indexAt(k + 1));
        const std::uint64_t c = base + std::uint64_t(indexAt(k + 2));
        // Triangles naming vertices the primitive does not have refuse the
        // file, named as the accessor gives them: every later stage takes
        // valid indices for granted, and dropping them would leave holes.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            for (std::size_t i = k; i < k + 3; ++i) {
                if (base + std::uint64_t(indexAt(i)) >= vertexCount) {
                    missing.add(std::int64_t(indexAt(i)));
                }
            }
            continue;
        }
        mesh.addTriangle(unsigned(a), unsigned(b), unsigned(c));
        mesh.triangleMaterials.push_back(material);
    }
    return true;
}

// Appends n colours scaled to 0..1, or none if the accessor cannot be used, without a warning. It
// must follow readPositions: the vertex count minus n is the number of earlier vertices to pad. An
// unsigned byte of 51 becomes 51 / 255 = 0.2.
void readColors(const tinygltf::Model& model, int accessorIndex, std::size_t n, ExtendedMeshData& mesh)
{
    if (accessorIndex < 0 || static_cast<std::size_t>(accessorIndex) >= model.accessors.size()) {
        return;
    }
    const tinygltf::Accessor& acc = model.accessors[accessorIndex];
    std::size_t bytes = 0;
    float scale = 1.0f;
    switch (acc.componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: bytes = 4; break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: bytes = 1; scale = 1.0f / 255.0f; break;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: bytes = 2; scale = 1.0f / 65535.0f; break;
    default: return;
    }
    // Types other than VEC4 are read as three components, and alpha then stays 1.
    const std::size_t comps = acc.type == TINYGLTF_TYPE_VEC4 ? 4 : 3;
    Stream s;
    if (locate(model, accessorIndex, n, comps * bytes, anyFormat, s) != Where::Ok) {
        return;
    }
    auto component = [&](const unsigned char* p) -> float {
        if (bytes == 4) {
            return floatAt(p);
        }
        if (bytes == 1) {
            return float(p[0]) * scale;
        }
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return float(v) * scale;
    };
    // Pad earlier vertices so colours stay on their own vertices.
    mesh.vertexColors.resize(mesh.vertices.size() - n, kDefaultVertexColor);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* p = s.data + i * s.stride;
        Vec4f c{component(p), component(p + bytes), component(p + 2 * bytes), 1.0f};
        if (comps == 4) {
            c.w = component(p + 3 * bytes);
        }
        mesh.vertexColors.push_back(c);
    }
}

void logPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, std::size_t primIndex)
{
    std::string attrs;
    for (const auto& [name, accessor] : prim.attributes) {
        if (!attrs.empty()) {
            attrs += ", ";
        }
        // Runs before the accessors are checked, so a bad index is logged as type -1 and not
        // looked up.
        const bool valid = accessor >= 0 && static_cast<std::size_t>(accessor) < model.accessors.size();
        attrs += name + "(type=" + std::to_string(valid ? model.accessors[accessor].componentType : -1) + ")";
    }
    Logger::info("    prim[" + std::to_string(primIndex) + "] mat=" + std::to_string(prim.material) + " attrs=["
        + attrs + "]");
}

// The primitive's positions appended to the mesh; false (after a warning)
// when they cannot be read, and the primitive is skipped.
bool readPositions(const tinygltf::Model& model, int posAccessor, std::size_t n, ExtendedMeshData& mesh)
{
    Stream pos;
    // Twelve bytes are three floats. An invalid accessor arrives here with n = 0 and is still
    // refused, because locate checks the index first.
    switch (locate(model, posAccessor, n, 12, isFloatVec3, pos)) {
    case Where::BadAccessor:
    case Where::BadView:
        Logger::warning("Invalid POSITION bufferView index, skipping primitive");
        return false;
    case Where::BadFormat:
        Logger::warning("Unsupported POSITION accessor format, expected FLOAT VEC3");
        return false;
    case Where::BadBuffer:
        Logger::warning("Invalid POSITION buffer index, skipping primitive");
        return false;
    case Where::OutOfRange:
        Logger::warning("POSITION accessor out of bounds, skipping primitive");
        return false;
    case Where::Ok:
        break;
    }
    // Comes after locate, whose range check limits n by the buffer size, so an absurd count in the
    // file cannot ask for huge memory.
    mesh.vertices.reserve(mesh.vertices.size() + n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* p = pos.data + i * pos.stride;
        mesh.addVertex(floatAt(p), floatAt(p + 4), floatAt(p + 8));
    }
    return true;
}

// Appends n normals or none, and unlike UVs and colours it pads nothing. A list left short this
// way makes readMeshes compute the normals of the whole mesh.
void readNormals(const tinygltf::Model& model, int normalAccessor, std::size_t n, ExtendedMeshData& mesh)
{
    Stream s;
    switch (locate(model, normalAccessor, n, 12, isFloatVec3, s)) {
    case Where::Ok:
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char* p = s.data + i * s.stride;
            mesh.normals.emplace_back(floatAt(p), floatAt(p + 4), floatAt(p + 8));
        }
        break;
    case Where::BadAccessor:
    case Where::BadView:
    case Where::BadFormat:
        Logger::warning("Unsupported NORMAL accessor format, skipping normals");
        break;
    case Where::OutOfRange:
        Logger::warning("NORMAL accessor out of bounds, skipping normals");
        break;
    case Where::BadBuffer:
        break;
    }
}

// base: the mesh's vertex count before this primitive.
void readUvs(const tinygltf::Model& model, int uvAccessor, std::size_t n, std::size_t base, ExtendedMeshData& mesh)
{
    Stream s;
    switch (locate(model, uvAccessor, n, 8, isFloatVec2, s)) {
    case Where::Ok:
        // Only channel 0 is filled. It is created by the first primitive with readable UVs, so a
        // mesh without any keeps no channel.
        if (mesh.uvChannels.empty()) {
            mesh.uvChannels.emplace_back();
        }
        // Pad earlier vertices so UVs stay on their own vertices.
        mesh.uvChannels[0].resize(base);
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char* p = s.data + i * s.stride;
            mesh.uvChannels[0].push_back(Vec2f{floatAt(p), floatAt(p + 4)});
        }
        break;
    case Where::BadAccessor:
    case Where::BadView:
    case Where::BadFormat:
        Logger::warning("Unsupported TEXCOORD_0 accessor format, skipping UVs");
        break;
    case Where::OutOfRange:
        Logger::warning("TEXCOORD_0 accessor out of bounds, skipping UVs");
        break;
    case Where::BadBuffer:
        break;
    }
}

// Appends one primitive to the mesh. Positions come first, because they fix how many vertices the
// other attributes must supply; if they fail, nothing is added. Unreadable normals, UVs or colours
// cost only that attribute.
void readPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, std::size_t primIndex,
    ExtendedMeshData& mesh, MissingVertices& missing)
{
    // tinygltf leaves mode at -1 when it is not set, and glTF's default is triangles.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
        Logger::warning("Skipping non-triangle primitive");
        return;
    }
    const std::size_t base = mesh.vertices.size();
    logPrimitive(model, prim, primIndex);

    const int posAccessor = attributeAccessor(prim, "POSITION");
    if (posAccessor == -2) {
        return;
    }
    // The position count sets the length for all attributes of the primitive, whatever count their
    // own accessors give.
    const std::size_t n = (posAccessor >= 0 && static_cast<std::size_t>(posAccessor) < model.accessors.size())
        ? model.accessors[posAccessor].count
        : 0;
    if (!readPositions(model, posAccessor, n, mesh)) {
        return;
    }
    if (const int normalAccessor = attributeAccessor(prim, "NORMAL"); normalAccessor != -2) {
        readNormals(model, normalAccessor, n, mesh);
    }
    if (const int uvAccessor = attributeAccessor(prim, "TEXCOORD_0"); uvAccessor != -2) {
        readUvs(model, uvAccessor, n, base, mesh);
    }
    if (const int colorAccessor = attributeAccessor(prim, "COLOR_0"); colorAccessor != -2) {
        readColors(model, colorAccessor, n, mesh);
    }

    const std::int32_t material = prim.material < 0 ? -1 : prim.material;
    if (prim.indices < 0) {
        // Without indices each three vertices in a row form a triangle. Seven vertices give (0, 1,
        // 2) and (3, 4, 5), and the last one stays unused.
        for (std::size_t i = 0; i + 2 < n; i += 3) {
            mesh.addTriangle(unsigned(base + i), unsigned(base + i + 1), unsigned(base + i + 2));
            mesh.triangleMaterials.push_back(material);
        }
    } else {
        readIndexList(model, prim, mesh, base, material, missing);
    }
}

// Merges the primitives of a glTF mesh into one mesh, with the material kept per triangle. A mesh
// is added even if all its primitives were skipped, as nodes refer to meshes by position.
void readMeshes(const tinygltf::Model& model, SceneData& scene, MissingVertices& missing)
{
    for (const tinygltf::Mesh& gm : model.meshes) {
        ExtendedMeshData mesh;
        for (std::size_t p = 0; p < gm.primitives.size(); ++p) {
            readPrimitive(model, gm.primitives[p], p, mesh, missing);
        }
        // Vertices of primitives without UVs or colours get (0, 0) and the
        // default colour, so every list holds one entry per vertex.
        if (!mesh.uvChannels.empty()) {
            mesh.uvChannels[0].resize(mesh.vertices.size());
        }
        if (!mesh.vertexColors.empty()) {
            mesh.vertexColors.resize(mesh.vertices.size(), kDefaultVertexColor);
        }
        // The counts agree only if each primitive with vertices brought its normals. Otherwise the
        // list has gaps of unknown place, so all normals are computed anew.
        if (mesh.normals.size() != mesh.vertices.size()) {
            mesh.computeNormals();
        }
        scene.meshes.push_back(std::move(mesh));
    }
}

// Keeps nodes in file order, so child and root indices stay valid. A node with a full matrix
// ignores translation, rotation and scale.
void readNodes(const tinygltf::Model& model, SceneData& scene)
{
    for (const tinygltf::Node& gn : model.nodes) {
        SceneNode node;
        node.name = gn.name;
        node.meshIndex = gn.mesh;
        node.children.assign(gn.children.begin(), gn.children.end());
        // Arrays of the wrong length are ignored rather than read past.
        if (gn.matrix.size() == 16) {
            node.hasMatrix = true;
            for (int i = 0; i < 16; ++i) {
                node.matrix.m[i] = float(gn.matrix[i]);
            }
        } else {
            if (gn.translation.size() == 3) {
                node.translation = Vec3f(float(gn.translation[0]), float(gn.translation[1]), float(gn.translation[2]));
            }
            if (gn.rotation.size() == 4) {
                for (int i = 0; i < 4; ++i) {
                    node.rotation[i] = float(gn.rotation[i]);
                }
            }
            if (gn.scale.size() == 3) {
                node.scale = Vec3f(float(gn.scale[0]), float(gn.scale[1]), float(gn.scale[2]));
            }
        }
        scene.nodes.push_back(std::move(node));
    }
    if (!model.scenes.empty()) {
        // An unset or out-of-range default scene falls back to the first one. Without scenes the
        // root list is left as it was.
        const int chosen = (model.defaultScene > 0 && static_cast<std::size_t>(model.defaultScene) < model.scenes.size())
            ? model.defaultScene
            : 0;
        const auto& roots = model.scenes[chosen].nodes;
        scene.rootNodes.assign(roots.begin(), roots.end());
    }
}

// Logs local transforms as stored; for a HAS_MATRIX node the T, R and S values are just the
// defaults.
void logInventory(const SceneData& scene)
{
    auto f = [](float v) { return std::to_string(v); };
    for (std::size_t i = 0; i < scene.nodes.size(); ++i) {
        const SceneNode& n = scene.nodes[i];
        std::string children;
        for (std::int32_t c : n.children) {
            children += std::to_string(c) + ",";
        }
        std::string line = "  node[" + std::to_string(i) + "] \"" + n.name + "\" mesh=" + std::to_string(n.meshIndex)
            + " children=[" + children + "] T=(" + f(n.translation.x()) + "," + f(n.translation.y()) + ","
            + f(n.translation.z()) + ") R=(" + f(n.rotation[0]) + "," + f(n.rotation[1]) + "," + f(n.rotation[2]) + ","
            + f(n.rotation[3]) + ") S=(" + f(n.scale.x()) + "," + f(n.scale.y()) + "," + f(n.scale.z()) + ")";
        if (n.hasMatrix) {
            line += " HAS_MATRIX";
        }
        Logger::info(line);
    }
    Logger::info("Loaded GLB: " + std::to_string(scene.meshes.size()) + " meshes, "
        + std::to_string(scene.materials.size()) + " materials, " + std::to_string(scene.nodes.size()) + " nodes");
    for (std::size_t i = 0; i < scene.materials.size(); ++i) {
        const MaterialData& m = scene.materials[i];
        Logger::info("  mat[" + std::to_string(i) + "] \"" + m.name + "\" baseColor=(" + f(m.baseColor.x) + ","
            + f(m.baseColor.y) + "," + f(m.baseColor.z) + "," + f(m.baseColor.w)
            + ") tex=" + std::to_string(m.baseColorTexture));
    }
    for (std::size_t i = 0; i < scene.meshes.size(); ++i) {
        const ExtendedMeshData& m = scene.meshes[i];
        std::string line = "  mesh[" + std::to_string(i) + "]: " + std::to_string(m.vertices.size()) + " verts, "
            + std::to_string(m.triangles.size()) + " tris, uvCh=" + std::to_string(m.uvChannels.size());
        if (!m.uvChannels.empty()) {
            line += "(" + std::to_string(m.uvChannels[0].size()) + ")";
        }
        line += " vtxColor=" + std::to_string(m.vertexColors.size())
            + " triMatIdx=" + std::to_string(m.triangleMaterials.size());
        Logger::info(line);
    }
}

// Draco-compressed geometry is not decoded here: its accessors carry no data
// of their own, and handing crafted streams to a decoder is what broke.
bool usesDraco(const tinygltf::Model& model)
{
    static const char* const kDraco = "KHR_draco_mesh_compression";
    // Both places are searched, since a primitive may carry the extension without the file
    // requiring it. One such primitive refuses the whole file.
    for (const std::string& name : model.extensionsRequired)
        if (name == kDraco)
            return true;
    for (const tinygltf::Mesh& mesh : model.meshes)
        for (const tinygltf::Primitive& prim : mesh.primitives)
            if (prim.extensions.count(kDraco) != 0)
                return true;
    return false;
}

} // namespace

// Returns 0, 3 if the file or an image cannot be loaded, 2 for Draco geometry, or the status of
// missing.refuse for bad triangle indices. The scene is replaced only once loading has succeeded.
int GlbReader::readScene(const std::string& path, SceneData& scene)
{
    tinygltf::TinyGLTF loader;
    // Must be set before loading, or tinygltf would decode with its own loader.
    loader.SetImageLoader(loadImageData, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    bool ok = getFileExtension(path) == "glb" ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                                              : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    ok = ok && decodeViewImages(model, err);
    if (!warn.empty()) {
        Logger::warning("TinyGLTF: " + warn);
    }
    if (!err.empty()) {
        Logger::error("TinyGLTF: " + err);
    }
    if (!ok) {
        return 3;
    }
    if (usesDraco(model)) {
        Logger::error("Draco-compressed glTF geometry is not supported: " + path);
        return 2;
    }
    // Failures up to here leave the caller's scene as it was; after this point its old content is
    // gone.
    scene.clear();
    scene.source = path;
    scene.generator = "TinyGLTF";
    readImages(model, scene);
    readMaterials(model, scene);
    MissingVertices missing;
    readMeshes(model, scene, missing);
    // Tested after all meshes are read, so the refusal covers the whole file, and the half-built
    // scene is not handed out.
    if (!missing.empty()) {
        scene.clear();
        return missing.refuse(path);
    }
    readNodes(model, scene);
    // Needs the nodes and roots that readNodes has just filled in.
    scene.updateWorldTransforms();
    logInventory(scene);
    return 0;
}

int GlbReader::read(const std::string& path, MeshData& mesh)
{
    SceneData scene;
    const int status = readScene(path, scene);
    // The status is passed on together with the scene and not tested here, so a failed read also
    // goes through meshFromScene.
    return meshFromScene(status, scene, mesh);
}

} // namespace hlv
