/*
 * Checks the way from triangle meshes and stacked contours to sliced layers, with coordinates in
 * integers of 10000 per millimetre. A TriMeshMgr turns mesh operands into cached integer meshes,
 * StlSlicer cuts those into segments, chains and polygons, SlcSlicer picks contour layers by
 * height, and Slicer runs both over one progress range. PrxParser comes last and gives closed
 * contours in millimetres. Expected values come from shapes with known sections, such as cubes,
 * spheres and growing squares. Progress is gathered in one file-wide list, so a test that reads it
 * clears it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "MeshopsFixtures.h"
#include "bramesh/SlcParser.h"
#include "graph/MeshModel.h"
#include "graph/PickInfo.h"
#include "graph/RenderSlcData.h"
#include "graph/Simple3DObject.h"
#include "graph/SlcModel.h"
#include "graph/Slicer.h"
#include "slice/PrxParam.h"
#include "slice/PrxParser.h"

namespace graph {
namespace {

using namespace meshopstest;
using Segment = StlSlicer::segment_t;

// Percentages in the order they were reported. The list outlives a single test, so values left in
// it would shift the indices that the next test looks at.
std::vector<int> s_sliceProgress;
void recordSliceProgress(int percent, void*)
{
    s_sliceProgress.push_back(percent);
}

// Cuts meshes alone, with an empty contour list and no callbacks. The layer height is in
// millimetres but start is in integer units, so 20000 means 2 mm. A caller that wants to reuse or
// inspect the cached meshes passes its own manager.
slice_data_t sliceMeshes(const std::vector<MeshOperand>& operands, float layer, int start = 0,
                         TriMeshMgr* shared = nullptr)
{
    // Declared at function level so that the manager behind cache lives until doSlice has finished
    // with the refs.
    TriMeshMgr local;
    TriMeshMgr& cache = shared ? *shared : local;
    std::vector<TriMeshRef> refs;
    for (const auto& op : operands)
        refs.push_back(cache.getTriMeshRef(op, 0));
    slice_data_t data;
    Slicer(nullptr, nullptr, 0, 100).doSlice(refs, {}, layer, data, start, true);
    return data;
}

// One square millimetre is 10000 x 10000 = 1e8 square units. ClipperLib::Area is signed by
// winding, so the sign is dropped here and a test that cares about direction has to call Area
// itself.
double areaMm2(const IntPath& p)
{
    return std::abs(ClipperLib::Area(p)) / 1e8;
}

// Two refs share a cached mesh only if the model type and the whole matrix apart from the x and y
// shift agree. A z shift counts as a difference because it changes which facets a given height
// meets, while a sideways shift can be added after cutting.
TEST(IntegerMeshes, CacheSharing)
{
    const auto mesh = cube(10.0f);
    // A quarter turn about z: x becomes -y and y becomes x, with the translation column left at
    // zero.
    auto turned = translation(0, 0, 0);
    turned[0][0] = 0;
    turned[0][1] = -1;
    turned[1][0] = 1;
    turned[1][1] = 0;
    auto scaledZ = bramesh::Matrix4::identity;
    scaledZ[2][2] = 2.0f;
    struct Case
    {
        const char* name;
        bramesh::Matrix4 second;
        SliceModelType secondType;
        std::size_t meshes, indices;
    };
    const Case cases[] = {
        {"moved in x and y only", translation(25.0f, -3.0f, 0), 0, 1, 1},
        {"turned", turned, 0, 2, 1},
        {"z scaled", scaledZ, 0, 2, 1},
        {"other type", bramesh::Matrix4::identity, 1, 2, 1},
        {"moved in z", translation(0, 0, 1.0f), 0, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TriMeshMgr cache;
        const TriMeshRef a = cache.getTriMeshRef({mesh, translation(1.0f, 2.0f, 0)}, 0);
        const TriMeshRef b = cache.getTriMeshRef({mesh, c.second}, c.secondType);
        EXPECT_EQ(cache.meshCount(), c.meshes);
        EXPECT_EQ(cache.indexCount(), c.indices);
        // Neighbour data follows from the facets, which neither the matrix nor the type alters, so
        // it is shared even where a second integer mesh had to be made.
        EXPECT_EQ(a.mesh->meshIdx, b.mesh->meshIdx);
        EXPECT_EQ(a.offsetX, 10000.0f);
        EXPECT_EQ(a.offsetY, 20000.0f);
        // The shift is cut to a whole unit and then held as a float: 25.0 mm gives 250000, and the
        // cases without an x shift give 0.
        EXPECT_EQ(b.offsetX, float(std::int64_t(c.second[0][3] * 10000.0f)));
        EXPECT_EQ(b.type, c.secondType);
    }
}

// Covers both halves of a cached mesh: the neighbour index, built from facets alone, and the
// integer vertices, which also need the matrix.
TEST(IntegerMeshes, VerticesAndNeighbours)
{
    auto mesh = std::make_shared<RenderMesh>("m");
    mesh->vertices() = {{1.23456789f, 0, 0}, {-0.00005f, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    // 0-1-2 and 2-1-3 share (1,2) in opposite directions; 1-2-3 shares it
    // running the same way; the seventh index is left over.
    mesh->createSubMesh()->facets() = {0, 1, 2, 2, 1, 3, 1};
    TriMeshIdx index({mesh, bramesh::Matrix4::identity});
    ASSERT_EQ(index.facets.size(), 2u);
    EXPECT_EQ(index.facets[0].adjacents[0], 1);
    EXPECT_EQ(index.facets[1].adjacents[0], 0);
    // The facets have just one edge in common, so the next slot keeps the marker for no neighbour.
    EXPECT_EQ(index.facets[0].adjacents[1], kNoNeighbour);
    TriMesh tri({mesh, bramesh::Matrix4::identity}, std::make_shared<TriMeshIdx>(index));
    // Conversion truncates towards zero: 12345.6789 becomes 12345, and -0.5 becomes 0 where
    // rounding down would give -1. The box is taken from the converted values, so its minimum x is
    // 0 as well.
    EXPECT_EQ(tri.vertices[0].x, 12345);
    EXPECT_EQ(tri.vertices[1].x, 0);
    EXPECT_EQ(tri.aabb[0], 0);
    EXPECT_EQ(tri.aabb[5], 10000);

    // Both facets now run from 1 to 2. Neighbours must run along their common edge in opposite
    // directions, so neither facet gets the other.
    mesh->subMeshes()[0]->facets() = {0, 1, 2, 1, 2, 3};
    TriMeshIdx flipped({mesh, bramesh::Matrix4::identity});
    EXPECT_EQ(flipped.facets[0].adjacents[0], kNoNeighbour);
    EXPECT_EQ(flipped.facets[1].adjacents[0], kNoNeighbour);
}

// Builds a segment from its end points in integer units. The -1 stands in the first field because
// these segments come from no facet.
Segment seg(int sx, int sy, int ex, int ey)
{
    return Segment{-1, sx, sy, ex, ey};
}

// Runs the two stitching stages on hand-made chains, where a chain is a list of indices into the
// segments. linkUnclosedPaths joins chains whose ends meet; closePaths then works on what is left
// in the same chain list, so the order of the two calls matters.
TEST(ContourAssembly, OpenChains)
{
    // Squares of side 10000 split into chains; facets unused by the later stages.
    struct Case
    {
        const char* name;
        std::vector<Segment> segments;
        std::vector<StlSlicer::Chain> chains;
        bool stage2;
        std::vector<IntPath> expected;
    };
    // In the first two cases the result lists the end point of each segment in linked order, B
    // before A: segments 2, 3, 0, 1 end at (0,10000), (0,0), (10000,0), (10000,10000). In the
    // second case B is stored from (0,0) to (10000,10000) and must be reversed to give the same
    // path. The third has no left side, so its contour is closed from (0,10000) straight to (0,0),
    // with the first point repeated.
    const Case cases[] = {
        {"B in front of A",
         {seg(0, 0, 10000, 0), seg(10000, 0, 10000, 10000), seg(10000, 10000, 0, 10000), seg(0, 10000, 0, 0)},
         {{0, 1}, {2, 3}},
         true,
         {{{0, 10000}, {0, 0}, {10000, 0}, {10000, 10000}}}},
        {"B turned round",
         {seg(0, 0, 10000, 0), seg(10000, 0, 10000, 10000), seg(0, 0, 0, 10000), seg(0, 10000, 10000, 10000)},
         {{0, 1}, {2, 3}},
         true,
         {{{0, 10000}, {0, 0}, {10000, 0}, {10000, 10000}}}},
        {"three chains closed by a straight edge",
         {seg(0, 0, 10000, 0), seg(10000, 0, 10000, 10000), seg(10000, 10000, 0, 10000)},
         {{0}, {1}, {2}},
         false,
         {{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}, {0, 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A working copy, since the stages change the chains and the case table is const.
        auto chains = c.chains;
        IntPaths out;
        StlSlicer::linkUnclosedPaths(c.segments, chains, out);
        if (c.stage2) {
            EXPECT_EQ(out, c.expected);
        } else {
            // Without the fourth side the ends never meet, so the linking stage must not emit a
            // contour of its own.
            EXPECT_TRUE(out.empty());
            StlSlicer::closePaths(c.segments, chains, out);
            EXPECT_EQ(out, c.expected);
        }
    }
}

TEST(ContourAssembly, WalkOverNeighbours)
{
    // A closed box cut through its side walls.
    TriMeshMgr cache;
    const TriMeshRef ref = cache.getTriMeshRef({cube(10.0f), bramesh::Matrix4::identity}, 0);
    // One layer, cut at 5 mm, halfway up the 10 mm cube and clear of its flat top and bottom
    // facets.
    std::vector<int> thick{1000}, heights{50000};
    StlSlicer slicer(thick, heights, nullptr, nullptr, 0, 100);
    slice_data_t data;
    slicer.doSlice({ref}, data);
    ASSERT_EQ(data.layers.size(), 1u);
    ASSERT_EQ(data.layers[0].volumes.size(), 1u);
    ASSERT_EQ(data.layers[0].volumes[0].parts.size(), 1u);
    const auto& paths = data.layers[0].volumes[0].parts[0].polys.at(0).paths;
    ASSERT_EQ(paths.size(), 1u);
    // Each side wall consists of two triangles, so the cut crosses eight facets. The points where
    // it meets the wall diagonals lie on straight sides and must be gone, leaving the four
    // corners.
    EXPECT_EQ(paths[0].size(), 4u);
    EXPECT_NEAR(areaMm2(paths[0]), 100.0, 1e-9);
    EXPECT_GT(ClipperLib::Area(paths[0]), 0); // counter-clockwise seen from above

    IntPaths none;
    // No segments and no chains is valid input and adds no path.
    StlSlicer::generatePolygons({}, {}, {}, none);
    EXPECT_TRUE(none.empty());
    // Two distinct points only: no contour.
    IntPaths flat;
    std::vector<StlSlicer::Chain> chains{{0, 1}};
    const std::vector<Segment> back{seg(0, 0, 10, 0), seg(10, 0, 0, 0)};
    // The chain runs out to (10,0) and back to (0,0). makePolygon still reports success and
    // appends an entry, so a caller has to be ready for an empty path.
    EXPECT_TRUE(StlSlicer::makePolygon(back, chains[0], flat));
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_TRUE(flat[0].empty()); // simplified away; generatePolygons then drops it
}

TEST(MeshSlicer, FacetsAtSliceHeights)
{
    // A flat facet exactly at the height gives nothing; a corner at the
    // height with the others below gives a zero-length segment there.
    StlSlicer::segment_t s;
    // The first corner is the one shared by both cut edges. Height 50 is halfway between 0 and
    // 100, so the segment runs from (5,0) to (0,5).
    StlSlicer::instrectZ({0, 0, 0}, {10, 0, 100}, {0, 10, 100}, 50, s);
    EXPECT_EQ(s.startX, 5);
    EXPECT_EQ(s.endY, 5);

    auto mesh = std::make_shared<RenderMesh>("tri");
    mesh->vertices() = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 0}, {1, 0, 0}};
    // The first facet lies wholly at 1 mm, the cutting height. The second has two corners at 0 and
    // touches that height just with corner 0.
    mesh->createSubMesh()->facets() = {0, 1, 2, 3, 4, 0};
    TriMeshMgr cache;
    const TriMeshRef ref = cache.getTriMeshRef({mesh, bramesh::Matrix4::identity}, 0);
    std::vector<int> thick{1000}, heights{10000};
    StlSlicer slicer(thick, heights, nullptr, nullptr, 0, 100);
    slice_data_t data;
    slicer.doSlice({ref}, data);
    // The volume entry exists even though nothing was cut, so indexing it is valid; only its parts
    // are empty.
    EXPECT_TRUE(data.layers[0].volumes[0].parts.empty());
}

// Compares each layer with the true circle at its middle height. Both shapes are 20 mm tall, which
// gives 40 layers of 0.5 mm.
TEST(MeshSlicer, SpheresAndCylindersMatchTheirSections)
{
    const float r = 10.0f;
    struct Case
    {
        const char* name;
        std::shared_ptr<RenderMesh> mesh;
        std::function<double(double)> radiusAt; // of the height above the mesh's bottom
    };
    // Sphere example: at z = 0.25 the radius is sqrt(100 - 9.75 * 9.75), about 2.22 mm. The max
    // keeps rounding at the poles from putting a negative number under the root.
    const Case cases[] = {
        {"sphere", Simple3DObject::makeSphere(r, 200, 100),
         [r](double z) { return std::sqrt(std::max(0.0, double(r) * r - (z - r) * (z - r))); }},
        {"cylinder", Simple3DObject::makeCylinder(r, 20.0f, 400), [r](double) { return double(r); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.mesh->updateBoundingBox();
        const auto box = c.mesh->boundingBox();
        // Lifts the mesh so that its lowest point is at 0; otherwise layer i would not match the
        // height computed from i below.
        const auto data = sliceMeshes({{c.mesh, translation(0, 0, -box.min.z)}}, 0.5f);
        ASSERT_EQ(data.layers.size(), 40u);
        const double cx = box.getCenter().x, cy = box.getCenter().y;
        for (std::size_t i = 0; i < data.layers.size(); ++i) {
            const double z = (double(i) + 0.5) * 0.5;
            const double expected = c.radiusAt(z);
            const auto& volume = data.layers[i].volumes.at(0);
            if (expected < 1.0)
                continue;
            ASSERT_EQ(volume.parts.size(), 1u) << z;
            const auto& paths = volume.parts[0].polys.at(0).paths;
            ASSERT_EQ(paths.size(), 1u);
            // Point distances alone would accept an outline with a stretch missing, as the points
            // that remain still lie on the circle. The area check after the loop catches that.
            for (const auto& p : paths[0]) {
                const double d = std::hypot(p.X / 1e4 - cx, p.Y / 1e4 - cy);
                ASSERT_NEAR(d, expected, 0.1) << "layer " << i;
            }
            // The area of a band 0.02 mm wide along the outline.
            EXPECT_NEAR(areaMm2(paths[0]), M_PI * expected * expected, 2 * M_PI * expected * 0.02);
        }
    }
}

// The same cube is placed twice, 10 mm apart in x. The second result must be the first one shifted
// by 100000 units, in the box and in the points alike.
TEST(MeshSlicer, RepeatedMeshIsCutOnceAndMoved)
{
    auto mesh = cube(5.0f);
    std::vector<int> thick, heights;
    SliceUtils::getSliceHeights(0.1f, 50000, thick, heights, 0);
    TriMeshMgr cache;
    // The order of the refs fixes the order of the volumes in each layer, so volume 0 is the
    // unmoved cube.
    const std::vector<TriMeshRef> refs{cache.getTriMeshRef({mesh, bramesh::Matrix4::identity}, 0),
                                       cache.getTriMeshRef({mesh, translation(10.0f, 0, 0)}, 0)};
    EXPECT_EQ(cache.meshCount(), 1u);
    s_sliceProgress.clear();
    slice_data_t data;
    StlSlicer(thick, heights, recordSliceProgress, nullptr, 0.0f, 100.0f).doSlice(refs, data);
    ASSERT_EQ(data.layers.size(), 50u);
    for (const auto& layer : data.layers) {
        ASSERT_EQ(layer.volumes.size(), 2u);
        const auto& a = layer.volumes[0].parts.at(0).polys.at(0);
        const auto& b = layer.volumes[1].parts.at(0).polys.at(0);
        EXPECT_EQ(b.aabb.minX, a.aabb.minX + 100000);
        EXPECT_EQ(b.aabb.maxY, a.aabb.maxY);
        ASSERT_EQ(a.paths[0].size(), b.paths[0].size());
        EXPECT_EQ(b.paths[0][0].X, a.paths[0][0].X + 100000);
    }
    // Weights 12 and 12/100: after the first reference 12/12.12 of the range.
    ASSERT_EQ(s_sliceProgress.size(), 2u);
    // 12 / 12.12 is about 0.9901, reported as 99. The final value may be cut to 99 or reach 100,
    // depending on float rounding, hence the lower bound.
    EXPECT_EQ(s_sliceProgress[0], int(100.0f * float(12.0 / 12.12)));
    EXPECT_GE(s_sliceProgress[1], 99);
}

TEST(MeshSlicer, ModelsBelowOrAboveLayersKeepTheirVolumeSlot)
{
    const auto low = cube(1.0f);
    const auto tall = cube(5.0f);
    const auto data = sliceMeshes({{low, bramesh::Matrix4::identity}, {tall, bramesh::Matrix4::identity}}, 0.5f);
    ASSERT_EQ(data.layers.size(), 10u);
    for (std::size_t i = 0; i < data.layers.size(); ++i) {
        ASSERT_EQ(data.layers[i].volumes.size(), 2u);
        // The 1 mm cube is met at 0.25 and 0.75 mm, but not at 1.25 mm. From layer 2 on it keeps
        // an empty slot, so volume 1 is the tall cube in every layer.
        EXPECT_EQ(data.layers[i].volumes[0].parts.size(), i < 2 ? 1u : 0u);
        EXPECT_EQ(data.layers[i].volumes[1].parts.size(), 1u);
        EXPECT_EQ(data.layers[i].thickness, 5000);
    }
    // 1000 heights: blocks of 150, the last of 100; every layer cut.
    const auto many = sliceMeshes({{tall, bramesh::Matrix4::identity}}, 0.005f);
    ASSERT_EQ(many.layers.size(), 1000u);
    for (const auto& layer : many.layers)
        ASSERT_EQ(layer.volumes.at(0).parts.size(), 1u);
}

// Makes a stack in which layer i starts at minZ + i * thickness. The side grows by 1 mm a layer,
// so a bounding box alone tells which source layer a slice was taken from.
std::shared_ptr<SlcModel> slcModel(int layers, float minZ, float thickness)
{
    auto d = std::make_shared<bramesh::slc_data_t>();
    d->minZ = minZ;
    d->thickness = thickness;
    for (int i = 0; i < layers; ++i) {
        // Layer i: a square of side 1 + i mm, its first point repeated last,
        // with a 0.5 mm square hole.
        const float s = 1.0f + float(i);
        // The outline runs counter-clockwise and the hole clockwise. The hole ends at 0.75 mm and
        // therefore fits even into the 1 mm square of layer 0.
        d->layers.push_back({{{0, 0}, {s, 0}, {s, s}, {0, s}, {0, 0}},
                             {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}}});
    }
    auto model = std::make_shared<SlcModel>();
    model->setData(std::make_shared<RenderSlcData>(d));
    return model;
}

// With keep set, each contour becomes a part of its own, two per layer here. Without it the
// contours are united into one part whose two paths are the outline and the hole.
TEST(ContourSlicer, ResamplesLayers)
{
    struct Case
    {
        const char* name;
        bool upsideDown;
        bool keep;
    };
    const Case cases[] = {{"as it stands, kept", false, true},
                          {"as it stands, united", false, false},
                          {"upside down", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = slcModel(10, 0.0f, 0.1f);
        if (c.upsideDown) {
            auto m = bramesh::Matrix4::identity;
            // Maps z to 1 - z. The stack is 1 mm tall, so it fills the same range in reverse order
            // and slice i shows source layer 9 - i.
            m[2][2] = -1.0f;
            m[2][3] = 1.0f;
            model->setInitMatrix(m);
        }
        std::vector<int> thick, heights;
        SliceUtils::getSliceHeights(0.1f, 10000, thick, heights, 0);
        s_sliceProgress.clear();
        slice_data_t data;
        SlcSlicer(thick, heights, recordSliceProgress, nullptr, 48.0f, 80.0f).doSlice({model.get()}, data, c.keep);
        ASSERT_EQ(data.layers.size(), 10u);
        for (std::size_t i = 0; i < 10; ++i) {
            const auto& volume = data.layers[i].volumes.at(0);
            const std::size_t k = c.upsideDown ? 9 - i : i;
            const IntBox outer{0, 0, std::int64_t((1.0f + float(k)) * 10000.0f), std::int64_t((1.0f + float(k)) * 10000.0f)};
            if (c.keep) {
                ASSERT_EQ(volume.parts.size(), 2u);
                EXPECT_EQ(volume.parts[0].polys.at(0).aabb, outer);
                EXPECT_EQ(volume.parts[0].polys.at(0).paths[0].size(), 4u); // first point left out
            } else {
                ASSERT_EQ(volume.parts.size(), 1u);
                EXPECT_EQ(volume.parts[0].polys.at(0).paths.size(), 2u);
                EXPECT_EQ(volume.parts[0].polys.at(0).aabb, outer);
            }
        }
        // The range from 48 to 80 is split into ten steps of 3.2, each reported by its starting
        // value and truncated: 48, 51.2, 54.4 and so on up to 76.8. The end value 80 is not
        // reported.
        EXPECT_EQ(s_sliceProgress, (std::vector<int>{48, 51, 54, 57, 60, 64, 67, 70, 73, 76}));
    }

    // Below the lowest layer by up to a layer: still the lowest; at the top: nothing.
    auto model = slcModel(10, 1.0f, 0.1f);
    // The stack covers 1 to 2 mm. Height 0.95 mm takes layer 0 with side 1 mm, 1.95 mm takes layer
    // 9 with side 10 mm, and 2.05 mm is past the end.
    std::vector<int> thick{1000, 1000, 1000}, heights{9500, 19500, 20500};
    slice_data_t data;
    SlcSlicer(thick, heights, nullptr, nullptr, 0, 100).doSlice({model.get()}, data, true);
    ASSERT_EQ(data.layers.size(), 3u);
    EXPECT_EQ(data.layers[0].volumes.at(0).parts.at(0).polys.at(0).aabb.maxX, 10000);
    EXPECT_EQ(data.layers[1].volumes.at(0).parts.at(0).polys.at(0).aabb.maxX, 100000);
    // Unlike a mesh, a contour model that is not met here leaves no volume entry, so index 0 must
    // not be read in such a layer.
    EXPECT_TRUE(data.layers[2].volumes.empty());

    // All points on one spot: empty when simplified, repeated points when kept.
    auto dot = std::make_shared<bramesh::slc_data_t>();
    dot->thickness = 0.1f;
    dot->layers.push_back({{{1, 1}, {1, 1}, {1, 1}, {1, 1}}});
    auto dotModel = std::make_shared<SlcModel>();
    dotModel->setData(std::make_shared<RenderSlcData>(dot));
    std::vector<int> t1{1000}, h1{500};
    slice_data_t kept, united;
    SlcSlicer(t1, h1, nullptr, nullptr, 0, 100).doSlice({dotModel.get()}, kept, true);
    SlcSlicer(t1, h1, nullptr, nullptr, 0, 100).doSlice({dotModel.get()}, united, false);
    // Four equal points less the first, which is left out as the closing repeat. In the united
    // result the volume stays but has no part.
    EXPECT_EQ(kept.layers[0].volumes.at(0).parts.at(0).polys.at(0).paths[0].size(), 3u);
    ASSERT_EQ(united.layers[0].volumes.size(), 1u);
    EXPECT_TRUE(united.layers[0].volumes[0].parts.empty());
}

// Runs both slicers through one call and checks how the progress range is shared between them,
// then the cases that give no layers.
TEST(SlicerDriver, SplitsProgressAndHeights)
{
    // 1000 facets and 2500 contour points: ratio 0.5, split 48.
    auto mesh = std::make_shared<RenderMesh>("soup");
    // All vertices lie at z = 0, so the mesh adds facets to the work estimate but no height. The
    // ten layers come from the contour stack, 10 x 0.1 mm.
    for (int i = 0; i < 3000; ++i)
        mesh->vertices().emplace_back(float(i % 7), float(i % 11), 0.0f);
    auto& f = mesh->createSubMesh()->facets();
    for (std::uint32_t i = 0; i < 3000; ++i)
        f.push_back(i);
    auto slc = std::make_shared<bramesh::slc_data_t>();
    slc->thickness = 0.1f;
    slc->layers.assign(10, {bramesh::SlcContour(250, bramesh::Vector2(0, 0))});
    auto slcModelPtr = std::make_shared<SlcModel>();
    slcModelPtr->setData(std::make_shared<RenderSlcData>(slc));
    TriMeshMgr cache;
    s_sliceProgress.clear();
    slice_data_t data;
    Slicer(recordSliceProgress, nullptr, 15.0f, 80.0f)
        .doSlice({cache.getTriMeshRef({mesh, bramesh::Matrix4::identity}, 0)}, {slcModelPtr.get()}, 0.1f, data, 0, true);
    ASSERT_EQ(data.layers.size(), 10u);
    ASSERT_FALSE(s_sliceProgress.empty());
    // Half of the range from 15 to 80 is 47.5, reported as 48. The mesh slicer has one ref and so
    // reports once, which puts the contour slicer's first value at index 1.
    EXPECT_EQ(s_sliceProgress.front(), 48); // the mesh slicer ends at the split
    EXPECT_EQ(s_sliceProgress[1], 48);      // the contour slicer starts there

    // Nothing at all, and a start above the top: no layers.
    slice_data_t empty;
    Slicer(recordSliceProgress, nullptr, 15.0f, 80.0f).doSlice({}, {}, 0.1f, empty, 0, true);
    EXPECT_TRUE(empty.layers.empty());
    // The start of 2 mm lies above the 1 mm cube.
    const auto above = sliceMeshes({{cube(1.0f), bramesh::Matrix4::identity}}, 0.1f, 20000);
    EXPECT_TRUE(above.layers.empty());

    // An SLC model scaled by 2 in z from z0 = 1 mm with 10 layers of 0.1 mm reaches 4 mm.
    auto tall = slcModel(10, 1.0f, 0.1f);
    auto m = bramesh::Matrix4::identity;
    m[2][2] = 2.0f;
    tall->setInitMatrix(m);
    EXPECT_EQ(SliceUtils::getMaxZ({}, {tall.get()}), 40000);
}

// A 2 mm cube raised to z = 1 is cut into four layers of 0.5 mm, counted from its own bottom
// rather than from 0, and comes back in millimetres with its position kept.
TEST(SlicerDriver, PrintJobContoursOfMeshAndOtherModels)
{
    auto box = std::make_shared<MeshModel>(cube(2.0f));
    box->setInitMatrix(translation(3.0f, 4.0f, 1.0f));
    const ModelList models{box};
    PrxParam param;
    auto out = std::make_shared<bramesh::slc_data_t>();
    s_sliceProgress.clear();
    PrxParser(recordSliceProgress, nullptr).getSliceData(out, param, models, 0.5f, true);
    ASSERT_EQ(out->layers.size(), 4u);
    EXPECT_FLOAT_EQ(out->minZ, 1.0f);
    EXPECT_FLOAT_EQ(out->thickness, 0.5f);
    EXPECT_EQ(out->fileName, "slc");
    for (const auto& layer : out->layers) {
        ASSERT_EQ(layer.size(), 1u);
        ASSERT_EQ(layer[0].size(), 5u); // closed by its first point
        EXPECT_EQ(layer[0].front(), layer[0].back());
    }
    EXPECT_FLOAT_EQ(out->aabb.min.x, 3.0f);
    EXPECT_FLOAT_EQ(out->aabb.max.y, 6.0f);
    EXPECT_EQ(out->aabb.max.z, FLOAT_MIN);
    EXPECT_EQ(s_sliceProgress.front(), 5);
    EXPECT_EQ(s_sliceProgress.back(), 90);

    auto untouched = std::make_shared<bramesh::slc_data_t>();
    untouched->fileName = "mine";
    // With no models the call returns without touching the output, so the earlier file name
    // survives.
    PrxParser(nullptr, nullptr).getSliceData(untouched, param, {}, 0.5f, true);
    EXPECT_EQ(untouched->fileName, "mine");
    EXPECT_TRUE(untouched->layers.empty());
}

} // namespace
} // namespace graph
