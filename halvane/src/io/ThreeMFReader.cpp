/*
 * Loads a 3MF package into a SceneData, or by way of one into a single MeshData. The file is read
 * into memory and opened as a ZIP, its model XML is parsed, and then textures, objects and build
 * items are handled in that order, because triangles look up the texture groups and build items
 * look up the objects. Objects are kept by their file id, and every placement adds a copy of the
 * mesh with its own root node. Status 1 means the file cannot be opened, 2 bad contents, 3 a bad
 * ZIP; triangles on absent vertices leave the status to MissingVertices::refuse.
 */
#include "ThreeMFReader.h"

#include "Logger.h"

#include <stb_image.h>
#include <tinyxml2.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <unordered_map>

namespace hlv {

namespace {

// Limits that keep a hostile package from exhausting memory.
constexpr zip_uint64_t kMaxEntryBytes = zip_uint64_t(1) << 30;
// Applies to width and height separately: a 16384 x 16384 image already takes 1 GiB as four-byte
// pixels.
constexpr int kMaxImageSide = 16384;
// Bounds the recursion of instantiate, and so its use of the call stack.
constexpr int kMaxComponentDepth = 64;
constexpr std::size_t kMaxPlacedInstances = 100000;
// Counts triangles per placement, not per object, since each placement copies the mesh: an object
// of 1000000 triangles fits 50 times.
constexpr std::size_t kMaxPlacedTriangles = 50000000;
// Bounds the work even where nothing gets placed. Twenty levels of objects that each refer twice
// to the next already make 2^20 = 1048576 paths at the bottom, well inside the depth limit.
constexpr std::size_t kMaxExpansions = 1000000;

struct ArchiveCloser {
    // zip_discard closes the archive without writing anything back, which suits one opened
    // read-only.
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// The corners' p1, p2 and p3 index coords, so the order of the file must be kept.
struct Tex2DGroup {
    int textureId = -1;
    std::vector<Vec2f> coords;
};

struct CompRef {
    int objectId = -1;
    Mat4f transform;
    // When false, transform is not used and the component takes its parent's matrix as it is.
    bool hasTransform = false;
};

struct ObjectData {
    int id = -1;
    ExtendedMeshData mesh;
    // Set by the presence of a mesh element, even an empty one. Placement then uses the mesh and
    // does not follow the components.
    bool isMesh = false;
    std::vector<CompRef> components;
};

// Identity of an output vertex: corners share one only if position, UV index and group all agree.
// A position on a texture seam thus becomes several vertices, one per UV.
struct PointKey {
    std::uint32_t position;
    std::uint32_t uv;
    int group;
    bool operator==(const PointKey& o) const { return position == o.position && uv == o.uv && group == o.group; }
};

// Different keys may hash alike: position 1 with uv 1 and position 65537 with uv 0, both in group
// 0, give 65537. The equality operator of PointKey tells them apart.
struct PointKeyHash {
    std::size_t operator()(const PointKey& k) const
    {
        return static_cast<std::size_t>(std::uint64_t(k.position) ^ (std::uint64_t(k.uv) << 16)
            ^ (static_cast<std::uint64_t>(static_cast<std::int64_t>(k.group)) << 8));
    }
};

// Fetches one whole entry, matching the name without regard to case. True means that all announced
// bytes arrived; after a short read the result is false, though bytes holds what came.
bool readZipEntry(zip_t* archive, const std::string& name, std::vector<std::uint8_t>& bytes)
{
    zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
    // 3MF part names are absolute, such as /3D/Textures/a.png, while ZIP entries normally have no
    // leading slash, so a second lookup drops it.
    if (index < 0 && !name.empty() && name[0] == '/') {
        index = zip_name_locate(archive, name.c_str() + 1, ZIP_FL_NOCASE);
    }
    if (index < 0) {
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
        || st.size > kMaxEntryBytes) {
        return false;
    }
    // A size that its compressed bytes cannot produce (deflate packs at most
    // about 1032:1) is a lie; refuse it before reading anything.
    if ((st.valid & ZIP_STAT_COMP_SIZE) && (st.valid & ZIP_STAT_COMP_METHOD)) {
        // Stored entries cannot be larger than their packed size. Others get some slack above the
        // deflate ratio: 10 packed bytes may announce up to 10 * 1100 + 1024 = 12024.
        const zip_uint64_t most = st.comp_method == ZIP_CM_STORE ? st.comp_size : st.comp_size * 1100 + 1024;
        if (st.size > most) {
            return false;
        }
    }
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        return false;
    }
    // Grows with the bytes that really arrive, not with the announced size.
    bytes.clear();
    constexpr zip_uint64_t chunk = zip_uint64_t(1) << 24;
    zip_uint64_t done = 0;
    while (done < st.size) {
        // An entry of 40 MiB is asked for in steps of 16, 16 and 8 MiB. A read may return less
        // than asked; done advances by what came, and the next round continues from there.
        const zip_uint64_t want = std::min(chunk, st.size - done);
        bytes.resize(static_cast<std::size_t>(done + want));
        const zip_int64_t got = zip_fread(file, bytes.data() + done, want);
        if (got <= 0) {
            break;
        }
        done += static_cast<zip_uint64_t>(got);
    }
    zip_fclose(file);
    bytes.resize(static_cast<std::size_t>(done));
    return done == st.size;
}

// Accepts the bare name or the same name with the prefix m:, so texture2d and m:texture2d both
// match. The comparison is case-sensitive, and other prefixes do not match.
bool isNamed(const tinyxml2::XMLElement* e, const char* name)
{
    const char* v = e->Value();
    return v && (std::strcmp(v, name) == 0 || (std::strncmp(v, "m:", 2) == 0 && std::strcmp(v + 2, name) == 0));
}

// Twelve numbers m00 .. m32 into the column-major matrix; fewer than
// twelve readable numbers leave the transform unused.
bool parseTransform(const char* text, Mat4f& out)
{
    std::istringstream in(text);
    float v[12];
    for (float& f : v) {
        if (!(in >> f)) {
            return false;
        }
    }
    // Slots 3, 7, 11 and 15 are skipped and keep their Mat4f default. The last three numbers are
    // the translation: "1 0 0 0 1 0 0 0 1 10 20 30" puts 10, 20 and 30 into m[12], m[13] and
    // m[14].
    static const int slots[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
    // Written only once all twelve numbers are read, so a failed parse leaves the caller's matrix
    // untouched. readBuild relies on this.
    out = Mat4f();
    for (int i = 0; i < 12; ++i) {
        out.m[slots[i]] = v[i];
    }
    return true;
}

// Corners on vertices the object does not hold go into `missing`, numbered
// as the file numbers them (from 0).
void splitVertices(const tinyxml2::XMLElement* trianglesEl, const std::unordered_map<int, Tex2DGroup>& groups,
    const std::unordered_map<int, int>& materialIndex, ExtendedMeshData& mesh, MissingVertices& missing)
{
    // The file's positions are moved aside because mesh.vertices is refilled with split vertices,
    // whose numbering differs from the one the triangles use.
    const std::vector<Vec3f> positions = std::move(mesh.vertices);
    mesh.vertices.clear();
    mesh.uvChannels.assign(1, {});
    std::unordered_map<PointKey, std::uint32_t, PointKeyHash> split;
    // Returns the output vertex for one corner, creating it on first use. If position 5 is used
    // with UV 0 and then UV 3 of the same group, two vertices result; a later corner with 5 and 3
    // gets the second again.
    auto vertexForCorner = [&](std::uint32_t pos, int pid, std::uint32_t uvIndex) {
        Vec2f uv;
        int group = -1;
        if (pid >= 0) {
            const auto g = groups.find(pid);
            // An unknown group or a UV index past its end does not drop the corner; it keeps the
            // default UV and group -1.
            if (g != groups.end() && uvIndex < g->second.coords.size()) {
                uv = g->second.coords[uvIndex];
                group = pid;
            }
        }
        const PointKey key{pos, uvIndex, group};
        const auto it = split.find(key);
        if (it != split.end()) {
            return it->second;
        }
        const std::uint32_t out = mesh.addVertex(positions[pos]);
        // Pushed together with addVertex, so that entry i of the channel belongs to vertex i.
        mesh.uvChannels[0].push_back(uv);
        split.emplace(key, out);
        return out;
    };
    for (const tinyxml2::XMLElement* t = trianglesEl->FirstChildElement("triangle"); t;
         t = t->NextSiblingElement("triangle")) {
        // Read as signed 64-bit so that negative or very large indices reach the range check
        // instead of being squeezed into 32 bits first. An absent attribute counts as vertex 0.
        const std::int64_t v[3] = {t->Int64Attribute("v1", 0), t->Int64Attribute("v2", 0), t->Int64Attribute("v3", 0)};
        bool inside = true;
        for (const std::int64_t corner : v) {
            if (corner < 0 || static_cast<std::uint64_t>(corner) >= positions.size()) {
                missing.add(corner);
                inside = false;
            }
        }
        // The loop goes on after a bad triangle, so missing collects the bad corners of the whole
        // object.
        if (!inside) {
            continue;
        }
        const int pid = t->IntAttribute("pid", -1);
        const std::uint32_t p[3] = {t->UnsignedAttribute("p1", 0), t->UnsignedAttribute("p2", 0),
            t->UnsignedAttribute("p3", 0)};
        std::uint32_t out[3];
        for (int k = 0; k < 3; ++k) {
            out[k] = vertexForCorner(static_cast<std::uint32_t>(v[k]), pid, p[k]);
        }
        mesh.addTriangle(out[0], out[1], out[2]);
        const auto mi = materialIndex.find(pid);
        // One entry per triangle, in step with addTriangle; -1 stands for a pid that names no
        // texture group.
        mesh.triangleMaterials.push_back(mi == materialIndex.end() ? -1 : mi->second);
    }
}

// Holds the state of one load. It borrows the archive and the scene, so both must outlive it, and
// its counters run across all build items.
class PackageReader {
public:
    PackageReader(zip_t* archive, SceneData& scene)
        : m_archive(archive)
        , m_scene(scene)
    {
    }

    int read(const std::vector<std::uint8_t>& modelBytes);
    const MissingVertices& missing() const { return m_missing; }

private:
    void readTextures(const tinyxml2::XMLElement* resources);
    void readObjects(const tinyxml2::XMLElement* resources);
    void readBuild(const tinyxml2::XMLElement* build);
    int placeMesh(const ObjectData& object, const Mat4f& matrix);
    void instantiate(int objectId, const Mat4f& matrix, std::vector<int>& path);
    bool withinCaps(const ObjectData& object);

    zip_t* m_archive;
    SceneData& m_scene;
    std::unordered_map<int, Tex2DGroup> m_groups;
    // Maps file ids to positions in the scene's arrays: if texture id 7 is the first to load, it
    // maps to 0. The same holds for the material map.
    std::unordered_map<int, int> m_textureIndex;
    std::unordered_map<int, int> m_materialIndex;
    std::unordered_map<int, ObjectData> m_objects;
    std::size_t m_placedTriangles = 0;
    MissingVertices m_missing;
    std::size_t m_expansions = 0;
    bool m_capWarned = false;
};

// Collects textures and groups first, then loads them. The ordered maps make scene order follow
// ascending ids rather than file order, and for a repeated id the last element wins.
void PackageReader::readTextures(const tinyxml2::XMLElement* resources)
{
    std::map<int, std::string> paths;
    for (const tinyxml2::XMLElement* e = resources->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const int id = e->IntAttribute("id", -1);
        const char* path = e->Attribute("path");
        if (isNamed(e, "texture2d") && id >= 0 && path) {
            paths[id] = path;
        }
    }
    std::map<int, Tex2DGroup> groupsInOrder;
    for (const tinyxml2::XMLElement* e = resources->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const int id = e->IntAttribute("id", -1);
        if (!isNamed(e, "texture2dgroup") || id < 0) {
            continue;
        }
        Tex2DGroup g;
        g.textureId = e->IntAttribute("texid", -1);
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            if (isNamed(c, "tex2coord")) {
                g.coords.push_back(Vec2f{c->FloatAttribute("u", 0.0f), c->FloatAttribute("v", 0.0f)});
            }
        }
        groupsInOrder[id] = std::move(g);
    }
    for (const auto& [id, path] : paths) {
        std::vector<std::uint8_t> bytes;
        if (!readZipEntry(m_archive, path, bytes)) {
            Logger::warning("3MF: Failed to read texture: " + path);
            continue;
        }
        const int length = bytes.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(bytes.size());
        int w = 0, h = 0, comp = 0;
        // Reads only the image header, so an oversized picture is turned away before its pixels
        // are allocated.
        if (stbi_info_from_memory(bytes.data(), length, &w, &h, &comp) && (w > kMaxImageSide || h > kMaxImageSide)) {
            Logger::warning("3MF: Texture too large: " + path);
            continue;
        }
        // The final 4 makes stb_image return RGBA whatever the file holds, while comp still
        // reports the file's own channel count. The copy below therefore uses w * h * 4, 16 bytes
        // for a 2 x 2 image.
        unsigned char* data = stbi_load_from_memory(bytes.data(), length, &w, &h, &comp, 4);
        if (!data) {
            Logger::warning("3MF: Failed to decode texture: " + path);
            continue;
        }
        TextureData tex;
        tex.name = path;
        tex.uri = path;
        tex.embedded = true;
        tex.width = w;
        tex.height = h;
        tex.format = RGBA8;
        tex.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        stbi_image_free(data);
        // The index is taken before the push. A texture that failed above gets no entry, and
        // groups that name it end up with a plain white material.
        m_textureIndex[id] = static_cast<int>(m_scene.textures.size());
        m_scene.textures.push_back(std::move(tex));
        Logger::info("Loaded 3MF texture: " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    }
    for (auto& [id, group] : groupsInOrder) {
        MaterialData mat;
        mat.name = "3MF_Material_" + std::to_string(id);
        mat.baseColor = Vec4f{1.0f, 1.0f, 1.0f, 1.0f};
        const auto t = m_textureIndex.find(group.textureId);
        if (t != m_textureIndex.end()) {
            mat.baseColorTexture = t->second;
            mat.diffuseTexture = t->second;
        }
        m_materialIndex[id] = static_cast<int>(m_scene.materials.size());
        m_scene.materials.push_back(std::move(mat));
        m_groups[id] = std::move(group);
    }
}

// Must run after readTextures, since splitVertices resolves each pid through m_groups and
// m_materialIndex.
void PackageReader::readObjects(const tinyxml2::XMLElement* resources)
{
    for (const tinyxml2::XMLElement* e = resources->FirstChildElement("object"); e;
         e = e->NextSiblingElement("object")) {
        const int id = e->IntAttribute("id", -1);
        if (id < 0) {
            continue;
        }
        // A repeated id (invalid 3MF) replaces the earlier object whole.
        ObjectData& object = m_objects[id];
        object = ObjectData{};
        object.id = id;
        if (const tinyxml2::XMLElement* meshEl = e->FirstChildElement("mesh")) {
            object.isMesh = true;
            if (const tinyxml2::XMLElement* vs = meshEl->FirstChildElement("vertices")) {
                for (const tinyxml2::XMLElement* v = vs->FirstChildElement("vertex"); v;
                     v = v->NextSiblingElement("vertex")) {
                    object.mesh.addVertex(v->FloatAttribute("x", 0.0f), v->FloatAttribute("y", 0.0f),
                        v->FloatAttribute("z", 0.0f));
                }
            }
            object.mesh.uvChannels.assign(1, {});
            if (const tinyxml2::XMLElement* ts = meshEl->FirstChildElement("triangles")) {
                splitVertices(ts, m_groups, m_materialIndex, object.mesh, m_missing);
            }
            // Has to follow the split, which replaces the vertex list.
            object.mesh.computeNormals();
        }
        if (const tinyxml2::XMLElement* comps = e->FirstChildElement("components")) {
            for (const tinyxml2::XMLElement* c = comps->FirstChildElement("component"); c;
                 c = c->NextSiblingElement("component")) {
                CompRef ref;
                ref.objectId = c->IntAttribute("objectid", -1);
                if (const char* t = c->Attribute("transform")) {
                    // A transform that does not parse is treated like an absent one.
                    ref.hasTransform = parseTransform(t, ref.transform);
                }
                object.components.push_back(ref);
            }
        }
    }
}

// Asked before each placement. The limits are inclusive: with 49999990 triangles placed, an object
// of 10 still fits and one of 11 does not, though a smaller one may fit later. The warning is
// logged once per load.
bool PackageReader::withinCaps(const ObjectData& object)
{
    if (m_scene.nodes.size() < kMaxPlacedInstances && m_expansions <= kMaxExpansions
        && m_placedTriangles + object.mesh.triangles.size() <= kMaxPlacedTriangles) {
        return true;
    }
    if (!m_capWarned) {
        Logger::warning("3MF: Too many placed objects, skipping the rest");
        m_capWarned = true;
    }
    return false;
}

// Callers check withinCaps first. Mesh and node are added as a pair, and the returned node index
// goes into rootNodes.
int PackageReader::placeMesh(const ObjectData& object, const Mat4f& matrix)
{
    m_placedTriangles += object.mesh.triangles.size();
    SceneNode node;
    node.name = "Object_" + std::to_string(object.id);
    node.meshIndex = static_cast<std::int32_t>(m_scene.meshes.size());
    node.worldTransform = matrix;
    // Also the local placement, so a later updateWorldTransforms keeps it.
    node.hasMatrix = true;
    node.matrix = matrix;
    // Copied, not moved, because the same object may be placed again.
    m_scene.meshes.push_back(object.mesh);
    m_scene.nodes.push_back(std::move(node));
    return static_cast<int>(m_scene.nodes.size() - 1);
}

// Components are expanded depth first; an object already on the current
// path (a cycle) is skipped, and so is anything below the depth limit.
void PackageReader::instantiate(int objectId, const Mat4f& matrix, std::vector<int>& path)
{
    const auto it = m_objects.find(objectId);
    if (it == m_objects.end() || static_cast<int>(path.size()) >= kMaxComponentDepth
        || std::find(path.begin(), path.end(), objectId) != path.end()) {
        return;
    }
    const ObjectData& object = it->second;
    path.push_back(objectId);
    for (const CompRef& ref : object.components) {
        if (++m_expansions > kMaxExpansions) {
            // Called only for its warning; the count is already over the limit, so the answer is
            // false.
            withinCaps(object);
            break;
        }
        // The parent's matrix stands on the left, so transforms accumulate from the build item
        // down through nested components.
        const Mat4f child = ref.hasTransform ? matrix * ref.transform : matrix;
        const auto target = m_objects.find(ref.objectId);
        if (target == m_objects.end()) {
            continue;
        }
        if (target->second.isMesh) {
            if (withinCaps(target->second)) {
                m_scene.rootNodes.push_back(placeMesh(target->second, child));
            }
        } else {
            instantiate(ref.objectId, child, path);
        }
    }
    // Taking the object off again lets siblings use it too: only an object inside itself is a
    // cycle, not one referred to twice side by side.
    path.pop_back();
}

void PackageReader::readBuild(const tinyxml2::XMLElement* build)
{
    for (const tinyxml2::XMLElement* item = build->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item")) {
        const int id = item->IntAttribute("objectid", -1);
        if (id < 0) {
            continue;
        }
        Mat4f matrix;
        if (const char* t = item->Attribute("transform")) {
            // The result can be ignored: on failure matrix keeps its default and the item is still
            // placed.
            parseTransform(t, matrix);
        }
        const auto it = m_objects.find(id);
        if (it == m_objects.end()) {
            continue;
        }
        if (it->second.isMesh) {
            if (withinCaps(it->second)) {
                m_scene.rootNodes.push_back(placeMesh(it->second, matrix));
            }
        } else {
            // Each item starts with an empty path, as cycles matter only within one expansion, but
            // m_expansions keeps counting from item to item.
            std::vector<int> path;
            instantiate(id, matrix, path);
        }
    }
}

int PackageReader::read(const std::vector<std::uint8_t>& modelBytes)
{
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(reinterpret_cast<const char*>(modelBytes.data()), modelBytes.size()) != tinyxml2::XML_SUCCESS) {
        Logger::error("3MF: Failed to parse XML");
        return 2;
    }
    const tinyxml2::XMLElement* model = doc.FirstChildElement("model");
    if (!model) {
        Logger::error("3MF: Missing <model> root element");
        return 2;
    }
    const tinyxml2::XMLElement* resources = model->FirstChildElement("resources");
    if (!resources) {
        Logger::error("3MF: Missing <resources>");
        return 2;
    }
    readTextures(resources);
    readObjects(resources);
    const tinyxml2::XMLElement* build = model->FirstChildElement("build");
    if (!build) {
        Logger::error("3MF: Missing <build> element");
        return 2;
    }
    readBuild(build);
    return 0;
}

} // namespace

int ThreeMFReader::readScene(const std::string& path, SceneData& scene)
{
    scene.clear();
    scene.source = path;
    std::vector<std::uint8_t> file;
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            Logger::error("3MF: Cannot open file: " + path);
            return 1;
        }
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        // An ftell failure gives -1, which is treated like an empty file.
        file.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
        const std::size_t got = file.empty() ? 0 : std::fread(file.data(), 1, file.size(), f);
        std::fclose(f);
        file.resize(got);
    }
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the data. The archive reads straight from file, which is
    // declared earlier and so outlives it.
    zip_source_t* source = zip_source_buffer_create(file.data(), file.size(), 0, &error);
    zip_t* raw = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!raw) {
        // A successful open takes over the source; only after a failed one must it be freed here.
        if (source) {
            zip_source_free(source);
        }
        zip_error_fini(&error);
        Logger::error("3MF: Failed to open ZIP archive: " + path);
        return 3;
    }
    zip_error_fini(&error);
    Archive archive(raw);

    std::vector<std::uint8_t> modelBytes;
    if (!readZipEntry(archive.get(), "3D/3dmodel.model", modelBytes)) {
        Logger::error("3MF: Missing 3D/3dmodel.model");
        return 2;
    }
    PackageReader reader(archive.get(), scene);
    const int status = reader.read(modelBytes);
    if (status != 0) {
        return status;
    }
    // Checked after the whole package is read, so the refusal covers all objects. The scene is
    // cleared first, so no partial geometry stays behind.
    if (!reader.missing().empty()) {
        scene.clear();
        return reader.missing().refuse(path);
    }
    Logger::info("Loaded 3MF: " + std::to_string(scene.meshes.size()) + " meshes, "
        + std::to_string(scene.materials.size()) + " materials, " + std::to_string(scene.textures.size())
        + " textures");
    return 0;
}

// Goes through a full scene, and meshFromScene receives the status too, so failed loads also pass
// through it.
int ThreeMFReader::read(const std::string& path, MeshData& mesh)
{
    SceneData scene;
    const int status = readScene(path, scene);
    return meshFromScene(status, scene, mesh);
}

} // namespace hlv
