/*
 * Reads OBJ text into one mesh in two passes: the first counts lines, the second passes usable
 * lines to a statement reader that appends to a shared state of mesh, materials and colours. Face
 * indices are stored unchecked until the whole text is read, then one step sorts out the bad ones.
 * Vertex colours are attached last, because they copy the index lists that step leaves. One
 * sub-mesh has to exist before the first statement, since faces and materials go to the last one.
 */
#include <graph_model/ObjFormat.h>

#include <graph_model/LoadNotes.h>
#include <graph_model/MeshRecord.h>
#include "SafeFileWriter.h"
#include "TextScan.h"
#include <graph_model/StlFormat.h>

#include <QFileInfo>
#include <QImage>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>

namespace graph::model {
namespace {

using namespace text;

// The keyword as a word in any letter case: followed by white space or the end.
bool startWithWord(std::string_view text, std::string_view word)
{
    if (text.size() < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(word[i]))) {
            return false;
        }
    }
    // A byte from 0x80 up also ends the keyword, so a non-ASCII name may follow it directly. This
    // test keeps "v" from matching "vt 0 1" or "vn 0 0 1".
    return text.size() == word.size() || isSpace(text[word.size()])
        || static_cast<unsigned char>(text[word.size()]) >= 0x80;
}

// from_chars ignores the locale but takes no leading '+', so that sign is stepped over first. When
// it fails, atof decides: text that is no number gives 0, and a value too large for a double gives
// infinity, which load refuses later if it is a position.
float toFloat(std::string_view t)
{
    double v = 0;
    const char* b = t.data();
    if (!t.empty() && *b == '+') {
        ++b;
    }
    if (std::from_chars(b, t.data() + t.size(), v).ec != std::errc()) {
        return static_cast<float>(std::atof(std::string(t).c_str()));
    }
    return static_cast<float>(v);
}

std::string folderOf(const std::string& path)
{
    const auto cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Turns a file index into one counted from 0. Positive indices count from 1, negative ones back
// from the entries read so far: with 8 vertices, 3 gives 2 and -1 gives 7. Both 0 and -9 give -1,
// which toIndex turns into the missing mark.
std::int64_t processIndex(std::int64_t index, std::size_t count)
{
    return index < 0 ? index + static_cast<std::int64_t>(count) : index - 1;
}

// Drops every triangle that names a missing entry, keeping the texture index
// list aligned; a list that does not cover every face is dropped as a whole.
// The missing vertices are gathered into `missing` as the file counts them
// (from 1; an index before the first vertex, or 0, names vertex 0).
void dropBadFaces(MeshData& mesh, MissingVertexList& missing)
{
    for (SubMeshData& sub : mesh.subMeshes) {
        const bool textured = !sub.coordsIndices.empty() && sub.coordsIndices.size() == sub.facets.size();
        if (!textured) {
            sub.coordsIndices.clear();
        }
        // Kept triangles are moved down within the same list. `kept` never passes `i`, so no
        // unread triangle is overwritten, and the final resize also cuts off one or two left-over
        // indices.
        std::size_t kept = 0;
        for (std::size_t i = 0; i + 2 < sub.facets.size(); i += 3) {
            bool ok = true;
            // The loop goes on after a bad corner so that all missing vertices of the triangle are
            // gathered. A bad texture index drops the triangle without adding to `missing`, so it
            // does not make load refuse the file.
            for (int k = 0; k < 3; ++k) {
                const bool known = sub.facets[i + k] < mesh.vertices.size();
                if (!known) {
                    const std::uint32_t index = sub.facets[i + k];
                    missing.add(index == 0xFFFFFFFFu ? 0 : std::uint64_t(index) + 1);
                }
                ok = ok && known && (!textured || sub.coordsIndices[i + k] < mesh.coords.size());
            }
            if (!ok) {
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                sub.facets[kept + k] = sub.facets[i + k];
                if (textured) {
                    sub.coordsIndices[kept + k] = sub.coordsIndices[i + k];
                }
            }
            kept += 3;
        }
        sub.facets.resize(kept);
        if (textured) {
            sub.coordsIndices.resize(kept);
        }
    }
}

// What the second pass carries from line to line. Once colorsValid is false it stays so, and the
// colours gathered until then are not used. vertexLines comes from the first pass and caps how
// many colours parseMrgb accepts.
struct ObjReadState
{
    MeshData& mesh;
    MaterialTable materials;
    std::vector<std::uint32_t> colors;
    bool colorsValid = true;
    std::size_t vertexLines = 0;
};

// Whatever does not fit, negative values included, becomes 0xFFFFFFFF. That value is kept out of
// the valid range, so dropBadFaces can tell it from a real index.
std::uint32_t toIndex(std::int64_t i)
{
    return (i < 0 || i > 0xFFFFFFFEll) ? 0xFFFFFFFFu : static_cast<std::uint32_t>(i);
}

// Takes up to four corners; four become two triangles around the first, so "f 1 2 3 4" stores
// 0,1,2 and 0,2,3. Negative indices are resolved here against the entries read so far, so
// statements have to be handled in file order.
void parseFacet(ObjReadState& st, std::string_view text)
{
    const auto corners = splitWs(text);
    if (corners.size() < 3) {
        return;
    }
    std::vector<std::int64_t> pos;
    std::vector<std::int64_t> tex;
    for (std::size_t c = 0; c < corners.size() && c < 4; ++c) {
        const std::string_view corner = corners[c];
        const auto slash = corner.find('/');
        const std::string_view p = corner.substr(0, slash);
        if (!p.empty()) {
            pos.push_back(processIndex(std::atoll(std::string(p).c_str()), st.mesh.vertices.size()));
        }
        if (slash != std::string_view::npos) {
            const std::string_view rest = corner.substr(slash + 1);
            // In "7//2" the text between the slashes is empty, so the corner gives a position but
            // no texture index.
            const std::string_view t = rest.substr(0, rest.find('/'));
            if (!t.empty()) {
                tex.push_back(processIndex(std::atoll(std::string(t).c_str()), st.mesh.coords.size()));
            }
        }
    }
    if (pos.size() < 3) {
        return;
    }
    SubMeshData& sub = st.mesh.subMeshes.back();
    auto addTriangles = [&sub](std::vector<std::uint32_t>& list, const std::vector<std::int64_t>& idx) {
        list.insert(list.end(), {toIndex(idx[0]), toIndex(idx[1]), toIndex(idx[2])});
        if (idx.size() > 3) {
            list.insert(list.end(), {toIndex(idx[0]), toIndex(idx[2]), toIndex(idx[3])});
        }
    };
    addTriangles(sub.facets, pos);
    // Texture indices are added only when each corner had one. Otherwise the list falls behind the
    // facets, and dropBadFaces clears it for the whole sub-mesh.
    if (tex.size() == pos.size()) {
        addTriangles(sub.coordsIndices, tex);
    }
}

// Missing trailing numbers read as 0, so a short line still takes its place
// in the numbering of later faces.
void parseNumbers(std::string_view text, float* out, int count)
{
    const auto tok = splitWs(text);
    for (int i = 0; i < count; ++i) {
        out[i] = i < static_cast<int>(tok.size()) ? toFloat(tok[i]) : 0.f;
    }
}

// Opens a new sub-mesh only if the last one has faces, so repeated usemtl lines leave no empty
// ones. The name has to be in the table already, so its mtllib line must come first.
void useMaterial(ObjReadState& st, std::string_view name)
{
    if (!st.mesh.subMeshes.back().facets.empty()) {
        st.mesh.subMeshes.emplace_back();
    }
    const auto it = st.materials.find(std::string(name));
    if (it != st.materials.end()) {
        st.mesh.subMeshes.back().material = it->second;
        st.mesh.subMeshes.back().colorMode = kColorMaterial;
    }
}

void readStatement(ObjReadState& st, std::string_view line, const std::string& path)
{
    switch (line[0]) {
    case '#':
        if (st.colorsValid && line.size() > 6 && line.substr(0, 5) == "#MRGB" && (line[5] == ' ' || line[5] == '\t')) {
            st.colorsValid = ObjFormat::parseMrgb(std::string(line.substr(5)).c_str(), st.colors, st.vertexLines);
        }
        break;
    case 'f': case 'F':
        if (startWithWord(line, "f")) {
            parseFacet(st, line.substr(1));
        }
        break;
    case 'm': case 'M':
        if (startWithWord(line, "mtllib")) {
            const std::string name = ObjFormat::portablePath(std::string(trim(line.substr(6))));
            if (!name.empty()) {
                const std::string lib = folderOf(path) + name;
                // A library that fails to load costs the model its materials at most; reading goes
                // on.
                if (ObjFormat::loadMtl(lib, st.materials) != 0) {
                    std::printf("load mtl (%s) fail.\n", lib.c_str());
                }
            }
        }
        break;
    case 'u': case 'U':
        if (startWithWord(line, "usemtl")) {
            useMaterial(st, trim(line.substr(6)));
        }
        break;
    case 'v': case 'V':
        if (startWithWord(line, "v")) {
            float p[3];
            parseNumbers(line.substr(1), p, 3);
            st.mesh.vertices.emplace_back(p[0], p[1], p[2]);
        } else if (startWithWord(line, "vt")) {
            float t[2];
            parseNumbers(line.substr(2), t, 2);
            st.mesh.coords.emplace_back(t[0], t[1]);
        }
        break;
    default: break;
    }
}

// Colour i belongs to vertex i, so the counts must match exactly and the facets serve as colour
// indices. Sub-meshes with a material keep it. It has to run after dropBadFaces, or the copied
// indices would still hold dropped triangles.
void applyColors(ObjReadState& st)
{
    MeshData& mesh = st.mesh;
    if (!st.colorsValid || st.colors.empty() || st.colors.size() != mesh.vertices.size()) {
        return;
    }
    mesh.colors = std::move(st.colors);
    for (SubMeshData& sub : mesh.subMeshes) {
        if (sub.colorMode != kColorMaterial) {
            sub.colorIndices = sub.facets;
            sub.colorMode = kColorPerVertex;
        }
    }
}

} // namespace

bool ObjFormat::checkFileType(const std::string& path)
{
    const auto dot = path.rfind('.');
    if (dot == std::string::npos) {
        std::printf("ObjParser: Unsupport File Type!\n");
        return false;
    }
    std::string ext = path.substr(dot + 1);
    std::string upper = ext;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (upper != "OBJ") {
        std::printf("ObjParser: Unsupport File Type (%s)!\n", ext.c_str());
        return false;
    }
    return true;
}

// Appends one colour per eight hex digits and ignores the first two: "ff102030" gives red 0x10,
// green 0x20, blue 0x30 and alpha 255. The size is checked against vertexLines before anything is
// added. A failure further on can leave some colours appended, so the caller must give up the
// list.
bool ObjFormat::parseMrgb(const char* text, std::vector<std::uint32_t>& colors, std::size_t vertexLines)
{
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    const std::string_view block = trim(text);
    if (block.empty() || block.size() % 8 != 0 || colors.size() + block.size() / 8 > vertexLines) {
        return false;
    }
    for (std::size_t g = 0; g < block.size(); g += 8) {
        std::uint32_t value = 0;
        const auto r = std::from_chars(block.data() + g, block.data() + g + 8, value, 16);
        // from_chars stops at the first character that is no hex digit, so the end pointer shows
        // whether all eight were used.
        if (r.ec != std::errc() || r.ptr != block.data() + g + 8) {
            return false;
        }
        colors.push_back(packRgba(std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value), 255));
    }
    return true;
}

int ObjFormat::load(const std::string& path, MeshData& mesh, ProgressFn progressFn, void* user)
{
    if (!checkFileType(path)) {
        return -1;
    }
    std::string text;
    if (!readWholeFile(path, text)) {
        return -1;
    }
    decodeByteOrderMark(text);
    Progress progress(progressFn, user);
    const std::string keptName = mesh.name;
    // From here on the caller's mesh is replaced, even if the load fails later; only its name is
    // carried over.
    mesh = MeshData();
    mesh.name = keptName;
    progress.report(2);
    std::size_t lineCount = 0;
    ObjReadState st{mesh, {}, {}, true, 0};
    {
        LineReader lines(text);
        std::string_view line;
        bool tooLong = false;
        while (lines.next(line, tooLong)) {
            ++lineCount;
            const std::string_view t = trim(line);
            if (!tooLong && t.size() >= 3 && t[1] == ' ' && (t[0] == 'v' || t[0] == 'V')) {
                ++st.vertexLines;
            }
        }
    }
    progress.report(10);
    mesh.subMeshes.emplace_back();
    mesh.vertices.reserve(st.vertexLines);
    progress.setValue(10);
    progress.setStep(90.0f / static_cast<float>(std::max<std::size_t>(lineCount, 1)));
    LineReader lines(text);
    std::string_view raw;
    bool tooLong = false;
    while (lines.next(raw, tooLong)) {
        if (tooLong) {
            // A skipped colour line would shift the colours after it to the wrong vertices, so all
            // colours are given up.
            if (trim(raw).substr(0, 5) == "#MRGB") {
                st.colorsValid = false;
            }
            continue;
        }
        const std::string_view line = trim(raw);
        if (line.size() < 3) {
            continue;
        }
        readStatement(st, line, path);
        progress.advance();
    }
    MissingVertexList missing;
    // Bounds can be checked only now, because a face may name a vertex that stands further down.
    dropBadFaces(mesh, missing);
    // A face that names a vertex the file does not hold refuses the file: a
    // model loaded without it would hold a hole the user never made.
    if (missing.note()) {
        return -1;
    }
    if (mesh.vertices.empty()) {
        noteLoadFault(LoadFault::NoObjData);
        return -1;
    }
    // from_chars also accepts "nan" and "inf", so such positions get as far as this check.
    if (!checkPositionsFinite(mesh)) {
        return -1;
    }
    applyColors(st);
    progress.report(100);
    return 0;
}

} // namespace graph::model
