/*
 * Slices small box models, runs the craft steps over them and compares the polygons left in each
 * layer with areas worked out by hand. The usual path is a config, a SliceRun with meshes added,
 * slice(), then runCrafts(), after which run.data.layers is read; the PreSupport test calls
 * proc_layer itself, and the cell test does no slicing. The model occupies layers run.first to
 * run.first + run.count - 1, and extra layers may lie outside that range. Config lengths are in
 * millimetres and polygon coordinates in 1/10000 mm, while pathsArea results are compared in
 * square millimetres.
 */
#include "Polygon.h"
#include "TestModels.h"

#include <gtest/gtest.h>

using namespace Ambrine;
using namespace Ambrine::test;

namespace {

// A pillar carrying a wide slab: the slab's underside is an overhang.
Soup tShape()
{
    Soup s = box(-2, -2, 0, 2, 2, 6);
    const Soup slab = box(-8, -8, 6, 8, 8, 8);
    s.insert(s.end(), slab.begin(), slab.end());
    return s;
}

// Turns on support, raft and infill over engineConfig(). The margins and solid thicknesses are all
// 0.5 mm, which is five layers of 0.1 mm, and the layer indices and areas expected below depend on
// these values.
slicer_config_t craftConfig(support_type_t type)
{
    slicer_config_t cfg = engineConfig();
    cfg.support.enable = true;
    cfg.support.type = type;
    cfg.support.overlayMarginZ = 0.5f;
    cfg.support.overlayMarginXy = 0.5f;
    cfg.raft.layerCnt = 5;
    cfg.infill.enable = true;
    cfg.infill.fillType = infill_fill_type_t::RectGrid;
    cfg.infill.topSolidThickness = 0.5f;
    cfg.infill.bottomSolidThickness = 0.5f;
    cfg.infill.shellThickness = 0.5f;
    cfg.poly2img.sizeX = 100;
    cfg.poly2img.sizeY = 100;
    cfg.poly2img.pixelX = 1000;
    cfg.poly2img.pixelY = 1000;
    return cfg;
}

// Area of `inner` not covered by `outer`: zero when fully contained. The callers allow a small
// tolerance for slivers along shared edges.
double outside(const Paths& inner, const Paths& outer)
{
    return pathsArea(Polygon::difference(inner, outer));
}

} // namespace

class Crafts : public ::testing::TestWithParam<support_type_t> {};

TEST_P(Crafts, LayerInvariantsOnAnOverhang)
{
    SliceRun run(craftConfig(GetParam()));
    addMesh(run.models, meshRef(tShape()));
    run.slice();
    runCrafts(run);
    const int T = run.data.layers.size();
    // More layers than the model has, so the loop below also covers layers without any model part.
    ASSERT_GT(T, run.count);
    const int grow = [&] {
        InfillInterior ii;
        ii.init_vals({}, 200, static_cast<int>(run.data.config.precision.support * 10000), run.data.config.poly2img,
                     volume_type_t::support);
        return ii.growDistance();
    }();
    int hollowLayers = 0;
    for (int l = 0; l < T; ++l) {
        const layer_data_t& layer = run.data.layers[l];
        int supportVolumes = 0;
        Paths models;
        for (const volume_data_t& v : layer.volumes) {
            if (v.type == volume_type_t::support)
                ++supportVolumes;
            if (v.type != volume_type_t::model)
                continue;
            for (const part_data_t& p : v.parts) {
                const Paths& outline = p.polys.at(part_poly_type_t::outline).paths;
                models.insert(models.end(), outline.begin(), outline.end());
                const poly_data_t* interior = p.polys.find(part_poly_type_t::interior);
                const poly_data_t* hollow = p.polys.find(part_poly_type_t::hollow);
                // Both keys must exist even where their paths are empty. This has to be an ASSERT,
                // as the pointers are dereferenced next.
                ASSERT_TRUE(interior && hollow) << "layer " << l;
                EXPECT_LT(outside(interior->paths, outline), 0.05) << "interior outside outline, layer " << l;
                EXPECT_LT(outside(hollow->paths, interior->paths), 0.05) << "hollow outside interior, layer " << l;
                // Counts parts with a real hollow. The check after the loop needs at least one,
                // since empty paths would pass the containment checks trivially.
                hollowLayers += hollow->paths.empty() ? 0 : 1;
            }
        }
        EXPECT_EQ(supportVolumes, 1) << "layer " << l;
        // Support may touch the model or overlap its rim, so only the core is forbidden: the
        // outlines shrunk by the grow distance plus 400 units (0.04 mm). On layers without a model
        // the core is empty and the check passes.
        const Paths core = Polygon::offset(models, -(grow + 2 * 200));
        for (const volume_data_t& v : layer.volumes) {
            if (v.type != volume_type_t::support)
                continue;
            for (const part_data_t& p : v.parts) {
                const Paths& sup = p.polys.at(part_poly_type_t::outline).paths;
                EXPECT_LT(pathsArea(Polygon::intersect(sup, core)), 0.01) << "support inside a model, layer " << l;
            }
        }
    }
    EXPECT_GT(hollowLayers, 0);
    // Under the slab, beside the pillar, there is support.
    const int under = run.first + 40;
    double supportArea = 0;
    for (const volume_data_t& v : run.data.layers[under].volumes)
        if (v.type == volume_type_t::support)
            for (const part_data_t& p : v.parts)
                supportArea += pathsArea(p.polys.at(part_poly_type_t::outline).paths);
    // Forty layers of 0.1 mm up is 4 mm, below the slab at 6 mm. The slab covers 256 and the
    // pillar 16, leaving 240; with 10 allowed for gaps at the edges, the support must exceed 230.
    EXPECT_GT(supportArea, 16 * 16 - 4 * 4 - 10.0);
}

// The TEST_P body runs once for each kind listed here, so a new support kind is covered only after
// it is added.
INSTANTIATE_TEST_SUITE_P(SupportKinds, Crafts,
                         ::testing::Values(support_type_t::Solid, support_type_t::Grid, support_type_t::Post));

TEST(Crafts, SolidSupportPartsCarryOnlyTheirOutlines)
{
    SliceRun run(craftConfig(support_type_t::Solid));
    // Changed in the run's own config before slicing, because craftConfig switches infill on.
    run.data.config.infill.enable = false;
    addMesh(run.models, meshRef(tShape()));
    run.slice();
    runCrafts(run);
    for (int l = 0; l < run.data.layers.size(); ++l)
        for (const volume_data_t& v : run.data.layers[l].volumes) {
            if (v.type == volume_type_t::model) {
                for (const part_data_t& p : v.parts)
                    EXPECT_FALSE(p.polys.contains(part_poly_type_t::hollow)); // infill disabled
            }
            if (v.type != volume_type_t::support)
                continue;
            for (const part_data_t& p : v.parts) {
                std::vector<int> keys;
                p.polys.forEach([&](part_poly_type_t k, const poly_data_t&) { keys.push_back(int(k)); });
                // Compares the numeric enum values and the order in which forEach visits them, so
                // renumbering part_poly_type_t changes the expected list.
                EXPECT_EQ(keys, (std::vector<int>{0, 3, 4})) << "layer " << l;
            }
        }
}

TEST(Crafts, SupportFillTypeHollowsTheWholeInterior)
{
    slicer_config_t cfg = craftConfig(support_type_t::Solid);
    cfg.infill.fillType = infill_fill_type_t::Support;
    SliceRun run(cfg);
    addMesh(run.models, meshRef(box(-5, -5, 0, 5, 5, 4)));
    run.slice();
    runCrafts(run);
    const int mid = run.first + 20;
    const part_data_t& p = run.data.layers[mid].volumes[0].parts.at(0);
    const double interior = pathsArea(p.polys.at(part_poly_type_t::interior).paths);
    // The 10 mm square loses a 0.5 mm shell on each side, leaving 9 x 9. Layer 20 is about 2 mm up
    // in a 4 mm box, clear of the solid top and bottom.
    EXPECT_NEAR(interior, 9.0 * 9.0, 0.5);
    EXPECT_NEAR(pathsArea(p.polys.at(part_poly_type_t::hollow).paths), interior, 1e-9);
    // Within the top solid thickness there is no interior.
    const part_data_t& top = run.data.layers[run.first + run.count - 2].volumes[0].parts.at(0);
    EXPECT_TRUE(top.polys.at(part_poly_type_t::interior).paths.empty());
}

TEST(Crafts, SurfaceOverlayMergesNeighbourLayers)
{
    slicer_config_t cfg = engineConfig();
    SliceRun run(cfg);
    auto ref = meshRef(box(-2, -2, 0, 2, 2, 2));
    ref.surfaceOverlayXy = 0.5f;
    ref.surfaceOverlayZ = 0.3f;
    addMesh(run.models, ref);
    run.slice();
    EXPECT_EQ(run.first, 3); // lower extended layers for the overlay depth
    runCrafts(run);
    int overlayVolumes = 0;
    for (int l = 0; l < run.data.layers.size(); ++l)
        for (const volume_data_t& v : run.data.layers[l].volumes)
            if (v.type == volume_type_t::surface_overlay) {
                ++overlayVolumes;
                ASSERT_EQ(v.parts.size(), 1u);
                const double a = pathsArea(v.parts[0].polys.at(part_poly_type_t::overlay).paths);
                // The 4 mm square grown by 0.5 mm is 5 mm wide with rounded corners. The four
                // corners together lose (4 - pi) * 0.5 * 0.5, about 0.21, giving about 24.79.
                EXPECT_NEAR(a, 5.0 * 5.0 - (4 - M_PI) * 0.25, 0.05) << "layer " << l;
            }
    EXPECT_EQ(overlayVolumes, run.count + 6); // three extended layers below and above
}

TEST(Crafts, PreSupportEmitsOneVolumePerLayerWithTilt)
{
    slicer_config_t cfg = craftConfig(support_type_t::Solid);
    cfg.support.tiltAngle = 45;
    // Without a sideways margin, only the tilt widens the support, which keeps the areas below
    // exact.
    cfg.support.overlayMarginXy = 0;
    SliceRun run(cfg);
    addMesh(run.models, meshRef(box(-1, -1, 0, 1, 1, 1)));
    run.slice();
    PreSupport pre(cfg, run.models);
    // At 45 degrees the sideways step equals the layer thickness: 0.1 mm, or 1000 units.
    EXPECT_EQ(pre.tiltStep(), 1000);
    EXPECT_EQ(pre.overlayLayers(), 5);
    // Runs from the top layer down, because the shadow is carried downwards and widens by one tilt
    // step per layer.
    for (int l = run.data.layers.size() - 1; l >= 0; --l)
        pre.proc_layer(run.data, l);
    for (int l = 0; l < run.data.layers.size(); ++l) {
        int n = 0;
        for (const volume_data_t& v : run.data.layers[l].volumes)
            n += v.type == volume_type_t::support;
        EXPECT_EQ(n, 1) << l;
    }
    // A layer receives the shadow of the layer the overlay depth below it:
    // the support-overlay layer above the top gets the bare top outline, the
    // top layer the shadow grown by five tilt steps of 0.1 mm.
    const int top = run.first + run.count - 1;
    auto supportArea = [&](int l) {
        // Reads the last volume, as the support is appended behind the model's volumes; the type
        // check guards that assumption.
        const volume_data_t& v = run.data.layers[l].volumes.back();
        EXPECT_EQ(v.type, volume_type_t::support);
        return pathsArea(v.parts.at(0).polys.at(part_poly_type_t::raw_support).paths);
    };
    EXPECT_NEAR(supportArea(top + 5), 4.0, 0.01);
    // Five steps of 0.1 mm on both sides widen the 2 mm square to 3 mm, so the area is 9. The
    // corners stay sharp: rounding them would lose about 0.21 and fail the tolerance.
    EXPECT_NEAR(supportArea(top), 9.0, 0.01);
}

TEST(InfillInterior, ThinOutlinesAndTopLayersHaveNoInterior)
{
    slicer_config_t cfg = craftConfig(support_type_t::Solid);
    cfg.infill.shellThickness = 1.0f;
    SliceRun run(cfg);
    addMesh(run.models, meshRef(box(-0.9, -5, 0, 0.9, 5, 3))); // 1.8 mm wide: thinner than two shells
    addMesh(run.models, meshRef(box(5, -5, 0, 15, 5, 3)));
    run.slice();
    runCrafts(run);
    const int mid = run.first + 15;
    const part_data_t& thin = run.data.layers[mid].volumes[0].parts.at(0);
    // The key is present with empty paths, unlike the run with infill disabled, where the hollow
    // key is absent.
    EXPECT_TRUE(thin.polys.at(part_poly_type_t::raw_interior).paths.empty());
    EXPECT_TRUE(thin.polys.at(part_poly_type_t::interior).paths.empty());
    const part_data_t& wide = run.data.layers[mid].volumes[1].parts.at(0);
    // Volumes follow the order of addMesh, so index 1 is the 10 mm box; two 1 mm shells leave 8 x
    // 8.
    EXPECT_NEAR(pathsArea(wide.polys.at(part_poly_type_t::interior).paths), 8.0 * 8.0, 0.5);
    // The last model layer: the level above is beyond the models, no interior.
    const part_data_t& last = run.data.layers[run.first + run.count - 1].volumes[1].parts.at(0);
    EXPECT_TRUE(last.polys.at(part_poly_type_t::interior).paths.empty());
    // Within the bottom solid thickness: none either.
    const part_data_t& low = run.data.layers[run.first + 2].volumes[1].parts.at(0);
    EXPECT_TRUE(low.polys.at(part_poly_type_t::interior).paths.empty());
}

TEST(InfillCells, MinimalCellsAndPosts)
{
    Path cell, minCell;
    makeCells(1.0f, 5773, cell, minCell);
    EXPECT_EQ(cell, (Path{{-5000, -5000}, {5000, -5000}, {5000, 5000}, {-5000, 5000}}));
    ASSERT_EQ(minCell.size(), 4u);
    // Vertices are rounded to whole units, so the tolerance allows about one unit of shift along
    // each of the four sides. The absolute value makes the check independent of winding direction.
    EXPECT_NEAR(std::fabs(ClipperLib::Area(minCell)), 5773.0 * 5773.0, 5773.0 * 4);
    makeCells(0.5f, 4900, cell, minCell); // 5000 - 4900 <= 199: no minimal cell
    EXPECT_TRUE(minCell.empty());

    slice_data_t data;
    data.config = craftConfig(support_type_t::Post);
    data.config.postSupport.gapRatio = 0.0f;
    PostSupport plain;
    plain.init_vals(data);
    const Path& post = plain.postShape();
    ASSERT_EQ(post.size(), 16u);
    EXPECT_NEAR(std::fabs(ClipperLib::Area(post)), 10000.0 * 10000.0, 1.0); // notches vanish
    data.config.postSupport.gapRatio = 0.6f;
    data.config.postSupport.gapAngle = 15.0f; // F would be negative: clamped to the centre
    // A second object is set up after the config change, so the shapes of `plain` stay as they
    // were.
    PostSupport deep;
    deep.init_vals(data);
    EXPECT_EQ(deep.postShape()[2], ClipperLib::IntPoint(0, 0));
    EXPECT_EQ(deep.solidPostShape().size(), 18u);
    // postSpace 0.2 mm minus the roof step stays below 200 units: no grown post.
    EXPECT_TRUE(deep.grownPostShape().empty() ==
                (static_cast<int>(data.config.postSupport.postSpace * 10000) - deep.roofStep() < 200));
}

TEST(Crafts, HollowCellsTaperUnderTheRoof)
{
    slicer_config_t cfg = craftConfig(support_type_t::Solid);
    cfg.support.enable = false;
    cfg.infill.rectSize = 1.0f;
    cfg.infill.rectSpace = 0.25f;
    cfg.infill.roofGradient = 60.0f;
    // Far larger than the 6 mm height of the box, so no interval ends inside the model.
    cfg.infill.insideSolidInterval = 1000.0f;
    SliceRun run(cfg);
    addMesh(run.models, meshRef(box(-5, -5, 0, 5, 5, 6)));
    run.slice();
    runCrafts(run);
    // Indexed from the first model layer: entry 0 belongs to run.first.
    std::vector<double> hollow;
    for (int k = run.first; k < run.first + run.count; ++k)
        hollow.push_back(pathsArea(run.data.layers[k].volumes[0].parts.at(0).polys.at(part_poly_type_t::hollow).paths));
    // Highest layer with a hollow: the roof above it leaves only minimal cells.
    int top = static_cast<int>(hollow.size()) - 1;
    // Skips the solid layers at the top. If every layer were empty the scan would stop at 0, and
    // the ASSERT below would fail.
    while (top > 0 && hollow[static_cast<size_t>(top)] == 0.0)
        --top;
    ASSERT_GT(top, 20);
    const double mid = hollow[hollow.size() / 2];
    EXPECT_GT(mid, 0.0);
    EXPECT_LT(hollow[static_cast<size_t>(top)], 0.5 * mid);
    // Walks down nine layers, each of which may be at most as hollow as the one beneath it. Since
    // top exceeds 20, the lowest index read, top - 9, stays in range.
    for (int k = top; k > top - 9; --k)
        EXPECT_LE(hollow[static_cast<size_t>(k)], hollow[static_cast<size_t>(k - 1)] + 1e-6) << "layer " << k;
}
