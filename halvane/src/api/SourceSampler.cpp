/*
 * Gives the colour of a source mesh at the surface point nearest to a query. The constructor
 * builds a bounding volume tree over all triangles; nearest() searches it for the closest triangle
 * and its barycentric weights, and colourAt() uses those weights to mix corner colours and texture
 * coordinates. Queries read the arrays behind the input view again, so these must stay alive and
 * unchanged as long as the sampler is used.
 */
#include "SourceSampler.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hlv::repair_api {
namespace {

// Triangle 2, corner 1 reads indices[7], then three floats from that vertex. Nothing is
// range-checked, so indices must be valid beforehand.
Vec3f corner(const RepairMeshView& in, std::uint64_t t, int k)
{
    const std::uint64_t v = in.indices[3 * t + k];
    return Vec3f(in.positions[3 * v], in.positions[3 * v + 1], in.positions[3 * v + 2]);
}

// Squared distance to the box, zero inside it, and so a lower bound for everything the node holds.
// For a box from 0 to 1 on each axis and the point (3, 0.5, 2) it is 4 + 0 + 1 = 5.
float boxDistance2(const detail::BVHNode& node, const Vec3f& p)
{
    float d = 0.0f;
    for (int a = 0; a < 3; ++a) {
        float e = 0.0f;
        if (p[a] < node.boundsMin[a]) {
            e = node.boundsMin[a] - p[a];
        } else if (p[a] > node.boundsMax[a]) {
            e = p[a] - node.boundsMax[a];
        }
        d += e * e;
    }
    return d;
}

// Mode 1 clamps, mode 2 mirrors and any other value repeats. For u = 1.25 these give 1, 0.75 and
// 0.25; for u = -0.25 they give 0, 0.25 and 0.75.
double foldCoordinate(double u, std::uint32_t wrap)
{
    if (wrap == 1) {
        return std::clamp(u, 0.0, 1.0);
    }
    if (wrap == 2) {
        double m = u - 2.0 * std::floor(u / 2.0);
        return m > 1.0 ? 2.0 - m : m;
    }
    return u - std::floor(u);
}

// Still needed after foldCoordinate, because the half-texel shift and the +1 neighbour can reach
// -1 or size. With size 4, index -1 becomes 0 when clamped, 0 when mirrored and 3 when repeated.
// The remainder is taken twice since % keeps the sign of a negative index.
std::int64_t wrapIndex(std::int64_t i, std::int64_t size, std::uint32_t wrap)
{
    if (wrap == 1) {
        return std::clamp<std::int64_t>(i, 0, size - 1);
    }
    if (wrap == 2) {
        std::int64_t m = ((i % (2 * size)) + 2 * size) % (2 * size);
        return m < size ? m : 2 * size - 1 - m;
    }
    return ((i % size) + size) % size;
}

} // namespace

float srgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

float linearToSrgb(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 0.41666666f) - 0.055f; }

Rgba sampleTexture(const RepairTextureView& t, double u, double v)
{
    u = foldCoordinate(u, t.wrapU);
    v = foldCoordinate(v, t.wrapV);
    // Texel centres lie at half positions: width 4 and u = 0.5 give x = 1.5, an equal mix of
    // columns 1 and 2. Rows are counted from the top while v grows upwards, hence 1 - v below.
    const double x = double(t.width) * u - 0.5;
    const double y = double(t.height) * (1.0 - v) - 0.5;
    const double x0 = std::floor(x), y0 = std::floor(y);
    const double fx = x - x0, fy = y - y0;
    // A stride of 0 means tightly packed rows of four bytes per pixel.
    const std::uint64_t stride = t.rowStride ? t.rowStride : std::uint64_t(t.width) * 4;
    const std::int64_t cols[2] = {wrapIndex(std::int64_t(x0), t.width, t.wrapU),
        wrapIndex(std::int64_t(x0) + 1, t.width, t.wrapU)};
    const std::int64_t rows[2] = {wrapIndex(std::int64_t(y0), t.height, t.wrapV),
        wrapIndex(std::int64_t(y0) + 1, t.height, t.wrapV)};
    // The four weights sum to 1. They are applied to the stored byte values, without conversion to
    // linear light.
    const double w[2][2] = {{(1 - fx) * (1 - fy), fx * (1 - fy)}, {(1 - fx) * fy, fx * fy}};
    Rgba out{0.0f, 0.0f, 0.0f, 0.0f};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            const std::uint8_t* px = t.pixels + std::uint64_t(rows[r]) * stride + std::uint64_t(cols[c]) * 4;
            for (int ch = 0; ch < 4; ++ch) {
                out[ch] += static_cast<float>(w[r][c] * (px[ch] / 255.0));
            }
        }
    }
    return out;
}

SourceSampler::SourceSampler(const RepairMeshView& input, const CallContext& context) : m_input(input)
{
    const std::size_t n = input.triangleCount;
    std::vector<Vec3f> lo(n), hi(n), centre(n);
    for (std::size_t t = 0; t < n; ++t) {
        context.checkDeadlineAt(t);
        const Vec3f a = corner(input, t, 0), b = corner(input, t, 1), c = corner(input, t, 2);
        for (int k = 0; k < 3; ++k) {
            lo[t][k] = std::min({a[k], b[k], c[k]});
            hi[t][k] = std::max({a[k], b[k], c[k]});
            centre[t][k] = (a[k] + b[k] + c[k]) / 3.0f;
        }
    }
    m_bvh.build(lo.data(), hi.data(), centre.data(), n, 8);
    // Catches time spent in the tree build, which is not given the context.
    context.checkDeadline();
}

// Returns the closest triangle and the weights of its corners a, b and c. Both outputs are written
// only when a candidate improves on the best so far, so they keep the caller's values on false; at
// equal distance the first one visited stays.
bool SourceSampler::nearestTriangle(const Vec3f& p, std::uint32_t& bestTriangle, double weights[3]) const
{
    if (m_bvh.nodes.empty()) {
        return false;
    }
    float best = std::numeric_limits<float>::max();
    bool found = false;
    // Each inner node is replaced by at most two children, so the stack grows by at most one entry
    // per level; 64 entries serve a tree with up to 63 levels below its root.
    std::int32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const detail::BVHNode& node = m_bvh.nodes[stack[--top]];
        // Tested when popped, not when pushed, because best may have shrunk in between.
        if (!(boxDistance2(node, p) < best)) {
            continue;
        }
        if (node.count > 0) {
            for (std::int32_t i = node.first; i < node.first + node.count; ++i) {
                const std::uint32_t t = m_bvh.triangleIndices[i];
                const Vec3f a = corner(m_input, t, 0), b = corner(m_input, t, 1), c = corner(m_input, t, 2);
                const Vec3f cross = (b - a).cross(c - a);
                float d2;
                double w[3];
                // A triangle with no area has no usable plane, so the nearest point is sought on
                // its three edges instead. An edge of zero length gets s = 0 and acts as a point.
                if (cross.lengthSqr() == 0.0f) {
                    const Vec3f ends[3][2] = {{a, b}, {b, c}, {c, a}};
                    d2 = std::numeric_limits<float>::infinity();
                    for (int e = 0; e < 3; ++e) {
                        const Vec3f d = ends[e][1] - ends[e][0];
                        const float len2 = d.lengthSqr();
                        float s = len2 > 0.0f ? (p - ends[e][0]).dot(d) / len2 : 0.0f;
                        s = std::clamp(s, 0.0f, 1.0f);
                        const Vec3f q = ends[e][0] + d * s;
                        const float dist2 = (p - q).lengthSqr();
                        if (dist2 < d2) {
                            d2 = dist2;
                            // Spreads the edge position over the three corners: s = 0.25 on edge b
                            // to c gives weights 0, 0.75 and 0.25.
                            const double ws[3][3] = {{1 - s, s, 0}, {0, 1 - s, s}, {s, 0, 1 - s}};
                            std::copy(ws[e], ws[e] + 3, w);
                        }
                    }
                } else {
                    Vec3f closest, bary;
                    const float d = detail::pointToTriangleDistance(p, a, b, c, closest, bary);
                    // Squared to be comparable with best and the box distances.
                    d2 = d * d;
                    w[0] = bary[0];
                    w[1] = bary[1];
                    w[2] = bary[2];
                }
                if (d2 < best) {
                    best = d2;
                    bestTriangle = t;
                    std::copy(w, w + 3, weights);
                    found = true;
                }
            }
            continue;
        }
        const bool hasLeft = node.left >= 0, hasRight = node.right >= 0;
        if (hasLeft && hasRight) {
            const float dl = boxDistance2(m_bvh.nodes[node.left], p);
            const float dr = boxDistance2(m_bvh.nodes[node.right], p);
            // The nearer child is pushed last and so visited first; a small best found early lets
            // more of the other side be skipped.
            if (dl < dr) {
                stack[top++] = node.right;
                stack[top++] = node.left;
            } else {
                stack[top++] = node.left;
                stack[top++] = node.right;
            }
        } else if (hasLeft) {
            stack[top++] = node.left;
        } else if (hasRight) {
            stack[top++] = node.right;
        }
    }
    return found;
}

Rgba SourceSampler::colourAt(std::uint32_t t, const double w[3]) const
{
    const RepairMeshView& in = m_input;
    const RepairMaterialView* material = nullptr;
    if (in.materials) {
        // Without a per-face list, all triangles use material 0. The value 0xFFFFFFFF or an index
        // beyond materialCount leaves the triangle without a material.
        std::uint32_t index = in.faceMaterials ? in.faceMaterials[t] : 0u;
        if (index != 0xFFFFFFFFu && index < in.materialCount) {
            material = &in.materials[index];
        }
    }
    bool hasC = false, hasT = false, hasM = false;
    // Missing factors stay at 1, so they have no effect on the product further down.
    Rgba C{1, 1, 1, 1}, T{1, 1, 1, 1}, M{1, 1, 1, 1};
    if (in.cornerColors) {
        hasC = true;
        for (int ch = 0; ch < 4; ++ch) {
            // Twelve floats per triangle, four channels for each corner: triangle 2, corner 1,
            // channel 3 is element 24 + 4 + 3 = 31.
            C[ch] = float(w[0]) * in.cornerColors[12 * std::uint64_t(t) + ch] +
                    float(w[1]) * in.cornerColors[12 * std::uint64_t(t) + 4 + ch] +
                    float(w[2]) * in.cornerColors[12 * std::uint64_t(t) + 8 + ch];
        }
    }
    if (material && material->texture && in.cornerUvs) {
        hasT = true;
        const float* uv = in.cornerUvs + 6 * std::uint64_t(t);
        const double u = w[0] * uv[0] + w[1] * uv[2] + w[2] * uv[4];
        const double v = w[0] * uv[1] + w[1] * uv[3] + w[2] * uv[5];
        T = sampleTexture(*material->texture, u, v);
    }
    if (material && material->color) {
        hasM = true;
        std::copy(material->color, material->color + 4, M.begin());
    }
    const Rgba white{1, 1, 1, 1};
    Rgba uniform = white;
    if (in.uniformColor) {
        std::copy(in.uniformColor, in.uniformColor + 4, uniform.begin());
    }
    // Without a material, corner colours win over the uniform colour, and texture coordinates play
    // no part.
    if (!material) {
        return hasC ? C : uniform;
    }
    if (material->combineMode == 1) {
        if (!hasC && !hasT && !hasM) {
            return uniform;
        }
        Rgba out;
        for (int ch = 0; ch < 3; ++ch) {
            // Colours are multiplied in linear light and encoded again: 0.5 times 0.5 gives about
            // 0.24, not 0.25. Alpha is not sRGB-encoded, so it is multiplied directly.
            out[ch] = linearToSrgb(srgbToLinear(T[ch]) * srgbToLinear(C[ch]) * srgbToLinear(M[ch]));
        }
        out[3] = T[3] * C[3] * M[3];
        return out;
    }
    // In the other modes nothing is blended; the first source present supplies all four channels,
    // in the order texture, corner colour, material colour, uniform colour.
    if (hasT) {
        return T;
    }
    if (hasC) {
        return C;
    }
    if (hasM) {
        return M;
    }
    return uniform;
}

Rgba SourceSampler::nearest(const Vec3f& point) const
{
    std::uint32_t t = 0;
    double w[3] = {1, 0, 0};
    // Reached with an empty tree or when no triangle has a usable distance; the starting values of
    // t and w are then not used.
    if (!nearestTriangle(point, t, w)) {
        throw Failure(StatusAppearance, "No source surface found for color transfer");
    }
    return colourAt(t, w);
}

} // namespace hlv::repair_api
