/*
 * Tests RenderMesh and its sub-meshes on small shapes whose answers can be read off by hand:
 * normals, conversion, comparison, picking and defect records. The usual starting point is quad(),
 * two facets over four vertices, which a test then edits through the mutable lists. Such edits
 * leave derived data behind, so updateBoundingBox or generateNormal is called again before a check
 * that depends on it. The last test compares generateNormal with plainNormals, a slow and simple
 * reference kept beside it.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstring>

#include "TestScene.h"
#include "bramesh/Mesh.h"
#include "bramesh/Ray.h"
#include "graph/Material.h"
#include "graph/MeshDefectData.h"
#include "graph/PublicFunc.h"
#include "graph/RenderSubMesh.h"

namespace graph::test {
namespace {

// Both facets run counter-clockwise seen from above and share the diagonal from vertex 0 to vertex
// 2. Tests rely on these counts: 4 vertices, 6 corners and, since both facets face the same way, 1
// shared normal.
std::shared_ptr<RenderMesh> quad()
{
    // Two facets of the unit square at z = 0, facing +z.
    auto mesh = std::make_shared<RenderMesh>("quad");
    mesh->vertices() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->createSubMesh()->facets() = {0, 1, 2, 0, 2, 3};
    mesh->updateBoundingBox();
    mesh->generateNormal();
    return mesh;
}

TEST(RenderMesh, EmptyMeshQueries)
{
    RenderMesh mesh;
    EXPECT_EQ(mesh.facetCount(), 0u);
    EXPECT_TRUE(mesh.isUniform());
    EXPECT_TRUE(mesh.allFacets().empty());
    float d;
    bramesh::Vector3 p, n;
    int f;
    EXPECT_FALSE(mesh.pointPick(bramesh::Ray({0, 0, 1}, {0, 0, -1}), d, p, n, f));
    mesh.updateBoundingBox();
    // With no vertices the box stays the invalid one instead of shrinking to a point at the
    // origin.
    EXPECT_EQ(mesh.boundingBox().min.x, bramesh::AABB::invalid.min.x);
    auto other = std::make_shared<RenderMesh>();
    other->updateBoundingBox();
    EXPECT_TRUE(mesh.isSame(other));
}

TEST(RenderMesh, NormalsAreSharedSnappedAndDegenerateFacetsGiveZero)
{
    auto mesh = quad();
    ASSERT_EQ(mesh->normals().size(), 1u);
    EXPECT_EQ(mesh->normals()[0], bramesh::Vector3(0, 0, 1));
    // There is one normal index for each corner, not for each facet.
    EXPECT_EQ(mesh->subMeshes()[0]->normalIndices(), std::vector<std::uint32_t>(6, 0));

    mesh->vertices().push_back({5, 5, 5}); // unused vertex
    // Both facets repeat a corner, so their cross products are zero and they share one zero
    // normal, which brings the list to two entries. Zero adds nothing to a vertex sum, so vertex 0
    // keeps its +z normal, and vertex 4, used by no facet, stays at zero.
    mesh->createSubMesh()->facets() = {0, 0, 1, 1, 1, 2};
    mesh->generateNormal();
    ASSERT_EQ(mesh->normals().size(), 2u);
    EXPECT_EQ(mesh->normals()[1], bramesh::Vector3(0, 0, 0));
    EXPECT_EQ(mesh->vertexNormals()[4], bramesh::Vector3(0, 0, 0));
    EXPECT_EQ(mesh->vertexNormals()[0], bramesh::Vector3(0, 0, 1));
    EXPECT_EQ(mesh->facetCount(), 4u);
}

TEST(RenderMesh, ToAndFromMathsMesh)
{
    auto cube = Simple3DObject::makeCubic(2.0f);
    cube->createSubMesh()->facets() = {0, 1, 2};
    const auto maths = cube->toMesh();
    EXPECT_EQ(maths->m_vertices.size(), 8u);
    // The cube has 12 facets and the extra sub-mesh adds 1. The maths mesh holds one normal for
    // each of the 13, without sharing.
    EXPECT_EQ(maths->m_indices.size(), 13u * 3);
    EXPECT_EQ(maths->m_normals.size(), 13u);
    EXPECT_EQ(maths->m_boundingBox.max, bramesh::Vector3(1, 1, 2));
    EXPECT_EQ(maths->m_indices, cube->allFacets());

    RenderMesh back;
    // These colours are there to be discarded: fromMesh replaces the old content, attributes
    // included.
    back.colors() = {1, 2};
    back.fromMesh(maths);
    EXPECT_TRUE(back.colors().empty());
    // The maths mesh is one flat index list, so the split into two sub-meshes is lost on the way
    // back, while the order of the facets is kept.
    ASSERT_EQ(back.subMeshes().size(), 1u);
    EXPECT_EQ(back.subMeshes()[0]->colorMode(), ColorMode::Uniform);
    EXPECT_EQ(back.allFacets(), cube->allFacets());
    EXPECT_EQ(back.vertices(), cube->vertices());
    EXPECT_EQ(back.boundingBox().min, cube->boundingBox().min);
}

TEST(RenderMesh, ClearKeepsSimulationColoursAndVertexNormals)
{
    auto mesh = quad();
    mesh->simulationColors() = {7};
    // The local keeps hold of the sub-mesh so that it can still be examined after the mesh has let
    // go of it.
    auto sub = mesh->subMeshes()[0];
    mesh->clear();
    EXPECT_EQ(mesh->simulationColors().size(), 1u);
    EXPECT_EQ(mesh->vertexNormals().size(), 4u);
    EXPECT_EQ(sub->parentMesh(), nullptr);
    EXPECT_EQ(sub->facets().size(), 6u); // detached, lists kept
}

// Each row changes one thing in the second of two equal meshes and states whether they still count
// as the same.
TEST(RenderMesh, SameComparesGeometryAndEveryAttribute)
{
    struct Case
    {
        const char* name;
        std::function<void(RenderMesh&)> change;
        bool same;
    };
    const auto coloured = [](RenderMesh& m) {
        m.colors() = {0xff0000ffu};
        m.subMeshes()[0]->setColorMode(ColorMode::PerCorner);
        m.subMeshes()[0]->colorIndices().assign(6, 0);
    };
    // The move by 1e-7 lies within the tolerance. Moving vertex 2 to (0.5, 1, 0) leaves the box
    // unchanged, since vertices 1 and 3 still reach x = 1 and y = 1, so the vertices themselves
    // have to be compared. Reordered facets cover the same area but still count as different.
    const Case cases[] = {
        {"identical", [](RenderMesh&) {}, true},
        {"one vertex moved by 1e-7", [](RenderMesh& m) { m.vertices()[2].z += 1e-7f; }, true},
        {"one vertex moved inside the box", [](RenderMesh& m) { m.vertices()[2] = {0.5f, 1, 0}; }, false},
        {"facets reordered", [](RenderMesh& m) { m.subMeshes()[0]->facets() = {0, 2, 3, 0, 1, 2}; }, false},
        {"other colour",
         [&](RenderMesh& m) {
             coloured(m);
             m.colors()[0] = 0xff00ff00u;
         },
         false},
        {"colour mode", [](RenderMesh& m) { m.subMeshes()[0]->setColorMode(ColorMode::SubMesh); }, false},
        {"uv", [](RenderMesh& m) { m.coords() = {{0.5f, 0.5f}}; }, false},
        {"material colour",
         [](RenderMesh& m) {
             auto mat = std::make_shared<Material>("m");
             mat->setColor(Color(0, 1, 0, 1));
             m.subMeshes()[0]->setMaterial(mat);
         },
         false},
    };
    for (const auto& c : cases) {
        auto a = quad();
        auto b = quad();
        // These rows need the first mesh to carry the attribute as well, so that just its value
        // differs and not its presence. They are found by name, so renaming a row means changing
        // its branch too.
        if (std::string(c.name) == "other colour") {
            coloured(*a);
            coloured(*b);
        } else if (std::string(c.name) == "uv") {
            a->coords() = {{0.25f, 0.5f}};
        } else if (std::string(c.name) == "material colour") {
            auto mat = std::make_shared<Material>("m");
            mat->setColor(Color(1, 0, 0, 1));
            a->subMeshes()[0]->setMaterial(mat);
        }
        c.change(*b);
        // The change wrote straight into the vertex list, so the box has to follow before the
        // meshes are compared.
        b->updateBoundingBox();
        EXPECT_EQ(a->isSame(b), c.same) << c.name;
    }
    EXPECT_FALSE(quad()->isSame(nullptr));
}

TEST(RenderMesh, TexturesCompareByPixelsAndFormat)
{
    QImage red(4, 4, QImage::Format_RGBA8888);
    red.fill(Qt::red);
    auto a = std::make_shared<Material>();
    auto b = std::make_shared<Material>();
    auto c = std::make_shared<Material>();
    a->setTexture(std::make_shared<QImage>(red));
    // The copy has its own pixel buffer, so equality has to come from the contents and not from a
    // shared pointer.
    b->setTexture(std::make_shared<QImage>(red.copy()));
    RenderSubMesh sub;
    sub.setMaterial(a);
    EXPECT_TRUE(sub.isSameTexture(b));
    EXPECT_FALSE(sub.isSameTexture(c));
    auto argb = std::make_shared<QImage>(red.convertToFormat(QImage::Format_ARGB32));
    auto converted = std::make_shared<Material>();
    converted->setTexture(argb);
    EXPECT_EQ(argb->format(), QImage::Format_RGBA8888); // converted in place, the caller sees it
    // Equal pixels in another format are another texture.
    *b->texture() = b->texture()->convertToFormat(QImage::Format_ARGB32);
    EXPECT_FALSE(sub.isSameTexture(b));
}

TEST(RenderMesh, PointPickTakesTheNearestFacetInFront)
{
    auto mesh = quad();
    // A second copy of the square one unit higher, in a second sub-mesh.
    const std::uint32_t base = std::uint32_t(mesh->vertices().size());
    for (std::uint32_t i = 0; i < 4; ++i)
        mesh->vertices().push_back(mesh->vertices()[i] + bramesh::Vector3(0, 0, 1));
    // Facets are numbered on through the sub-meshes, so the lower square holds 0 and 1 and the
    // upper one 2 and 3.
    mesh->createSubMesh()->facets() = {base, base + 1, base + 2, base, base + 2, base + 3};
    mesh->updateBoundingBox();
    mesh->generateNormal();

    struct Case
    {
        bramesh::Ray ray;
        bool hit;
        float distance;
        int facet;
    };
    // At (0.7, 0.2) x exceeds y, which puts the point in the first facet of either square. From z
    // = 5 the upper square is met after 5 - 1 = 4 units, hence facet 2. A miss sets the distance
    // to FLOAT_MAX.
    const Case cases[] = {
        {bramesh::Ray({0.7f, 0.2f, 5}, {0, 0, -1}), true, 4.0f, 2},
        {bramesh::Ray({0.7f, 0.2f, 0.5f}, {0, 0, -1}), true, 0.5f, 0}, // the upper square is behind
        {bramesh::Ray({0.7f, 0.2f, -5}, {0, 0, 1}), true, 5.0f, 0},
        {bramesh::Ray({3, 3, 5}, {0, 0, -1}), false, FLOAT_MAX, -1},
    };
    for (const auto& c : cases) {
        float d = 0;
        bramesh::Vector3 p, n;
        int f = -1;
        EXPECT_EQ(mesh->pointPick(c.ray, d, p, n, f), c.hit);
        EXPECT_FLOAT_EQ(d, c.distance);
        EXPECT_EQ(f, c.facet);
        if (c.hit) {
            // The ray from below meets the back of the facet and still gets (0, 0, 1): the normal
            // is the facet's own and is not turned towards the ray.
            EXPECT_EQ(n, bramesh::Vector3(0, 0, 1));
        }
    }
    // The diagonal is shared by facets 0 and 1: the lower number wins.
    float d;
    bramesh::Vector3 p, n;
    int f = -1;
    ASSERT_TRUE(mesh->pointPick(bramesh::Ray({0.5f, 0.5f, 0.5f}, {0, 0, -1}), d, p, n, f));
    EXPECT_EQ(f, 0);
    bramesh::Vector3 a, b, c;
    mesh->getTriangle(3, a, b, c);
    // Facet 3 is the second of the upper square and starts at the copied vertex 0, hence z = 1.
    EXPECT_EQ(a, bramesh::Vector3(0, 0, 1));
    mesh->getTriangle(99, a, b, c); // out of range: untouched
    EXPECT_EQ(a, bramesh::Vector3(0, 0, 1));
}

TEST(RenderMesh, RectanglePickOnScreen)
{
    auto mesh = quad();
    double proj[16];
    PublicFunc::Ortho(proj, 0, 10, 0, 10, -1, 1);
    const int viewport[4] = {0, 0, 100, 100}; // 1 unit = 10 px
    std::vector<PickInfo> picks;
    const bramesh::Matrix4 mv = bramesh::Matrix4::identity;
    // The square covers pixels 0 to 10 both ways. No vertex lies inside this small rectangle, so
    // testing vertices alone would miss it.
    EXPECT_TRUE(mesh->rectanglePick(picks, mv, proj, viewport, {5, 5}, {6, 6}));     // inside a facet
    EXPECT_TRUE(mesh->rectanglePick(picks, mv, proj, viewport, {-20, -20}, {50, 50})); // covers all
    EXPECT_TRUE(mesh->rectanglePick(picks, mv, proj, viewport, {10, 10}, {20, 20}));  // touches the corner
    // One pixel past the corner at (10, 10) is already a miss.
    EXPECT_FALSE(mesh->rectanglePick(picks, mv, proj, viewport, {11, 11}, {20, 20}));
    // In this call the hit is reported by the return value alone; the list gets no entries.
    EXPECT_TRUE(picks.empty());
}

TEST(RenderMesh, FacetsWithCornersOutsideTheVertexListAreNeverFollowed)
{
    auto mesh = quad();
    // Vertex 99 does not exist among the 4 of the square. The facet still takes up number 2 and a
    // zero normal, so the numbering and the lists stay aligned, but its corners must not be read.
    mesh->createSubMesh()->facets() = {0, 1, 99};
    mesh->generateNormal();
    EXPECT_EQ(mesh->normals().back(), bramesh::Vector3(0, 0, 0));
    EXPECT_EQ(mesh->toMesh()->m_normals.back(), bramesh::Vector3(0, 0, 0));
    float d;
    bramesh::Vector3 p, n;
    int f = -1;
    EXPECT_TRUE(mesh->pointPick(bramesh::Ray({0.7f, 0.2f, 1}, {0, 0, -1}), d, p, n, f));
    EXPECT_EQ(f, 0);
    bramesh::Vector3 a(7, 7, 7), b, c;
    mesh->getTriangle(2, a, b, c);
    // A facet with a corner out of range leaves the outputs alone, just like a facet number out of
    // range.
    EXPECT_EQ(a, bramesh::Vector3(7, 7, 7));
    PublicFunc::calcMeshLevelPlane(mesh);
    EXPECT_EQ(mesh->maxPlane().normal, bramesh::Vector3(0, 0, -1));
    double proj[16];
    PublicFunc::Ortho(proj, 0, 10, 0, 10, -1, 1);
    const int viewport[4] = {0, 0, 100, 100};
    std::vector<PickInfo> picks;
    // The rectangle lies well away from the square's pixels 0 to 10, so just the broken facet
    // could have produced a hit.
    EXPECT_FALSE(mesh->rectanglePick(picks, bramesh::Matrix4::identity, proj, viewport, {50, 50}, {60, 60}));
    auto model = std::make_shared<MeshModel>(mesh);
    // The square lies in the plane z = 0 and encloses nothing, so any volume would have come from
    // the broken facet.
    EXPECT_NEAR(model->getVolume(nullptr, nullptr), 0.0f, 1e-6f);
}

TEST(RenderMesh, DefectRecordsAreCurrentOnlyForTheirRevision)
{
    auto mesh = quad();
    auto record = std::make_shared<MeshDefectData>();
    // A record carries the revision it was made for, and the getter hands it out while that is
    // still the mesh's revision.
    record->geometryVersion = mesh->defectRevision();
    mesh->setDefectData(record);
    EXPECT_EQ(mesh->defectData(), record);
    auto stale = std::make_shared<MeshDefectData>();
    stale->geometryVersion = mesh->defectRevision() - 1;
    mesh->setRepairedHoleData(stale);
    EXPECT_EQ(mesh->repairedHoleData(), nullptr);
    // Adding a sub-mesh moves the revision on, which retires the record without anyone clearing
    // it.
    mesh->createSubMesh();
    EXPECT_EQ(mesh->defectData(), nullptr);
}

TEST(RenderMesh, DefectPublishingFromWorkersIsSafe)
{
    auto mesh = quad();
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        // The mesh may be invalidated between reading the revision and publishing the record, so a
        // record can be out of date by the time it arrives.
        while (!stop) {
            auto r = std::make_shared<MeshDefectData>();
            r->geometryVersion = mesh->defectRevision();
            mesh->setDefectData(r);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        auto d = mesh->defectData();
        if (d) {
            // The record is fetched before the revision is read. As the revision does not go back,
            // a record can be older than the value read here but not newer.
            EXPECT_LE(d->geometryVersion, mesh->defectRevision());
        }
        if (i % 100 == 0)
            mesh->invalidateDefects();
    }
    // The flag must be set before the join, or the worker would never leave its loop. The join in
    // turn has to come before mesh and stop go out of scope, since the worker holds both by
    // reference.
    stop = true;
    worker.join();
}

// The normals as two plain passes make them: per facet the normalised cross
// product, shared among facets whose normals are exactly equal (in order of
// first appearance); per vertex the sum of its facets' raw normals,
// normalised.
struct PlainNormals
{
    std::vector<bramesh::Vector3> normals, vertexNormals;
    // One list for each sub-mesh, with three equal entries for each complete facet.
    std::vector<std::vector<std::uint32_t>> indices;
};

PlainNormals plainNormals(const RenderMesh& mesh)
{
    PlainNormals out;
    const auto& v = mesh.vertices();
    out.vertexNormals.assign(v.size(), bramesh::Vector3::zero);
    // The caller makes sure that i + 2 is inside the list; what is tested here is whether the
    // three indices point at existing vertices.
    auto valid = [&](const std::vector<std::uint32_t>& f, std::size_t i) {
        return f[i] < v.size() && f[i + 1] < v.size() && f[i + 2] < v.size();
    };
    for (const auto& sub : mesh.subMeshes()) {
        const auto& f = sub->facets();
        auto& indices = out.indices.emplace_back();
        // The bound drops one or two leftover indices at the end, which form no facet.
        for (std::size_t i = 0; i + 2 < f.size(); i += 3) {
            // A facet with a missing corner keeps this default value as its normal and still gets
            // its index entries, so later facets keep their places.
            bramesh::Vector3 n;
            if (valid(f, i)) {
                n = (v[f[i + 1]] - v[f[i]]).cross(v[f[i + 2]] - v[f[i]]);
                n.normalise();
            }
            // The linear search finds the earliest equal normal. As == takes 0 and -0 as equal,
            // the bits of the first one seen are those that stay in the list.
            const auto at = std::find(out.normals.begin(), out.normals.end(), n);
            const auto index = std::uint32_t(at - out.normals.begin());
            if (at == out.normals.end())
                out.normals.push_back(n);
            indices.insert(indices.end(), 3, index);
        }
    }
    for (const auto& sub : mesh.subMeshes()) {
        const auto& f = sub->facets();
        for (std::size_t i = 0; i + 2 < f.size(); i += 3) {
            if (!valid(f, i))
                continue;
            // The cross product is left unnormalised, and its length is twice the facet's area, so
            // larger facets weigh more at a vertex. Float sums depend on their order, so bit
            // equality also needs the facets to be added in this sequence.
            const auto n = (v[f[i + 1]] - v[f[i]]).cross(v[f[i + 2]] - v[f[i]]);
            for (int k = 0; k < 3; ++k)
                out.vertexNormals[f[i + k]] += n;
        }
    }
    for (auto& n : out.vertexNormals)
        n.normalise();
    return out;
}

bool sameBits(const std::vector<bramesh::Vector3>& a, const std::vector<bramesh::Vector3>& b)
{
    // The sizes are compared first so that memcmp cannot run past the shorter list. Comparing
    // bytes also tells 0 from -0.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
}

// Facet and vertex normals are worked out in one pass: bit for bit what the
// two plain passes give, over sub-meshes of odd lengths, a trailing part of a
// triangle, facets pointing past the vertices and collapsed facets.
TEST(RenderMesh, NormalsMatchTwoPlainPassesBitForBit)
{
    auto mesh = Simple3DObject::makeSphere(7.5f, 37, 41);
    auto& f = mesh->subMeshes()[0]->facets();
    // This appends a collapsed facet (0, 0, 1), a facet whose last index is one past the final
    // vertex, and the two leftovers 4 and 5.
    f.insert(f.end(), {0, 0, 1, 2, 3, std::uint32_t(mesh->vertices().size()), 4, 5});
    // The second facet is the first with its winding reversed, so their normals are opposite and
    // cancel in the vertex sums; 7 and 8 are left over.
    mesh->createSubMesh()->facets() = {1, 2, 3, 3, 2, 1, 7, 8};
    auto third = mesh->createSubMesh();
    // This gives 99 facets, i from 0 to 98, whose vertices overlap from one to the next and with
    // the sphere's, so vertex sums cross sub-mesh borders.
    for (std::uint32_t i = 0; i + 2 < 101; ++i)
        third->facets().insert(third->facets().end(), {i, i + 2, i + 1});
    const PlainNormals want = plainNormals(*mesh);
    mesh->generateNormal();
    EXPECT_TRUE(sameBits(mesh->normals(), want.normals));
    EXPECT_TRUE(sameBits(mesh->vertexNormals(), want.vertexNormals));
    ASSERT_EQ(mesh->subMeshes().size(), want.indices.size());
    for (std::size_t k = 0; k < want.indices.size(); ++k)
        EXPECT_EQ(mesh->subMeshes()[k]->normalIndices(), want.indices[k]) << "sub-mesh " << k;
    // Guards the test itself: with few distinct normals the sharing would hardly be put to work.
    EXPECT_GT(want.normals.size(), 2000u);
}

} // namespace
} // namespace graph::test
