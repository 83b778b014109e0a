#include "Bvh.h"
#include "HugePages.h"

#include <algorithm>
#include <bit>
#include <cfloat>

namespace hlv::detail {

namespace {

template <typename Node>
void fitBox(Node& node, const std::vector<std::uint32_t>& order, int first, int last, const Vec3f* boxMin,
    const Vec3f* boxMax)
{
    Vec3f lo(FLT_MAX, FLT_MAX, FLT_MAX);
    Vec3f hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int i = first; i < last; ++i) {
        const std::uint32_t t = order[i];
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], boxMin[t][a]);
            hi[a] = std::max(hi[a], boxMax[t][a]);
        }
    }
    node.boundsMin = lo;
    node.boundsMax = hi;
}

std::uint32_t spreadBits(std::uint32_t v)
{
    std::uint32_t r = 0;
    for (int k = 0; k < 10; ++k) {
        r |= ((v >> k) & 1u) << (3 * k);
    }
    return r;
}

} // namespace

std::uint32_t mortonCode(std::uint32_t qx, std::uint32_t qy, std::uint32_t qz)
{
    return (spreadBits(qx) << 2) | (spreadBits(qy) << 1) | spreadBits(qz);
}

void BVH::build(const Vec3f* boxMin, const Vec3f* boxMax, const Vec3f* centroid, std::size_t count, int leaf)
{
    nodes.clear();
    triangleIndices.clear();
    if (count == 0) {
        return;
    }
    leafSize = leaf;
    centroids = centroid;
    triangleIndices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        triangleIndices[i] = static_cast<std::uint32_t>(i);
    }
    detail::reserveHuge(nodes, 2 * count);
    buildRecursive(0, static_cast<int>(count), boxMin, boxMax);
    centroids = nullptr;
}

int BVH::buildRecursive(int first, int last, const Vec3f* boxMin, const Vec3f* boxMax)
{
    const int index = static_cast<int>(nodes.size());
    nodes.emplace_back();
    fitBox(nodes[index], triangleIndices, first, last, boxMin, boxMax);
    const int n = last - first;
    if (n <= leafSize) {
        nodes[index].first = first;
        nodes[index].count = n;
        return index;
    }
    Vec3f lo(FLT_MAX, FLT_MAX, FLT_MAX);
    Vec3f hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int i = first; i < last; ++i) {
        const Vec3f& c = centroids[triangleIndices[i]];
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
        }
    }
    const Vec3f e = hi - lo;
    int axis = e.y() > e.x() ? 1 : 0;
    if (e.z() > e[axis]) {
        axis = 2;
    }
    const int mid = (first + last) / 2;
    if (e[axis] > 1e-10f) {
        const Vec3f* cs = centroids;
        std::nth_element(triangleIndices.begin() + first, triangleIndices.begin() + mid, triangleIndices.begin() + last,
            [cs, axis](std::uint32_t a, std::uint32_t b) { return cs[a][axis] < cs[b][axis]; });
    }
    const int left = buildRecursive(first, mid, boxMin, boxMax);
    const int right = buildRecursive(mid, last, boxMin, boxMax);
    nodes[index].left = left;
    nodes[index].right = right;
    return index;
}

void LBVH::build(const Vec3f* boxMin, const Vec3f* boxMax, const Vec3f* centroid, std::size_t count, int leaf)
{
    nodes.clear();
    triangleIndices.clear();
    if (count == 0) {
        return;
    }
    leafSize = leaf;
    Vec3f lo(FLT_MAX, FLT_MAX, FLT_MAX);
    Vec3f hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (std::size_t i = 0; i < count; ++i) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], centroid[i][a]);
            hi[a] = std::max(hi[a], centroid[i][a]);
        }
    }
    float scale[3];
    for (int a = 0; a < 3; ++a) {
        const float extent = hi[a] - lo[a];
        scale[a] = extent > 1e-20f ? 1.0f / extent : 0.0f;
    }
    std::vector<std::uint32_t> codes(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t q[3];
        for (int a = 0; a < 3; ++a) {
            // The clamp also catches NaN (comparisons fail, value stays 0).
            float f = (centroid[i][a] - lo[a]) * scale[a];
            f = f > 0.0f ? f : 0.0f;
            f = f < 1.0f ? f : 1.0f;
            q[a] = static_cast<std::uint32_t>(f * 1023.0f);
        }
        codes[i] = mortonCode(q[0], q[1], q[2]);
    }
    triangleIndices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        triangleIndices[i] = static_cast<std::uint32_t>(i);
    }
    std::sort(triangleIndices.begin(), triangleIndices.end(),
        [&codes](std::uint32_t a, std::uint32_t b) { return codes[a] < codes[b]; });
    std::vector<std::uint32_t> sorted(count);
    for (std::size_t i = 0; i < count; ++i) {
        sorted[i] = codes[triangleIndices[i]];
    }
    codes = {};
    detail::reserveHuge(nodes, 2 * count);
    buildRecursive(0, static_cast<int>(count), boxMin, boxMax, sorted.data());
}

int LBVH::buildRecursive(int first, int last, const Vec3f* boxMin, const Vec3f* boxMax, const std::uint32_t* codes)
{
    const int index = static_cast<int>(nodes.size());
    nodes.emplace_back();
    fitBox(nodes[index], triangleIndices, first, last, boxMin, boxMax);
    const int n = last - first;
    if (n <= leafSize) {
        nodes[index].first = first;
        nodes[index].count = n;
        return index;
    }
    const std::uint32_t fc = codes[first];
    const std::uint32_t lc = codes[last - 1];
    const int mid = (first + last) / 2;
    int split = mid;
    if (fc != lc) {
        const int p = std::countl_zero(fc ^ lc);
        int lo = first;
        int hi = last - 1;
        while (lo < hi) {
            const int m = (lo + hi) / 2;
            const int q = std::countl_zero(fc ^ codes[m]);
            if (q > p) {
                lo = m + 1;
            } else {
                hi = m;
            }
        }
        split = (first < lo && lo < last) ? lo : mid;
    }
    const int left = buildRecursive(first, split, boxMin, boxMax, codes);
    const int right = buildRecursive(split, last, boxMin, boxMax, codes);
    nodes[index].left = left;
    nodes[index].right = right;
    return index;
}

float pointToTriangleDistance(const Vec3f& p, const Vec3f& a, const Vec3f& b, const Vec3f& c, Vec3f& closest,
    Vec3f& barycentric)
{
    const Vec3f ab = b - a;
    const Vec3f ac = c - a;
    const Vec3f ea = p - a;
    const Vec3f eb = p - b;
    const Vec3f ec = p - c;
    const float d1 = ab.dot(ea);
    const float d2 = ac.dot(ea);
    const float d3 = ab.dot(eb);
    const float d4 = ac.dot(eb);
    const float d5 = ab.dot(ec);
    const float d6 = ac.dot(ec);
    const float vc = d1 * d4 - d3 * d2;
    const float vb = d5 * d2 - d1 * d6;
    const float va = d3 * d6 - d5 * d4;

    if (d1 <= 0.0f && d2 <= 0.0f) {
        closest = a;
        barycentric = Vec3f(1.0f, 0.0f, 0.0f);
    } else if (d3 >= 0.0f && d4 <= d3) {
        closest = b;
        barycentric = Vec3f(0.0f, 1.0f, 0.0f);
    } else if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        const float v = d1 / (d1 - d3);
        closest = a + ab * v;
        barycentric = Vec3f(1.0f - v, v, 0.0f);
    } else if (d6 >= 0.0f && d5 <= d6) {
        closest = c;
        barycentric = Vec3f(0.0f, 0.0f, 1.0f);
    } else if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        const float w = d2 / (d2 - d6);
        closest = a + ac * w;
        barycentric = Vec3f(1.0f - w, 0.0f, w);
    } else if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f) {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        closest = b + (c - b) * w;
        barycentric = Vec3f(0.0f, 1.0f - w, w);
    } else {
        const float denom = 1.0f / (vc + (va + vb));
        const float v = vb * denom;
        const float w = vc * denom;
        closest = a + ab * v + ac * w;
        barycentric = Vec3f(1.0f - v - w, v, w);
    }
    return (p - closest).length();
}

} // namespace hlv::detail
