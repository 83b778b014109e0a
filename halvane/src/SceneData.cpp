/*
 * Places the meshes of a node hierarchy in scene space, joins them into one mesh, and reads
 * colours out of stored textures. updateWorldTransforms turns the local placement of each
 * reachable node into a world matrix; flattenToSingleMesh applies those stored matrices without
 * computing them, so after a node changes the first call has to come again before the second.
 * meshFromScene wraps the flattening for callers that want plain geometry, and fromMesh goes the
 * other way. Texture reading stands apart: sample wraps the coordinates, fetches four pixels
 * through readPixel and blends them.
 */
#include "SceneData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace hlv {

Mat4f Mat4f::operator*(const Mat4f& other) const
{
    Mat4f r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float v = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Element (row, k) of the left matrix times element (k, c) of the right one. The
                // sum goes into a separate r, so a matrix may be multiplied by itself.
                v = v + m[4 * k + row] * other.m[4 * c + k];
            }
            r.m[4 * c + row] = v;
        }
    }
    return r;
}

// With hasMatrix set, translation, rotation and scale are ignored. The quaternion is used as it
// stands, so it has to be of unit length for a pure rotation. Example: (0, 0, 0.7071, 0.7071) with
// unit scale gives m[0] = 0 and m[1] = 1, which turns the x axis onto the y axis.
Mat4f SceneNode::localTransform() const
{
    if (hasMatrix) {
        return matrix;
    }
    const float x = rotation[0], y = rotation[1], z = rotation[2], w = rotation[3];
    const float sx = scale.x(), sy = scale.y(), sz = scale.z();
    Mat4f r;
    // Each of the first three columns carries one scale factor, which is R * S: a point is scaled
    // along the node's own axes before it is rotated.
    r.m[0] = (1 - 2 * (y * y + z * z)) * sx;
    r.m[1] = 2 * (x * y + z * w) * sx;
    r.m[2] = 2 * (x * z - y * w) * sx;
    r.m[3] = 0;
    r.m[4] = 2 * (x * y - z * w) * sy;
    r.m[5] = (1 - 2 * (x * x + z * z)) * sy;
    r.m[6] = 2 * (y * z + x * w) * sy;
    r.m[7] = 0;
    r.m[8] = 2 * (x * z + y * w) * sz;
    r.m[9] = 2 * (y * z - x * w) * sz;
    r.m[10] = (1 - 2 * (x * x + y * y)) * sz;
    r.m[11] = 0;
    r.m[12] = translation.x();
    r.m[13] = translation.y();
    r.m[14] = translation.z();
    r.m[15] = 1;
    return r;
}

// Only the base class's three arrays are copied; UVs, colours and material indices do not come
// along.
MeshData ExtendedMeshData::toMeshData() const
{
    MeshData out;
    out.vertices = vertices;
    out.triangles = triangles;
    out.normals = normals;
    return out;
}

int pixelChannels(std::int32_t format)
{
    return (format == RGB8 || format == RGB16 || format == RGB32F) ? 3 : 4;
}

// readPixel treats a size other than 1 or 2 as a 32-bit float, so a new size here needs a branch
// there too.
int pixelChannelBytes(std::int32_t format)
{
    switch (format) {
    case RGB16:
    case RGBA16:
        return 2;
    case RGB32F:
    case RGBA32F:
        return 4;
    default:
        return 1;
    }
}

void SceneData::clear()
{
    meshes.clear();
    materials.clear();
    textures.clear();
    nodes.clear();
    rootNodes.clear();
    source.clear();
    generator.clear();
}

// Nodes that no root reaches keep the worldTransform they had.
void SceneData::updateWorldTransforms()
{
    // Depth first with an explicit stack, children pushed in reverse so they
    // are visited in list order: a file-made deep hierarchy cannot overflow
    // the call stack.
    std::vector<char> visited(nodes.size(), 0);
    std::vector<std::pair<std::int32_t, Mat4f>> stack;
    const Mat4f identity;
    for (std::int32_t root : rootNodes) {
        stack.emplace_back(root, identity);
        while (!stack.empty()) {
            // A copy, not a reference: pop_back destroys the stack entry, and the pushes below may
            // move the rest.
            auto [i, parent] = stack.back();
            stack.pop_back();
            // The sign is tested before the cast, which would turn -1 into a huge index. The
            // visited test also ends cycles, and keeps a node listed under two parents at its
            // first placement.
            if (i < 0 || static_cast<std::size_t>(i) >= nodes.size() || visited[i]) {
                continue;
            }
            visited[i] = 1;
            SceneNode& node = nodes[i];
            node.worldTransform = parent * node.localTransform();
            for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
                stack.emplace_back(*it, node.worldTransform);
            }
        }
    }
}

// On a non-zero return mesh is left untouched. A scene that has meshes but no node placing one
// still returns 0, with an empty mesh.
int meshFromScene(int status, const SceneData& scene, MeshData& mesh)
{
    if (status != 0) {
        return status;
    }
    if (scene.meshes.empty()) {
        return 5;
    }
    ExtendedMeshData flat = scene.flattenToSingleMesh();
    mesh.vertices = std::move(flat.vertices);
    mesh.triangles = std::move(flat.triangles);
    mesh.normals = std::move(flat.normals);
    return 0;
}

// Walks the node list, not the hierarchy, so a node outside rootNodes is placed as well. The
// source meshes' own normals are not read; normals come from the placed faces at the end.
ExtendedMeshData SceneData::flattenToSingleMesh(bool withNormals) const
{
    ExtendedMeshData out;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const SceneNode& node = nodes[i];
        const std::int32_t mi = node.meshIndex;
        if (mi < 0 || static_cast<std::size_t>(mi) >= meshes.size()) {
            continue;
        }
        const Mat4f& W = node.worldTransform;
        const ExtendedMeshData& mesh = meshes[mi];
        // Taken before the resize, this is the offset for the mesh's indices: after 8 placed
        // vertices, its index 0 becomes 8.
        const std::size_t base = out.vertices.size();
        const std::size_t n = mesh.vertices.size();

        // Every vertex and face on its own: filled on all cores in place.
        out.vertices.resize(base + n);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 16384), [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t k = r.begin(); k != r.end(); ++k) {
                const Vec3f& p = mesh.vertices[k];
                const float x = p.x(), y = p.y(), z = p.z();
                // The bottom row is applied too, so a projective matrix works; with a bottom row
                // of 0, 0, 0, 1 the divisor is 1.
                float w = W(3, 0) * x + W(3, 1) * y + W(3, 2) * z + W(3, 3);
                // A zero w would make infinite or NaN vertices; treat it as 1.
                if (w == 0.0f) {
                    w = 1.0f;
                }
                const float px = (W(0, 0) * x + W(0, 1) * y + W(0, 2) * z + W(0, 3)) / w;
                const float py = (W(1, 0) * x + W(1, 1) * y + W(1, 2) * z + W(1, 3)) / w;
                const float pz = (W(2, 0) * x + W(2, 1) * y + W(2, 2) * z + W(2, 3)) / w;
                out.vertices[base + k] = Vec3f(px, py, pz);
            }
        });

        const bool hasMaterials = !mesh.triangleMaterials.empty();
        const std::size_t faces = mesh.triangles.size();
        const std::size_t first = out.triangles.size();
        out.triangles.resize(first + faces);
        out.triangleMaterials.resize(first + faces);
        out.triangleNodes.resize(first + faces);
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, faces, 16384),
            [&](const tbb::blocked_range<std::size_t>& r) {
                for (std::size_t t = r.begin(); t != r.end(); ++t) {
                    const Triangle& tri = mesh.triangles[t];
                    Triangle& placed = out.triangles[first + t];
                    for (int k = 0; k < 3; ++k) {
                        placed.indices[k] = static_cast<unsigned>(tri.indices[k] + base);
                    }
                    // A face beyond the end of a short material list gets -1, the same as a mesh
                    // without one.
                    out.triangleMaterials[first + t] =
                        hasMaterials && t < mesh.triangleMaterials.size() ? mesh.triangleMaterials[t] : -1;
                    out.triangleNodes[first + t] = static_cast<std::int32_t>(i);
                }
            });

        // Each existing channel holds base entries at this point. A new one is filled up to there
        // with (0, 0): if 100 vertices without UVs are followed by 50 with one channel, the
        // channel starts with 100 zeros and ends at 150.
        if (mesh.uvChannels.size() > out.uvChannels.size()) {
            out.uvChannels.resize(mesh.uvChannels.size(), std::vector<Vec2f>(base));
        }
        for (std::size_t c = 0; c < out.uvChannels.size(); ++c) {
            std::vector<Vec2f>& dst = out.uvChannels[c];
            if (c < mesh.uvChannels.size() && !mesh.uvChannels[c].empty()) {
                const std::vector<Vec2f>& src = mesh.uvChannels[c];
                // A source channel longer than the vertex list is cut and a shorter one is padded
                // with (0, 0), so each channel grows by exactly n and stays aligned with the
                // vertices.
                const std::size_t take = std::min(src.size(), n);
                dst.insert(dst.end(), src.begin(), src.begin() + static_cast<std::ptrdiff_t>(take));
                dst.resize(dst.size() + (n - take));
            } else {
                dst.resize(dst.size() + n);
            }
        }

        // The colour list stays empty until the first coloured mesh. Vertices placed before it are
        // then given the default colour, and later meshes without colours add defaults of their
        // own.
        if (!mesh.vertexColors.empty()) {
            if (out.vertexColors.size() < base) {
                out.vertexColors.resize(base, kDefaultVertexColor);
            }
            out.vertexColors.insert(out.vertexColors.end(), mesh.vertexColors.begin(), mesh.vertexColors.end());
        } else if (!out.vertexColors.empty()) {
            out.vertexColors.resize(out.vertexColors.size() + n, kDefaultVertexColor);
        }
    }
    if (withNormals) {
        out.computeNormals();
    }
    return out;
}

// The node keeps its default identity worldTransform, so the scene can be flattened without
// updateWorldTransforms.
SceneData SceneData::fromMesh(const MeshData& mesh)
{
    SceneData scene;
    ExtendedMeshData m;
    m.vertices = mesh.vertices;
    m.triangles = mesh.triangles;
    m.normals = mesh.normals;
    scene.meshes.push_back(std::move(m));
    SceneNode node;
    node.name = "Mesh";
    node.meshIndex = 0;
    scene.nodes.push_back(std::move(node));
    scene.rootNodes.push_back(0);
    return scene;
}

} // namespace hlv

namespace hlv {

Vec4f TextureData::readPixel(std::int32_t x, std::int32_t y) const
{
    const Vec4f black{0.0f, 0.0f, 0.0f, 1.0f};
    if (x < 0 || y < 0 || pixels.empty() || x >= width || y >= height) {
        return black;
    }
    const int channels = pixelChannels(format);
    const int bytes = pixelChannelBytes(format);
    // Rows are tightly packed. In an RGB16 image 4 pixels wide, pixel (1, 2) starts at (2 * 4 + 1)
    // * 3 * 2 = 54 and needs at least 60 stored bytes.
    const std::size_t offset = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width)
                                   + static_cast<std::size_t>(x))
        * static_cast<std::size_t>(channels) * static_cast<std::size_t>(bytes);
    // A texture whose bytes fall short of its size reads black there rather
    // than past its buffer.
    if (offset + static_cast<std::size_t>(channels * bytes) > pixels.size()) {
        return black;
    }
    // Three-channel formats leave the last entry at 1, which makes them opaque.
    float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const std::uint8_t* p = pixels.data() + offset;
    for (int i = 0; i < channels; ++i) {
        if (bytes == 1) {
            c[i] = static_cast<float>(p[i]) / 255.0f;
        } else if (bytes == 2) {
            std::uint16_t v;
            // Copied bytewise because the byte buffer promises no alignment for wider types; the
            // value is taken in the machine's byte order.
            std::memcpy(&v, p + 2 * i, 2);
            c[i] = static_cast<float>(v) / 65535.0f;
        } else {
            std::memcpy(&c[i], p + 4 * i, 4);
        }
    }
    return Vec4f{c[0], c[1], c[2], c[3]};
}

namespace {

float wrapCoordinate(float s, std::int32_t mode)
{
    if (!std::isfinite(s)) {
        s = 0.0f; // a broken coordinate must not index outside the image
    }
    if (mode == Repeat) {
        return s - std::floor(s);
    }
    if (mode == MirroredRepeat) {
        const float f = std::floor(s);
        float t = s - f;
        // fmod keeps the sign of its first argument, so without fabs the odd tile -1 would give -1
        // and miss the test.
        if (std::fmod(std::fabs(f), 2.0f) == 1.0f) {
            t = 1.0f - t;
        }
        return t;
    }
    return std::clamp(s, 0.0f, 1.0f);
}

} // namespace

Vec4f TextureData::sample(float u, float v) const
{
    if (pixels.empty() || width <= 0 || height <= 0) {
        return Vec4f{0.0f, 0.0f, 0.0f, 1.0f};
    }
    // Pixel centres lie at half steps, hence the 0.5. At width 4, u = 0.125 gives x = 0, pixel 0
    // alone, and u = 0.25 gives x = 0.5, an equal mix of pixels 0 and 1.
    const float x = wrapCoordinate(u, wrapS) * static_cast<float>(width) - 0.5f;
    const float y = wrapCoordinate(v, wrapT) * static_cast<float>(height) - 0.5f;
    const float fx0 = std::floor(x);
    const float fy0 = std::floor(y);
    const float fx = x - fx0;
    const float fy = y - fy0;
    // x runs from -0.5 to width - 0.5, so the left neighbour can be -1 and the right one width.
    // Both are clamped to the edge pixel; readPixel would return black for them and darken the
    // border.
    const auto clampX = [&](float i) { return static_cast<std::int32_t>(std::clamp(i, 0.0f, float(width - 1))); };
    const auto clampY = [&](float i) { return static_cast<std::int32_t>(std::clamp(i, 0.0f, float(height - 1))); };
    const Vec4f p00 = readPixel(clampX(fx0), clampY(fy0));
    const Vec4f p10 = readPixel(clampX(fx0 + 1.0f), clampY(fy0));
    const Vec4f p01 = readPixel(clampX(fx0), clampY(fy0 + 1.0f));
    const Vec4f p11 = readPixel(clampX(fx0 + 1.0f), clampY(fy0 + 1.0f));
    const float w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy), w01 = (1.0f - fx) * fy, w11 = fx * fy;
    return Vec4f{w00 * p00.x + w10 * p10.x + w01 * p01.x + w11 * p11.x,
        w00 * p00.y + w10 * p10.y + w01 * p01.y + w11 * p11.y, w00 * p00.z + w10 * p10.z + w01 * p01.z + w11 * p11.z,
        w00 * p00.w + w10 * p10.w + w01 * p01.w + w11 * p11.w};
}

} // namespace hlv
