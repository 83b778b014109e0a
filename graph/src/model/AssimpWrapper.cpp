// The scene-library reader: Assimp scenes into mesh_t records.

#include "DeclaredLengths.h"

#include <graph_model/LoadNotes.h>
#include <graph_model/MeshRecord.h>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace utils {

// The extension is matched exactly as written, so "wood.png" gives 2 and "wood.tga" or a name
// without a dot gives 999. The codes for bmp, jpg and png agree with formatCode, which numbers
// embedded images.
std::uint32_t get_image_type(const std::string& path)
{
    const auto dot = path.rfind('.');
    if (dot == std::string::npos) {
        return 999;
    }
    const std::string ext = path.substr(dot + 1);
    if (ext == "png") {
        return 2;
    }
    if (ext == "jpg" || ext == "jpeg") {
        return 1;
    }
    return ext == "bmp" ? 0 : 999;
}

// Texture names are taken relative to the model's folder: "/m/a/box.obj" with "tex/wood.png" gives
// "/m/a/tex/wood.png". Both strings are read as UTF-8.
static fs::path joinedTexPath(const std::string& modelPath, const std::string& texPath)
{
    return fs::u8path(modelPath).parent_path() / fs::u8path(texPath);
}

bool check_tex_file_exists(const std::string& modelPath, const std::string& texPath)
{
    if (texPath.empty()) {
        return false;
    }
    std::error_code ec;
    const fs::path p = joinedTexPath(modelPath, texPath);
    // Regular files only: a device or fifo named by a model would hang the load.
    if (!fs::is_regular_file(p, ec)) {
        return false;
    }
    // The error_code overloads report failure through `ec` instead of throwing, so a file that
    // vanishes after the check above counts as absent.
    const auto size = fs::file_size(p, ec);
    return !ec && size <= kMaxSideFileBytes;
}

std::string get_full_tex_filepath(const std::string& modelPath, const std::string& texPath)
{
    if (!check_tex_file_exists(modelPath, texPath)) {
        return {};
    }
    return joinedTexPath(modelPath, texPath).string();
}

} // namespace utils

namespace {

std::uint32_t formatCode(const char* hint)
{
    if (std::strcmp(hint, "jpg") == 0) {
        return 1;
    }
    if (std::strcmp(hint, "bmp") == 0) {
        return 0;
    }
    if (std::strcmp(hint, "png") == 0) {
        return 2;
    }
    return std::strcmp(hint, "tga") == 0 ? 3 : 999;
}

// Splits at either slash, since models carry paths from other systems: "C:\tex\wood.png" and
// "tex/wood.png" both give "wood.png".
std::string fileNamePart(const std::string& p)
{
    const auto cut = p.find_last_of("/\\");
    return cut == std::string::npos ? p : p.substr(cut + 1);
}

// The raw buffer property as an integer; only buffer properties of 4 bytes
// or more count, as the texture operation and map modes are stored.
bool readIntProperty(const aiMaterial* mat, const char* key, unsigned int index, std::uint32_t& out)
{
    const aiMaterialProperty* prop = nullptr;
    if (aiGetMaterialProperty(mat, key, aiTextureType_DIFFUSE, index, &prop) != AI_SUCCESS || !prop
        || prop->mType != aiPTI_Buffer || prop->mDataLength < 4) {
        // `out` is left untouched on failure, so the caller's value stands when the property is
        // absent.
        return false;
    }
    std::memcpy(&out, prop->mData, 4);
    return true;
}

const aiTexture* findEmbedded(const aiScene* scene, const std::string& path)
{
    // "*N" is Assimp's way to name an embedded texture by index: "*2" is mTextures[2]. An index
    // out of range gives null, and readTexture then looks for a file instead.
    if (!path.empty() && path[0] == '*') {
        const int idx = std::atoi(path.c_str() + 1);
        if (idx >= 0 && static_cast<unsigned>(idx) < scene->mNumTextures) {
            return scene->mTextures[idx];
        }
        return nullptr;
    }
    // Otherwise only the file names are compared, directories ignored, and the first match wins.
    const std::string name = fileNamePart(path);
    for (unsigned i = 0; i < scene->mNumTextures; ++i) {
        const aiTexture* t = scene->mTextures[i];
        if (t && fileNamePart(t->mFilename.C_Str()) == name) {
            return t;
        }
    }
    return nullptr;
}

tex_info_t readTexture(const aiScene* scene, const aiMaterial* mat, unsigned t, const std::string& modelPath)
{
    tex_info_t tex;
    aiString path;
    unsigned uvIndex = 0;
    // The result isn't checked: without such an entry the path stays empty and the UV index 0.
    aiGetMaterialTexture(mat, aiTextureType_DIFFUSE, t, &path, nullptr, &uvIndex);
    tex.path = path.C_Str();
    tex.uv_index = uvIndex;
    ai_real blend = 0;
    if (aiGetMaterialFloatArray(mat, AI_MATKEY_TEXBLEND(aiTextureType_DIFFUSE, t), &blend, nullptr) == AI_SUCCESS) {
        // Tells a stored blend of 0 from a material that names none.
        tex.has_blend = true;
        tex.blend = static_cast<float>(blend);
    }
    tex.has_op = readIntProperty(mat, "$tex.op", t, tex.op);
    std::uint32_t mode = 0;
    if (readIntProperty(mat, "$tex.mapmodeu", t, mode)) {
        tex.map_mode_u = static_cast<tex_map_mode>(mode);
    }
    if (readIntProperty(mat, "$tex.mapmodev", t, mode)) {
        tex.map_mode_v = static_cast<tex_map_mode>(mode);
        tex.has_map_mode = true;
    }
    // Embedded pixels win over a file on disk; an embedded entry without data falls through to the
    // file lookup.
    if (const aiTexture* img = findEmbedded(scene, tex.path); img && img->pcData) {
        tex.source = tex_info_t::kEmbedded;
        // A height of 0 marks an encoded image whose mWidth is a byte count, not pixels: 5000 x 0
        // is a 5000-byte image file, while 2 x 2 is 16 bytes of raw texels.
        tex.width = img->mWidth;
        tex.height = img->mHeight;
        tex.format = formatCode(img->achFormatHint);
        // Raw textures hold 4-byte texels; encoded ones mWidth bytes.
        const std::size_t bytes = img->mHeight == 0 ? img->mWidth
                                                    : std::size_t(img->mWidth) * img->mHeight * sizeof(aiTexel);
        const auto* src = reinterpret_cast<const std::uint8_t*>(img->pcData);
        // Copied, because the scene and its pixels die with the importer when load_model returns.
        tex.data.assign(src, src + bytes);
        return tex;
    }
    tex.source = tex_info_t::kFile;
    tex.image_type = utils::get_image_type(tex.path);
    // Empty when the file is missing, not regular or too large; the entry is still returned, with
    // its original path.
    tex.full_path = utils::get_full_tex_filepath(modelPath, tex.path);
    return tex;
}

void readMaterial(const aiScene* scene, const aiMaterial* mat, const std::string& modelPath, mesh_t& rec)
{
    rec.material_name = mat->GetName().C_Str();
    rec.num_textures = aiGetMaterialTextureCount(mat, aiTextureType_DIFFUSE);
    // An untextured material leaves here before its colour is read, so rec.diffuse keeps the
    // default of mesh_t.
    if (rec.num_textures == 0) {
        return;
    }
    aiColor4D diffuse(1, 1, 1, 1);
    if (aiGetMaterialColor(mat, AI_MATKEY_COLOR_DIFFUSE, &diffuse) == AI_SUCCESS) {
        rec.diffuse = {diffuse.r, diffuse.g, diffuse.b, diffuse.a};
    }
    for (unsigned t = 0; t < rec.num_textures; ++t) {
        // One entry per diffuse slot, found or not, so textures[t] stays aligned with slot t and
        // the size equals num_textures.
        rec.textures.push_back(readTexture(scene, mat, t, modelPath));
    }
}

// One record of a mesh placed by `m`; point and line faces are dropped.
mesh_t makeRecord(const aiScene* scene, unsigned meshIndex, const aiMatrix4x4& m, const std::string& modelPath)
{
    // The index isn't checked here: both callers pass one below mNumMeshes.
    const aiMesh* mesh = scene->mMeshes[meshIndex];
    mesh_t rec;
    rec.num_vertices = mesh->mNumVertices;
    rec.positions.reserve(mesh->mNumVertices);
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        // The placement is baked into the positions, so a record needs no transform of its own.
        const aiVector3D p = m * mesh->mVertices[v];
        rec.positions.push_back({p.x, p.y, p.z});
    }
    rec.indices.reserve(std::size_t(mesh->mNumFaces) * 3);
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        // Triangulation has split larger polygons, so what is skipped here has one or two corners.
        // All vertices stay, which lets the indices be copied unchanged.
        if (face.mNumIndices != 3) {
            continue;
        }
        rec.indices.insert(rec.indices.end(), face.mIndices, face.mIndices + 3);
    }
    // Zero for a mesh of only points or lines; callers drop the record on that. Two triangles and
    // a line give 6.
    rec.num_indices = static_cast<std::uint32_t>(rec.indices.size());
    // Each set keeps its own index: a mesh with colour sets 0 and 2 fills colors[0] and colors[2]
    // and leaves the gap at 1.
    for (int k = 0; k < mesh_t::kSets; ++k) {
        if (mesh->HasVertexColors(k)) {
            rec.has_colors[k] = true;
            const aiColor4D* c = mesh->mColors[k];
            rec.colors[k].reserve(mesh->mNumVertices);
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                rec.colors[k].push_back({c[v].r, c[v].g, c[v].b, c[v].a});
            }
            std::printf("mesh->mColors ok: %u, %d!\n", meshIndex, k);
        }
        if (mesh->HasTextureCoords(k)) {
            rec.has_tex_coords[k] = true;
            const aiVector3D* uv = mesh->mTextureCoords[k];
            rec.tex_coords[k].reserve(mesh->mNumVertices);
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                rec.tex_coords[k].push_back({uv[v].x, uv[v].y, uv[v].z});
            }
        }
    }
    if (mesh->mMaterialIndex < scene->mNumMaterials) {
        readMaterial(scene, scene->mMaterials[mesh->mMaterialIndex], modelPath, rec);
    }
    return rec;
}

// State shared by the whole recursion. The scene and references are borrowed and must outlive the
// walk; `placed` needs one entry per scene mesh.
struct Walk
{
    const aiScene* scene;
    const std::string& modelPath;
    std::vector<mesh_t>& out;
    std::vector<bool> placed;
};

// Each (node, mesh) pair gets its own copy with the node's global transform,
// so a mesh listed by several nodes appears at each of its placements.
void processNode(Walk& w, const aiNode* node, const aiMatrix4x4& parent, int depth)
{
    // The cap bounds the recursion on deeply nested scenes; the root has depth 0.
    if (!node || depth > 512) {
        return;
    }
    // Parent first: a parent shifted by 10 in x and a node shifted by 2 put a vertex at x = 0 to
    // 12.
    const aiMatrix4x4 global = parent * node->mTransformation;
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        const unsigned idx = node->mMeshes[i];
        if (idx < w.scene->mNumMeshes) {
            // Marked even if the record turns out empty, so load_model's second pass doesn't build
            // it again.
            w.placed[idx] = true;
            mesh_t rec = makeRecord(w.scene, idx, global, w.modelPath);
            if (rec.num_indices > 0) {
                w.out.push_back(std::move(rec));
            }
        }
    }
    for (unsigned c = 0; c < node->mNumChildren; ++c) {
        processNode(w, node->mChildren[c], global, depth + 1);
    }
}

} // namespace

namespace AssimpWrapper {

// Returns -1 when the file is refused, 0 when it holds no triangles, else the number of records;
// `meshes` changes only in the last case. The path is wrapped in std::string to pick the overload
// that opens the file, not the one that takes bytes.
int load_model(const char* path, std::vector<mesh_t>& meshes)
{
    // The scene library allocates what a GLB chunk or a PLY element count
    // announces before it reads the bytes: a small file must not claim more.
    if (const std::string lie = graph::model::declaredLengthFault(std::string(path)); !lie.empty()) {
        std::printf("ERROR::ASSIMP:: refused before reading: %s\n", lie.c_str());
        graph::model::noteReaderRefusal(lie);
        return -1;
    }
    Assimp::Importer importer;
    // Validation runs before the other steps: Debian's Assimp keeps its
    // internal asserts, and a malformed face would otherwise abort the
    // process inside triangulation instead of failing the load.
    const unsigned flags = aiProcess_ValidateDataStructure | aiProcess_CalcTangentSpace | aiProcess_Triangulate
        | aiProcess_GenSmoothNormals | aiProcess_SortByPType;
    const aiScene* scene = importer.ReadFile(path, flags);
    if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
        // The string belongs to the importer and may be empty when a scene came back incomplete,
        // hence the fallback text below.
        const char* error = importer.GetErrorString();
        std::printf("ERROR::ASSIMP:: %s\n", error);
        // The user is told why, not merely that nothing was found.
        graph::model::noteReaderRefusal(error && *error ? error : "the scene is incomplete");
        return -1;
    }
    if (scene->mNumMeshes == 0) {
        return 0;
    }
    std::vector<mesh_t> records;
    // The braces matter: `path` becomes a temporary std::string bound to a reference member, and
    // brace initialisation keeps it alive as long as `walk`.
    Walk walk{scene, path, records, std::vector<bool>(scene->mNumMeshes, false)};
    processNode(walk, scene->mRootNode, aiMatrix4x4(), 0);
    // Meshes that the walk didn't reach are added untransformed, after the placed ones.
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        if (!walk.placed[i]) {
            mesh_t rec = makeRecord(scene, i, aiMatrix4x4(), path);
            if (rec.num_indices > 0) {
                records.push_back(std::move(rec));
            }
        }
    }
    if (records.empty()) {
        return 0;
    }
    meshes = std::move(records);
    // Counts placements, not scene meshes: one mesh under three nodes counts 3.
    return static_cast<int>(meshes.size());
}

} // namespace AssimpWrapper

int load_model(const char* path, std::vector<mesh_t>& meshes)
{
    std::string ext = fs::u8path(path).extension().string();
    // Lower-cases ASCII letters only, whatever the locale, so "Part.STL" is read as ".stl".
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c);
    });
    if (ext == ".stl" || ext == ".obj" || ext == ".ply" || ext == ".fbx" || ext == ".glb" || ext == ".gltf") {
        return AssimpWrapper::load_model(path, meshes);
    }
    if (ext == ".wrl") {
        return VRMLWrapper::load_model(path, meshes);
    }
    // An extension without a reader gives 0, like a file without triangles, and leaves `meshes`
    // alone.
    return 0;
}
