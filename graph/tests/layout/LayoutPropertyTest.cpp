// Seeded sets of up to 200 parts (generated boxes and real STL parts, with
// groups and support offsets) laid out on a 180 x 120 tray by both 2D
// layouts: footprints never overlap, keep the spacing, groups keep their
// relative places and every model rests on the tray.

#include <random>

#include "LayoutFixture.h"
#include <graph_model/ModelParsers.h>

namespace graph::test {
namespace {

// lanes selects makeMinYLayout; otherwise makeMinAreaLayout runs.
struct Params
{
    unsigned seed;
    int count;
    bool lanes;
};

class LayoutProperty : public LayoutTest, public ::testing::WithParamInterface<Params>
{
protected:
    // The meshes are loaded on first use and then shared by all parameter sets. A file that fails
    // to load is left out here, so callers have to check the count.
    static std::vector<std::shared_ptr<RenderMesh>>& shapes()
    {
        static std::vector<std::shared_ptr<RenderMesh>> meshes;
        if (meshes.empty()) {
            const std::string dir = std::string(TES_TEST_DATA_DIR) + "/stl/prusa-shapes/";
            for (const char* name : {"box", "cone", "cylinder", "pyramid", "sphere", "torus", "M3_hex_nut",
                                     "M3x10_screw", "bunny"}) {
                std::shared_ptr<RenderMesh> mesh;
                STLParser parser(nullptr);
                if (parser.loadMesh(mesh, dir + name + ".stl", nullptr) == 0)
                    meshes.push_back(mesh);
            }
        }
        return meshes;
    }
};

TEST_P(LayoutProperty, FootprintsApartSpacedGroupedAndOnTheTray)
{
    const Params p = GetParam();
    // Nine names are listed, so this fails if any file didn't load. It also protects the modulo
    // below from an empty list.
    ASSERT_GE(shapes().size(), 9u);
    std::mt19937 rng(p.seed);
    const auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    ModelPtrs models;
    for (int k = 0; k < p.count; ++k) {
        ModelPtr m;
        // Every third model is a real mesh, taken in turn: k = 0, 3, 6 use shapes 0, 1, 2, and k =
        // 27 starts again at 0.
        if (k % 3 == 0) {
            m = std::make_shared<MeshModel>(shapes()[static_cast<std::size_t>(k / 3) % shapes().size()]);
            const float s = uni(0.2f, 1.0f);
            m->scale(V3(s, s, s), ScalePolicy::GivenPoint, m->aabb().getCenter());
        } else {
            m = box({uni(-100, 100), uni(-80, 80), uni(0, 5)}, {uni(1, 25), uni(1, 20), uni(0.5f, 30)});
        }
        // Only the mesh models are added here, because box() is called with toScene left at true.
        if (k % 3 == 0)
            scene()->addModel(std::static_pointer_cast<MeshModel>(m), false);
        m->translate(V3(uni(-80, 80), uni(-50, 50), uni(0, 10)));
        if (k % 5 == 0)
            m->setSupportOffset(V3(uni(0, 3), uni(0, 3), 0));
        models.push_back(m);
    }
    // Groups of two or three neighbours in the list.
    for (int k = 0; k + 2 < p.count; k += 11) {
        // Sizes alternate: models 0 and 1, then 11 to 13, then 22 and 23. The step of 11 keeps
        // groups from sharing a model.
        const int size = 2 + (k / 11) % 2;
        ModelPtrs members(models.begin() + k, models.begin() + k + size);
        makeGroup(members);
    }
    // Every fifth model stays where it is; arrange the rest.
    ModelPtrs toArrange;
    ModelPtrs fixed;
    for (int k = 0; k < p.count; ++k) {
        const auto& m = models[k];
        // Picks models 3, 10, 17 and so on, but not grouped ones: 45 belongs to the group of 44
        // and 45, so it is arranged.
        const bool stays = k % 7 == 3 && !m->modelGroup();
        (stays ? fixed : toArrange).push_back(m);
    }
    // Fixed models must not overlap one another to begin with.
    {
        // A candidate is kept only if it lies 2 inside the tray's edges and 2 away from those
        // already kept; the rest are arranged instead. The layout doesn't move fixed models, so a
        // pair too close here would fail the gap check at the end. The 2 has to match spacing
        // below.
        ModelPtrs keep;
        for (const auto& m : fixed) {
            const auto f = footprint(m);
            bool clear = f.min.x >= -88 && f.max.x <= 88 && f.min.y >= -58 && f.max.y <= 58;
            for (const auto& o : keep) {
                const auto a = footprint(m), b = footprint(o);
                clear = clear && (a.min.x >= b.max.x + 2 || b.min.x >= a.max.x + 2 || a.min.y >= b.max.y + 2 ||
                                  b.min.y >= a.max.y + 2);
            }
            if (clear)
                keep.push_back(m);
            else
                toArrange.push_back(m);
        }
        fixed = keep;
    }
    // Recorded before the offsets are applied; the checks below derive each model's movement from
    // it.
    std::map<Model*, V3> before;
    for (const auto& m : models)
        before[m.get()] = m->aabb().min;

    const float spacing = 2.0f;
    ModelLayout layout(180, 120, 7, bramesh::Matrix4::identity);
    std::vector<V3> out;
    if (p.lanes)
        layout.makeMinYLayout(out, models, toArrange, spacing);
    else
        layout.makeMinAreaLayout(out, models, toArrange, spacing);
    ASSERT_EQ(out.size(), toArrange.size());
    apply(toArrange, out);

    for (const auto& m : fixed)
        EXPECT_EQ(m->aabb().min.x, before[m.get()].x) << "fixed models stay";
    // Groups rest on the tray by their lowest member; each group moved by one vector.
    std::map<ModelGroup*, ModelPtrs> groups;
    for (const auto& m : toArrange) {
        if (m->modelGroup())
            groups[m->modelGroup().get()].push_back(m);
        else
            EXPECT_NEAR(m->aabb().min.z, 0.0f, 1e-3f);
    }
    for (const auto& [g, members] : groups) {
        float low = FLOAT_MAX;
        // The first member's movement is the reference, and the others must match it on all three
        // axes, which keeps the group's shape.
        const V3 d0 = members[0]->aabb().min - before[members[0].get()];
        for (const auto& m : members) {
            low = std::min(low, m->aabb().min.z);
            const V3 d = m->aabb().min - before[m.get()];
            EXPECT_NEAR(d.x, d0.x, 1e-3f);
            EXPECT_NEAR(d.y, d0.y, 1e-3f);
            EXPECT_NEAR(d.z, d0.z, 1e-3f);
        }
        EXPECT_NEAR(low, 0.0f, 1e-3f);
    }
    // Units: a group's footprint is its members' union grown by the largest offset.
    std::vector<bramesh::AABB> units;
    // Fixed models are included, so arranged parts are also checked against the obstacles. Grouped
    // models are skipped here and come in as one unit each, since members of a group may be closer
    // than the spacing.
    for (const auto& m : models) {
        if (m->modelGroup())
            continue;
        units.push_back(footprint(m));
    }
    for (const auto& [g, members] : groups) {
        bramesh::AABB u = bramesh::AABB::invalid;
        float mx = 0, my = 0;
        for (const auto& m : members) {
            u.merge(m->aabb());
            mx = std::max(mx, m->supportOffset().x);
            my = std::max(my, m->supportOffset().y);
        }
        // Growing the union rather than each member means that a large offset on an inner member
        // still widens the outer edges.
        u.min.x -= mx;
        u.max.x += mx;
        u.min.y -= my;
        u.max.y += my;
        units.push_back(u);
    }
    int violations = 0;
    for (std::size_t a = 0; a < units.size(); ++a) {
        for (std::size_t b = a + 1; b < units.size(); ++b) {
            const auto& x = units[a];
            const auto& y = units[b];
            // A positive gap is a distance, a negative one an overlap along that axis. Two units
            // are apart if either axis separates them, hence the maximum: gaps of 2 in x and -5 in
            // y pass with spacing 2. The 0.002 allows for float rounding.
            const float gapX = std::max(y.min.x - x.max.x, x.min.x - y.max.x);
            const float gapY = std::max(y.min.y - x.max.y, x.min.y - y.max.y);
            if (std::max(gapX, gapY) < spacing - 0.002f)
                ++violations;
            EXPECT_GE(std::max(gapX, gapY), spacing - 0.002f) << a << " and " << b;
            // Stops at the sixth violation, because 200 models give thousands of pairs and one bad
            // layout could flood the output.
            if (violations > 5)
                return;
        }
    }
}

// Both layouts are run with the same four model counts, but with different seeds.
INSTANTIATE_TEST_SUITE_P(Seeds, LayoutProperty,
                         ::testing::Values(Params{1, 20, false}, Params{2, 60, false}, Params{3, 120, false},
                                           Params{4, 200, false}, Params{5, 20, true}, Params{6, 60, true},
                                           Params{7, 120, true}, Params{8, 200, true}));

} // namespace
} // namespace graph::test
