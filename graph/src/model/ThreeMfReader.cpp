/*
 * Loads a 3MF package through lib3mf and turns its build items into placed triangle meshes with
 * colours, textures and a matrix that ends in millimetres. The library version and the archive's
 * announced lengths are checked first; then lib3mf reads the package, and its warnings are
 * combined with faults found in the model's own XML. If nothing refuses the file, a Reader walks
 * the build items, follows components down to mesh objects and appends one PlacedMesh per usable
 * mesh it reaches. Colour and texture-coordinate tables start afresh for each mesh, while texture
 * materials stay cached for the whole walk. A refusal after the walk cuts the output back to its
 * earlier size.
 */
#include "ArchiveProbe.h"
#include "DeclaredLengths.h"
#include "Lib3mfHandle.h"
#include <graph_model/LoadNotes.h>
#include <graph_model/ThreeMfFormat.h>
#include "ThreeMfModelXml.h"

#include <Common/NMR_ErrorConst.h>

#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

using namespace NMR;

namespace graph::model {
namespace {

// Bounds the recursion through nested components. A build item's object has depth 0, so depth 64
// is still read and anything deeper is left out without an error.
constexpr int kMaxComponentDepth = 64;

// Key for sharing equal texture coordinates within a mesh. The comparison is exact, so coordinates
// that differ in the last bit keep separate entries.
struct UvKey
{
    float u, v;
    bool operator==(const UvKey& o) const { return u == o.u && v == o.v; }
};

struct UvHash
{
    // Must agree with operator==, which treats -0 and +0 as equal although their bits differ.
    // Adding 0.0f turns -0 into +0 before the bits are hashed; without it, equal keys could land
    // in different buckets and be stored twice.
    std::size_t operator()(const UvKey& k) const
    {
        std::uint32_t a = 0, b = 0;
        const float u = k.u + 0.0f, v = k.v + 0.0f;
        std::memcpy(&a, &u, 4);
        std::memcpy(&b, &v, 4);
        return (std::uint64_t(a) * 0x9E3779B97F4A7C15ull) ^ b;
    }
};

// lib3mf hands over three rows of four values. The fourth row keeps the identity's 0 0 0 1, and
// the fourth column holds the translation, so points are column vectors and the rightmost factor
// of a product applies first.
bramesh::Matrix4 toMatrix(const MODELTRANSFORM& t)
{
    bramesh::Matrix4 m = bramesh::Matrix4::identity;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[r][c] = t.m_fFields[r][c];
        }
    }
    return m;
}

// Returns a times b: for a point, b acts first and a second. Swapping the arguments changes the
// result as soon as a translation meets a scale or rotation.
bramesh::Matrix4 multiply(const bramesh::Matrix4& a, const bramesh::Matrix4& b)
{
    bramesh::Matrix4 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) {
                s += a[r][k] * b[k][c];
            }
            out[r][c] = s;
        }
    }
    return out;
}

// Millimetres per model unit, so a length of 2 inches becomes 50.8. Millimetre itself and any
// value not listed fall to the factor 1.
float unitFactor(DWORD unit)
{
    switch (unit) {
    case MODELUNIT_MICROMETER: return 0.001f;
    case MODELUNIT_CENTIMETER: return 10.f;
    case MODELUNIT_INCH: return 25.4f;
    case MODELUNIT_FOOT: return 304.8f;
    case MODELUNIT_METER: return 1000.f;
    default: return 1.f;
    }
}

// Codes stored in MaterialData: 0 repeats, 1 mirrors, 2 clamps. Any other tile style counts as
// repeat.
int wrapType(eModelTextureTileStyle s)
{
    return s == MODELTEXTURETILESTYLE_MIRROR ? 1 : s == MODELTEXTURETILESTYLE_CLAMP ? 2 : 0;
}

// Walks one model for a single load. It keeps references to the model, the XML data and the output
// list, so all three must outlive it.
class Reader
{
public:
    Reader(PLib3MFModel* model, const ThreeMfModelXml& xml, std::vector<PlacedMesh>& out)
        : m_model(model), m_xml(xml), m_out(out)
    {
    }

    void parseObject(PLib3MFModelObjectResource* object, const bramesh::Matrix4& matrix, int depth);
    // A triangle named a vertex its object does not hold: the file is refused.
    bool missingVertices() const { return m_missingVertices; }

private:
    std::shared_ptr<MeshData> parseMesh(PLib3MFModelMeshObject* mesh);
    void fillProperties(PLib3MFModelMeshObject* object, const std::vector<MODELMESHTRIANGLE>& tris, MeshData& mesh);
    bool fillMultiColors(std::uint32_t group, const std::vector<DWORD>& list,
                         const std::vector<ThreeMfModelXml::TriangleProperty>& props, SubMeshData& sub);
    std::shared_ptr<MaterialData> textureMaterial(DWORD textureId);
    std::uint32_t colorIndex(std::uint32_t rgba);
    std::uint32_t uvIndex(float u, float v);

    PLib3MFModel* m_model;
    const ThreeMfModelXml& m_xml;
    std::vector<PlacedMesh>& m_out;
    std::map<DWORD, std::shared_ptr<MaterialData>> m_textures; // read cache by texture id
    // Packed colour to its index in the current mesh's colour list. Indices run from 0 without
    // gaps, which fillProperties relies on when it writes the list out.
    std::map<std::uint32_t, std::uint32_t> m_colorTable;
    std::unordered_map<UvKey, std::uint32_t, UvHash> m_uvTable;
    // Set by parseMesh and not reset during the walk, so one bad object is still known after later
    // objects were read well.
    bool m_missingVertices = false;
};

std::uint32_t Reader::colorIndex(std::uint32_t rgba)
{
    // The size before insertion is the next free index, and try_emplace ignores it when the colour
    // is already there. Red, blue, red therefore give 0, 1, 0.
    return m_colorTable.try_emplace(rgba, static_cast<std::uint32_t>(m_colorTable.size())).first->second;
}

std::uint32_t Reader::uvIndex(float u, float v)
{
    return m_uvTable.try_emplace(UvKey{u, v}, static_cast<std::uint32_t>(m_uvTable.size())).first->second;
}

std::shared_ptr<MaterialData> Reader::textureMaterial(DWORD textureId)
{
    // A null entry is a hit too: a texture that could not be read is not tried again for each
    // group that names it.
    if (const auto it = m_textures.find(textureId); it != m_textures.end()) {
        return it->second;
    }
    std::shared_ptr<MaterialData> mat;
    Lib3mfHandle texture;
    eModelTexture2DType type = MODELTEXTURETYPE_UNKNOWN;
    if (lib3mf_model_gettexture2dbyid(m_model, textureId, texture.out()) == LIB3MF_OK
        && lib3mf_texture2d_getcontenttype(texture.get(), &type) == LIB3MF_OK && type != MODELTEXTURETYPE_UNKNOWN) {
        // From here the material exists even if the image cannot be loaded; it then carries its
        // wrap modes and an empty texture.
        mat = std::make_shared<MaterialData>();
        eModelTextureTileStyle su = MODELTEXTURETILESTYLE_WRAP, sv = MODELTEXTURETILESTYLE_WRAP;
        lib3mf_texture2d_gettilestyleuv(texture.get(), &su, &sv);
        mat->wrapU = wrapType(su);
        mat->wrapV = wrapType(sv);
        ULONG64 size = 0;
        Lib3mfHandle attachment;
        // The upper bound keeps the size within the int that the QByteArray is built with. An
        // empty attachment is skipped as well.
        if (lib3mf_texture2d_getattachment(texture.get(), attachment.out()) == LIB3MF_OK && attachment
            && lib3mf_attachment_getstreamsize(attachment.get(), &size) == LIB3MF_OK && size > 0
            && size < (1ull << 31)) {
            QByteArray bytes(static_cast<int>(size), '\0');
            if (lib3mf_attachment_writetobuffer(attachment.get(), reinterpret_cast<BYTE*>(bytes.data()), size)
                == LIB3MF_OK) {
                // The unknown type was ruled out above, so whatever is not PNG is decoded as JPEG.
                QImage image = QImage::fromData(bytes, type == MODELTEXTURETYPE_PNG ? "png" : "jpg");
                if (!image.isNull()) {
                    // Flipped top to bottom, because QImage stores the top row first while 3MF
                    // texture coordinates count v from the bottom edge.
                    mat->texture = image.mirrored(false, true);
                }
            }
        }
    }
    // Stored on failure as well, which is what makes the lookup at the top cover unreadable
    // textures.
    m_textures[textureId] = mat;
    return mat;
}

// A multi-properties group colours its triangles from its first layer when
// that is a colour group; other first layers leave them without colour.
// False when an entry does not fit its group.
bool Reader::fillMultiColors(std::uint32_t group, const std::vector<DWORD>& list,
                             const std::vector<ThreeMfModelXml::TriangleProperty>& props, SubMeshData& sub)
{
    // at() throws for an unknown group; the caller passes just those ids it has already found in
    // this map.
    const ThreeMfModelXml::MultiProperties& multi = m_xml.multiProperties().at(group);
    if (multi.pids.empty())
        return true;
    // Layer 0 alone decides the colour. With pids {5, 7} and entry 2 holding {3, 0}, a corner with
    // index 2 gets colour 3 of group 5; the 0 for group 7 is not used.
    const auto colors = m_xml.colorGroups().find(multi.pids[0]);
    if (colors == m_xml.colorGroups().end()) {
        std::printf("invalid multi-property layer 0 type: %u is no colour group\n", multi.pids[0]);
        return true;
    }
    for (DWORD t : list) {
        for (std::uint32_t index : props[t].index) {
            // The order of the tests matters: the entry must exist before its size is read, and
            // its size must match the non-empty pids before element 0 is read.
            if (index >= multi.entries.size() || multi.entries[index].size() != multi.pids.size() ||
                multi.entries[index][0] >= colors->second.size()) {
                std::printf("multi-property group invalid property (%u)\n", index);
                // Corners handled so far are already in colorIndices, so the caller has to clear
                // them. Their colours stay in the mesh's table, where an unused entry does no harm
                // to the other indices.
                return false;
            }
            sub.colorIndices.push_back(colorIndex(colors->second[multi.entries[index][0]]));
        }
    }
    // Set after the last corner, when there are exactly three colour indices per triangle, in the
    // order of the facets.
    sub.colorMode = kColorPerVertex;
    return true;
}

// Groups triangles by the property they use: one sub-mesh per base-material
// group, one for all colour triangles, one per texture, one per
// multi-properties group, and a plain one for triangles without any
// property so none of the mesh is lost.
void Reader::fillProperties(PLib3MFModelMeshObject* object, const std::vector<MODELMESHTRIANGLE>& tris,
                            MeshData& mesh)
{
    // lib3mf 1.8 does not know multi-properties groups; their triangles are
    // taken from the model's XML, which lists the same triangles in order.
    constexpr int kMultiProperties = -1;
    // Stays null unless the XML lists as many triangles as lib3mf does. Triangle t is looked up by
    // position in both lists, so differing counts would pair it with another triangle's property
    // or read past the end.
    const std::vector<ThreeMfModelXml::TriangleProperty>* multi = nullptr;
    DWORD objectId = 0;
    if (lib3mf_resource_getresourceid(object, &objectId) == LIB3MF_OK) {
        const auto it = m_xml.multiTriangles().find(objectId);
        if (it != m_xml.multiTriangles().end() && it->second.size() == tris.size())
            multi = &it->second;
    }
    const auto onMulti = [&](DWORD t) { return multi && m_xml.multiProperties().count((*multi)[t].pid) != 0; };
    Lib3mfHandle handler;
    // Keyed by property type and resource id. The map's order fixes the order of the sub-meshes,
    // so it follows the keys and not the first use in the file.
    std::map<std::pair<int, DWORD>, std::vector<DWORD>> groups;
    std::vector<DWORD> plain;
    if (lib3mf_meshobject_createpropertyhandler(object, handler.out()) != LIB3MF_OK) {
        // Without a handler, groups receives multi-properties keys alone. The loop over groups
        // further down therefore does not reach its branches that query the handler.
        for (DWORD t = 0; t < tris.size(); ++t) {
            if (onMulti(t))
                groups[{kMultiProperties, (*multi)[t].pid}].push_back(t);
            else
                plain.push_back(t);
        }
    } else {
        for (DWORD t = 0; t < tris.size(); ++t) {
            if (onMulti(t)) {
                groups[{kMultiProperties, (*multi)[t].pid}].push_back(t);
                continue;
            }
            eModelPropertyType type = MODELPROPERTYTYPE_NONE;
            lib3mf_propertyhandler_getpropertytype(handler.get(), t, &type);
            // Stays 0 for colour triangles, which puts them all in one group whichever colour
            // resource they use.
            DWORD key = 0;
            if (type == MODELPROPERTYTYPE_BASEMATERIALS) {
                DWORD index = 0;
                // The group id alone becomes the key; the material index within the group is read
                // again per triangle when the colours are written.
                lib3mf_propertyhandler_getbasematerial(handler.get(), t, &key, &index);
            } else if (type == MODELPROPERTYTYPE_TEXCOORD2D) {
                MODELMESHTEXTURE2D tex{};
                lib3mf_propertyhandler_gettexture(handler.get(), t, &tex);
                key = tex.m_nTextureID;
            } else if (type != MODELPROPERTYTYPE_COLOR) {
                plain.push_back(t);
                continue;
            }
            groups[{int(type), key}].push_back(t);
        }
    }
    // Indices refer to this mesh's own colour and coordinate lists, so entries of the previous
    // mesh must go before the first index is handed out.
    m_colorTable.clear();
    m_uvTable.clear();
    for (const auto& [key, list] : groups) {
        // The reference holds until the next emplace_back on subMeshes, so it must not be kept
        // beyond this pass of the loop.
        SubMeshData& sub = mesh.subMeshes.emplace_back();
        for (DWORD t : list) {
            sub.facets.insert(sub.facets.end(), tris[t].m_nIndices, tris[t].m_nIndices + 3);
        }
        if (key.first == kMultiProperties) {
            // On a bad entry the facets stay and just the colouring is undone: the indices are
            // emptied and the mode goes back to a new sub-mesh's default. A partly filled index
            // list would not match the facets.
            if (!fillMultiColors(key.second, list, *multi, sub)) {
                sub.colorIndices.clear();
                sub.colorMode = SubMeshData().colorMode;
            }
            continue;
        }
        if (key.first == MODELPROPERTYTYPE_TEXCOORD2D) {
            // May be null when the texture cannot be read; the facets and coordinates are filled
            // in all the same.
            sub.material = textureMaterial(key.second);
            sub.colorMode = kColorMaterial;
            for (DWORD t : list) {
                MODELMESHTEXTURE2D tex{};
                lib3mf_propertyhandler_gettexture(handler.get(), t, &tex);
                // One coordinate index per corner, pushed in the same triangle order as the
                // facets, so both lists stay parallel.
                for (int k = 0; k < 3; ++k) {
                    sub.coordsIndices.push_back(uvIndex(tex.m_fU[k], tex.m_fV[k]));
                }
            }
            continue;
        }
        sub.colorMode = kColorPerVertex;
        for (DWORD t : list) {
            if (key.first == MODELPROPERTYTYPE_BASEMATERIALS) {
                DWORD group = 0, index = 0;
                lib3mf_propertyhandler_getbasematerial(handler.get(), t, &group, &index);
                Lib3mfHandle base;
                // Opaque black is what the triangle gets if the material or its display colour
                // cannot be read.
                BYTE r = 0, g = 0, b = 0, a = 255;
                if (lib3mf_model_getbasematerialbyid(m_model, group, base.out()) == LIB3MF_OK) {
                    lib3mf_basematerial_getdisplaycolor(base.get(), index, &r, &g, &b, &a);
                }
                const std::uint32_t c = colorIndex(packRgba(r, g, b, a));
                // A base material colours the whole triangle, so all three corners share one
                // index. Colour triangles below may have three different ones.
                sub.colorIndices.insert(sub.colorIndices.end(), {c, c, c});
            } else {
                MODELMESH_TRIANGLECOLOR_SRGB colors{};
                lib3mf_propertyhandler_getcolor(handler.get(), t, &colors);
                for (const MODELMESHCOLOR_SRGB& c : colors.m_Colors) {
                    sub.colorIndices.push_back(colorIndex(packRgba(c.m_Red, c.m_Green, c.m_Blue, c.m_Alpha)));
                }
            }
        }
    }
    // Comes after the property groups and leaves material and colour mode at their defaults.
    if (!plain.empty()) {
        SubMeshData& sub = mesh.subMeshes.emplace_back();
        for (DWORD t : plain) {
            sub.facets.insert(sub.facets.end(), tris[t].m_nIndices, tris[t].m_nIndices + 3);
        }
    }
    // Turns the table around into a list. Indices are dense, so every slot is written: red at 1
    // and blue at 0 give the list blue, red.
    mesh.colors.resize(m_colorTable.size());
    for (const auto& [rgba, idx] : m_colorTable) {
        mesh.colors[idx] = rgba;
    }
    mesh.coords.resize(m_uvTable.size());
    for (const auto& [uv, idx] : m_uvTable) {
        mesh.coords[idx] = bramesh::Vector2(uv.u, uv.v);
    }
}

std::shared_ptr<MeshData> Reader::parseMesh(PLib3MFModelMeshObject* object)
{
    auto mesh = std::make_shared<MeshData>();
    DWORD vertexCount = 0, triangleCount = 0;
    lib3mf_meshobject_getvertexcount(object, &vertexCount);
    lib3mf_meshobject_gettrianglecount(object, &triangleCount);
    std::vector<MODELMESHVERTEX> vertices(vertexCount);
    std::vector<MODELMESHTRIANGLE> tris(triangleCount);
    // Zero counts skip the calls, as data() of an empty vector may be null. If a call fails, just
    // this mesh is dropped and the walk goes on.
    if ((vertexCount && lib3mf_meshobject_getvertices(object, vertices.data(), vertexCount, nullptr) != LIB3MF_OK)
        || (triangleCount
            && lib3mf_meshobject_gettriangleindices(object, tris.data(), triangleCount, nullptr) != LIB3MF_OK)) {
        return nullptr;
    }
    mesh->vertices.reserve(vertexCount);
    for (const MODELMESHVERTEX& v : vertices) {
        mesh->vertices.emplace_back(v.m_fPosition[0], v.m_fPosition[1], v.m_fPosition[2]);
    }
    // Triangles on vertices the object does not hold refuse the file.
    MissingVertexList missing;
    for (const MODELMESHTRIANGLE& t : tris) {
        for (const DWORD v : t.m_nIndices) {
            // Indices are unsigned, so this one comparison covers the range. With 8 vertices, 7 is
            // the last valid index. The loop runs on after a hit to collect all missing ones.
            if (v >= vertexCount) {
                missing.add(v);
            }
        }
    }
    if (missing.note()) {
        // Returning null alone would drop just this mesh; the flag is what makes load give up the
        // whole file.
        m_missingVertices = true;
        return nullptr;
    }
    fillProperties(object, tris, *mesh);
    ULONG needed = 0;
    // The first call has no buffer and asks for the length. The second fills a buffer with one
    // byte more for the terminator, and assigning through c_str() cuts the padding off. If both
    // fail, the name is empty.
    lib3mf_object_getnameutf8(object, nullptr, 0, &needed);
    std::string name(needed + 1, '\0');
    lib3mf_object_getnameutf8(object, name.data(), static_cast<ULONG>(name.size()), &needed);
    mesh->name = name.c_str();
    // Checked last, once all sub-meshes and index lists are in place, since they are what gets
    // checked.
    return mesh->indicesValid() ? mesh : nullptr;
}

void Reader::parseObject(PLib3MFModelObjectResource* object, const bramesh::Matrix4& matrix, int depth)
{
    // Depth grows by one per component level, so this test ends the recursion even on very deep
    // nesting.
    if (!object || depth > kMaxComponentDepth) {
        return;
    }
    // Objects of type "other" are never printed, wherever they are named.
    DWORD type = MODELOBJECTTYPE_MODEL;
    if (lib3mf_object_gettype(object, &type) == LIB3MF_OK && type == MODELOBJECTTYPE_OTHER) {
        return;
    }
    BOOL isComponents = false, isMesh = false;
    lib3mf_object_iscomponentsobject(object, &isComponents);
    lib3mf_object_ismeshobject(object, &isMesh);
    if (isComponents) {
        DWORD count = 0;
        lib3mf_componentsobject_getcomponentcount(object, &count);
        for (DWORD i = 0; i < count; ++i) {
            Lib3mfHandle component;
            if (lib3mf_componentsobject_getcomponent(object, i, component.out()) != LIB3MF_OK) {
                continue;
            }
            bramesh::Matrix4 child = matrix;
            BOOL has = false;
            MODELTRANSFORM t{};
            if (lib3mf_component_hastransform(component.get(), &has) == LIB3MF_OK && has
                && lib3mf_component_gettransform(component.get(), &t) == LIB3MF_OK) {
                // The component's transform acts first, then the parent's. If the component
                // doubles and the parent moves x by 10, a point at x = 1 goes to 2 and then to 12.
                child = multiply(matrix, toMatrix(t));
            }
            Lib3mfHandle target;
            if (lib3mf_component_getobjectresource(component.get(), target.out()) == LIB3MF_OK) {
                // The type test at the top runs again for the target, so a component cannot bring
                // in an object of type "other".
                parseObject(target.get(), child, depth + 1);
            }
        }
    } else if (isMesh) {
        if (auto mesh = parseMesh(object)) {
            // Worked out before the mesh pointer is moved into the PlacedMesh, because the pointer
            // is empty afterwards. The vertices stay untransformed; the matrix travels beside
            // them. An object placed twice is parsed twice and yields two meshes.
            const bool manifold = isManifoldAndOriented(*mesh);
            m_out.push_back(PlacedMesh{std::move(mesh), matrix, manifold});
        }
    }
}

// Warnings that mark a file the 3MF core says a consumer must refuse: its
// parts, object types or build are ambiguous or invalid. Other warnings
// (elements of extensions this lib3mf does not know, a missing default
// property) leave the file readable.
bool refusesFile(DWORD code)
{
    switch (code) {
    case NMR_ERROR_OPCRELATIONSHIPNOTUNIQUE:
    case NMR_ERROR_INVALIDMODELOBJECTTYPE:
    case NMR_ERROR_BUILDITEMOBJECT_MUSTNOTBE_OTHER:
        return true;
    default:
        return false;
    }
}

// Metadata carries nothing the print needs: a name given twice, missing,
// or unprefixed and undefined is passed over, and the user is told.
bool isMetadataFault(DWORD code)
{
    switch (code) {
    case NMR_ERROR_INVALIDMETADATA:
    case NMR_ERROR_DUPLICATEMETADATA:
    case NMR_ERROR_UNKNOWNMETADATA:
    case NMR_ERROR_METADATA_COULDNOTGETNAMESPACE:
        return true;
    default:
        return false;
    }
}

// Logs every warning of the read; returns the text of the first one that
// refuses the file, or an empty string. `metadataFault` is set when a
// warning was about metadata.
std::string checkWarnings(PLib3MFModelReader* reader, bool& metadataFault)
{
    DWORD count = 0;
    if (lib3mf_reader_getwarningcount(reader, &count) != LIB3MF_OK)
        return {};
    std::string refusal;
    for (DWORD i = 0; i < count; ++i) {
        DWORD code = 0;
        ULONG needed = 0;
        // Asks for the code and the text length first; a warning that cannot be fetched is skipped
        // and the rest are still looked at.
        if (lib3mf_reader_getwarningutf8(reader, i, &code, nullptr, 0, &needed) != LIB3MF_OK)
            continue;
        std::string text(needed + 1, '\0');
        lib3mf_reader_getwarningutf8(reader, i, &code, text.data(), static_cast<ULONG>(text.size()), &needed);
        // Drops the terminator and any padding, so that the text can be shown or joined as it is.
        text.resize(std::strlen(text.c_str()));
        qWarning("3MF warning 0x%04x: %s", static_cast<unsigned>(code), text.c_str());
        if (refusal.empty() && refusesFile(code))
            refusal = text;
        // Once set it stays set, and a value the caller passed in as true is kept.
        metadataFault = metadataFault || isMetadataFault(code);
    }
    return refusal;
}

} // namespace

// Accepts any micro version of 1.8. Callers must have a true result before they rely on the other
// lib3mf calls here.
bool ThreeMfFormat::checkInterface()
{
    DWORD major = 0, minor = 0, micro = 0;
    lib3mf_getinterfaceversion(&major, &minor, &micro);
    std::printf("lib3mf version: %u.%u.%u\n", major, minor, micro);
    return major == 1 && minor == 8;
}

int ThreeMfFormat::load(const std::string& path, std::vector<PlacedMesh>& out, ProgressFn progressFn, void* user,
                        bool* malformedMetadata)
{
    // Cleared before the first return, so the caller does not see a value left from an earlier
    // load.
    if (malformedMetadata)
        *malformedMetadata = false;
    if (!checkInterface()) {
        return LoadWrongLibrary;
    }
    Progress progress(progressFn, user);
    progress.report(10);
    Lib3mfHandle model;
    Lib3mfHandle reader;
    if (lib3mf_createmodel(model.out()) != LIB3MF_OK) {
        std::printf("lib3mf create model fail\n");
        return LoadUnreadable;
    }
    if (lib3mf_model_queryreader(model.get(), "3mf", reader.out()) != LIB3MF_OK) {
        std::printf("query reader fail\n");
        return LoadUnreadable;
    }
    // lib3mf sizes its buffers from the parts' announced sizes.
    if (const std::string lie = zipEntryLengthFault(path); !lie.empty()) {
        std::printf("3mf read fail: %s: %s\n", path.c_str(), lie.c_str());
        noteReaderRefusal(lie);
        return LoadUnreadable;
    }
    // A failed read is not returned at once: the error text and the warnings are fetched and
    // logged first.
    const bool read = lib3mf_reader_readfromfileutf8(reader.get(), path.c_str()) == LIB3MF_OK;
    // Taken at once: every later call on the reader clears its last error.
    const std::string detail = read ? std::string() : lib3mfError(reader.get());
    bool metadataFault = false;
    std::string refusal = checkWarnings(reader.get(), metadataFault);
    if (!read) {
        std::printf("3mf read fail: the 3MF file is damaged: %s%s%s\n", path.c_str(), detail.empty() ? "" : ": ",
                    detail.c_str());
        qWarning("The 3MF file is damaged: %s%s%s", path.c_str(), detail.empty() ? "" : ": ", detail.c_str());
        noteArchiveDamage(path);
        // lib3mf names the step it failed in, not the cause: where the
        // package's parts tell the cause, that is the user's reason, else
        // lib3mf's own.
        const std::string cause = ThreeMfModelXml::packageFault(path);
        if (!cause.empty()) {
            std::printf("3mf read fail: %s\n", cause.c_str());
            qWarning("3MF fault: %s", cause.c_str());
        }
        // Preference runs from the cause found in the package's parts, to lib3mf's own text, to a
        // fixed sentence, so the user gets a reason in each case.
        noteReaderRefusal(!cause.empty() ? cause : detail.empty() ? "lib3mf cannot read the package" : detail);
        return LoadUnreadable;
    }
    // What lib3mf 1.8 leaves unchecked is checked on the model's XML. A
    // package it read but this cannot is left to what lib3mf found.
    ThreeMfModelXml xml;
    std::string xmlError;
    if (!xml.read(path, xmlError))
        qWarning("3MF model XML not checked (%s): %s", xmlError.c_str(), path.c_str());
    else if (refusal.empty() && !xml.fault().empty()) {
        // A refusal from lib3mf's warnings takes precedence; the XML fault is used when there is
        // none.
        refusal = xml.fault();
        qWarning("3MF fault: %s", refusal.c_str());
    }
    if (!refusal.empty()) {
        std::printf("3mf read fail: %s\n", refusal.c_str());
        noteReaderRefusal(refusal);
        return LoadUnreadable;
    }
    // Either source is enough: a lib3mf warning or a nameless entry seen in the XML. The flag
    // reports a notice and does not stop the load, which may still fail later for another reason.
    metadataFault = metadataFault || xml.hasMetadataFault();
    if (metadataFault) {
        std::printf("3mf metadata malformed, passed over: %s\n", path.c_str());
        qWarning("The 3MF file's metadata is malformed and was passed over: %s", path.c_str());
        if (malformedMetadata)
            *malformedMetadata = true;
    }
    progress.report(50);
    // Millimetre is the value that remains if the unit cannot be read.
    DWORD unit = MODELUNIT_MILLIMETER;
    lib3mf_model_getunit(model.get(), &unit);
    const float f = unitFactor(unit);
    const bramesh::Matrix4 scale(f, 0, 0, 0, 0, f, 0, 0, 0, 0, f, 0, 0, 0, 0, 1);
    Lib3mfHandle items;
    // The caller's list may already hold meshes. This mark lets the failure paths below remove
    // what this load added and nothing else.
    const std::size_t before = out.size();
    Reader walk(model.get(), xml, out);
    if (lib3mf_model_getbuilditems(model.get(), items.out()) == LIB3MF_OK) {
        BOOL hasNext = false;
        // The iterator starts before the first item, so it has to be moved on before getcurrent is
        // called.
        while (lib3mf_builditemiterator_movenext(items.get(), &hasNext) == LIB3MF_OK && hasNext) {
            Lib3mfHandle item;
            Lib3mfHandle object;
            if (lib3mf_builditemiterator_getcurrent(items.get(), item.out()) != LIB3MF_OK
                || lib3mf_builditem_getobjectresource(item.get(), object.out()) != LIB3MF_OK) {
                continue;
            }
            MODELTRANSFORM t{};
            BOOL has = false;
            bramesh::Matrix4 m = bramesh::Matrix4::identity;
            if (lib3mf_builditem_hasobjecttransform(item.get(), &has) == LIB3MF_OK && has
                && lib3mf_builditem_getobjecttransform(item.get(), &t) == LIB3MF_OK) {
                m = toMatrix(t);
            }
            // The unit scale goes on the left and so acts last, which scales the item's
            // translation too. In inches, a point at x = 1 moved by 2 gives 3 and then 76.2 mm.
            // With factor 1 the product is skipped.
            walk.parseObject(object.get(), f == 1.f ? m : multiply(scale, m), 0);
        }
    }
    // Tested before the empty check, so a file whose sole mesh names a missing vertex is reported
    // as unreadable and not as having no model.
    if (walk.missingVertices()) {
        out.resize(before);
        return LoadUnreadable;
    }
    // Reached when there are no build items, or when each was skipped, of type "other" or without
    // a usable mesh.
    if (out.size() == before) {
        noteLoadFault(LoadFault::NoFaces);
        return LoadNoModel;
    }
    for (std::size_t i = before; i < out.size(); ++i) {
        // Each placement is checked with its own matrix, since the same object may be placed by
        // different transforms. One failure takes back all meshes of this load, including those
        // that passed.
        if (!checkPositionsFinite(*out[i].mesh, out[i].matrix)) {
            out.resize(before);
            return LoadUnreadable;
        }
    }
    progress.report(90);
    return LoadOk;
}

} // namespace graph::model
