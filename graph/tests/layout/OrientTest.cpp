// Direction searches: least span and least projected area of meshes and of
// slice-contour models, their start sets, ties and progress reports.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bramesh/Matrix3.h"
#include "bramesh/Mesh.h"
#include "bramesh/SlcParser.h"
#include "graph/OridentModel.h"
#include "graph/PickInfo.h"

namespace graph::test {
namespace {

using V = bramesh::Vector3;

// Builds a box centred on the origin. The bits of k choose the corner (bit 0 for x, bit 1 for y,
// bit 2 for z), so vertex 7 of a 2 x 2 x 2 box is (1, 1, 1). The sizes are applied before the
// turn, so a turned box keeps its edge lengths.
std::shared_ptr<bramesh::Mesh> boxMesh(float sx, float sy, float sz, const bramesh::Matrix3& turn = bramesh::Matrix3::identity)
{
    auto mesh = std::make_shared<bramesh::Mesh>();
    for (int k = 0; k < 8; ++k) {
        const V p((k & 1 ? 0.5f : -0.5f) * sx, (k & 2 ? 0.5f : -0.5f) * sy, (k & 4 ? 0.5f : -0.5f) * sz);
        mesh->m_vertices.push_back(turn * p);
    }
    // Two triangles per side, in the order -Z, +Z, -Y, +Y, -X, +X, all wound so that their normals
    // point outward. The numbers rely on the bit order of the vertices above.
    const std::uint32_t faces[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    mesh->m_indices.assign(std::begin(faces), std::end(faces));
    return mesh;
}

// Collects the percentages a search reports. The user pointer carries the object into the static
// function, so it has to outlive every search run while the callback is set.
struct OrientReports
{
    std::vector<int> values;
    static void record(int percent, void* user) { static_cast<OrientReports*>(user)->values.push_back(percent); }
};

TEST(Orient, StartSets)
{
    OridentModel o;
    ASSERT_EQ(o.initDirs3.size(), 4u);
    // 1 / sqrt(3): each start direction is a unit vector along a cube diagonal. All four have z >
    // 0, which is enough because d and -d give the same span and the same shadow.
    const float s = 0.57735027f;
    const V dirs[] = {V(-s, -s, s), V(s, -s, s), V(s, s, s), V(-s, s, s)};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(o.initDirs3[k].dir.x, dirs[k].x, 1e-6f);
        EXPECT_NEAR(o.initDirs3[k].dir.y, dirs[k].y, 1e-6f);
        EXPECT_NEAR(o.initDirs3[k].dir.z, dirs[k].z, 1e-6f);
        // FLOAT_MAX marks a direction not measured yet; a real measurement ranks before it.
        EXPECT_EQ(o.initDirs3[k].value, FLOAT_MAX);
    }
    ASSERT_EQ(o.initDirs2.size(), 2u);
    EXPECT_EQ(o.initDirs2[0].dir.x, 1.0f);
    EXPECT_EQ(o.initDirs2[0].dir.y, 0.0f);
    EXPECT_EQ(o.initDirs2[1].dir.x, 0.0f);
    EXPECT_EQ(o.initDirs2[1].dir.y, 1.0f);
    EXPECT_EQ(o.progressBegin, 0.0f);
    EXPECT_EQ(o.progressEnd, 100.0f);
}

// With no geometry no direction beats another, so the answer is the first entry of the start set:
// initDirs3[0] for meshes, initDirs2[0] for contour models.
TEST(Orient, NothingToMeasureKeepsTheFirstStartTriangle)
{
    OridentModel o;
    const float s = 0.57735027f;
    auto empty = std::make_shared<bramesh::Mesh>();
    for (const V& r : {o.getMinSpanDir(empty, V(1, 1, 1)), o.getMinAreaDir(empty, V(1, 1, 1)),
                       o.getMinAreaDir(std::vector<std::shared_ptr<bramesh::Mesh>>{}, {})}) {
        EXPECT_NEAR(r.x, -s, 1e-6f);
        EXPECT_NEAR(r.y, -s, 1e-6f);
        EXPECT_NEAR(r.z, s, 1e-6f);
    }
    // The element type of the empty vector picks the contour search, which works in the XY plane
    // and so answers with z = 0.
    const V flat = o.getMinAreaDir(std::vector<std::shared_ptr<bramesh::slc_data_t>>{}, {});
    EXPECT_EQ(flat.x, 1.0f);
    EXPECT_EQ(flat.y, 0.0f);
    EXPECT_EQ(flat.z, 0.0f);
}

TEST(Orient, ThinPlateSpanAlongItsNormalAreaInItsPlane)
{
    // A 50 x 30 x 2 plate tilted about two axes.
    bramesh::Matrix3 a, b;
    a.fromAngleAxis(V(1, 0, 0), 0.5f);
    b.fromAngleAxis(V(0, 0, 1), 0.3f);
    // The product acts on column vectors, so the turn about X comes first and the turn about Z
    // second.
    const bramesh::Matrix3 turn = b * a;
    auto plate = boxMesh(50, 30, 2, turn);
    V normal = turn * V(0, 0, 1);
    const V longAxis = turn * V(1, 0, 0);
    OridentModel o;
    const V span = o.getMinSpanDir(plate, V(1, 1, 1));
    // The sign of a direction carries no meaning here, hence fabs. A dot product above 0.999 means
    // within about 2.6 degrees.
    EXPECT_GT(std::fabs(span.dot(normal)), 0.999f);
    EXPECT_GE(span.z, 0.0f);
    // Along the long side the shadow is 30 x 2 = 60, against 50 x 2 = 100 along the middle side
    // and 50 x 30 = 1500 along the normal.
    const V area = o.getMinAreaDir(plate, V(1, 1, 1));
    EXPECT_LT(std::fabs(area.dot(normal)), 0.02f);
    EXPECT_GT(std::fabs(area.dot(longAxis)), 0.999f) << "the smallest shadow looks along the long side";

    // The same plate through a matrix instead of turned vertices.
    auto flat = boxMesh(50, 30, 2);
    bramesh::Matrix4 m(turn);
    // The fourth column is the translation. It moves all vertices alike, so the direction found
    // must stay the same.
    m[0][3] = 40;
    m[2][3] = 7;
    const V viaMatrix = o.getMinSpanDir(std::vector<std::shared_ptr<bramesh::Mesh>>{flat}, {m});
    EXPECT_GT(std::fabs(viaMatrix.dot(normal)), 0.999f);
}

TEST(Orient, ScaledMeshSearchesTheScaledShape)
{
    // A cube scaled to 40 x 40 x 2 is thinnest along Z.
    auto cube = boxMesh(10, 10, 10);
    OridentModel o;
    const V span = o.getMinSpanDir(cube, V(4, 4, 0.2f));
    EXPECT_NEAR(span.z, 1.0f, 1e-6f);
    // The scaled shape is 40 x 10 x 10: its shadow is 100 along X and 400 along Y or Z.
    const V area = o.getMinAreaDir(cube, V(4, 1, 1));
    EXPECT_GT(std::fabs(area.x), 0.999f) << "the stretched axis casts the least shadow";
}

TEST(Orient, ProgressReports)
{
    OridentModel o;
    OrientReports r;
    auto cube = boxMesh(10, 10, 10);
    // Run before a callback is set: the search must also work without one.
    o.getMinSpanDir(cube, V(1, 1, 1));
    o.setCallBack(&OrientReports::record, &r, 0, 100);
    o.getMinSpanDir(cube, V(1, 1, 1));
    // Eleven equal steps, cut down to whole numbers: 100 / 11 = 9.09 gives 9, and the last step
    // lands on 100 exactly.
    EXPECT_EQ(r.values, (std::vector<int>{9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 100}));
    r.values.clear();
    o.getMinAreaDir(std::vector<std::shared_ptr<bramesh::slc_data_t>>{}, {});
    // The contour search has thirteen steps (100 / 13 = 7.69 gives 7) and reports them all even
    // with no models.
    EXPECT_EQ(r.values, (std::vector<int>{7, 15, 23, 30, 38, 46, 53, 61, 69, 76, 84, 92, 100}));
    r.values.clear();
    // The two numbers are the begin and end of the range, not begin and length. A step is 23.7 /
    // 11 = 2.15, so the first report is 12.15, cut to 12, and the last 33.7, cut to 33.
    o.setCallBack(&OrientReports::record, &r, 10, 33.7f);
    o.getMinAreaDir(cube, V(1, 1, 1));
    ASSERT_EQ(r.values.size(), 11u);
    EXPECT_EQ(r.values.back(), 33);
    EXPECT_EQ(r.values.front(), 12);
}

TEST(Orient, RefinementAndPruning)
{
    OridentModel o;
    std::vector<OridentDir3> dirs = o.initDirs3;
    dirs[0].value = 5.0f;
    // Each triangle splits into four children stored together, three at the corners and the middle
    // one last, so 4 parents give 16 and entry 3 is the middle child of parent 0. Only the middle
    // child inherits the value; the others start unmeasured.
    const auto next = OridentModel::getNextDirs3(dirs);
    ASSERT_EQ(next.size(), 16u);
    EXPECT_EQ(next[3].value, 5.0f) << "the middle child ranks with its parent";
    EXPECT_EQ(next[0].value, FLOAT_MAX);
    EXPECT_EQ(next[0].corner0.z, 1.0f);

    // Measured once each, sorted, cut back to the keep count; ties keep the first.
    auto cube = boxMesh(10, 10, 10);
    OridentModel::VertexLists vs{&cube->m_vertices};
    OridentModel::IndexLists is{&cube->m_indices};
    // Two refinements give 4 x 4 x 4 = 64 candidates, well above the keep count of 10.
    std::vector<OridentDir3> level = OridentModel::getNextDirs3(OridentModel::getNextDirs3(o.initDirs3));
    float best = FLOAT_MAX;
    V bestDir = V(0, 0, 1);
    OridentModel::procDirs3(vs, is, V(1, 1, 1), level, best, bestDir, &OridentModel::getSpan, 10);
    ASSERT_EQ(level.size(), 10u);
    for (std::size_t k = 1; k < level.size(); ++k)
        EXPECT_LE(level[k - 1].value, level[k].value);
    EXPECT_EQ(best, level[0].value);

    std::vector<OridentDir3> ties = o.initDirs3;
    // best carries over between calls and must be reset: the smaller span left by the level above
    // would keep these directions from replacing bestDir. Each diagonal of the cube spans 30 /
    // sqrt(3) = 17.32.
    best = FLOAT_MAX;
    OridentModel::procDirs3(vs, is, V(1, 1, 1), ties, best, bestDir, &OridentModel::getSpan, 10);
    EXPECT_EQ(bestDir.x, o.initDirs3[0].dir.x) << "four equal spans: the first measured stays";
    EXPECT_EQ(bestDir.y, o.initDirs3[0].dir.y);
}

TEST(Orient, MeshMatricesAndMeasures)
{
    auto cube = boxMesh(2, 2, 2);
    OridentModel::VertexLists vs;
    OridentModel::IndexLists is;
    // Owns the transformed vertices that vs points into, so it must live, and stay unresized, as
    // long as vs is used.
    std::vector<std::vector<V>> copies;
    bramesh::Matrix4 shifted = bramesh::Matrix4::identity;
    // Tiny but not zero: the identity test is exact, so even this shift leads to a transformed
    // copy.
    shifted[1][3] = 1e-7f;
    bramesh::Matrix4 projective = bramesh::Matrix4::identity;
    projective[3][3] = 2.0f;
    OridentModel::getMeshApplyMat({cube, cube, cube}, {bramesh::Matrix4::identity, shifted, projective}, vs, is, copies);
    ASSERT_EQ(vs.size(), 3u);
    EXPECT_EQ(vs[0], &cube->m_vertices) << "the exact identity uses the vertices in place";
    EXPECT_EQ(vs[1], &copies[1]);
    // A matrix changes only the positions, so the index list is shared with the mesh even when the
    // vertices are copied.
    EXPECT_EQ(is[1], &cube->m_indices);
    EXPECT_NEAR((*vs[2])[7].x, 0.5f, 1e-6f) << "divided by w";
    // The span covers all meshes together, from -1 to 1, and is not the sum 2 + 2 + 1.
    EXPECT_NEAR(OridentModel::getSpan(vs, is, V(1, 0, 0)), 2.0f, 1e-6f);
    // Three cubes of sides 2, 2 and 1: the top and bottom faces, twice each.
    EXPECT_NEAR(OridentModel::getArea(vs, is, V(0, 0, 1)), 2 * (4 + 4 + 4 + 4 + 1 + 1), 1e-4f);
    EXPECT_EQ(OridentModel::getSpan({}, {}, V(1, 0, 0)), 0.0f);
}

// A stack of equal layers, each with one counter-clockwise rectangle whose first corner is at the
// origin. The box height is fixed at 1 whatever the layer count.
std::shared_ptr<bramesh::slc_data_t> rectangleStack(float sx, float sy, int layers)
{
    auto slc = std::make_shared<bramesh::slc_data_t>();
    slc->minZ = 0.1f;
    slc->thickness = 0.2f;
    slc->fileName = "stack.slc";
    slc->aabb = bramesh::AABB(V(0, 0, 0), V(sx, sy, 1));
    for (int k = 0; k < layers; ++k)
        slc->layers.push_back({{bramesh::Vector2(0, 0), bramesh::Vector2(sx, 0), bramesh::Vector2(sx, sy),
                                bramesh::Vector2(0, sy)}});
    return slc;
}

TEST(OrientContours, LongStackLooksAlongItsLength)
{
    OridentModel o;
    auto slc = rectangleStack(40, 10, 3);
    // Seen along X the stack is 10 wide, seen along Y it is 40 wide.
    const V d = o.getMinAreaDir(slc, V(1, 1, 1));
    EXPECT_EQ(d.z, 0.0f);
    EXPECT_GT(std::fabs(d.x), 0.999f);
    // Turned a quarter about Z, it looks along Y.
    bramesh::Matrix4 quarter(0, -1, 0, 5, 1, 0, 0, 7, 0, 0, 1, 0, 0, 0, 0, 1);
    const V t = o.getMinAreaDir(std::vector<std::shared_ptr<bramesh::slc_data_t>>{slc}, {quarter});
    EXPECT_GT(std::fabs(t.y), 0.999f);
    // Scale folded into the viewing vector: stretched 8x in Y it looks along Y.
    const V s = o.getMinAreaDir(slc, V(1, 8, 1));
    // The scale makes the Y side 10 x 8 = 80, longer than the 40 along X, so the answer changes
    // axis.
    EXPECT_GT(std::fabs(s.y), 0.999f);
}

TEST(OrientContours, TransformedCopiesAndSharing)
{
    auto slc = rectangleStack(4, 2, 1);
    // Maps (x, y) to (5 - y, 7 + x), so the corner (4, 2) goes to (3, 11).
    bramesh::Matrix4 quarter(0, -1, 0, 5, 1, 0, 0, 7, 0, 0, 1, 0, 0, 0, 0, 1);
    std::vector<std::shared_ptr<bramesh::slc_data_t>> out;
    OridentModel::getSlcApplyMat({slc, slc}, {bramesh::Matrix4::identity, quarter}, out);
    ASSERT_EQ(out.size(), 2u);
    // Under the identity the result is the same object as the source, so a change made through out
    // would reach the source too.
    EXPECT_EQ(out[0], slc);
    ASSERT_NE(out[1], slc);
    EXPECT_EQ(out[1]->thickness, 0.2f);
    EXPECT_EQ(out[1]->minZ, 0.1f);
    // The source box reaches x = 4, but a transformed copy does not carry it over; bounds have to
    // come from the contours.
    EXPECT_EQ(out[1]->aabb.max.x, 0.0f);
    EXPECT_EQ(out[1]->aabb.min.x, 0.0f);
    const auto& p = out[1]->layers[0][0][2]; // (4, 2)
    EXPECT_EQ(p.x, -2.0f + 5.0f);
    EXPECT_EQ(p.y, 4.0f + 7.0f);
}

TEST(OrientContours, MixedGroupsWeighContoursByLayerThicknessAndZScale)
{
    auto slc = rectangleStack(4, 2, 2);
    OridentModel o;
    // Runs one pass over the two start directions, X and Y, and returns the smaller measure. Along
    // Y it would be 0.2 x 16 = 3.2, so the X value of 1.6 wins.
    const auto measure = [&](float zScale) {
        std::vector<OridentDir2> dirs = o.initDirs2;
        float best = FLOAT_MAX;
        bramesh::Vector2 bestDir = bramesh::Vector2::unitX;
        bramesh::Matrix4 m = bramesh::Matrix4::identity;
        m[2][2] = zScale;
        OridentModel::procDirs2({}, {}, {slc}, {m}, dirs, best, bestDir, 4);
        return best;
    };
    // Looking along X: p = (0, 1), width sum 2 x 2 per layer; thickness 0.2.
    EXPECT_NEAR(measure(1), 0.2f * 8.0f, 1e-5f);
    EXPECT_NEAR(measure(2), 2 * measure(1), 1e-5f);
    // A mirrored Z counts by its magnitude; a signed factor would make the measure negative and
    // win every comparison.
    EXPECT_NEAR(measure(-2), measure(2), 1e-5f);

    // A mesh and a contour model together.
    auto cube = boxMesh(2, 2, 2);
    // The cube casts equal shadows along X and Y, so the long stack decides. With contours in the
    // group the mesh, too, is searched only in the XY plane.
    const V mixed = o.getMinAreaDir({cube}, {bramesh::Matrix4::identity}, {rectangleStack(40, 1, 20)},
                                    {bramesh::Matrix4::identity});
    EXPECT_EQ(mixed.z, 0.0f);
    EXPECT_GT(std::fabs(mixed.x), 0.999f);
}

TEST(OrientContours, EmptyContoursGiveTheFirstArc)
{
    // The layer exists but holds no points, so all directions measure alike and the first one
    // stays.
    auto slc = std::make_shared<bramesh::slc_data_t>();
    slc->layers.push_back({{}});
    OridentModel o;
    const V d = o.getMinAreaDir(slc, V(1, 1, 1));
    EXPECT_EQ(d.x, 1.0f);
    EXPECT_EQ(d.y, 0.0f);
    EXPECT_EQ(d.z, 0.0f);
}

} // namespace
} // namespace graph::test
