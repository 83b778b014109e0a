#include "Polygon.h"
#include "TestModels.h"

#include <gtest/gtest.h>

using namespace Ambrine;
using namespace Ambrine::test;

TEST(Slice, CubeLayersMatchCrossSection)
{
    SliceRun run(engineConfig());
    addMesh(run.models, meshRef(box(-5, -5, 0, 5, 5, 10)));
    run.slice();
    ASSERT_EQ(run.count, 100);
    for (int k = 0; k < run.count; ++k) {
        ASSERT_EQ(run.data.layers[k].volumes.size(), 1u);
        ASSERT_EQ(run.data.layers[k].volumes[0].parts.size(), 1u);
        EXPECT_NEAR(run.area(k, 0), 100.0, 1e-6) << "layer " << k;
        EXPECT_EQ(run.data.layers[k].thickness, 1000);
    }
    EXPECT_EQ(run.data.modelsBox, (AABB2i{-50000, -50000, 50000, 50000}));
}

TEST(Slice, SphereLayersWithinOnePercentOfCircle)
{
    // A 128 x 64 UV sphere of radius 10 mm: its polygonal sections fall short
    // of the true circle by at most about 1 - cos(pi / 64) relative to the
    // circle plus the ring chord; 1 % of the equator area is the tolerance.
    const double r = 10.0;
    SliceRun run(engineConfig());
    addMesh(run.models, meshRef(sphere(0, 0, r, 128, 64)));
    run.slice();
    ASSERT_EQ(run.count, 200);
    const double tolerance = 0.01 * M_PI * r * r;
    for (int k = 0; k < run.count; ++k) {
        const double z = (k + 0.5) * 0.1;
        const double expected = M_PI * (r * r - (z - r) * (z - r));
        EXPECT_NEAR(run.area(k, 0), expected, tolerance) << "layer " << k;
    }
}

TEST(Slice, TetrahedronAreaShrinksQuadratically)
{
    Soup s;
    const Point3i32 a = mm(0, 0, 0), b = mm(20, 0, 0), c = mm(0, 20, 0), d = mm(0, 0, 10);
    s.insert(s.end(), {a, c, b, a, b, d, a, d, c, b, c, d});
    SliceRun run(engineConfig());
    addMesh(run.models, meshRef(s));
    run.slice();
    ASSERT_EQ(run.count, 100);
    for (int k = 0; k < run.count; ++k) {
        const double z = (k + 0.5) * 0.1;
        const double expected = 200.0 * (1 - z / 10) * (1 - z / 10);
        // Simplification may cut a sliver off the tiny top sections.
        EXPECT_NEAR(run.area(k, 0), expected, 0.002 * 200.0 + 1e-3) << "layer " << k;
    }
}

TEST(Slice, ChunkingAndSharedInstancesGiveTheSameContours)
{
    SliceRun whole(engineConfig());
    SliceRun chunked(engineConfig());
    for (SliceRun* run : {&whole, &chunked}) {
        addMesh(run->models, meshRef(sphere(0, 0, 4, 32, 16)));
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
    EXPECT_GT(whole.data.modelsBox.maxX, 39000);
}

TEST(Slice, OpenMeshIsLinkedOnlyWhenEnabled)
{
    for (bool link : {true, false}) {
        slicer_config_t cfg = engineConfig();
        cfg.fixOpenPoly.enable = link;
        SliceRun run(cfg);
        addMesh(run.models, meshRef(prism(5, 2, 64, 10)));
        run.slice();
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
    EXPECT_EQ(models.meshRefs[0].mesh->box[1].x, 50000);
    EXPECT_EQ(models.meshRefs[2].box[1].y, 200000);
    EXPECT_EQ(models.meshRefs[1].offsetX, 500);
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
    SliceUtils::setIdentity(ref.matrix);
    ref.matrix[0][3] = 1.0f; // moved 1 mm in x
    run.models.slcRefs.push_back(ref);
    run.models.slcModels.push_back(opt_model_t{});
    run.slice();
    ASSERT_EQ(run.count, 20);
    for (int k = 0; k < run.count; ++k) {
        const auto& vols = run.data.layers[k].volumes;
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
    EXPECT_EQ(SliceUtils::getSurfaceOverlayExtraLowerCnt(cfg, models), 10);
    std::vector<int> th, planes;
    testing::internal::CaptureStdout();
    SliceUtils::getSliceHeights(cfg, models, th, planes);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "maxZ: 10040\n");
    const int upper = SliceUtils::getSurfaceOverlayExtraUpperCnt(cfg, models);
    EXPECT_EQ(upper, 5);
    EXPECT_EQ(th.size(), size_t(10 + 100 + upper));
    EXPECT_EQ(planes[10], 50);
    EXPECT_EQ(planes[11], 150);
    EXPECT_EQ(planes[9], 0);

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
    EXPECT_EQ(SliceUtils::getSurfaceOverlayExtraLowerCnt(cfg, raised), 15);

    cfg.raft.layerCnt = 5;
    cfg.support.enable = true;
    cfg.support.type = support_type_t::Solid;
    EXPECT_EQ(SliceUtils::getRaftNonRepeatedLayerCnt(cfg), 1);
    EXPECT_EQ(SliceUtils::getRaftRepeatedLayerCnt(cfg), 4);
    cfg.support.enable = false;
    EXPECT_EQ(SliceUtils::getRaftNonRepeatedLayerCnt(cfg), 0);
    EXPECT_EQ(SliceUtils::getRaftRepeatedLayerCnt(cfg), 5);

    model_data_t none;
    testing::internal::CaptureStdout();
    SliceUtils::getSliceHeights(cfg, none, th, planes);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(th.empty());
}

TEST(SliceUtils, InsertVolumeAndPushPartPolys)
{
    slice_data_t data;
    data.layers.init(2);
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
    EXPECT_LT(ClipperLib::Area(out[0]), 0);
    SliceUtils::pushPartPolys(data.layers[1].volumes[0].parts[0], part_poly_type_t::outline, false, out);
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
    EXPECT_EQ(SliceUtils::getSliceRelatedLowerCnt(cfg), 22);
    cfg.raft.layerCnt = 100;
    EXPECT_EQ(SliceUtils::getRaftNonRepeatedLayerCnt(cfg), 13 + 15 + 2);
    cfg.support.overlayMarginZ = 0.25f;
    EXPECT_EQ(SliceUtils::getSupportOverlayLayerCnt(cfg), 3);
    model_data_t models;
    auto ref = meshRef(box(0, 0, 0, 1, 1, 1));
    ref.surfaceOverlayZ = 0.35f;
    addMesh(models, ref);
    EXPECT_EQ(SliceUtils::getMaxSurfaceOverlayLayerCnt(cfg, models), 4);
}
