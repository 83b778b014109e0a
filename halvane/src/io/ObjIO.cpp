/*
 * Turns Wavefront OBJ files with their materials and images into scenes, and scenes back into OBJ
 * and MTL text. On reading, tinyobj parses and triangulates the file, the materials are converted
 * first, and then each shape becomes one mesh under one root node. The scene is built aside and
 * moved to the caller once no face names a missing vertex. On writing, the OBJ is committed before
 * the MTL beside it is begun. The calls that take a plain mesh wrap it in a scene or draw it from
 * one.
 */
#include "ObjIO.h"

#include "Logger.h"
#include "SafeFile.h"

#include <stb_image.h>
#include <tiny_obj_loader.h>

#include <algorithm>
#include <sstream>
#include <unordered_map>

namespace hlv {

namespace {

// OBJ numbers positions, texture coordinates and normals apart, while a mesh here has one index
// per corner, so a mesh vertex stands for one distinct triple. Corners 5/2/1 and 5/3/1 share a
// position yet become two vertices. tinyobj gives -1 for a part the corner does not name.
struct VertexKey {
    int vertexIndex;
    int texcoordIndex;
    int normalIndex;
    bool operator==(const VertexKey& o) const
    {
        return vertexIndex == o.vertexIndex && texcoordIndex == o.texcoordIndex && normalIndex == o.normalIndex;
    }
};

struct VertexKeyHash {
    std::size_t operator()(const VertexKey& k) const
    {
        const std::uint64_t v = static_cast<std::uint32_t>(k.vertexIndex);
        const auto n = static_cast<std::uint64_t>(static_cast<std::int64_t>(k.normalIndex));
        const auto t = static_cast<std::uint64_t>(static_cast<std::int64_t>(k.texcoordIndex));
        // Mixes the three indices cheaply; a vertex of 5, normal of 3 and texcoord of 2 give 5 ^
        // 12 ^ 4 = 13. The triple 13, 0, 0 hashes to 13 as well, which is harmless because
        // operator== settles equal hashes.
        return static_cast<std::size_t>(v ^ (n << 2) ^ (t << 1));
    }
};

// Decodes an image to RGBA8. The texture is changed on success alone, so a caller can try one path
// after another with the same object.
bool decodeImage(const std::string& path, TextureData& tex)
{
    int w = 0, h = 0, comp = 0;
    // The final 4 makes stb_image deliver four channels whatever the file has, and comp receives
    // the file's own count. The buffer size below rests on that 4: an image of 2 by 2 takes 16
    // bytes.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &comp, 4);
    if (!data) {
        return false;
    }
    tex.uri = path;
    tex.width = w;
    tex.height = h;
    tex.format = RGBA8;
    tex.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

// map_Kd text T tried as D + T, then word by word (a leading "./" or ".\"
// dropped), then by the part after its last separator.
bool loadTexture(const std::string& dir, const std::string& name, TextureData& tex)
{
    // The whole name goes first because a file name may itself contain spaces, which the word
    // split below would tear apart.
    if (decodeImage(dir + name, tex)) {
        return true;
    }
    std::vector<std::string> candidates;
    std::istringstream words(name);
    std::string word;
    while (words >> word) {
        // The length test leaves a bare "./" alone, which would otherwise shrink to an empty word
        // and name the directory.
        if (word.size() >= 3 && word[0] == '.' && (word[1] == '/' || word[1] == '\\')) {
            word = word.substr(2);
        }
        candidates.push_back(dir + word);
    }
    const std::size_t sep = name.find_last_of("/\\");
    // Serves names that carry folders from elsewhere: "maps/wood.png" is looked for as "wood.png"
    // beside the OBJ.
    if (sep != std::string::npos) {
        candidates.push_back(dir + name.substr(sep + 1));
    }
    // The first candidate that decodes wins, so the order of the pushes above is the order of
    // preference.
    for (const std::string& c : candidates) {
        if (decodeImage(c, tex)) {
            return true;
        }
    }
    return false;
}

// Converts one MTL material and appends its image, if one loads, to scene.textures. The scene must
// therefore be the one that will hold the material, as the texture indices point into it. Two
// materials naming the same image each get their own entry.
MaterialData convertMaterial(const tinyobj::material_t& m, const std::string& dir, SceneData& scene)
{
    MaterialData mat;
    mat.name = m.name;
    for (int i = 0; i < 3; ++i) {
        mat.ambient[i] = m.ambient[i];
        mat.diffuse[i] = m.diffuse[i];
        mat.specular[i] = m.specular[i];
    }
    mat.shininess = m.shininess;
    mat.dissolve = m.dissolve;
    mat.baseColor = Vec4f{m.diffuse[0], m.diffuse[1], m.diffuse[2], m.dissolve};
    // Maps a shininess of 0 to 1000 onto a roughness of 1 to 0: 250 gives 0.75, and 1000 or more
    // gives 0. Zero or a negative value counts as fully rough.
    mat.roughness = m.shininess > 0.0f ? 1.0f - std::min(m.shininess / 1000.0f, 1.0f) : 1.0f;
    if (!m.diffuse_texname.empty()) {
        TextureData tex;
        tex.name = m.diffuse_texname;
        // A provisional path; decodeImage replaces it with the one that worked.
        tex.uri = dir + m.diffuse_texname;
        tex.embedded = false;
        if (loadTexture(dir, m.diffuse_texname, tex)) {
            Logger::info("Loaded texture: " + tex.uri + " (" + std::to_string(tex.width) + "x"
                + std::to_string(tex.height) + ")");
            // With a texture the base colour becomes plain white, while mat.diffuse keeps the
            // file's Kd, which is what the MTL writer puts out.
            mat.baseColor = Vec4f{1.0f, 1.0f, 1.0f, 1.0f};
            // Taken before the push, so the current size is the index the new texture will have:
            // the first one gets 0.
            mat.baseColorTexture = static_cast<std::int32_t>(scene.textures.size());
            mat.diffuseTexture = mat.baseColorTexture;
            scene.textures.push_back(std::move(tex));
        } else {
            // A missing image does not fail the read; the material stays, without a texture index
            // set here.
            Logger::error("Failed to load texture: " + dir + m.diffuse_texname);
        }
    }
    return mat;
}

// Faces on vertices the file does not hold go into `missing`, numbered as
// the file numbers them (from 1).
ExtendedMeshData convertShape(const tinyobj::shape_t& shape, const tinyobj::attrib_t& attrib,
    MissingVertices& missing)
{
    ExtendedMeshData mesh;
    const bool hasTexcoords = !attrib.texcoords.empty();
    const bool hasNormals = !attrib.normals.empty();
    if (hasTexcoords) {
        // Added before any vertex, so that the channel can grow by one entry with each vertex
        // below.
        mesh.uvChannels.emplace_back();
    }
    const bool hasMaterialIds = !shape.mesh.material_ids.empty();
    // Lives for one shape, so shapes that use the same positions each get their own copies, and
    // indices start from 0 in every mesh.
    std::unordered_map<VertexKey, std::uint32_t, VertexKeyHash> seen;
    std::size_t offset = 0;
    for (std::size_t f = 0; f < shape.mesh.num_face_vertices.size(); ++f) {
        const std::size_t corners = shape.mesh.num_face_vertices[f];
        if (corners != 3 || offset + 3 > shape.mesh.indices.size()) {
            // The offset must move on by the face's own corner count even when the face is
            // skipped, or the faces after it would read the wrong corners.
            offset += corners;
            continue;
        }
        std::uint32_t idx[3];
        bool usable = true;
        for (int k = 0; k < 3; ++k) {
            const tinyobj::index_t& ix = shape.mesh.indices[offset + k];
            const VertexKey key{ix.vertex_index, ix.texcoord_index, ix.normal_index};
            // The last of the three floats must lie inside the array. With 8 positions, 24 floats,
            // index 7 needs float 23 and passes, while index 8 needs 26 and is noted as vertex 9.
            // A negative index is noted as 0.
            if (key.vertexIndex < 0 || 3 * static_cast<std::size_t>(key.vertexIndex) + 2 >= attrib.vertices.size()) {
                missing.add(std::max(std::int64_t(key.vertexIndex) + 1, std::int64_t(0)));
                usable = false;
                // Goes on to the remaining corners, so that all the missing vertices of a face are
                // gathered for the message.
                continue;
            }
            const auto it = seen.find(key);
            if (it != seen.end()) {
                idx[k] = it->second;
                continue;
            }
            const std::size_t v = 3 * static_cast<std::size_t>(key.vertexIndex);
            idx[k] = mesh.addVertex(attrib.vertices[v], attrib.vertices[v + 1], attrib.vertices[v + 2]);
            if (hasTexcoords) {
                // A corner without a usable texture coordinate still pushes this default value, as
                // skipping it would shift the coordinates of the vertices that follow.
                Vec2f uv;
                if (key.texcoordIndex >= 0 && 2 * static_cast<std::size_t>(key.texcoordIndex) + 1 < attrib.texcoords.size()) {
                    const std::size_t t = 2 * static_cast<std::size_t>(key.texcoordIndex);
                    // Turns v over, as OBJ counts it from the bottom of the image: 0.25 becomes
                    // 0.75. ObjWriter::writeScene undoes this.
                    uv = Vec2f{attrib.texcoords[t], 1.0f - attrib.texcoords[t + 1]};
                }
                mesh.uvChannels[0].push_back(uv);
            }
            // A corner without a usable normal pushes nothing. The list then ends up shorter than
            // the vertices, which is the sign the test after the loop looks for.
            if (hasNormals && key.normalIndex >= 0
                && 3 * static_cast<std::size_t>(key.normalIndex) + 2 < attrib.normals.size()) {
                const std::size_t nI = 3 * static_cast<std::size_t>(key.normalIndex);
                mesh.normals.emplace_back(attrib.normals[nI], attrib.normals[nI + 1], attrib.normals[nI + 2]);
            }
            seen.emplace(key, idx[k]);
        }
        // A face with a missing corner leaves idx partly unset, so it must not reach addTriangle.
        // Vertices already added for its other corners stay, but ObjReader::readScene then refuses
        // the whole file.
        if (usable) {
            mesh.addTriangle(idx[0], idx[1], idx[2]);
            if (hasMaterialIds) {
                // Pushed together with the triangle, which keeps the two lists in step; -1 marks a
                // face the parser gave no material entry.
                mesh.triangleMaterials.push_back(f < shape.mesh.material_ids.size() ? shape.mesh.material_ids[f] : -1);
            }
        }
        offset += 3;
    }
    // One missing normal is enough to have the normals of the whole mesh computed, since a short
    // list could not be matched to its vertices.
    if (mesh.normals.size() != mesh.vertices.size()) {
        mesh.computeNormals();
    }
    if (hasMaterialIds) {
        MeshPrimitive prim;
        // The single primitive carries the first face's material; the choice for each face is in
        // triangleMaterials.
        prim.materialIndex = shape.mesh.material_ids.front();
        mesh.primitives.push_back(prim);
    }
    return mesh;
}

} // namespace

std::string ObjReader::getDirectory(const std::string& path) const
{
    // Keeps the separator so that a name can be appended as is. A bare "part.obj" gives an empty
    // string, and names then stay relative to the working directory.
    const std::size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

int ObjReader::readScene(const std::string& path, SceneData& scene)
{
    tinyobj::ObjReaderConfig config;
    // Needed by convertShape, which skips any face that does not have three corners.
    config.triangulate = true;
    config.triangulation_method = "simple";
    config.vertex_color = true;
    const std::string dir = getDirectory(path);
    config.mtl_search_path = dir;
    tinyobj::ObjReader parser;
    if (!parser.ParseFromFile(path, config)) {
        if (!parser.Error().empty()) {
            Logger::error("TinyObjReader: " + parser.Error());
        }
        return 3;
    }
    if (!parser.Warning().empty()) {
        Logger::warning("TinyObjReader: " + parser.Warning());
    }
    SceneData result;
    result.source = path;
    // Converted in the parser's order, so the material ids in the shapes serve unchanged as
    // indices into result.materials.
    for (const tinyobj::material_t& m : parser.GetMaterials()) {
        MaterialData mat = convertMaterial(m, dir, result);
        result.materials.push_back(std::move(mat));
    }
    const tinyobj::attrib_t& attrib = parser.GetAttrib();
    MissingVertices missing;
    for (const tinyobj::shape_t& shape : parser.GetShapes()) {
        SceneNode node;
        node.name = shape.name;
        // Both this index and the root index below are read before their push, when the size
        // equals the position about to be filled.
        node.meshIndex = static_cast<std::int32_t>(result.meshes.size());
        result.meshes.push_back(convertShape(shape, attrib, missing));
        result.rootNodes.push_back(static_cast<std::int32_t>(result.nodes.size()));
        result.nodes.push_back(std::move(node));
    }
    // Asked after the last shape, so the message can cover the whole file; the caller's scene has
    // not been touched yet.
    if (!missing.empty()) {
        return missing.refuse(path);
    }
    result.updateWorldTransforms();
    scene = std::move(result);
    Logger::info("Loaded OBJ: " + std::to_string(scene.meshes.size()) + " meshes, "
        + std::to_string(scene.materials.size()) + " materials");
    return 0;
}

int ObjReader::read(const std::string& path, MeshData& mesh)
{
    SceneData scene;
    const int status = readScene(path, scene);
    return meshFromScene(status, scene, mesh);
}

std::string ObjWriter::getMtlFilename(const std::string& objPath) const
{
    // "out/part.obj" gives "out/part.mtl"; a path without a dot has ".mtl" appended.
    const std::size_t dot = objPath.rfind('.');
    return (dot == std::string::npos ? objPath : objPath.substr(0, dot)) + ".mtl";
}

int ObjWriter::write(const std::string& path, const MeshData& mesh)
{
    return writeScene(path, SceneData::fromMesh(mesh));
}

int ObjWriter::writeScene(const std::string& path, const SceneData& scene)
{
    detail::SafeFile out;
    if (!out.open(path)) {
        Logger::error("Failed to open file for writing: " + path);
        return 4;
    }
    // Totalled in a pass of their own because the header that states them comes before the data.
    std::size_t totalVertices = 0, totalTriangles = 0;
    for (const ExtendedMeshData& m : scene.meshes) {
        totalVertices += m.vertices.size();
        totalTriangles += m.triangles.size();
    }
    out.print("# Halvane OBJ Export\n# Vertices: %zu\n# Triangles: %zu\n\n", totalVertices, totalTriangles);
    const std::string mtlPath = getMtlFilename(path);
    if (!scene.materials.empty()) {
        const std::size_t sep = mtlPath.find_last_of("/\\");
        // Names the MTL file without its folder, as the two files stand side by side.
        out.print("mtllib %s\n\n", (sep == std::string::npos ? mtlPath : mtlPath.substr(sep + 1)).c_str());
    }
    // OBJ numbers run on through the file and start at 1, apart for each kind. After a first mesh
    // of 8 vertices without texture coordinates, corner 0 of the second is written with position 9
    // and texture coordinate 1.
    std::size_t posOffset = 1, uvOffset = 1, normalOffset = 1;
    for (std::size_t i = 0; i < scene.meshes.size(); ++i) {
        const ExtendedMeshData& mesh = scene.meshes[i];
        std::string name = "Object_" + std::to_string(i);
        for (const SceneNode& node : scene.nodes) {
            if (node.meshIndex == static_cast<std::int32_t>(i)) {
                if (!node.name.empty()) {
                    name = node.name;
                }
                // The first node that shows the mesh settles the name; if it has none, "Object_"
                // and the index remain.
                break;
            }
        }
        out.print("o %s\n", name.c_str());
        // Colours go out only when there is one per vertex, since the loop reads both lists with
        // the same index. Alpha has no place on a v line and is dropped.
        const bool colours = !mesh.vertexColors.empty() && mesh.vertexColors.size() == mesh.vertices.size();
        for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
            const Vec3f& p = mesh.vertices[v];
            if (colours) {
                const Vec4f& c = mesh.vertexColors[v];
                out.print("v %g %g %g %g %g %g\n", double(p.x()), double(p.y()), double(p.z()), double(c.x),
                    double(c.y), double(c.z));
            } else {
                out.print("v %g %g %g\n", double(p.x()), double(p.y()), double(p.z()));
            }
        }
        const bool hasUv = !mesh.uvChannels.empty() && !mesh.uvChannels[0].empty();
        if (hasUv) {
            // The reader turned v over (1 - v); turn it back so a written
            // file shows its texture the way the read one did.
            for (const Vec2f& uv : mesh.uvChannels[0]) {
                out.print("vt %g %g\n", double(uv.x), double(1.0f - uv.y));
            }
        }
        for (const Vec3f& n : mesh.normals) {
            out.print("vn %g %g %g\n", double(n.x()), double(n.y()), double(n.z()));
        }
        const bool hasNormals = !mesh.normals.empty();
        if (!mesh.primitives.empty()) {
            const std::int32_t mi = mesh.primitives.front().materialIndex;
            if (mi >= 0 && static_cast<std::size_t>(mi) < scene.materials.size()) {
                out.print("usemtl %s\n", scene.materials[mi].name.c_str());
            }
        }
        for (const Triangle& t : mesh.triangles) {
            out.print("f");
            for (std::uint32_t c : t.indices) {
                const std::size_t p = c + posOffset, uv = c + uvOffset, n = c + normalOffset;
                if (hasUv && hasNormals) {
                    out.print(" %zu/%zu/%zu", p, uv, n);
                } else if (hasUv) {
                    out.print(" %zu/%zu", p, uv);
                } else if (hasNormals) {
                    // The empty middle field matters: "3//5" is position 3 with normal 5, whereas
                    // "3/5" would make 5 a texture coordinate.
                    out.print(" %zu//%zu", p, n);
                } else {
                    out.print(" %zu", p);
                }
            }
            out.print("\n");
        }
        out.print("\n");
        posOffset += mesh.vertices.size();
        // Each offset moves by the number of lines written for its kind, so a mesh without that
        // kind leaves it standing.
        if (hasUv) {
            uvOffset += mesh.uvChannels[0].size();
        }
        if (hasNormals) {
            normalOffset += mesh.normals.size();
        }
    }
    // The results of the prints above go unchecked because SafeFile remembers a failure and commit
    // reports it.
    if (!out.commit()) {
        Logger::error("Failed to write file: " + path);
        return 4;
    }
    // The OBJ is already in place by now, so a failed MTL costs a warning and the status stays 0.
    if (!scene.materials.empty() && writeMtlFile(mtlPath, scene) != 0) {
        Logger::warning("Failed to write MTL file: " + mtlPath);
    }
    Logger::info("Wrote OBJ: " + path);
    return 0;
}

int ObjWriter::writeMtlFile(const std::string& mtlPath, const SceneData& scene)
{
    detail::SafeFile out;
    if (!out.open(mtlPath)) {
        return 4;
    }
    out.print("# Halvane MTL Export\n\n");
    for (const MaterialData& m : scene.materials) {
        out.print("newmtl %s\n", m.name.empty() ? "Material" : m.name.c_str());
        out.print("Ka %g %g %g\n", double(m.ambient[0]), double(m.ambient[1]), double(m.ambient[2]));
        out.print("Kd %g %g %g\n", double(m.diffuse[0]), double(m.diffuse[1]), double(m.diffuse[2]));
        out.print("Ks %g %g %g\n", double(m.specular[0]), double(m.specular[1]), double(m.specular[2]));
        out.print("Ns %g\nd %g\nillum 2\n", double(m.shininess), double(m.dissolve));
        // Guards the lookup below: a negative or too large index means the material gets no map_Kd
        // line.
        if (m.diffuseTexture >= 0 && static_cast<std::size_t>(m.diffuseTexture) < scene.textures.size()) {
            const TextureData& tex = scene.textures[m.diffuseTexture];
            // The path is preferred and the name stands in for it; with neither, the map_Kd line
            // is left out.
            const std::string& ref = tex.uri.empty() ? tex.name : tex.uri;
            if (!ref.empty()) {
                out.print("map_Kd %s\n", ref.c_str());
            }
        }
        out.print("\n");
    }
    return out.commit() ? 0 : 4;
}

} // namespace hlv
