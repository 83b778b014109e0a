// Slicing public sample models (tests/data/stl, from the Open Asset Import
// Library's test models; see the LICENSE there).

#include "StlLoader.h"
#include "TestModels.h"

#include <gtest/gtest.h>

using namespace Ambrine;
using namespace Ambrine::test;

namespace {

QString stl(const char* name)
{
    return QString(TES_TEST_DATA_DIR) + "/stl/" + name;
}

// The mesh moved up so that it stands on z = 0.
tri_mesh_ref_t standing(const std::shared_ptr<TriMesh>& mesh)
{
    std::vector<Point3i32> v = mesh->vertices;
    const int32_t lift = -mesh->box[0].z;
    for (auto& p : v)
        p.z += lift;
    tri_mesh_ref_t ref;
    ref.surfaceColorMode = 1;
    ref.mesh = std::make_shared<TriMesh>(v, mesh->data);
    ref.box[0] = ref.mesh->box[0];
    ref.box[1] = ref.mesh->box[1];
    return ref;
}

} // namespace

TEST(RealModels, SmallAsciiTriangleLoads)
{
    auto mesh = StlLoader::load(stl("triangle.stl"), 0);
    ASSERT_EQ(mesh->data->groups[0].faces.size(), 1u);
    EXPECT_EQ(mesh->box[0].x, -10000);
    EXPECT_EQ(mesh->box[0].y, -10000);
}

TEST(RealModels, AsciiAndBinarySpiderSliceAlike)
{
    auto ascii = StlLoader::load(stl("Spider_ascii.stl"), 0);
    auto binary = StlLoader::load(stl("Spider_binary.stl"), 0);
    EXPECT_EQ(ascii->data->groups[0].faces.size(), 1368u);
    EXPECT_EQ(binary->data->groups[0].faces.size(), 1368u);
    EXPECT_EQ(ascii->vertices.size(), binary->vertices.size());
    SliceRun a(engineConfig()), b(engineConfig());
    addMesh(a.models, standing(ascii));
    addMesh(b.models, standing(binary));
    a.slice();
    b.slice();
    ASSERT_EQ(a.count, b.count);
    ASSERT_GT(a.count, 30);
    double total = 0;
    for (int k = 0; k < a.count; ++k) {
        EXPECT_NEAR(a.area(k, 0), b.area(k, 0), 1e-3) << "layer " << k;
        total += a.area(k, 0);
    }
    EXPECT_GT(total, 1.0);
}

TEST(RealModels, SphereWithHoleIsClosedByLinking)
{
    auto mesh = StlLoader::load(stl("sphereWithHole.stl"), 0);
    std::vector<double> linked, dropped;
    for (bool link : {true, false}) {
        slicer_config_t cfg = engineConfig();
        cfg.fixOpenPoly.enable = link;
        SliceRun run(cfg);
        addMesh(run.models, standing(mesh));
        run.slice();
        for (int k = 0; k < run.count; ++k)
            (link ? linked : dropped).push_back(run.area(k, 0));
    }
    ASSERT_EQ(linked.size(), dropped.size());
    // The sphere is symmetric about its equator: a layer repaired by linking
    // matches its intact mirror layer. The single-layer caps are left out:
    // the bottom one runs through the hole.
    const size_t n = linked.size();
    int repaired = 0;
    for (size_t k = 1; k + 1 < n; ++k) {
        EXPECT_NEAR(linked[k], linked[n - 1 - k], 0.01) << "layer " << k;
        if (dropped[k] == 0.0 && linked[k] > 0.0)
            ++repaired;
        else
            EXPECT_NEAR(dropped[k], linked[k], 1e-9) << "layer " << k;
    }
    EXPECT_GE(repaired, 2);
}
