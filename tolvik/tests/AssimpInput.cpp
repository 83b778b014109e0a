/*
 * Flattens an assimp scene into one mesh whose colours, UVs and materials belong to triangle
 * corners and faces, not to shared vertices. readModel first settles which corner arrays exist,
 * then fills the materials, with loadImage decoding embedded pictures, and last appends the
 * geometry, keeping each array in step with the index list. sampleTexture reads the packed RGBA
 * rows that loadImage stores, so the two must agree on row order and texel size.
 */
#include "AssimpInput.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <QImage>

#include <cmath>
#include <cstring>

namespace tolviktest {

namespace {

// Each return of false comes before out is written, so a material without a usable picture keeps
// its plain colour.
bool loadImage(const aiScene* scene, const aiMaterial* material, repairwire::Material& out)
{
    aiString path;
    if (material->GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS &&
        material->GetTexture(aiTextureType_BASE_COLOR, 0, &path) != AI_SUCCESS)
        return false;
    const aiTexture* texture = scene->GetEmbeddedTexture(path.C_Str());
    // assimp marks an encoded picture file by a height of 0 and then gives its byte count in
    // mWidth; raw texels are turned down.
    if (!texture || texture->mHeight != 0)
        return false;
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(texture->pcData), static_cast<int>(texture->mWidth));
    if (image.isNull())
        return false;
    image = image.convertToFormat(QImage::Format_RGBA8888);
    out.width = static_cast<std::uint32_t>(image.width());
    out.height = image.height();
    out.pixels.resize(std::size_t{out.width} * out.height * 4);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(out.pixels.data() + std::size_t(y) * out.width * 4, image.constScanLine(y), out.width * 4);
    return true;
}

} // namespace

bool readModel(const std::string& path, repairwire::Mesh& mesh)
{
    Assimp::Importer importer;
    // PreTransformVertices bakes the node transforms into the vertices, so the parts can be read
    // without walking the node tree.
    const aiScene* scene =
        importer.ReadFile(path, aiProcess_Triangulate | aiProcess_PreTransformVertices | aiProcess_JoinIdenticalVertices);
    if (!scene || !scene->mRootNode)
        return false;
    mesh = repairwire::Mesh{};
    bool anyUvs = false, anyColors = false;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        anyUvs = anyUvs || scene->mMeshes[m]->HasTextureCoords(0);
        anyColors = anyColors || scene->mMeshes[m]->HasVertexColors(0);
    }
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
        repairwire::Material material;
        aiColor4D colour;
        if (scene->mMaterials[m]->Get(AI_MATKEY_COLOR_DIFFUSE, colour) == AI_SUCCESS)
            material.color = {colour.r, colour.g, colour.b, colour.a};
        if (anyUvs)
            loadImage(scene, scene->mMaterials[m], material);
        mesh.materials.push_back(material);
    }
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* part = scene->mMeshes[m];
        // Each part counts its vertices from 0: with 8 already stored, its index 2 becomes 10.
        const std::uint32_t base = static_cast<std::uint32_t>(mesh.positions.size() / 3);
        for (unsigned v = 0; v < part->mNumVertices; ++v)
            mesh.positions.insert(mesh.positions.end(), {part->mVertices[v].x, part->mVertices[v].y, part->mVertices[v].z});
        for (unsigned f = 0; f < part->mNumFaces; ++f) {
            const aiFace& face = part->mFaces[f];
            // Points and lines remain after triangulation; skipping them keeps three indices per
            // entry of faceMaterials.
            if (face.mNumIndices != 3)
                continue;
            for (unsigned k = 0; k < 3; ++k) {
                const unsigned v = face.mIndices[k];
                mesh.indices.push_back(base + v);
                // Once one part has UVs, the others are padded with zeros, or later corners would
                // read the wrong pair.
                if (anyUvs) {
                    const bool has = part->HasTextureCoords(0);
                    mesh.cornerUvs.push_back(has ? part->mTextureCoords[0][v].x : 0.0f);
                    mesh.cornerUvs.push_back(has ? part->mTextureCoords[0][v].y : 0.0f);
                }
                if (anyColors) {
                    const bool has = part->HasVertexColors(0);
                    const aiColor4D c = has ? part->mColors[0][v] : aiColor4D(1, 1, 1, 1);
                    mesh.cornerColors.insert(mesh.cornerColors.end(), {c.r, c.g, c.b, c.a});
                }
            }
            mesh.faceMaterials.push_back(part->mMaterialIndex);
        }
    }
    return !mesh.indices.empty();
}

void sampleTexture(const repairwire::Material& material, double u, double v, float rgba[4])
{
    const double fu = u - std::floor(u), fv = v - std::floor(v);
    // Repeat wrap takes u = -0.25 to 0.75, which is column 3 of 4. The clamp catches a tiny
    // negative u, whose fraction rounds to 1; likewise v = 0 gives y = height before its clamp.
    // The image must not be empty.
    const int x = std::min<int>(static_cast<int>(fu * material.width), static_cast<int>(material.width) - 1);
    // v = 1 is the image's first row.
    const int y = std::min<int>(static_cast<int>((1.0 - fv) * material.height), material.height - 1);
    const std::uint8_t* p = material.pixels.data() + (std::size_t(y) * material.width + x) * 4;
    for (int c = 0; c < 4; ++c)
        rgba[c] = p[c] / 255.0f;
}

} // namespace tolviktest
