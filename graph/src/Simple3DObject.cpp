/*
 * Builds closed triangle meshes for simple solids. A maker opens a Builder with the vertex and
 * triangle counts it expects, pushes vertices in a fixed layout of rings and centre points, emits
 * triangles by arithmetic on that layout, and ends with finish(). The index formulas depend on the
 * order of the vertex pushes, so the two must change together. With positive sizes the triangles
 * wind counter-clockwise seen from outside, which makes the generated normals point outward.
 */
#include "graph/Simple3DObject.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <vector>

#include "bramesh/Maths.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"

namespace graph {

namespace {

using Vertices = std::vector<bramesh::Vector3>;
using Facets = std::vector<std::uint32_t>;

struct Builder
{
    // Must stay declared above v and f: members are initialised in declaration order, and both
    // references are taken from this mesh.
    std::shared_ptr<RenderMesh> mesh = std::make_shared<RenderMesh>();
    Vertices& v;
    Facets& f;

    Builder(std::size_t vertices, std::size_t triangles)
        : v(mesh->vertices()), f(mesh->createSubMesh()->facets())
    {
        // The makers pass exact counts, so the arrays do not regrow while they are filled. A wrong
        // count would cost a reallocation, not a wrong mesh.
        v.reserve(vertices);
        f.reserve(3 * triangles);
    }

    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { f.insert(f.end(), {a, b, c}); }
    // Call it last, once vertices and triangles are complete, since the bounding box and the
    // normals are derived from them.
    std::shared_ptr<RenderMesh> finish()
    {
        mesh->updateBoundingBox();
        mesh->generateNormal();
        return mesh;
    }
};

// Vertex j of a ring of n, starting on +x, counter-clockwise seen from +z.
bramesh::Vector3 ringPoint(float radius, int j, int n, float z)
{
    // j stops at n - 1, so the start point is not repeated at the seam and callers wrap their
    // indices instead. With n = 4, j = 1 is a quarter turn and lands on +y.
    const float theta = float(j) * bramesh::Math::twoPi / float(n);
    return bramesh::Vector3(radius * std::cos(theta), radius * std::sin(theta), z);
}

// Centred in x and y, standing on z = 0. Corners 0 to 3 go counter-clockwise round the bottom and
// corner i + 4 lies straight above corner i; the index tables of both callers rely on this
// numbering.
std::shared_ptr<RenderMesh> boxMesh(float x, float y, float z, const std::uint32_t (&tris)[36])
{
    Builder b(8, 12);
    const float hx = x / 2, hy = y / 2;
    b.v = {{-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}, {-hx, -hy, z}, {hx, -hy, z}, {hx, hy, z}, {-hx, hy, z}};
    b.f.assign(std::begin(tris), std::end(tris));
    return b.finish();
}

// Logs a standard exception and rethrows the same object with a bare throw, so the caller still
// sees its original type. Anything not derived from std::exception passes through unlogged.
template <typename Fn>
std::shared_ptr<RenderMesh> guarded(const char* what, Fn&& build)
{
    try {
        return build();
    } catch (const std::exception& e) {
        PublicFunc::printLog(__FILE__, __LINE__, what, e.what());
        throw;
    }
}

} // namespace

std::shared_ptr<RenderMesh> Simple3DObject::makeCubic(float length)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative lengths.
    if (!(length > 0.0f))
        throw std::invalid_argument("makeCubic: the edge length must be above 0");
    static const std::uint32_t tris[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 4, 3, 3, 4, 7,
                                           1, 2, 5, 2, 6, 5, 0, 5, 4, 0, 1, 5, 2, 3, 7, 2, 7, 6};
    return boxMesh(length, length, length, tris);
}

std::shared_ptr<RenderMesh> Simple3DObject::makeCuboid(float x, float y, float z)
{
    if (!(x > 0.0f && y > 0.0f && z > 0.0f))
        throw std::invalid_argument("makeCuboid: all sizes must be above 0");
    // Not the same table as in makeCubic: the +x face is split along 1-6 here and along 2-5 there,
    // so equal sizes give the same corners but different triangles.
    static const std::uint32_t tris[36] = {0, 2, 1, 0, 3, 2, 0, 4, 3, 3, 4, 7, 0, 5, 4, 0, 1, 5,
                                           1, 2, 6, 1, 6, 5, 6, 7, 5, 7, 4, 5, 6, 2, 7, 7, 2, 3};
    return boxMesh(x, y, z, tris);
}

// Vertex 0 is the bottom centre, 1 to n the bottom ring, n + 1 the top centre and n + 2 to 2n + 1
// the top ring. Fewer than 4 segments are raised to 4, which gives 10 vertices and 16 triangles.
std::shared_ptr<RenderMesh> Simple3DObject::makeCylinder(float radius, float height, int segments)
{
    return guarded("Exception In makeCylinder, %s\n", [&] {
        const int n = std::max(segments, 4);
        const auto un = std::uint32_t(n);
        Builder b(2 * un + 2, 4 * un);
        b.v.emplace_back(0.0f, 0.0f, 0.0f);
        for (int j = 0; j < n; ++j)
            b.v.push_back(ringPoint(radius, j, n, 0.0f));
        b.v.emplace_back(0.0f, 0.0f, height);
        for (int j = 0; j < n; ++j)
            b.v.push_back(ringPoint(radius, j, n, height));
        // B and T wrap j, so the last side quad joins back to the first. For n = 4, B(4) is 1
        // again and T(4) is 6 again.
        const auto B = [&](std::uint32_t j) { return 1 + j % un; };
        const auto T = [&](std::uint32_t j) { return un + 2 + j % un; };
        for (std::uint32_t j = 0; j < un; ++j)
            b.tri(0, B(j + 1), B(j));
        for (std::uint32_t j = 0; j < un; ++j)
            b.tri(un + 1, T(j), T(j + 1));
        for (std::uint32_t j = 0; j < un; ++j) {
            b.tri(T(j), B(j), B(j + 1));
            b.tri(T(j), B(j + 1), T(j + 1));
        }
        return b.finish();
    });
}

// Vertex i * N + j is step i round the tube and step j round the ring. Both directions wrap, so
// there are no caps: 4 by 4 segments give 16 vertices and 32 triangles.
std::shared_ptr<RenderMesh> Simple3DObject::makeTorus(float ringRadius, float tubeRadius, int tubeSegments,
                                                      int ringSegments)
{
    return guarded("Exception In makeTorus, %s\n", [&] {
        const auto M = std::uint32_t(std::max(tubeSegments, 4));
        const auto N = std::uint32_t(std::max(ringSegments, 4));
        Builder b(M * N, 2 * M * N);
        for (std::uint32_t i = 0; i < M; ++i) {
            const float phi = float(i) * bramesh::Math::twoPi / float(M);
            // The tube angle starts on the inner side: i = 0 gives ringRadius - tubeRadius, half a
            // turn later the outer edge.
            const float rho = ringRadius - tubeRadius * std::cos(phi);
            for (std::uint32_t j = 0; j < N; ++j)
                b.v.push_back(ringPoint(rho, int(j), int(N), tubeRadius * std::sin(phi)));
        }
        for (std::uint32_t i = 0; i < M; ++i) {
            for (std::uint32_t j = 0; j < N; ++j) {
                const std::uint32_t i2 = (i + 1) % M, j2 = (j + 1) % N;
                const std::uint32_t a = i * N + j, bb = i * N + j2, c = i2 * N + j, e = i2 * N + j2;
                b.tri(a, e, bb);
                b.tri(e, a, c);
            }
        }
        return b.finish();
    });
}

namespace {

// One end of a frustum: a flat disc or a hemisphere of radius r on the rim
// at height z, closing upward (top) or downward (bottom). Rim vertices come
// first, so the side strip can address them as base + j.
void frustumEnd(Builder& b, float r, float z, std::uint32_t d, bool round, bool top)
{
    // Read before any push, because the function runs twice on one builder and the second end
    // starts after the first.
    const std::uint32_t base = std::uint32_t(b.v.size());
    const std::uint32_t o = d / 2;
    const float quarter = bramesh::Math::halfPi;
    if (!round) {
        for (std::uint32_t j = 0; j < d; ++j)
            b.v.push_back(ringPoint(r, int(j), int(d), z));
        b.v.emplace_back(0.0f, 0.0f, z);
        for (std::uint32_t k = 1; k <= d; ++k) {
            if (top)
                b.tri(base + d, base + k - 1, base + k % d);
            else
                b.tri(base + d, base + k % d, base + k - 1);
        }
        return;
    }
    for (std::uint32_t t = 0; t < o; ++t) {
        // phi is measured from +z and starts at the rim for both ends. With d = 8, so o = 4, the
        // top rings lie at 90, 67.5, 45 and 22.5 degrees and the bottom ones at 90, 112.5, 135 and
        // 157.5; the pole is a single vertex added afterwards.
        const float phi = top ? float(o - t) * quarter / float(o) : quarter + float(t) * quarter / float(o);
        for (std::uint32_t j = 0; j < d; ++j)
            b.v.push_back(ringPoint(r * std::sin(phi), int(j), int(d), z + r * std::cos(phi)));
    }
    b.v.emplace_back(0.0f, 0.0f, top ? z + r : z - r);
    for (std::uint32_t t = 0; t + 1 < o; ++t) {
        for (std::uint32_t j = 0; j < d; ++j) {
            const std::uint32_t a = base + t * d + j, c = base + t * d + (j + 1) % d;
            if (top) {
                b.tri(a, c, a + d);
                b.tri(c, c + d, a + d);
            } else {
                b.tri(a, a + d, c + d);
                b.tri(a, c + d, c);
            }
        }
    }
    const std::uint32_t pole = base + o * d, ring = base + (o - 1) * d;
    for (std::uint32_t j = 0; j < d; ++j) {
        if (top)
            b.tri(pole, ring + j, ring + (j + 1) % d);
        else
            b.tri(ring + j, pole, ring + (j + 1) % d);
    }
}

} // namespace

// Round ends reach beyond the given height, so the solid then spans -bottomRadius to height +
// topRadius.
std::shared_ptr<RenderMesh> Simple3DObject::makeFrustum(float topRadius, float bottomRadius, float height,
                                                        int segments, bool roundTop, bool roundBottom)
{
    return guarded("Exception In makeFrustum, %s\n", [&] {
        const auto d = std::uint32_t(std::max(segments, 4));
        const std::uint32_t o = d / 2;
        // For d = 8 a round end has 33 vertices and 56 triangles, a flat one 9 and 8. The extra 2
        // * d triangles are the side strip.
        const auto endVerts = [&](bool round) { return round ? o * d + 1 : d + 1; };
        const auto endTris = [&](bool round) { return round ? (2 * o - 1) * d : d; };
        Builder b(endVerts(roundTop) + endVerts(roundBottom), endTris(roundTop) + endTris(roundBottom) + 2 * d);
        frustumEnd(b, topRadius, height, d, roundTop, true);
        // The top end was built first, so its rim is 0 to d - 1; B has to be taken here, where the
        // bottom rim is about to start.
        const std::uint32_t B = std::uint32_t(b.v.size());
        frustumEnd(b, bottomRadius, 0.0f, d, roundBottom, false);
        for (std::uint32_t j = 0; j < d; ++j) {
            const std::uint32_t j2 = (j + 1) % d;
            b.tri(j, B + j, B + j2);
            b.tri(j, B + j2, j2);
        }
        return b.finish();
    });
}

std::shared_ptr<RenderMesh> Simple3DObject::makeSphere(float radius, int ringVertices, int stacks)
{
    return guarded("Exception In makeSphere, %s\n", [&] {
        const auto N = std::uint32_t(std::max(ringVertices, 4));
        const auto S = std::uint32_t(std::max(stacks, 4));
        // North pole, S - 1 rings, south pole. N = 4 and S = 4 give 14 vertices and 24 triangles,
        // with the south pole at P = 13.
        Builder b((S - 1) * N + 2, 2 * (S - 1) * N);
        b.v.emplace_back(0.0f, 0.0f, radius);
        for (std::uint32_t e = 1; e < S; ++e) {
            const float phi = float(e) / float(S) * bramesh::Math::pi;
            for (std::uint32_t j = 0; j < N; ++j)
                b.v.push_back(ringPoint(radius * std::sin(phi), int(j), int(N), radius * std::cos(phi)));
        }
        const std::uint32_t P = (S - 1) * N + 1;
        b.v.emplace_back(0.0f, 0.0f, -radius);
        for (std::uint32_t j = 0; j < N; ++j)
            b.tri(0, 1 + j, 1 + (j + 1) % N);
        for (std::uint32_t e = 1; e + 1 < S; ++e) {
            // First vertex index of ring e plus a wrapped j; adding N steps to the same place on
            // the ring below.
            const auto u = [&](std::uint32_t j) { return 1 + (e - 1) * N + j % N; };
            for (std::uint32_t j = 0; j < N; ++j) {
                b.tri(u(j), u(j + 1) + N, u(j + 1));
                b.tri(u(j), u(j) + N, u(j + 1) + N);
            }
        }
        for (std::uint32_t j = 0; j < N; ++j)
            b.tri(P, 1 + (S - 2) * N + (j + 1) % N, 1 + (S - 2) * N + j % N);
        return b.finish();
    });
}

std::shared_ptr<RenderMesh> Simple3DObject::makePrism(float radius, float height, int sides)
{
    // Too few sides are an error here, not raised to a minimum, and the check sits outside
    // guarded, so it throws without a log entry.
    if (sides < 3)
        throw std::invalid_argument("makePrism: a prism needs at least 3 sides");
    return guarded("Exception In makePrism, %s\n", [&] {
        const auto n = std::uint32_t(sides);
        Builder b(2 * n + 2, 4 * n);
        const float h = height / 2;
        b.v.emplace_back(0.0f, 0.0f, h);
        for (std::uint32_t i = 0; i < n; ++i)
            b.v.push_back(ringPoint(radius, int(i), int(n), h));
        b.v.emplace_back(0.0f, 0.0f, -h);
        for (std::uint32_t i = 0; i < n; ++i) {
            const bramesh::Vector3 p = ringPoint(radius, int(i), int(n), -h);
            // Mirroring y makes the bottom fan face down with the same index pattern as the top.
            // It also reverses the pairing: upper vertex k stands over lower vertex 2n + 3 - k, so
            // for n = 6 vertex 3 is above 12.
            b.v.emplace_back(p.x, -p.y, -h); // the lower ring runs clockwise
        }
        for (std::uint32_t k = 1; k < n; ++k)
            b.tri(0, k, k + 1);
        b.tri(0, n, 1);
        for (std::uint32_t k = n + 2; k < 2 * n + 1; ++k)
            b.tri(n + 1, k, k + 1);
        b.tri(n + 1, 2 * n + 1, n + 2);
        // The first and last side triangles are written out because the pairing formula does not
        // wrap: k = 1 would give 2n + 2, one past the last vertex.
        b.tri(1, n + 2, 2);
        for (std::uint32_t k = 2; k <= n - 1; ++k)
            b.tri(k, 2 * n + 3 - k, k + 1);
        b.tri(n, n + 3, 1);
        b.tri(n + 2, 1, n + 3);
        for (std::uint32_t k = n + 3; k <= 2 * n; ++k)
            b.tri(k, 2 * n + 3 - k, k + 1);
        b.tri(2 * n + 1, 2, n + 2);
        return b.finish();
    });
}

} // namespace graph
