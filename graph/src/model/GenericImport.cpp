/*
 * Turns a model file into one MeshData. load picks a reader by suffix, gets a list of mesh_t
 * records from it, and convert appends each record to the mesh as one sub-mesh. A Converter lives
 * for a single convert call and holds the materials and images that records share. Progress stands
 * at 1 before reading, 10 after it, and climbs to 100 as records are converted. A record that
 * fails ends the whole import with -1, while a flat or tiny model gets its own code.
 */
#include <graph_model/GenericImport.h>
#include <graph_model/LoadNotes.h>

#include <QCryptographicHash>
#include <QImage>
#include <QString>

#include <stb/stb_image.h>

#include <cstdio>
#include <map>
#include <memory>

namespace graph::model {
namespace {

// Takes what follows the last dot: "a/Part.GLB" gives "glb". A name without a dot gives an empty
// string, which matches no supported suffix.
std::string lowerExt(const std::string& path)
{
    const auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    for (char& c : ext) {
        // tolower is undefined for negative values, which a plain char above 0x7F can be, hence
        // the unsigned cast.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ext;
}

// Modes other than clamp and mirror all end as 0.
int wrapFromMapMode(tex_map_mode m)
{
    return m == TEX_MAP_CLAMP ? 2 : m == TEX_MAP_MIRROR ? 1 : 0;
}

// A height of 0 marks a packed image file that stb decodes; otherwise the bytes are raw texels.
// The raw branch reads width * height * 4 bytes unchecked, so texture() must have compared the
// sizes first. A null image means the decoding failed.
QImage decodeEmbedded(const tex_info_t& tex)
{
    // Raw textures hold B, G, R, A texels: the memory layout of ARGB32.
    if (tex.height != 0) {
        QImage raw(tex.data.data(), int(tex.width), int(tex.height), int(tex.width) * 4, QImage::Format_ARGB32);
        // The QImage above only borrows the record's buffer; the copy lets the result outlive it.
        return raw.copy();
    }
    int w = 0, h = 0, channels = 0;
    // The final 0 keeps the image's own channel count, so the branches below must cope with 1 to
    // 4.
    unsigned char* px = stbi_load_from_memory(tex.data.data(), int(tex.data.size()), &w, &h, &channels, 0);
    if (!px) {
        return {};
    }
    QImage img;
    if (channels == 1) {
        img = QImage(px, w, h, w, QImage::Format_Grayscale8).copy();
    } else if (channels == 2) {
        img = QImage(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = px + 2 * (std::size_t(y) * w + x);
                // Gray with alpha is widened to ARGB32: gray 0x80 with alpha 0xFF becomes
                // 0xFF808080.
                img.setPixel(x, y, (std::uint32_t(p[1]) << 24) | (p[0] * 0x010101u));
            }
        }
    } else {
        // The row length is passed because stb packs rows tightly, while QImage by default expects
        // rows padded to 4 bytes: 3 RGB pixels take 9 bytes, not 12.
        img = QImage(px, w, h, channels * w, channels == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888).copy();
    }
    // Freed only now, since the images above are copied out of this buffer.
    stbi_image_free(px);
    return img;
}

class Converter
{
public:
    Converter(MeshData& mesh, Progress& progress) : m_mesh(mesh), m_progress(progress) {}
    bool record(const mesh_t& rec, std::size_t i, double step);

private:
    bool texture(const tex_info_t& tex, MaterialData& mat);
    // Maps the fraction f of record i to overall percent. With 3 records step is 30, so record 1
    // at 0.5 reports 30 + 10 + 15 = 55.
    void report(std::size_t i, double step, double f) { m_progress.report(int(double(i) * step + 10 + f * step)); }

    MeshData& m_mesh;
    Progress& m_progress;
    // Keyed by material name, so records with equal names share one MaterialData.
    std::map<std::string, std::shared_ptr<MaterialData>> m_materials;
    // Keyed by file path or content hash; the images are stored already mirrored.
    std::map<std::string, QImage> m_images;
};

// False refuses the whole file. When a file texture has no resolved path, the material keeps the
// texture it had.
bool Converter::texture(const tex_info_t& tex, MaterialData& mat)
{
    std::string key = tex.path;
    if (tex.source == tex_info_t::kEmbedded) {
        // For packed images width is the byte count; raw ones need 4 bytes per texel, so 1024 x
        // 1024 needs 4194304. The checks below keep the count within int for the casts and within
        // the data actually held.
        const std::uint64_t bytes = tex.height == 0 ? tex.width : std::uint64_t(tex.width) * tex.height * 4;
        if (tex.data.empty() || bytes == 0 || bytes > 2147483647ull || bytes > tex.data.size()) {
            return false;
        }
        const QByteArray hash = QCryptographicHash::hash(
            QByteArray::fromRawData(reinterpret_cast<const char*>(tex.data.data()), int(bytes)),
            QCryptographicHash::Sha256);
        // Hashing the content lets records that embed the same bytes share one decoded image.
        key = "embedded:" + hash.toHex().toStdString();
    }
    if (const auto it = m_images.find(key); it != m_images.end()) {
        mat.texture = it->second;
        return true;
    }
    QImage image;
    if (tex.source == tex_info_t::kFile) {
        if (tex.full_path.empty()) {
            return true; // a missing texture file is no failure
        }
        if (!image.load(QString::fromLocal8Bit(tex.full_path.c_str()))) {
            std::printf("load image (%s) fail\n", tex.full_path.c_str());
            return false;
        }
    } else {
        image = decodeEmbedded(tex);
        if (image.isNull()) {
            std::printf("load image from memory fail\n");
            return false;
        }
    }
    // Mirrored top to bottom before it is cached, so a cache hit must not flip it again.
    mat.texture = image.mirrored(false, true);
    m_images.emplace(key, mat.texture);
    return true;
}

// Appends one record to the mesh. The new sub-mesh is added first, so a false return leaves the
// mesh partly built and the caller must not use it.
bool Converter::record(const mesh_t& rec, std::size_t i, double step)
{
    SubMeshData& sub = m_mesh.subMeshes.emplace_back();
    int uvSet = -1;
    int colorSet = -1;
    // Picks the first UV and color set with one entry per vertex, because both are later read by
    // vertex index. UVs count only when the record has a texture.
    for (int k = 0; k < mesh_t::kSets; ++k) {
        if (uvSet < 0 && !rec.textures.empty() && rec.has_tex_coords[k] && rec.tex_coords[k].size() == rec.positions.size()) {
            uvSet = k;
        }
        if (colorSet < 0 && rec.has_colors[k] && rec.colors[k].size() == rec.positions.size()) {
            colorSet = k;
        }
    }
    report(i, step, 0.2);
    // Taken before this record's data is appended. The three bases differ because records without
    // UVs or colors add none: with 100 vertices and 40 coords present, index 5 becomes 105 and 45.
    const auto vBase = std::uint32_t(m_mesh.vertices.size()), tBase = std::uint32_t(m_mesh.coords.size()),
               cBase = std::uint32_t(m_mesh.colors.size());
    // Records come from outside: a triangle naming a missing vertex refuses
    // the file, with the vertices as the record numbers them (from 0).
    MissingVertexList missing;
    // Checks whole triangles only: of 8 indices the first 6 count, and the loop below drops the
    // same remainder.
    for (std::size_t k = 0; k < rec.indices.size() / 3 * 3; ++k) {
        if (rec.indices[k] >= rec.positions.size()) {
            missing.add(rec.indices[k]);
        }
    }
    if (missing.note()) {
        return false;
    }
    for (std::size_t k = 0; k + 2 < rec.indices.size(); k += 3) {
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t idx = rec.indices[k + c];
            sub.facets.push_back(idx + vBase);
            if (uvSet >= 0) {
                sub.coordsIndices.push_back(idx + tBase);
            }
            if (colorSet >= 0) {
                sub.colorIndices.push_back(idx + cBase);
            }
        }
    }
    for (std::size_t v = 0; v < rec.positions.size(); ++v) {
        m_mesh.vertices.emplace_back(rec.positions[v].x, rec.positions[v].y, rec.positions[v].z);
        if (uvSet >= 0) {
            m_mesh.coords.emplace_back(rec.tex_coords[uvSet][v].u, rec.tex_coords[uvSet][v].v);
        }
        if (colorSet >= 0) {
            const color_t& c = rec.colors[colorSet][v];
            // Truncates rather than rounds: 0.5 gives 127 and 1.0 gives 255.
            auto ch = [](float f) { return std::uint8_t(static_cast<std::int64_t>(f * 255.f) & 0xff); };
            m_mesh.colors.push_back(packRgba(ch(c.r), ch(c.g), ch(c.b), ch(c.a)));
        }
    }
    report(i, step, 0.3);
    // A texture wins over vertex colors, and vertex colors win over a bare material name.
    const bool wantsMaterial = uvSet >= 0 || (colorSet < 0 && !rec.material_name.empty());
    if (!wantsMaterial) {
        if (colorSet >= 0) {
            sub.colorMode = kColorPerVertex;
        }
        report(i, step, 1.0);
        return true;
    }
    auto& mat = m_materials[rec.material_name];
    if (!mat) {
        mat = std::make_shared<MaterialData>();
        mat->name = rec.material_name;
    }
    // The material may already serve earlier sub-meshes, so the color and wrap modes set here
    // reach those too.
    mat->color = {rec.diffuse.r, rec.diffuse.g, rec.diffuse.b, rec.diffuse.a};
    if (uvSet >= 0) {
        mat->wrapU = wrapFromMapMode(rec.textures[0].map_mode_u);
        mat->wrapV = wrapFromMapMode(rec.textures[0].map_mode_v);
    }
    report(i, step, 0.4);
    if (uvSet >= 0 && !texture(rec.textures[0], *mat)) {
        return false;
    }
    sub.material = mat;
    sub.colorMode = kColorMaterial;
    report(i, step, 1.0);
    return true;
}

} // namespace

const std::vector<std::string>& GenericImport::supportedSuffix()
{
    static const std::vector<std::string> s_suffix{"ply", "fbx", "gltf", "glb", "obj", "stl", "wrl", "vrml"};
    return s_suffix;
}

bool GenericImport::isSupportedFile(const std::string& path)
{
    const std::string ext = lowerExt(path);
    for (const std::string& s : supportedSuffix()) {
        if (s == ext) {
            return true;
        }
    }
    std::printf("File (%s) Is Not Supported!\n", path.c_str());
    return false;
}

int GenericImport::convert(const std::vector<mesh_t>& records, MeshData& mesh, Progress& progress)
{
    std::size_t total = 0;
    for (const mesh_t& r : records) {
        total += r.positions.size();
    }
    mesh.vertices.reserve(total);
    // The 90 percent left after reading is split evenly among the records.
    const double step = static_cast<double>(90.0f / static_cast<float>(records.size()));
    Converter conv(mesh, progress);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!conv.record(records[i], i, step)) {
            return -1;
        }
    }
    mesh.vertices.shrink_to_fit();
    return 0;
}

// The mesh stays untouched until a reader has delivered records; failures after that leave it
// replaced.
int GenericImport::load(const std::string& path, MeshData& mesh, ProgressFn progressFn, void* user, bool skipSizeCheck)
{
    if (!isSupportedFile(path)) {
        return -1;
    }
    Progress progress(progressFn, user);
    progress.report(1);
    const std::string ext = lowerExt(path);
    std::vector<mesh_t> records;
    int n = 0;
    if (ext == "wrl" || ext == "vrml") {
        n = VRMLWrapper::load_model(path.c_str(), records);
    } else if (ext == "glb" || ext == "gltf") {
        n = AssimpWrapper::load_model(path.c_str(), records);
    } else {
        n = load_model(path.c_str(), records);
    }
    if (n <= 0) {
        std::printf("File (%s) Does Not Have Mesh!\n", path.c_str());
        noteLoadFault(LoadFault::NoFaces);
        return -1;
    }
    // convert appends, so it needs an empty mesh; only the name is carried over.
    const std::string name = mesh.name;
    mesh = MeshData();
    mesh.name = name;
    progress.report(10);
    // Finite positions are proved before the box is measured, since min and max would silently
    // skip a NaN.
    if (convert(records, mesh, progress) != 0 || !checkPositionsFinite(mesh)) {
        return -1;
    }
    progress.report(100);
    if (!skipSizeCheck) {
        // Starts inside out so the first vertex sets both corners. Without vertices the extents
        // stay negative and the file is refused.
        bramesh::Vector3 lo(3.4e38f, 3.4e38f, 3.4e38f), hi(-3.4e38f, -3.4e38f, -3.4e38f);
        for (const auto& v : mesh.vertices) {
            lo = bramesh::Vector3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
            hi = bramesh::Vector3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
        }
        for (float e : {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) {
            // The tolerance puts the real limit near 0.009: an extent of 0.0095 passes, 0.008 is
            // refused.
            if (e - 0.01f < -0.001f) {
                std::printf("File (%s) Is Refused: the model is flat or too small to print (%g x %g x %g mm)\n",
                            path.c_str(), double(hi.x - lo.x), double(hi.y - lo.y), double(hi.z - lo.z));
                qWarning("Model refused, flat or too small to print (under 0.01 mm along an axis): %s",
                         path.c_str());
                return kFlatOrTooSmall;
            }
        }
    }
    return 0;
}

} // namespace graph::model
