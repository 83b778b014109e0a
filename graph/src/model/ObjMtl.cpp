// Material libraries: reading MTL files (Kd colour, map_Kd texture) and
// writing OBJ files with their library and textures.

#include <graph_model/ObjFormat.h>

#include <graph_model/LoadNotes.h>
#include <graph_model/MeshRecord.h>
#include "SafeFileWriter.h"
#include <graph_model/StlFormat.h>
#include "TextScan.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <unordered_map>

namespace graph::model {
namespace {

using namespace text;

std::string trimmed(const std::string& s)
{
    return std::string(trim(s));
}

// Only the line is lowered, so `word` has to be given in lower case. The character after it must
// be white space or the end, which keeps "kd" from matching a longer word that starts the same
// way.
bool keyword(const std::string& line, const char* word)
{
    const std::size_t n = std::strlen(word);
    if (line.size() < n) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) != word[i]) {
            return false;
        }
    }
    return line.size() == n || isSpace(line[n]);
}

// A side file named by a model: a regular file within the size cap only.
bool isSafeSideFile(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::u8path(path);
    // The overloads with an error code do not throw. If the size can't be read, file_size returns
    // the largest possible value, which fails the cap as well.
    return std::filesystem::is_regular_file(p, ec) && std::filesystem::file_size(p, ec) <= utils::kMaxSideFileBytes
        && !ec;
}

// Adds the slash only when `a` does not end in one, so "out/" and "out" both give "out/a.png".
std::string joinPath(const std::string& a, const std::string& b)
{
    return (!a.empty() && a.back() == '/') ? a + b : a + "/" + b;
}

// Sets the material's texture; false when an existing file is no image.
bool loadTexture(const std::string& folder, const std::string& name, MaterialData& mat,
                 std::unordered_map<std::string, QImage>& cache)
{
    // The cache lives for one library, so materials that name the same picture decode it once and
    // share its pixels, as QImage copies do until one is changed.
    if (const auto it = cache.find(name); it != cache.end()) {
        mat.texture = it->second;
        return true;
    }
    // The library's own folder is tried first, then its "tex" folder. A file that isSafeSideFile
    // turns down counts as not found here.
    for (const std::string& candidate : {joinPath(folder, name), joinPath(joinPath(folder, "tex"), name)}) {
        if (!isSafeSideFile(candidate)) {
            continue;
        }
        QImage image;
        if (!image.load(QString::fromStdString(candidate))) {
            std::printf("load image (%s) fail\n", candidate.c_str());
            return false;
        }
        // The picture is turned upside down because its rows run from the top while OBJ texture
        // coordinates count from the bottom. materialName turns it back before writing.
        mat.texture = image.mirrored(false, true);
        cache.emplace(name, mat.texture);
        return true;
    }
    std::printf("texture (%s) not found beside (%s)\n", name.c_str(), folder.c_str());
    // A missing picture is a warning, not a failure: the material stays without a texture and the
    // rest of the library is still read.
    noteLoadWarning(LoadWarning::MissingTexture, name);
    return true;
}

} // namespace

std::string ObjFormat::portablePath(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// Fills `table` as it reads, so materials defined before a failure stay in it. Since readStatement
// only prints on -1, a model can still use those. The extension must be "mtl" in any letter case.
int ObjFormat::loadMtl(const std::string& path, MaterialTable& table)
{
    const auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    for (char& c : ext) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (ext != "mtl" || !isSafeSideFile(path)) {
        return -1;
    }
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        return -1;
    }
    decodeByteOrderMark(bytes);
    std::istringstream in(bytes);
    const std::string folder = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
    std::unordered_map<std::string, QImage> cache;
    std::shared_ptr<MaterialData> current;
    std::string raw;
    while (std::getline(in, raw)) {
        // An overlong line is skipped whole, not cut, so no half of a name or number is taken.
        if (raw.size() > 1023) {
            continue;
        }
        const std::string line = trimmed(raw);
        if (line.size() < 3) {
            continue;
        }
        if (keyword(line, "newmtl")) {
            const std::string name = trimmed(line.substr(6));
            if (!name.empty()) {
                current = std::make_shared<MaterialData>();
                current->name = name;
                // The table and `current` share one object, so the Kd and map_Kd lines that follow
                // fill in the entry already stored. A repeated name replaces the earlier entry.
                // Before the first newmtl `current` is null and such lines are ignored.
                table[name] = current;
            }
        } else if (keyword(line, "kd") && current) {
            std::istringstream nums(line.substr(2));
            std::string tok;
            float rgb[3] = {0, 0, 0};
            int n = 0;
            while (n < 3 && nums >> tok) {
                rgb[n++] = static_cast<float>(std::atof(tok.c_str()));
            }
            // Missing numbers stay 0, so "Kd 0.5" gives 0.5, 0, 0. A line without any leaves the
            // colour as it was. Alpha is set to 1.
            if (n > 0) {
                current->color = {rgb[0], rgb[1], rgb[2], 1.f};
            }
        } else if (keyword(line, "map_kd") && current) {
            std::istringstream toks(line.substr(6));
            std::string tok;
            std::string name;
            // The last word is taken as the file name, which passes over options before it:
            // "map_Kd -s 1 1 1 wood.png" gives "wood.png".
            while (toks >> tok) {
                name = tok;
            }
            if (!name.empty() && !loadTexture(folder, portablePath(name), *current, cache)) {
                return -1;
            }
        }
    }
    return 0;
}

namespace {

// Drops the folder and the last extension only: "out/part.v2.obj" gives "part.v2". The library and
// the textures get their file names from this.
std::string baseName(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString();
}

// Per-vertex colours survive only when every mesh carries exactly one
// colour per position (as the reader's "#MRGB" lines require).
bool colorsPerVertex(const std::vector<PlacedMesh>& models)
{
    bool any = false;
    for (const PlacedMesh& pm : models) {
        if (!pm.mesh) {
            continue;
        }
        // One mesh without full colours turns them off for the whole file. With two meshes of 8
        // vertices and colours on one, the file would hold 8 colours for 16 vertices, and
        // applyColors would drop them all on reading.
        if (pm.mesh->colors.size() != pm.mesh->vertices.size()) {
            return false;
        }
        for (const SubMeshData& s : pm.mesh->subMeshes) {
            // The file has no separate colour indices, so they must equal the position indices to
            // survive.
            if (s.colorMode == kColorPerVertex && s.colorIndices != s.facets) {
                return false;
            }
            any = any || s.colorMode == kColorPerVertex;
        }
    }
    return any;
}

// Hashes the bits of the three floats, copied out with memcpy because reading a float through an
// integer pointer is undefined. The different multipliers make the order of the components count,
// so (1,0,0) and (0,1,0) do not collide.
struct NormalHash
{
    std::size_t operator()(const std::array<float, 3>& n) const
    {
        std::uint32_t b[3];
        std::memcpy(b, n.data(), sizeof b);
        return (std::uint64_t(b[0]) * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t(b[1]) * 0xC2B2AE3D27D4EB4Full) ^ b[2];
    }
};

// Collects the library while the faces are written. The names are keyed by address, so a material
// shared by several sub-meshes is written once. The texture writers are kept open here until save
// commits them together with the OBJ.
struct MtlOut
{
    std::map<const MaterialData*, std::string> names;
    std::string text;
    // The textures, written beside the OBJ and replaced with it in one save.
    std::vector<std::unique_ptr<SafeFileWriter>> textures;
};

// Returns the name for a material and, on first use, adds its record to the library text. Names
// are numbered "mat1", "mat2" and so on, which keeps two materials of the same name apart. The
// material must stay at its address for the whole save.
std::string materialName(MtlOut& mtl, const MaterialData& mat, const std::string& objPath)
{
    if (const auto it = mtl.names.find(&mat); it != mtl.names.end()) {
        return it->second;
    }
    const std::string name = "mat" + std::to_string(mtl.names.size() + 1);
    mtl.names.emplace(&mat, name);
    char line[160];
    std::snprintf(line, sizeof line, "newmtl %s\nKd %g %g %g\n", name.c_str(), mat.color[0], mat.color[1],
                  mat.color[2]);
    mtl.text += line;
    if (!mat.texture.isNull()) {
        // For "part.obj" the first material's picture becomes "part_mat1.png". It is encoded in
        // memory first so that its bytes can go through a SafeFileWriter and join the common
        // commit.
        const std::string file = baseName(objPath) + "_" + name + ".png";
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        mat.texture.mirrored(false, true).save(&buf, "PNG");
        auto& tex = mtl.textures.emplace_back(std::make_unique<SafeFileWriter>(
            joinPath(QFileInfo(QString::fromStdString(objPath)).absolutePath().toStdString(), file)));
        tex->write(png.constData(), static_cast<std::size_t>(png.size()));
        mtl.text += "map_Kd " + file + "\n";
    }
    return name;
}

} // namespace

int ObjFormat::save(const std::string& path, const std::vector<PlacedMesh>& models, ProgressFn progressFn, void* user,
                    FileFailure* failure)
{
    if (!checkFileType(path)) {
        return -1;
    }
    SafeFileWriter out(path);
    if (!out.isOpen()) {
        out.tellFailure(failure);
        return -1;
    }
    // This sum only sets the size of a progress step. It is 0 when there is nothing to write,
    // hence the guard against dividing by it.
    std::size_t lines = 0;
    for (const PlacedMesh& pm : models) {
        if (pm.mesh) {
            lines += pm.mesh->vertices.size() * 2 + pm.mesh->coords.size() + pm.mesh->facetCount() * 3;
        }
    }
    Progress progress(progressFn, user);
    progress.setStep(lines ? 100.0 / static_cast<double>(lines) : 0.0);
    // Both this and anyMaterial are settled before the first vertex is written, because they
    // depend on all models and the mtllib line stands ahead of the geometry.
    const bool withColors = colorsPerVertex(models);
    MtlOut mtl;
    out.write("# solid Brantel export OBJ\n");
    const std::string mtlName = baseName(path) + ".mtl";
    bool anyMaterial = false;
    for (const PlacedMesh& pm : models) {
        if (!pm.mesh) {
            continue;
        }
        for (const SubMeshData& s : pm.mesh->subMeshes) {
            anyMaterial = anyMaterial || (s.colorMode == kColorMaterial && s.material);
        }
    }
    if (anyMaterial) {
        out.printf("mtllib %s\n", mtlName.c_str());
    }
    for (const PlacedMesh& pm : models) {
        if (!pm.mesh) {
            continue;
        }
        for (const bramesh::Vector3& v : pm.mesh->vertices) {
            // OBJ has no placement matrix, so the points are written where the matrix puts them.
            const bramesh::Vector3 p = placePoint(pm.matrix, v);
            out.writeFloats("v ", {p.x, p.y, p.z});
            progress.advance();
        }
        if (withColors) {
            // At 100 colours a line has 806 characters; the reader joins the blocks again. They
            // follow the same mesh's vertices, so colours and vertices run in the same order
            // through the file.
            for (std::size_t i = 0; i < pm.mesh->colors.size(); i += 100) {
                out.write("#MRGB ");
                for (std::size_t k = i; k < std::min(i + 100, pm.mesh->colors.size()); ++k) {
                    const std::uint32_t c = pm.mesh->colors[k];
                    // The lowest byte goes out first after "ff": bytes 10, 20, 30 from the lowest
                    // up give "ff102030", the order parseMrgb reads.
                    out.printf("ff%02x%02x%02x", c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
                }
                out.write("\n");
            }
        }
    }
    // Normals: one per triangle from its placed corners, as the renderer
    // computes them, shared when equal.
    std::vector<std::vector<std::uint32_t>> normalIdx;
    std::unordered_map<std::array<float, 3>, std::uint32_t, NormalHash> normals;
    for (const PlacedMesh& pm : models) {
        if (!pm.mesh) {
            continue;
        }
        std::vector<std::uint32_t> per;
        std::vector<bramesh::Vector3> v(pm.mesh->vertices.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            v[i] = placePoint(pm.matrix, pm.mesh->vertices[i]);
        }
        for (const SubMeshData& s : pm.mesh->subMeshes) {
            for (std::size_t i = 0; i + 2 < s.facets.size(); i += 3) {
                // A triangle with an index out of range gets a zero normal instead of being left
                // out, so `per` keeps one entry for each triangle and the face loop can count
                // along.
                bramesh::Vector3 n{0, 0, 0};
                if (s.facets[i] < v.size() && s.facets[i + 1] < v.size() && s.facets[i + 2] < v.size()) {
                    n = exportNormal(v[s.facets[i]], v[s.facets[i + 1]], v[s.facets[i + 2]]);
                }
                // The map's size before the insertion is the number of vn lines so far, so it is
                // the new normal's index from 0. The face loop adds 1.
                const auto [it, added] = normals.emplace(std::array<float, 3>{n.x, n.y, n.z}, normals.size());
                if (added) {
                    out.writeFloats("vn ", {n.x, n.y, n.z});
                }
                per.push_back(it->second);
            }
        }
        normalIdx.push_back(std::move(per));
    }
    for (const PlacedMesh& pm : models) {
        if (!pm.mesh) {
            continue;
        }
        for (const bramesh::Vector2& t : pm.mesh->coords) {
            out.writeFloats("vt ", {t.x, t.y});
            progress.advance();
        }
    }
    out.write("# facet\n");
    // Indices in the file count from 1 across all models. After a first model of 8 vertices baseP
    // is 9, so index 0 of the second is written as 9. `model` skips empty entries just as the
    // filling of normalIdx did.
    std::size_t baseP = 1, baseT = 1, model = 0;
    for (const PlacedMesh& pm : models) {
        if (!pm.mesh) {
            continue;
        }
        std::size_t tri = 0;
        for (const SubMeshData& s : pm.mesh->subMeshes) {
            if (anyMaterial) {
                // Once materials are in use each sub-mesh gets a usemtl line, or a plain one would
                // fall under the material before it. "none" is not defined in the library, so the
                // reader assigns no material for it. The temporary string lives until printf
                // returns.
                out.printf("usemtl %s\n", s.colorMode == kColorMaterial && s.material
                                              ? materialName(mtl, *s.material, path).c_str()
                                              : "none");
            }
            // The same test as in dropBadFaces: a texture list that does not match the facets is
            // left out and the faces are written as "p//n".
            const bool textured = s.coordsIndices.size() == s.facets.size() && !s.facets.empty();
            for (std::size_t i = 0; i + 2 < s.facets.size(); i += 3, ++tri) {
                const std::size_t n = normalIdx[model][tri] + 1;
                out.write("f");
                for (int k = 0; k < 3; ++k) {
                    if (textured) {
                        out.printf(" %zu/%zu/%zu", baseP + s.facets[i + k], baseT + s.coordsIndices[i + k], n);
                    } else {
                        out.printf(" %zu//%zu", baseP + s.facets[i + k], n);
                    }
                }
                out.write("\n");
                progress.advance();
            }
        }
        baseP += pm.mesh->vertices.size();
        baseT += pm.mesh->coords.size();
        ++model;
    }
    // The OBJ, its library and its textures are one save: nothing replaces
    // its earlier file before all of them are on the disk.
    std::vector<SafeFileWriter*> sides;
    // `sides` holds plain pointers; mtl.textures and `lib` own the writers and have to outlive the
    // commit.
    for (const auto& tex : mtl.textures)
        sides.push_back(tex.get());
    std::unique_ptr<SafeFileWriter> lib;
    if (anyMaterial) {
        lib = std::make_unique<SafeFileWriter>(
            joinPath(QFileInfo(QString::fromStdString(path)).absolutePath().toStdString(), mtlName));
        // The library text is complete only after the face loop, since materialName adds to it
        // there.
        lib->write(mtl.text);
        sides.push_back(lib.get());
    }
    if (!SafeFileWriter::commitTogether(sides, out, failure)) {
        return -1;
    }
    progress.report(100);
    return 0;
}

} // namespace graph::model
