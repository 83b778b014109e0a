/*
 * Turns placed meshes into a 3MF package in memory through lib3mf and then writes the bytes to
 * disk. save builds one model in millimetres and hands it to a Writer, which adds a mesh object,
 * its colours or textures and a build item with the placement for one mesh after another. Textures
 * are shared through a cache that lives as long as the Writer. The first mesh that fails ends the
 * save, and lib3mf's own message travels back through said. The target path is not opened until
 * the whole package has been serialised.
 */
#include "Lib3mfHandle.h"
#include "SafeFileWriter.h"
#include <graph_model/ThreeMfFormat.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdio>
#include <map>

using namespace NMR;

namespace graph::model {
namespace {

// Copies the top three rows as they stand. The 3x4 target has no room for the fourth row, so
// whatever it holds is dropped.
MODELTRANSFORM toTransform(const bramesh::Matrix4& m)
{
    MODELTRANSFORM t{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            t.m_fFields[r][c] = m[r][c];
        }
    }
    return t;
}

// Numbers other than 1 and 2, negative ones included, fall back to repeating.
eModelTextureTileStyle tileStyle(int wrap)
{
    return wrap == 1 ? MODELTEXTURETILESTYLE_MIRROR : wrap == 2 ? MODELTEXTURETILESTYLE_CLAMP
                                                                : MODELTEXTURETILESTYLE_WRAP;
}

// The image as stored in the file: top row first, PNG.
bool imageToBuffer(const QImage& image, QByteArray& png)
{
    QBuffer buffer(&png);
    // Flips top to bottom but not left to right, so the image in memory is taken to run bottom row
    // first. The caller gets false when either the buffer or the PNG encoder fails.
    return buffer.open(QIODevice::WriteOnly) && image.mirrored(false, true).save(&buffer, "PNG");
}

class Writer
{
public:
    explicit Writer(PLib3MFModel* model) : m_model(model) {}
    bool addModel(const PlacedMesh& pm);
    // What lib3mf said when addModel failed (empty when it said nothing).
    const std::string& said() const { return m_said; }

private:
    bool writeMesh(PLib3MFModelMeshObject* object, const MeshData& mesh);
    DWORD textureFor(const MaterialData& mat);

    PLib3MFModel* m_model;
    // Keyed by address, so the materials must stay alive and in place while the Writer is in use.
    // An id of 0 is cached too and means no texture.
    std::map<const MaterialData*, DWORD> m_textures; // write cache
    std::vector<Lib3mfHandle*> m_keep;
    // Goes up with each texture tried and each mesh written and is not reset, so part names within
    // one package stay distinct.
    int m_counter = 1;
    std::string m_said;
};

DWORD Writer::textureFor(const MaterialData& mat)
{
    if (const auto it = m_textures.find(&mat); it != m_textures.end()) {
        return it->second;
    }
    DWORD id = 0;
    QByteArray png;
    if (!mat.texture.isNull() && imageToBuffer(mat.texture, png)) {
        std::string uri = "/3D/Textures/tex" + std::to_string(m_counter++) + ".png";
        std::string rel = "http://schemas.microsoft.com/3dmanufacturing/2013/01/3dtexture";
        Lib3mfHandle attachment;
        Lib3mfHandle texture;
        // The steps depend on each other: the attachment must exist and hold the PNG before a
        // texture can be made from it. A failure here leaves id at 0, and the save goes on with
        // the triangles untextured.
        if (lib3mf_model_addattachmentutf8(m_model, uri.data(), rel.data(), attachment.out()) == LIB3MF_OK
            && lib3mf_attachment_readfrombuffer(attachment.get(), reinterpret_cast<BYTE*>(png.data()),
                                                static_cast<ULONG64>(png.size())) == LIB3MF_OK
            && lib3mf_model_addtexture2dfromattachment(m_model, attachment.get(), texture.out()) == LIB3MF_OK) {
            lib3mf_texture2d_setcontenttype(texture.get(), MODELTEXTURETYPE_PNG);
            lib3mf_texture2d_settilestyleuv(texture.get(), tileStyle(mat.wrapU), tileStyle(mat.wrapV));
            lib3mf_resource_getresourceid(texture.get(), &id);
        }
    }
    // Storing 0 as well keeps a material whose image is missing or refused from being encoded
    // again for the next submesh.
    m_textures[&mat] = id;
    return id;
}

bool Writer::writeMesh(PLib3MFModelMeshObject* object, const MeshData& mesh)
{
    std::vector<MODELMESHVERTEX> vertices(mesh.vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i] = {{mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z}};
    }
    std::vector<MODELMESHTRIANGLE> tris;
    tris.reserve(mesh.facetCount());
    for (const SubMeshData& s : mesh.subMeshes) {
        // Leftover indices that do not fill a triangle are dropped: 7 indices give the triangles
        // at 0 and 3. The count n further down, 7 / 3 = 2, must agree with this, or properties
        // would land on the wrong triangles.
        for (std::size_t i = 0; i + 2 < s.facets.size(); i += 3) {
            tris.push_back({{s.facets[i], s.facets[i + 1], s.facets[i + 2]}});
        }
    }
    if (lib3mf_meshobject_setgeometry(object, vertices.data(), static_cast<DWORD>(vertices.size()), tris.data(),
                                      static_cast<DWORD>(tris.size())) != LIB3MF_OK) {
        return false;
    }
    Lib3mfHandle handler;
    if (lib3mf_meshobject_createpropertyhandler(object, handler.out()) != LIB3MF_OK) {
        return false;
    }
    // Index of the current submesh's first triangle in the merged list that lib3mf holds.
    DWORD t = 0;
    // Decided from the submesh data before any texture is built, so textures that fail later still
    // leave the white default in place.
    bool anyProperty = false;
    for (const SubMeshData& s : mesh.subMeshes) {
        const bool coloured = s.colorMode == kColorPerVertex && s.colorIndices.size() == s.facets.size();
        const bool textured = s.colorMode == kColorMaterial && s.material && s.coordsIndices.size() == s.facets.size();
        anyProperty = anyProperty || ((coloured || textured) && !s.facets.empty());
    }
    // lib3mf wants an object-level default once any triangle carries a
    // property (3MF needs it when some do not); white leaves plain ones
    // uncoloured.
    if (anyProperty) {
        Lib3mfHandle defaults;
        if (lib3mf_object_createdefaultpropertyhandler(object, defaults.out()) != LIB3MF_OK
            || lib3mf_defaultpropertyhandler_setcolorrgba(defaults.get(), 255, 255, 255, 255) != LIB3MF_OK) {
            return false;
        }
    }
    for (const SubMeshData& s : mesh.subMeshes) {
        const std::size_t n = s.facets.size() / 3;
        if (s.colorMode == kColorPerVertex && s.colorIndices.size() == s.facets.size()) {
            for (std::size_t i = 0; i < n; ++i) {
                MODELMESH_TRIANGLECOLOR_SRGB c{};
                for (int k = 0; k < 3; ++k) {
                    const std::uint32_t rgba = mesh.colors[s.colorIndices[3 * i + k]];
                    // Red sits in the lowest byte: 0x80FF4010 gives red 16, green 64, blue 255 and
                    // alpha 128.
                    c.m_Colors[k] = {BYTE(rgba), BYTE(rgba >> 8), BYTE(rgba >> 16), BYTE(rgba >> 24)};
                }
                lib3mf_propertyhandler_setgradientcolor(handler.get(), t + DWORD(i), &c);
            }
        } else if (s.colorMode == kColorMaterial && s.material && s.coordsIndices.size() == s.facets.size()) {
            if (const DWORD id = textureFor(*s.material)) {
                for (std::size_t i = 0; i < n; ++i) {
                    MODELMESHTEXTURE2D tex{};
                    tex.m_nTextureID = id;
                    for (int k = 0; k < 3; ++k) {
                        tex.m_fU[k] = mesh.coords[s.coordsIndices[3 * i + k]].x;
                        tex.m_fV[k] = mesh.coords[s.coordsIndices[3 * i + k]].y;
                    }
                    lib3mf_propertyhandler_settexture(handler.get(), t + DWORD(i), &tex);
                }
            }
        }
        // Plain submeshes move t forward too, since their triangles are in the merged list.
        t += static_cast<DWORD>(n);
    }
    return lib3mf_object_setnameutf8(object, mesh.name.c_str()) == LIB3MF_OK;
}

bool Writer::addModel(const PlacedMesh& pm)
{
    Lib3mfHandle object;
    if (lib3mf_model_addmeshobject(m_model, object.out()) != LIB3MF_OK) {
        m_said = lib3mfError(m_model);
        return false;
    }
    if (!pm.mesh) {
        return true;
    }
    // The index check must come first, as writeMesh looks up colours and coordinates without range
    // checks.
    if (!pm.mesh->indicesValid() || !writeMesh(object.get(), *pm.mesh)) {
        m_said = lib3mfError(object.get());
        return false;
    }
    ++m_counter;
    MODELTRANSFORM t = toTransform(pm.matrix);
    Lib3mfHandle item;
    if (lib3mf_model_addbuilditem(m_model, object.get(), &t, item.out()) != LIB3MF_OK) {
        std::printf("add build item fail\n");
        m_said = lib3mfError(m_model);
        return false;
    }
    return true;
}

} // namespace

int ThreeMfFormat::save(const std::string& path, const std::vector<PlacedMesh>& models, FileFailure* failure)
{
    // What lib3mf said, as the reason the file could not be written.
    const auto refused = [&](const std::string& said, int code) {
        std::printf("3mf write fail: %s\n", said.c_str());
        // A failure without a message leaves the caller's struct as it was; the return code still
        // tells.
        if (failure && !said.empty())
            *failure = {false, QString::fromStdString(said)};
        return code;
    };
    if (!checkInterface()) {
        return SaveWrongLibrary;
    }
    Lib3mfHandle model;
    if (lib3mf_createmodel(model.out()) != LIB3MF_OK) {
        std::printf("lib3mf create model fail\n");
        return SaveConvertFailed;
    }
    lib3mf_model_setunit(model.get(), MODELUNIT_MILLIMETER);
    Writer writer(model.get());
    for (const PlacedMesh& pm : models) {
        if (!writer.addModel(pm)) {
            return refused(writer.said(), SaveConvertFailed);
        }
    }
    Lib3mfHandle out;
    ULONG64 size = 0;
    if (lib3mf_model_querywriter(model.get(), "3mf", out.out()) != LIB3MF_OK) {
        return refused(lib3mfError(model.get()), SaveWriteFailed);
    }
    if (lib3mf_writer_getstreamsize(out.get(), &size) != LIB3MF_OK) {
        return refused(lib3mfError(out.get()), SaveWriteFailed);
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (lib3mf_writer_writetobuffer(out.get(), reinterpret_cast<BYTE*>(bytes.data()), size) != LIB3MF_OK) {
        return refused(lib3mfError(out.get()), SaveWriteFailed);
    }
    SafeFileWriter file(path);
    file.write(bytes);
    if (!file.commit()) {
        file.tellFailure(failure);
        return SaveWriteFailed;
    }
    return SaveOk;
}

} // namespace graph::model
