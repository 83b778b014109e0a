// VRML 2.0 files to mesh_t records: parse, build geometry, apply the
// Transforms and emit one record per Shape.

#include <graph_model/LoadNotes.h>
#include <graph_model/MeshRecord.h>
#include "VrmlNode.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace VRMLWrapper {
namespace {

// Corners over all geometry of one file; DEF/USE and PROTO copies can
// multiply a small file, so the load stops well before memory runs out.
constexpr std::size_t kMaxCorners = 60'000'000;

// Looks only at the first ten bytes: 1 for a V1.0 header, 2 for V2.0, and 0 for anything else,
// including a missing file or one shorter than ten bytes. load_model turns that 0 into its -1
// result.
int getFileType(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    char head[10];
    if (!in || !in.read(head, sizeof head)) {
        return 0;
    }
    // head has no terminating NUL, so the comparison is by length and not by a string function.
    if (std::memcmp(head, "#VRML V1.0", 10) == 0) {
        return 1;
    }
    return std::memcmp(head, "#VRML V2.0", 10) == 0 ? 2 : 0;
}

bool storeFileInput(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::printf("open file error\n");
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The tokenizer stops at a NUL byte; anything after it is not VRML text.
    text.resize(std::strlen(text.c_str()));
    return true;
}

// Scale first, then rotate, then translate: the order VRML 2.0 defines
// (center and scaleOrientation are not read).
void transformChild(const NODE& t)
{
    std::vector<NODE*> below;
    PARSER::getChildNodeList(t, below);
    const double* m = t.matrix.data();
    for (NODE* n : below) {
        auto& p = n->polyRep;
        // The bound i + 2 < size also holds for an empty list and leaves an incomplete last triple
        // alone.
        for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
            // All three scaled values are taken before any write, because each output coordinate
            // needs all of them.
            const double x = p[i] * t.scale[0], y = p[i + 1] * t.scale[1], z = p[i + 2] * t.scale[2];
            // The matrix is stored by columns, so the x row is m[0], m[4], m[8] with its offset in
            // m[12]. With an identity matrix, scale 2 and translation 10, x = 1 becomes 12.
            p[i] = x * m[0] + y * m[4] + z * m[8] + m[12] + t.translation[0];
            p[i + 1] = x * m[1] + y * m[5] + z * m[9] + m[13] + t.translation[1];
            p[i + 2] = x * m[2] + y * m[6] + z * m[10] + m[14] + t.translation[2];
        }
    }
}

// Fills polyRep, three doubles per corner, for the geometry nodes in the list. False means the
// running total went over kMaxCorners; exactly that many still passes.
bool buildGeometry(const std::vector<NODE*>& nodes)
{
    std::size_t corners = 0;
    for (NODE* n : nodes) {
        const std::string& k = n->name;
        if (k == "Cone") {
            NODE::sliceCone(*n);
        } else if (k == "Box") {
            NODE::sliceBox(*n);
        } else if (k == "Cylinder") {
            NODE::sliceCylinder(*n);
        } else if (k == "Sphere") {
            NODE::sliceSphere(*n);
        } else if (k == "IndexedLineSet" || k == "IndexedFaceSet") {
            NODE::getPolyRep(*n);
        }
        corners += n->polyRep.size() / 3;
        if (corners > kMaxCorners) {
            return false;
        }
    }
    return true;
}

// The order of the names decides, not the order in the file: a Shape holding both a Box and an
// IndexedFaceSet yields the Box. Null tells load_model to skip the Shape.
const NODE* shapeGeometry(const NODE& shape)
{
    for (const char* k : {"Cone", "Box", "Cylinder", "Sphere", "IndexedFaceSet", "IndexedLineSet"}) {
        if (const NODE* g = shape.getChildNodeByName(k)) {
            return g;
        }
    }
    return nullptr;
}

mesh_t shapeRecord(const NODE& shape, const NODE& geom)
{
    const NODE* mat = shape.getChildNodeByName("Material");
    // The value -1 marks a missing material; a black diffuse colour of 0, 0, 0 still counts as a
    // colour below.
    const std::array<float, 3> color = mat ? mat->diffuseColor : std::array<float, 3>{-1, -1, -1};
    mesh_t rec;
    // Corners are not shared between triangles, so vertex and index counts are equal and the
    // indices simply run upward: two triangles are 18 doubles, giving 6 vertices and indices 0 to
    // 5.
    const std::size_t n = geom.polyRep.size() / 3;
    rec.num_vertices = static_cast<std::uint32_t>(n);
    rec.num_indices = static_cast<std::uint32_t>(n);
    const bool hasColors = color[0] >= 0 || color[1] >= 0 || color[2] >= 0 || !geom.polyColors.empty();
    rec.has_colors[0] = hasColors;
    rec.positions.reserve(n);
    rec.indices.reserve(n);
    for (std::size_t v = 0; v < n; ++v) {
        rec.positions.push_back({float(geom.polyRep[3 * v]), float(geom.polyRep[3 * v + 1]),
                                 float(geom.polyRep[3 * v + 2])});
        rec.indices.push_back(static_cast<std::uint32_t>(v));
        if (hasColors) {
            // Colours per corner win over the material's; polyColors must then hold three values
            // for each corner of polyRep.
            if (!geom.polyColors.empty()) {
                rec.colors[0].push_back({geom.polyColors[3 * v], geom.polyColors[3 * v + 1],
                                         geom.polyColors[3 * v + 2], 1.f});
            } else {
                rec.colors[0].push_back({color[0], color[1], color[2], 1.f});
            }
        }
    }
    return rec;
}

} // namespace

int load_model(const char* path, std::vector<mesh_t>& meshes)
{
    const int type = getFileType(path);
    if (type == 0) {
        return -1;
    }
    std::string text;
    if (!storeFileInput(path, text)) {
        return 0;
    }
    formatString(text);
    if (type == 1) {
        std::printf("VRML 1.0 is not read\n");
        graph::model::noteLoadFault(graph::model::LoadFault::UnsupportedVersion, "VRML 1.0");
        return 0;
    }
    PARSER parser(text.c_str());
    if (!parser.parseScene()) {
        return 0;
    }
    std::vector<NODE*> nodes;
    PARSER::getChildNodeList(parser.root(), nodes);
    std::printf("%zu Nodes found\n", nodes.size());
    if (!buildGeometry(nodes)) {
        return 0;
    }
    // Runs after buildGeometry because transformChild changes the built corners in place. Going
    // backwards applies inner Transforms before outer ones, which relies on the list naming a
    // parent ahead of its descendants. The loop form also copes with an empty list.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        if (nodes[i]->name == "Transform") {
            transformChild(*nodes[i]);
        }
    }
    // Records are held here until every Shape has been accepted, so a refused geometry hands over
    // none of the earlier ones.
    std::vector<mesh_t> records;
    for (const NODE* n : nodes) {
        if (n->name != "Shape") {
            continue;
        }
        const NODE* geom = shapeGeometry(*n);
        if (!geom) {
            continue;
        }
        if (!geom->valid) {
            // This exit also drops entries the caller already had in the vector; the earlier
            // failure exits leave it untouched.
            meshes.clear();
            return 0;
        }
        records.push_back(shapeRecord(*n, *geom));
    }
    for (mesh_t& r : records) {
        meshes.push_back(std::move(r));
    }
    // Moving the elements out does not change the length of records, so the count is still right
    // here; a file without a usable Shape gives 0.
    return static_cast<int>(records.size());
}

} // namespace VRMLWrapper
