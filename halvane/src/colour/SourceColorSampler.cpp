/*
 * Answers colour queries for points near a scene by finding the closest triangle and blending the
 * colours of its corners. buildView must come first: it flattens the scene into one mesh, then
 * builds a box tree and triangle planes over it. The queries only read that shared state, which is
 * why they can run side by side. Materials and textures are not copied, so sampling reaches back
 * into the caller's scene through a pointer.
 */
#include "SourceColorSampler.h"

#include "NearestTriangle.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace hlv {

// The mesh is the sampler's own flattened copy, and the tree, the planes and the triangle numbers
// in hits all refer to it. They must be rebuilt together.
struct SourceColorSampler::Impl {
    const SceneData* scene = nullptr;
    ExtendedMeshData mesh;
    detail::LBVH bvh;
    detail::TrianglePlanes planes;
    bool colorSources = false;

    Vec4f sampleTriangle(std::size_t t, const Vec3f& w) const;
};

// The weights w belong to the triangle's corners in index order, so w[0] goes with indices[0].
// Texture and base colour are alternatives here and are not multiplied together.
Vec4f SourceColorSampler::Impl::sampleTriangle(std::size_t t, const Vec3f& w) const
{
    if (!scene) {
        return Vec4f{1.0f, 1.0f, 1.0f, 1.0f};
    }
    const Triangle& tri = mesh.triangles[t];
    const std::uint32_t i0 = tri.indices[0], i1 = tri.indices[1], i2 = tri.indices[2];
    Vec4f base{1.0f, 1.0f, 1.0f, 1.0f};
    // A triangle beyond the end of the material list counts as having no material, so its base
    // stays white.
    const std::int32_t m = t < mesh.triangleMaterials.size() ? mesh.triangleMaterials[t] : -1;
    if (m >= 0 && static_cast<std::size_t>(m) < scene->materials.size()) {
        const MaterialData& mat = scene->materials[static_cast<std::size_t>(m)];
        base = mat.baseColor;
        // The diffuse texture steps in only when the base colour index is negative, not when that
        // index is too large.
        const std::int32_t tex = mat.baseColorTexture >= 0 ? mat.baseColorTexture : mat.diffuseTexture;
        if (tex >= 0 && static_cast<std::size_t>(tex) < scene->textures.size() && !mesh.uvChannels.empty() &&
            !mesh.uvChannels[0].empty()) {
            const std::vector<Vec2f>& uvs = mesh.uvChannels[0];
            // A corner without a stored coordinate takes the default one, which avoids reading
            // past the list.
            const auto uvOf = [&](std::uint32_t i) { return i < uvs.size() ? uvs[i] : Vec2f{}; };
            const Vec2f a = uvOf(i0), b = uvOf(i1), c = uvOf(i2);
            const float u = w[0] * a.x + w[1] * b.x + w[2] * c.x;
            const float v = w[0] * a.y + w[1] * b.y + w[2] * c.y;
            const Vec4f s = scene->textures[static_cast<std::size_t>(tex)].sample(u, v);
            // A nearly transparent sample is passed over, and the vertex colours get their turn
            // before the base colour.
            if (s.w > 0.01f) {
                return s;
            }
        }
    }
    const std::vector<Vec4f>& colors = mesh.vertexColors;
    // All three corners need a colour, otherwise the blend would read out of range.
    if (!colors.empty() && i0 < colors.size() && i1 < colors.size() && i2 < colors.size()) {
        const Vec4f &c0 = colors[i0], &c1 = colors[i1], &c2 = colors[i2];
        return Vec4f{w[0] * c0.x + w[1] * c1.x + w[2] * c2.x, w[0] * c0.y + w[1] * c1.y + w[2] * c2.y,
            w[0] * c0.z + w[1] * c1.z + w[2] * c2.z, w[0] * c0.w + w[1] * c1.w + w[2] * c2.w};
    }
    return base;
}

SourceColorSampler::SourceColorSampler() : impl_(std::make_unique<Impl>()) {}
SourceColorSampler::~SourceColorSampler() = default;

bool SourceColorSampler::buildView(const SceneData& scene)
{
    Impl& d = *impl_;
    d.scene = &scene;
    // Textures alone settle the question. Otherwise a mesh with vertex colours, or a triangle with
    // a valid material index, is enough. The inner break leaves only the triangle loop, and the
    // outer one then stops on its own condition.
    bool sources = !scene.textures.empty();
    for (std::size_t i = 0; !sources && i < scene.meshes.size(); ++i) {
        const ExtendedMeshData& m = scene.meshes[i];
        if (!m.vertexColors.empty()) {
            sources = true;
            break;
        }
        for (const std::int32_t mat : m.triangleMaterials) {
            if (mat >= 0 && static_cast<std::size_t>(mat) < scene.materials.size()) {
                sources = true;
                break;
            }
        }
    }
    d.colorSources = sources;
    // The lookups read positions, corners and colours, never normals.
    d.mesh = scene.flattenToSingleMesh(false);
    // Clearing the tree before the empty test keeps an earlier scene's tree from outliving its
    // mesh.
    d.bvh = detail::LBVH();
    const std::size_t n = d.mesh.triangles.size();
    if (n == 0) {
        return false;
    }
    std::vector<Vec3f> lo(n), hi(n), centre(n);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 16384), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t t = r.begin(); t != r.end(); ++t) {
            const Triangle& tri = d.mesh.triangles[t];
            const Vec3f& a = d.mesh.vertices[tri.indices[0]];
            const Vec3f& b = d.mesh.vertices[tri.indices[1]];
            const Vec3f& c = d.mesh.vertices[tri.indices[2]];
            for (int k = 0; k < 3; ++k) {
                // fmin and fmax prefer a number to a NaN, so one bad coordinate does not spoil the
                // box when another corner has a valid one.
                lo[t][k] = std::fmin(a[k], std::fmin(b[k], c[k]));
                hi[t][k] = std::fmax(a[k], std::fmax(b[k], c[k]));
                centre[t][k] = (a[k] + b[k] + c[k]) * 0.33333334f;
            }
        }
    });
    d.bvh.build(lo.data(), hi.data(), centre.data(), n, 8);
    d.planes.build(d.bvh, d.mesh.vertices, d.mesh.triangles);
    return !d.bvh.nodes.empty();
}

bool SourceColorSampler::hasColorSources() const { return impl_->colorSources; }

bool SourceColorSampler::sampleNearestWithDistance(const Vec3f& point, Vec4f& color, float& distance) const
{
    const Impl& d = *impl_;
    detail::NearestHit hit;
    if (d.mesh.triangles.empty() || !detail::nearestTriangle(d.bvh, d.mesh.vertices, d.mesh.triangles, point, hit, &d.planes)) {
        return false;
    }
    color = d.sampleTriangle(static_cast<std::size_t>(hit.triangle), hit.weights);
    distance = std::sqrt(hit.distanceSquared);
    return true;
}

bool SourceColorSampler::sampleNearestAfter(const Vec3f& point, std::int32_t& near, Vec4f& color) const
{
    const Impl& d = *impl_;
    if (d.mesh.triangles.empty()) {
        return false;
    }
    float bound = FLT_MAX;
    // A stale or negative number is simply ignored, and the search then runs unbounded.
    if (near >= 0 && static_cast<std::size_t>(near) < d.mesh.triangles.size()) {
        const Triangle& tri = d.mesh.triangles[static_cast<std::size_t>(near)];
        Vec3f closest, weights;
        // The nearest triangle can be no farther away than this one, so its distance limits the
        // search without changing the answer.
        const float e = detail::pointToTriangleDistance(point, d.mesh.vertices[tri.indices[0]],
            d.mesh.vertices[tri.indices[1]], d.mesh.vertices[tri.indices[2]], closest, weights);
        // Far above the rounding of box and triangle distances.
        const float reach = std::max(d.planes.scale,
            std::max(std::fabs(point[0]), std::max(std::fabs(point[1]), std::fabs(point[2]))));
        // The slack keeps rounding from shutting out the right triangle. With e = 2 and reach =
        // 100, b is 2.002 + 0.01 = 2.012, and the squared bound is about 4.048.
        const float b = e * 1.001f + 1e-4f * reach;
        if (std::isfinite(b)) {
            bound = b * b;
        }
    }
    detail::NearestHit hit;
    if (!detail::nearestTriangle(d.bvh, d.mesh.vertices, d.mesh.triangles, point, hit, &d.planes, bound)) {
        return false;
    }
    // Written only on success, so a failed search leaves the caller's hint alone.
    near = hit.triangle;
    color = d.sampleTriangle(static_cast<std::size_t>(hit.triangle), hit.weights);
    return true;
}

bool SourceColorSampler::sampleNearest(const Vec3f& point, Vec4f& color) const
{
    float distance = 0.0f;
    return sampleNearestWithDistance(point, color, distance);
}

} // namespace hlv
