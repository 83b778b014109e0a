#pragma once

#include "MeshData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hlv {

struct Vec2f {
    float x = 0.0f, y = 0.0f;
};

struct Vec4f {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

// Column-major 4x4 matrix: element (row r, column c) at m[4c + r]. A
// product A * B maps a point by B first.
struct Mat4f {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& operator()(int row, int col) { return m[4 * col + row]; }
    float operator()(int row, int col) const { return m[4 * col + row]; }
    Mat4f operator*(const Mat4f& other) const;
};

// Fallback colour of vertices without one, (112, 48, 160, 255) / 255.
inline constexpr Vec4f kDefaultVertexColor{0.43921569f, 0.18823530f, 0.62745100f, 1.0f};

struct SceneNode {
    std::string name;
    Vec3f translation{0.0f, 0.0f, 0.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f}; // quaternion x, y, z, w
    Vec3f scale{1.0f, 1.0f, 1.0f};
    bool hasMatrix = false;
    Mat4f matrix;
    std::int32_t meshIndex = -1;
    std::vector<std::int32_t> children;
    Mat4f worldTransform;

    // The node's own placement: matrix, or T * R * S.
    Mat4f localTransform() const;
};

struct MeshPrimitive {
    std::vector<std::uint32_t> vertexIndices;
    std::int32_t materialIndex = -1;
};

struct ExtendedMeshData : MeshData {
    std::vector<std::vector<Vec2f>> uvChannels;
    std::vector<Vec4f> vertexColors;
    std::vector<Vec4f> auxAttributes;
    std::vector<MeshPrimitive> primitives;
    std::vector<std::int32_t> triangleMaterials;
    std::vector<std::int32_t> triangleNodes;

    MeshData toMeshData() const;
};

enum AlphaMode : std::int32_t { Opaque = 0, Mask = 1, Blend = 2 };

struct MaterialData {
    std::string name;
    Vec4f baseColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t baseColorTexture = -1;
    float metallic = 0.0f;
    float roughness = 1.0f;
    std::int32_t metallicRoughnessTexture = -1;
    std::int32_t normalTexture = -1;
    float normalScale = 1.0f;
    std::int32_t occlusionTexture = -1;
    float occlusionStrength = 1.0f;
    float emissive[3] = {0.0f, 0.0f, 0.0f};
    std::int32_t emissiveTexture = -1;
    std::int32_t alphaMode = Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
    float ambient[3] = {0.2f, 0.2f, 0.2f};
    float diffuse[3] = {1.0f, 1.0f, 1.0f};
    float specular[3] = {0.0f, 0.0f, 0.0f};
    float shininess = 0.0f;
    float dissolve = 1.0f;
    std::int32_t diffuseTexture = -1;
};

enum PixelFormat : std::int32_t {
    Unspecified = 0,
    RGB8 = 1,
    RGBA8 = 2,
    RGB16 = 3,
    RGBA16 = 4,
    RGB32F = 5,
    RGBA32F = 6,
};

enum WrapMode : std::int32_t { Repeat = 0, ClampToEdge = 1, MirroredRepeat = 2 };

struct TextureData {
    std::string name;
    std::string uri;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t format = RGBA8;
    std::vector<std::uint8_t> pixels;
    std::int32_t wrapS = Repeat;
    std::int32_t wrapT = Repeat;
    std::int32_t minFilter = 2;
    std::int32_t magFilter = 1;
    bool embedded = false;
    bool sourceFlag = true;

    // Bilinear colour at (u, v) after each axis's wrap mode; v = 0 is the
    // first stored row. Opaque black without pixels.
    Vec4f sample(float u, float v) const;
    // Pixel (x, y) as RGBA floats; opaque black outside the image or past
    // the stored bytes.
    Vec4f readPixel(std::int32_t x, std::int32_t y) const;
};

// Channels and bytes per channel of a pixel format (Unspecified reads as
// 8-bit RGBA).
int pixelChannels(std::int32_t format);
int pixelChannelBytes(std::int32_t format);

struct SceneData {
    std::vector<ExtendedMeshData> meshes;
    std::vector<MaterialData> materials;
    std::vector<TextureData> textures;
    std::vector<SceneNode> nodes;
    std::vector<std::int32_t> rootNodes;
    std::string source;
    std::string generator;

    void clear();
    // Recomputes worldTransform of every node reachable from rootNodes;
    // the first path to reach a node places it.
    void updateWorldTransforms();
    // Every placed mesh in scene space, one copy per placing node.
    // withNormals false leaves the normals empty, for callers that read none.
    ExtendedMeshData flattenToSingleMesh(bool withNormals = true) const;
    static SceneData fromMesh(const MeshData& mesh);
};

// The mesh form of a scene reader's result: `status` when the scene read
// failed, 5 when it holds no mesh, else 0 with the scene's meshes flattened
// into `mesh`.
int meshFromScene(int status, const SceneData& scene, MeshData& mesh);

} // namespace hlv
