/*
 * Slices generated meshes and compares every layer with areas, boxes and layer counts worked out
 * by hand. Most cases build a SliceRun from a config, add models to it and call slice(); only then
 * do count, area() and data.layers hold results to read. The SliceUtils cases and the scaling case
 * call the layout, volume and scaling functions directly on hand-made data. Integer coordinates
 * run at 10000 units per millimetre, while area() is compared in square millimetres.
 */
#include "Polygon.h"
#include "TestModels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace Ambrine;
using namespace Ambrine::test;

TEST(Slice, CubeLayersMatchCrossSection)
{
    SliceRun run(engineConfig());
    addMesh(run.models, meshRef(box(-5, -5, 0, 5, 5, 10)));
    run.slice();
    // The cube is 10 mm tall and a layer is 0.1 mm thick (1000 units), hence 100 layers, each 10 x
    // 10 = 100 mm² in section.
    ASSERT_EQ(run.count, 100);
    for (int k = 0; k < run.count; ++k) {
        ASSERT_EQ(run.data.layers[k].volumes.size(), 1u);
        ASSERT_EQ(run.data.layers[k].volumes[0].parts.size(), 1u);
        EXPECT_NEAR(run.area(k, 0), 100.0, 1e-6) << "layer " << k;
        EXPECT_EQ(run.data.layers[k].thickness, 1000);
    }
    EXPECT_EQ(run.data.modelsBox, (AABB2i{-50000, -50000, 50000, 50000}));
}

namespace {

// The area of the section at height z of the UV sphere of TestModels.h:
// between two rings each quad is cut along its meridians and along the
// diagonal that splits it into triangles.
double uvSphereSection(double r, int segments, int rings, double z)
{
    // Ring 0 is the top pole at 2r and the last ring the bottom pole at 0, so heights fall as j
    // grows.
    auto ringZ = [&](int j) { return r + r * std::cos(M_PI * j / rings); };
    // Finds the band holding z: ring j lies above it, ring j + 1 at or below it. With r = 10, 64
    // rings and z = 0.05 the search stops at j = 61, between about 0.108 and 0.048. The bound on j
    // keeps ring j + 1 within the sphere.
    int j = 0;
    while (j + 1 < rings && ringZ(j + 1) > z)
        ++j;
    auto point = [&](int i, int ring) {
        const double th = M_PI * ring / rings, ph = 2 * M_PI * i / segments;
        return std::array<double, 3>{r * std::sin(th) * std::cos(ph), r * std::sin(th) * std::sin(ph), ringZ(ring)};
    };
    // Interpolates linearly along an edge to height z. The ends must lie on different rings,
    // otherwise the divisor is zero; both calls below pass one point from ring j and one from ring
    // j + 1.
    auto cut = [&](const std::array<double, 3>& p, const std::array<double, 3>& q) {
        const double t = (z - p[2]) / (q[2] - p[2]);
        return std::array<double, 2>{p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])};
    };
    std::vector<std::array<double, 2>> polygon;
    // Each quad adds its meridian cut and then its diagonal cut, so the points run around the
    // section in order, as the area sum needs. At the last i, point(i + 1, j) has gone a full turn
    // and meets the first meridian again.
    for (int i = 0; i < segments; ++i) {
        polygon.push_back(cut(point(i, j), point(i, j + 1)));      // the meridian
        polygon.push_back(cut(point(i, j + 1), point(i + 1, j)));  // the diagonal
    }
    // Shoelace sum, giving twice the signed area. The modulo joins the last point to the first,
    // and the absolute value makes the direction of travel irrelevant.
    double twice = 0;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const auto& a = polygon[k];
        const auto& b = polygon[(k + 1) % polygon.size()];
        twice += a[0] * b[1] - b[0] * a[1];
    }
    return std::fabs(twice) / 2;
}

} // namespace

TEST(Slice, SphereLayersMatchThePolygonalSections)
{
    // Every layer, the tiny caps included, within a small part of its own
    // area: an empty or clipped cap layer fails.
    const double r = 10.0;
    SliceRun run(engineConfig());
    addMesh(run.models, meshRef(sphere(0, 0, r, 128, 64)));
    run.slice();
    ASSERT_EQ(run.count, 200);
    for (int k = 0; k < run.count; ++k) {
        // Layers are cut at mid-height: layer 0 at 0.05 mm, layer 199 at 19.95 mm.
        const double z = (k + 0.5) * 0.1;
        const double expected = uvSphereSection(r, 128, 64, z);
        EXPECT_NEAR(run.area(k, 0), expected, 0.005 * expected) << "layer " << k;
    }
}

TEST(Slice, TetrahedronAreaShrinksQuadratically)
{
    Soup s;
    const Point3i32 a = mm(0, 0, 0), b = mm(20, 0, 0), c = mm(0, 20, 0), d = mm(0, 0, 10);
    // Four triangles of three points each, all wound counter-clockwise seen from outside. Keep
    // that order when changing the points.
    s.insert(s.end(), {a, c, b, a, b, d, a, d, c, b, c, d});
    SliceRun run(engineConfig());
    addMesh(run.models, meshRef(s));
    run.slice();
    ASSERT_EQ(run.count, 100);
    for (int k = 0; k < run.count; ++k) {
        const double z = (k + 0.5) * 0.1;
        // The base is 20 x 20 / 2 = 200 mm² and a section shrinks with the square of the remaining
        // height. At layer 99, z = 9.95 leaves 200 x 0.005² = 0.005 mm².
        const double expected = 200.0 * (1 - z / 10) * (1 - z / 10);
        // Relative to the layer's own area: the top ones are tiny.
        EXPECT_NEAR(run.area(k, 0), expected, 0.005 * expected) << "layer " << k;
    }
}

TEST(Slice, ChunkingAndSharedInstancesGiveTheSameContours)
{
    SliceRun whole(engineConfig());
    SliceRun chunked(engineConfig());
    for (SliceRun* run : {&whole, &chunked}) {
        addMesh(run->models, meshRef(sphere(0, 0, 4, 32, 16)));
        // The copied reference keeps pointing at the first one's mesh; only its offset differs, 20
        // mm in x and -3 mm in y.
        tri_mesh_ref_t copy = run->models.meshRefs[0];
        copy.offsetX = 200000;
        copy.offsetY = -30000;
        addMesh(run->models, copy);
    }
    whole.slice();
    chunked.slice(7);
    for (int k = 0; k < whole.count; ++k) {
        const auto& a = whole.data.layers[k].volumes;
        const auto& b = chunked.data.layers[k].volumes;
        ASSERT_EQ(a.size(), 2u);
        ASSERT_EQ(b.size(), 2u);
        // The comparison is exact, down to the starting point and order of the points, so neither
        // the different slice argument nor the offset may change any rounding.
        const Paths& pa = a[1].parts.at(0).polys.at(part_poly_type_t::outline).paths;
        EXPECT_EQ(pa, b[1].parts.at(0).polys.at(part_poly_type_t::outline).paths);
        Paths moved = a[0].parts.at(0).polys.at(part_poly_type_t::outline).paths;
        for (auto& p : moved)
            for (auto& pt : p) {
                pt.X += 200000;
                pt.Y -= 30000;
            }
        EXPECT_EQ(moved, pa);
    }
    // Only the first reference (before translation) widened the box.
    EXPECT_LE(whole.data.modelsBox.maxX, whole.models.meshRefs[0].box[1].x);
    // The sphere's radius is 40000 units; mid-layer sections of a faceted ball come close to that
    // without passing it.
    EXPECT_GT(whole.data.modelsBox.maxX, 39000);
    // Each model's box at its place, which the layers' plan covers: the
    // copy's moved with it (the plan once took the first one's for both).
    ASSERT_EQ(whole.data.placedBoxes.size(), 2u);
    const AABB2i first = whole.data.placedBoxes.at(0), copy = whole.data.placedBoxes.at(1);
    EXPECT_EQ(first, whole.data.modelsBox);
    EXPECT_EQ(copy, (AABB2i{first.minX + 200000, first.minY - 30000, first.maxX + 200000, first.maxY - 30000}));
    EXPECT_EQ(chunked.data.placedBoxes, whole.data.placedBoxes);
}

TEST(Slice, OpenMeshIsLinkedOnlyWhenEnabled)
{
    for (bool link : {true, false}) {
        slicer_config_t cfg = engineConfig();
        cfg.fixOpenPoly.enable = link;
        SliceRun run(cfg);
        addMesh(run.models, meshRef(prism(5, 2, 64, 10)));
        run.slice();
        // Area of a regular 64-sided polygon of radius 5: n/2 · r² · sin(2π/n), about 78.41 mm².
        // With linking off, each layer still gets its volume, but one without parts.
        const double full = 0.5 * 64 * 25 * std::sin(2 * M_PI / 64);
        for (int k = 0; k < run.count; ++k) {
            if (link)
                EXPECT_NEAR(run.area(k, 0), full, 0.01) << k;
            else
                EXPECT_TRUE(run.data.layers[k].volumes[0].parts.empty()) << k;
        }
    }
}

TEST(Slice, SizeCraftScalesSharedMeshOnce)
{
    slicer_config_t cfg = engineConfig();
    cfg.size.enable = true;
    cfg.size.scaleX = 0.5f;
    cfg.size.scaleY = 2.0f;
    cfg.size.scaleZ = 1.0f;
    model_data_t models;
    addMesh(models, meshRef(box(0, 0, 0, 10, 10, 10)));
    for (int k = 0; k < 2; ++k) {
        tri_mesh_ref_t copy = models.meshRefs[0];
        copy.offsetX = 1000;
        addMesh(models, copy);
    }
    Size::scale_models(models, cfg);
    // Three references share this mesh. Scaling it once per reference would take 100000 to 12500
    // instead of 50000.
    EXPECT_EQ(models.meshRefs[0].mesh->box[1].x, 50000);
    EXPECT_EQ(models.meshRefs[2].box[1].y, 200000);
    EXPECT_EQ(models.meshRefs[1].offsetX, 500);
    // After scaling, a reference's own box includes its offset, which is scaled too: 0 x 0.5 +
    // 500.
    EXPECT_EQ(models.meshRefs[1].box[0].x, 500);
}

TEST(SliceSlc, SlcContoursFillModelLayers)
{
    SliceRun run(engineConfig());
    addMesh(run.models, meshRef(box(-1, -1, 0, 1, 1, 2)));
    auto slc = std::make_shared<SlcData>();
    slc->firstZ = 0.0f;
    slc->thickness = 0.2f;
    for (int l = 0; l < 5; ++l) // 1 mm tall: 5 layers of 0.2 mm
        slc->layers.push_back({{{10, 0}, {14, 0}, {14, 3}, {10, 3}, {10, 0}}});
    slc_ref_t ref;
    ref.surfaceColorMode = 1;
    ref.slc = slc;
    // The identity has to come first, since it fills the whole matrix and would wipe out the
    // translation set next.
    SliceUtils::setIdentity(ref.matrix);
    ref.matrix[0][3] = 1.0f; // moved 1 mm in x
    run.models.slcRefs.push_back(ref);
    run.models.slcModels.push_back(opt_model_t{});
    run.slice();
    ASSERT_EQ(run.count, 20);
    for (int k = 0; k < run.count; ++k) {
        const auto& vols = run.data.layers[k].volumes;
        // The contours reach 1 mm up, so each 0.2 mm layer of theirs serves two slicing layers and
        // the upper ten hold the cube alone. The area is 4 x 3 mm, and the left edge lies at 10 +
        // 1 = 11 mm.
        if (k < 10) {
            ASSERT_EQ(vols.size(), 2u) << k;
            EXPECT_NEAR(run.area(k, 1), 12.0, 1e-9);
            EXPECT_EQ(vols[1].box.minX, 110000);
        } else {
            EXPECT_EQ(vols.size(), 1u) << k;
        }
    }
    const Paths p = SliceSlc::get_layer_polys(ref, 0);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].size(), 4u); // repeated first point dropped
    // The outline starts at the second given point: (14, 0) moved by 1 mm is 15 mm.
    EXPECT_EQ(p[0][0], ClipperLib::IntPoint(150000, 0));
}

TEST(SliceUtils, LayoutCounts)
{
    slicer_config_t cfg = engineConfig();
    cfg.precision.layerHeight = 0.01f;
    model_data_t models;
    auto ref = meshRef(box(0, 0, 0, 1, 1, 1.004));
    ref.surfaceOverlayZ = 0.05f;
    addMesh(models, ref);
    auto other = meshRef(box(2, 0, 0, 3, 1, 0.5));
    other.surfaceOverlayZ = 0.1f;
    addMesh(models, other);
    // The deepest overlay decides: 0.05 / 0.01 = 5 layers against 0.1 / 0.01 = 10.
    EXPECT_EQ(SliceUtils::getSurfaceOverlayExtraLowerCnt(cfg, models), 10);
    std::vector<int> th, planes;
    // getSliceHeights prints the top height, so the output is captured and compared. A capture
    // must be ended before the next one starts.
    testing::internal::CaptureStdout();
    SliceUtils::getSliceHeights(cfg, models, th, planes);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "maxZ: 10040\n");
    const int upper = SliceUtils::getSurfaceOverlayExtraUpperCnt(cfg, models);
    EXPECT_EQ(upper, 5);
    EXPECT_EQ(th.size(), size_t(10 + 100 + upper));
    // The ten overlay layers come first and sit at plane 0, so the model's first layer is entry
    // 10, cut at half of its 100 units.
    EXPECT_EQ(planes[10], 50);
    EXPECT_EQ(planes[11], 150);
    EXPECT_EQ(planes[9], 0);

    // Plane 100 of the model lies at 10050. A top at 10040 stays below it and gives 100 layers; a
    // top exactly on it gives 101.
    models.meshRefs[0].box[1].z = 10050;
    SliceUtils::getSliceHeights(cfg, models, th, planes);
    EXPECT_EQ(th.size(), size_t(10 + 101 + upper));

    // A model 0.05 mm above the plate with 0.2 mm overlay next to one on the
    // plate with 0.1 mm overlay.
    model_data_t raised;
    auto high = meshRef(box(0, 0, 0.05, 1, 1, 1));
    high.surfaceOverlayZ = 0.2f;
    addMesh(raised, high);
    addMesh(raised, other);
    // The gap under the raised model takes up part of its overlay: 0.2 - 0.05 = 0.15 mm, or 15
    // layers, still more than the other's 10.
    EXPECT_EQ(SliceUtils::getSurfaceOverlayExtraLowerCnt(cfg, raised), 15);

    cfg.raft.layerCnt = 5;
    cfg.support.enable = true;
    cfg.support.type = support_type_t::Solid;
    // The two raft counts add up to layerCnt, here 1 + 4 with solid support and 0 + 5 without
    // support.
    EXPECT_EQ(SliceUtils::getRaftNonRepeatedLayerCnt(cfg), 1);
    EXPECT_EQ(SliceUtils::getRaftRepeatedLayerCnt(cfg), 4);
    cfg.support.enable = false;
    EXPECT_EQ(SliceUtils::getRaftNonRepeatedLayerCnt(cfg), 0);
    EXPECT_EQ(SliceUtils::getRaftRepeatedLayerCnt(cfg), 5);

    model_data_t none;
    testing::internal::CaptureStdout();
    SliceUtils::getSliceHeights(cfg, none, th, planes);
    testing::internal::GetCapturedStdout();
    // The vectors still hold the previous call's layers, so having no models must empty them.
    EXPECT_TRUE(th.empty());
}

TEST(SliceUtils, InsertVolumeAndPushPartPolys)
{
    slice_data_t data;
    data.layers.init(2);
    // Empty paths still add a volume, so volume indices stay the same from layer to layer.
    SliceUtils::insertVolume(data, 0, {}, volume_type_t::model, part_poly_type_t::outline);
    EXPECT_EQ(data.layers[0].volumes.size(), 1u);
    EXPECT_TRUE(data.layers[0].volumes[0].parts.empty());
    EXPECT_TRUE(data.modelsBox.isEmpty());
    SliceUtils::insertVolume(data, 1, {square(0, 0, 10), square(100, 0, 10)}, volume_type_t::support,
                             part_poly_type_t::raw_support);
    EXPECT_EQ(data.layers[1].volumes[0].parts.size(), 2u);
    EXPECT_TRUE(data.modelsBox.isEmpty()); // only model volumes widen it
    Paths out;
    SliceUtils::pushPartPolys(data.layers[1].volumes[0].parts[0], part_poly_type_t::raw_support, true, out);
    ASSERT_EQ(out.size(), 1u);
    // Passing true gives the contour the negative winding of a hole.
    EXPECT_LT(ClipperLib::Area(out[0]), 0);
    SliceUtils::pushPartPolys(data.layers[1].volumes[0].parts[0], part_poly_type_t::outline, false, out);
    // The part has no outline entry, so nothing is added, and what out already held is kept.
    EXPECT_EQ(out.size(), 1u);
}

TEST(Slice, VerticesOnThePlaneCountAsAbove)
{
    // Bottom at plane 0 (z = 0.05 mm), top at plane 10 (z = 1.05 mm).
    SliceRun run(engineConfig());
    addMesh(run.models, meshRef(box(-1, -1, 0.05, 1, 1, 1.05)));
    run.slice();
    ASSERT_EQ(run.count, 11);
    EXPECT_TRUE(run.data.layers[0].volumes.at(0).parts.empty()); // the bottom face lies in the plane
    EXPECT_NEAR(run.area(10, 0), 4.0, 1e-9);                       // the top edge ring closes
    EXPECT_NEAR(run.area(5, 0), 4.0, 1e-9);
}

TEST(SliceUtils, NeighbourCounts)
{
    slicer_config_t cfg = engineConfig();
    cfg.precision.layerHeight = 0.1f;
    cfg.precision.infillZ = 0.1f;
    cfg.precision.supportZ = 0.2f;
    cfg.infill.enable = true;
    cfg.infill.rectSize = 1.0f;
    cfg.infill.roofGradient = 60.0f;
    cfg.infill.roofPreCalcCnt = 10;
    cfg.infill.topSolidThickness = 1.5f;
    cfg.infill.bottomSolidThickness = 1.0f;
    // roof term ceil(1 / (0.2 / tan 60)) = 9, plus 10, 15 and 1.
    EXPECT_EQ(SliceUtils::getSliceInfillRelatedUpperCnt(cfg), 35);
    // 1.0 / 0.1 = 10 bottom layers plus 1.
    EXPECT_EQ(SliceUtils::getSliceRelatedLowerCnt(cfg), 11);
    cfg.support.enable = true;
    cfg.support.type = support_type_t::Grid;
    cfg.gridSupport.rectSize = 1.5f;
    cfg.gridSupport.roofGradient = 60.0f;
    cfg.gridSupport.roofPreCalcCnt = 30;
    cfg.gridSupport.topSolidThickness = 1.5f;
    cfg.gridSupport.bottomSolidThickness = 2.0f;
    // ceil(1.5 / 0.11547) = 13, plus 30, 15 and 2.
    EXPECT_EQ(SliceUtils::getSliceRelatedUpperCnt(cfg), 60);
    // Infill and support are not summed; the larger need wins: 2.0 / 0.1 + 2 = 22 against 11, and
    // above, 60 against 35.
    EXPECT_EQ(SliceUtils::getSliceRelatedLowerCnt(cfg), 22);
    cfg.raft.layerCnt = 100;
    // The same terms as the upper count but without the 30 pre-calculated roof layers; the total
    // of 30 fits within the raft's 100.
    EXPECT_EQ(SliceUtils::getRaftNonRepeatedLayerCnt(cfg), 13 + 15 + 2);
    cfg.support.overlayMarginZ = 0.25f;
    // Part layers count as whole ones: 0.25 / 0.1 gives 3, and 0.35 / 0.1 below gives 4.
    EXPECT_EQ(SliceUtils::getSupportOverlayLayerCnt(cfg), 3);
    model_data_t models;
    auto ref = meshRef(box(0, 0, 0, 1, 1, 1));
    ref.surfaceOverlayZ = 0.35f;
    addMesh(models, ref);
    EXPECT_EQ(SliceUtils::getMaxSurfaceOverlayLayerCnt(cfg, models), 4);
}
