/*
 * Checks mesh booleans on solids whose volumes are known or follow from each other, and the
 * subtraction that keeps a target's colours and texture coordinates. A job takes operands with
 * their matrices on two channels, runs doBoolean, and then gives the result volume or mesh;
 * subtractForSlice does its cut in one call. The engine is shared state that init switches on and
 * uninit off, so the fixture calls init before each of its tests, and one separate test covers the
 * lifetime itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "MeshopsFixtures.h"
#include "graph/Color.h"
#include "graph/MeshBoolean.h"
#include "graph/MeshModel.h"
#include "graph/Simple3DObject.h"

namespace graph {
namespace {

using namespace meshopstest;

// A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without an engine.
class Booleans : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(MeshBoolean::init("unused")); }
};

// Uses EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
// in a function that returns one.
double volumeOf(const std::shared_ptr<RenderMesh>& a, const bramesh::Matrix4& ma, const std::shared_ptr<RenderMesh>& b,
                const bramesh::Matrix4& mb, BooleanMode mode)
{
    MeshBoolean job;
    EXPECT_TRUE(job.addMesh({a, ma}, BooleanChannelFirst));
    EXPECT_TRUE(job.addMesh({b, mb}, BooleanChannelSecond));
    EXPECT_TRUE(job.doBoolean(mode));
    return job.resultVolume();
}

// A union with nothing on the second channel gives back the operand, so its volume is measured by
// the same engine as the results it is compared with.
double ownVolume(const std::shared_ptr<RenderMesh>& a)
{
    MeshBoolean job;
    EXPECT_TRUE(job.addMesh({a, bramesh::Matrix4::identity}, BooleanChannelFirst));
    EXPECT_TRUE(job.doBoolean(BooleanUnion));
    return job.resultVolume();
}

TEST_F(Booleans, CubeCases)
{
    struct Case
    {
        const char* name;
        float offset;
        BooleanMode mode;
        double volume;
        bool hasVolume;
    };
    // Both operands are unit cubes and the second is shifted along x. An offset of 0.5 leaves a
    // shared slab of 0.5, hence a union of 1 + 1 - 0.5 = 1.5.
    const Case cases[] = {
        {"overlap by half, intersection", 0.5f, BooleanIntersection, 0.5, true},
        {"overlap by half, union", 0.5f, BooleanUnion, 1.5, true},
        {"overlap by half, first minus second", 0.5f, BooleanSubtractAB, 0.5, true},
        {"touching faces, intersection", 1.0f, BooleanIntersection, 0.0, false},
        {"apart, intersection", 3.0f, BooleanIntersection, 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeshBoolean job;
        ASSERT_TRUE(job.addMesh({cube(), bramesh::Matrix4::identity}, BooleanChannelFirst));
        ASSERT_TRUE(job.addMesh({cube(), translation(c.offset, 0, 0)}, BooleanChannelSecond));
        const bool done = job.doBoolean(c.mode);
        // For an empty result doBoolean may return either value. The volume is checked if it
        // reports success, and success is demanded only where a volume is expected.
        if (done || c.hasVolume) {
            EXPECT_TRUE(done);
            EXPECT_NEAR(job.resultVolume(), c.volume, 1e-6);
        }
        EXPECT_EQ(job.hasResultVolume(), c.hasVolume);
    }
}

// A mirror (a negative scale) turns an operand inside out unless its faces
// are wound back; the engine would then refuse it or measure nothing.
TEST_F(Booleans, MirroredOperandsKeepTheirVolume)
{
    // The cube spans 0 to 1, so a mirror at 1.5 places it at 0.5 to 1.5, the same region as a
    // shift by 0.5. A mirror at 1.0 maps it onto itself. The expected volumes are therefore those
    // of the plain cubes.
    auto mirrorX = [](float at) {
        bramesh::Matrix4 m = translation(at, 0, 0);
        m[0][0] = -1.0f; // x -> at - x
        return m;
    };
    bramesh::Matrix4 mirrorAll = bramesh::Matrix4::identity;
    for (int a = 0; a < 3; ++a)
        mirrorAll[a][a] = -1.0f; // point reflection, then moved back by +1.5 on x
    // Negating all three axes sends the cube to -1..0. These offsets bring it back to 0..1 in y
    // and z and to 0.5..1.5 in x. Three negations still give a negative determinant, so the
    // winding is reversed here too.
    mirrorAll[0][3] = 1.5f;
    mirrorAll[1][3] = 1.0f;
    mirrorAll[2][3] = 1.0f;
    struct Case
    {
        const char* name;
        bramesh::Matrix4 first, second;
        BooleanMode mode;
        double volume;
    };
    const auto id = bramesh::Matrix4::identity;
    const Case cases[] = {
        {"second mirrored, intersection", id, mirrorX(1.5f), BooleanIntersection, 0.5},
        {"second mirrored, union", id, mirrorX(1.5f), BooleanUnion, 1.5},
        {"second mirrored, difference", id, mirrorX(1.5f), BooleanSubtractAB, 0.5},
        {"first mirrored, intersection", mirrorX(1.5f), id, BooleanIntersection, 0.5},
        {"both mirrored, intersection", mirrorX(1.5f), mirrorX(1.0f), BooleanIntersection, 0.5},
        {"point reflection, intersection", id, mirrorAll, BooleanIntersection, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeshBoolean job;
        ASSERT_TRUE(job.addMesh({cube(), c.first}, BooleanChannelFirst));
        ASSERT_TRUE(job.addMesh({cube(), c.second}, BooleanChannelSecond));
        ASSERT_TRUE(job.doBoolean(c.mode));
        EXPECT_NEAR(job.resultVolume(), c.volume, 1e-6);
        auto out = std::make_shared<RenderMesh>();
        ASSERT_TRUE(job.getMesh(out));
        // The volume alone would not show a gap or a face wound the wrong way, so the mesh is
        // checked as well.
        EXPECT_TRUE(isClosed(*out));
    }
}

TEST_F(Booleans, DisjointUnionGivesBothCubesInOneSubMesh)
{
    MeshBoolean job;
    ASSERT_TRUE(job.addMesh({cube(), bramesh::Matrix4::identity}, BooleanChannelFirst));
    ASSERT_TRUE(job.addMesh({cube(), translation(3, 0, 0)}, BooleanChannelSecond));
    ASSERT_TRUE(job.doBoolean(BooleanUnion));
    auto out = std::make_shared<RenderMesh>();
    ASSERT_TRUE(job.getMesh(out));
    // Two cubes of 8 corners and 12 triangles each, with nothing merged or added. The box runs
    // from 0 to 4 in x, since the second cube starts at 3.
    EXPECT_EQ(out->vertices().size(), 16u);
    ASSERT_EQ(out->subMeshes().size(), 1u);
    EXPECT_EQ(out->facetCount(), 24u);
    EXPECT_TRUE(isClosed(*out));
    EXPECT_FLOAT_EQ(out->boundingBox().getSize().x, 4.0f);

    // After reset the old result must be gone: getMesh refuses, and the volume reads as zero
    // instead of keeping its last value.
    job.reset();
    EXPECT_FALSE(job.getMesh(out));
    EXPECT_EQ(job.resultVolume(), 0.0);
}

// Cubes that touch only along an edge (or at a corner) have no manifold
// union; they are united side by side, the touching edge held twice, so the
// result is closed and keeps both volumes.
TEST_F(Booleans, CubesTouchingAlongAnEdgeUniteIntoAClosedMesh)
{
    for (const auto& [name, offset] : {std::pair{"edge", translation(1, 1, 0)}, std::pair{"corner", translation(1, 1, 1)}}) {
        SCOPED_TRACE(name);
        MeshBoolean job;
        ASSERT_TRUE(job.addMesh({cube(), bramesh::Matrix4::identity}, BooleanChannelFirst));
        ASSERT_TRUE(job.addMesh({cube(), offset}, BooleanChannelSecond));
        ASSERT_TRUE(job.doBoolean(BooleanUnion));
        auto out = std::make_shared<RenderMesh>();
        ASSERT_TRUE(job.getMesh(out));
        EXPECT_TRUE(isClosed(*out));
        // Still 12 triangles for each cube, so the contact adds and removes no faces.
        EXPECT_EQ(out->facetCount(), 24u);
        EXPECT_NEAR(job.resultVolume(), 2.0, 1e-6);
    }
}

// Real parts have no volumes known in advance, so the results are checked against each other: the
// union must equal a + b minus the common part, and the difference a minus the common part.
TEST_F(Booleans, InclusionExclusionOnNutAndScrew)
{
    const auto nut = loadStl("stl/prusa-shapes/M3_hex_nut.stl");
    const auto screw = loadStl("stl/prusa-shapes/M3x10_screw.stl");
    ASSERT_TRUE(nut && screw);
    for (const float z : {0.0f, 6.0f}) {
        SCOPED_TRACE(z);
        const auto mNut = translation(0.3f, 0.2f, z);
        const auto id = bramesh::Matrix4::identity;
        // The nut united with itself in the same place is the nut alone, so this gives its volume
        // under the same matrix as the later runs.
        const double a = volumeOf(nut, mNut, nut, mNut, BooleanUnion);
        const double b = ownVolume(screw);
        const double both = volumeOf(nut, mNut, screw, id, BooleanUnion);
        const double common = volumeOf(nut, mNut, screw, id, BooleanIntersection);
        const double rest = volumeOf(nut, mNut, screw, id, BooleanSubtractAB);
        // Makes sure the parts really overlap. With no common volume the two equations below would
        // hold trivially.
        EXPECT_GT(common, 0.01 * a);
        // The tolerance is relative to the volumes involved, as an absolute one would depend on
        // the size of the parts.
        EXPECT_NEAR(both, a + b - common, 1e-4 * (a + b));
        EXPECT_NEAR(rest, a - common, 1e-4 * a);
    }
}

// Uses TEST and not the fixture, because SetUp would switch the engine on before the first checks.
TEST(MeshBooleanLifetime, NoEngineBeforeInitOrAfterUninit)
{
    // Tests that ran earlier may have left the engine on, and the checks need a known state.
    MeshBoolean::uninit();
    {
        // The inner block destroys this job before init is called again, so it plays no part in
        // the second half.
        MeshBoolean job;
        EXPECT_FALSE(job.addMesh({cube(), bramesh::Matrix4::identity}, BooleanChannelFirst));
        EXPECT_FALSE(job.doBoolean(BooleanUnion));
        auto out = std::make_shared<RenderMesh>();
        EXPECT_FALSE(job.getMesh(out));
        EXPECT_EQ(job.resultVolume(), 0.0);
        EXPECT_FALSE(job.hasResultVolume());
        EXPECT_EQ(MeshBoolean::subtractForSlice(cube(), {cube(0.5f), bramesh::Matrix4::identity}), nullptr);
    }
    ASSERT_TRUE(MeshBoolean::init(""));
    // An engine created before uninit keeps working until destroyed.
    MeshBoolean live;
    MeshBoolean::uninit();
    // The module stays loaded as long as live needs it; uninit only keeps new jobs from getting an
    // engine.
    EXPECT_NE(MeshBoolean::s_hModule, nullptr);
    ASSERT_TRUE(live.addMesh({cube(), bramesh::Matrix4::identity}, BooleanChannelFirst));
    EXPECT_TRUE(live.doBoolean(BooleanUnion));
    EXPECT_NEAR(live.resultVolume(), 1.0, 1e-6);
    // Created after uninit, so it gets no engine although live still has a working one.
    MeshBoolean late;
    EXPECT_FALSE(late.doBoolean(BooleanUnion));
    // Switches the engine back on, so the test does not leave it off for whatever runs next.
    ASSERT_TRUE(MeshBoolean::init(""));
}

// Every colour and coordinate value seen at each target vertex position.
struct Looks
{
    // A multimap, because faces that meet at one position may each have their own colour or
    // texture coordinate there. Positions are compared as exact floats, so only vertices taken
    // over unchanged are found.
    std::multimap<std::tuple<float, float, float>, std::pair<std::uint32_t, bramesh::Vector2>> at;

    explicit Looks(const RenderMesh& m)
    {
        for (const auto& sub : m.subMeshes())
            for (std::size_t i = 0; i < sub->facets().size(); ++i) {
                // Colour and coordinate indices run parallel to the facet list, one for each
                // corner, so i serves for all three. Where a sub-mesh lacks them, zero values
                // stand in.
                const auto& v = m.vertices()[sub->facets()[i]];
                at.insert({{v.x, v.y, v.z},
                           {sub->colorIndices().empty() ? 0u : m.colors()[sub->colorIndices()[i]],
                            sub->coordsIndices().empty() ? bramesh::Vector2() : m.coords()[sub->coordsIndices()[i]]}});
            }
    }
};

// Compares the four 8-bit channels and allows each to differ by 1, the rounding of a trip through
// another number format. 0xff matches 0xfe but not 0xfd.
bool sameColour(std::uint32_t a, std::uint32_t b)
{
    for (int k = 0; k < 32; k += 8)
        if (std::abs(int((a >> k) & 255) - int((b >> k) & 255)) > 1)
            return false;
    return true;
}

// Corners of the result that sit on a target vertex carry one of the
// target's values there; returns how many such corners were checked.
int checkCornersKeepTheirLook(const RenderMesh& target, const RenderMesh& cut)
{
    const Looks looks(target);
    int checked = 0;
    for (const auto& sub : cut.subMeshes()) {
        // Nothing to compare where a sub-mesh has neither colours nor coordinates, as on the cut
        // surface.
        if (sub->colorIndices().empty() && sub->coordsIndices().empty())
            continue;
        for (std::size_t i = 0; i < sub->facets().size(); ++i) {
            const auto& v = cut.vertices()[sub->facets()[i]];
            const auto range = looks.at.equal_range({v.x, v.y, v.z});
            // A corner that is no target vertex was created by the cut, so there is no original
            // value for it.
            if (range.first == range.second)
                continue;
            bool found = false;
            // Colour and coordinate must match in the same entry; a colour from one face with a
            // coordinate from another does not count.
            for (auto it = range.first; it != range.second && !found; ++it) {
                const bool colourOk =
                    sub->colorIndices().empty() || sameColour(cut.colors()[sub->colorIndices()[i]], it->second.first);
                const bool uvOk = sub->coordsIndices().empty() ||
                                  (std::abs(cut.coords()[sub->coordsIndices()[i]].x - it->second.second.x) < 1e-5f &&
                                   std::abs(cut.coords()[sub->coordsIndices()[i]].y - it->second.second.y) < 1e-5f);
                found = colourOk && uvOk;
            }
            EXPECT_TRUE(found) << "corner at " << v.x << ", " << v.y << ", " << v.z;
            ++checked;
        }
    }
    return checked;
}

std::shared_ptr<RenderMesh> load3mf(const std::string& name)
{
    _3mfParser parser(DisplayMode::Faces);
    std::vector<std::shared_ptr<MeshModel>> models;
    // loadModels reports success with 0. A file that loads without any model is treated as a
    // failure too, since models[0] is read next.
    if (parser.loadModels(models, (kData / "3mf" / name).string(), nullptr, nullptr) != 0 || models.empty())
        return nullptr;
    return models[0]->getModelMesh();
}

TEST_F(Booleans, SubtractForSliceKeepsTheLookOfColouredAndTexturedSamples)
{
    for (const char* name : {"pyramid_vertexcolor.3mf", "sphere_logo.3mf", "rhombicuboctahedron_color.3mf"}) {
        SCOPED_TRACE(name);
        const auto target = load3mf(name);
        ASSERT_TRUE(target);
        const bool colours = !target->colors().empty();
        const bool uvs = !target->coords().empty();
        ASSERT_TRUE(colours || uvs);
        const auto box = target->boundingBox();
        const auto size = box.getSize();
        const auto centre = box.getCenter();

        // A cutter that misses keeps everything, value for value.
        const auto far = Simple3DObject::makeCuboid(size.x, size.y, size.z);
        // The cuboid is centred in x and as wide as the target, so this shift leaves a gap of half
        // the target's width between them.
        const auto kept = MeshBoolean::subtractForSlice(target, {far, translation(box.max.x + size.x, 0, 0)});
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->name(), target->name());
        EXPECT_EQ(kept->facetCount(), target->facetCount());
        EXPECT_EQ(kept->subMeshes().size(), target->subMeshes().size());
        for (std::size_t s = 0; s < kept->subMeshes().size(); ++s) {
            EXPECT_EQ(kept->subMeshes()[s]->material(), target->subMeshes()[s]->material());
            EXPECT_EQ(kept->subMeshes()[s]->colorMode(), target->subMeshes()[s]->colorMode());
        }
        // Requires at least one match, as a check that found no common vertex would pass without
        // testing anything.
        EXPECT_GT(checkCornersKeepTheirLook(*target, *kept), 0);

        // A box over the upper half takes that half away; the cut surface
        // has a sub-mesh of its own without colours or coordinates.
        const auto cutter = Simple3DObject::makeCuboid(size.x * 2, size.y * 2, size.z);
        // The cuboid's base lies at its local z = 0, so this places it from the centre upwards.
        // Being twice as wide and deep, it sticks out on all sides.
        const auto half = MeshBoolean::subtractForSlice(target, {cutter, translation(centre.x, centre.y, centre.z)});
        ASSERT_TRUE(half);
        ASSERT_GT(half->facetCount(), 0u);
        EXPECT_NEAR(half->boundingBox().max.z, centre.z, 1e-3f * size.z);
        EXPECT_TRUE(isClosed(*half));
        const auto& cutFace = half->subMeshes().back();
        EXPECT_TRUE(cutFace->colorIndices().empty());
        EXPECT_TRUE(cutFace->coordsIndices().empty());
        EXPECT_EQ(cutFace->material(), nullptr);
        for (const auto f : cutFace->facets())
            EXPECT_NEAR(half->vertices()[f].z, centre.z, 1e-3f * size.z);
        // The last sub-mesh is the cut surface and is left out. In the others, per-corner
        // colouring needs exactly one colour index for each corner.
        for (std::size_t s = 0; s + 1 < half->subMeshes().size(); ++s) {
            const auto& sub = half->subMeshes()[s];
            if (colours && sub->colorMode() == ColorMode::PerCorner) {
                EXPECT_EQ(sub->colorIndices().size(), sub->facets().size());
            }
            EXPECT_EQ(half->simulationColors().size(), half->colors().size());
        }
        checkCornersKeepTheirLook(*target, *half);

        // A cutter that holds the whole target leaves an empty mesh.
        const auto big = Simple3DObject::makeCuboid(size.x * 3, size.y * 3, size.z * 3);
        // Three times the height, starting one height below the target, leaves a margin of one
        // height above and below.
        const auto none = MeshBoolean::subtractForSlice(target, {big, translation(centre.x, centre.y, box.min.z - size.z)});
        // An empty mesh that keeps the name means that everything was cut away; a null pointer is
        // kept for refused input.
        ASSERT_TRUE(none);
        EXPECT_EQ(none->name(), target->name());
        EXPECT_EQ(none->facetCount(), 0u);
        EXPECT_TRUE(none->vertices().empty());
    }
}

TEST_F(Booleans, MirroredCutterCutsTheSameRegion)
{
    const auto target = cube(2.0f);
    const auto cutter = Simple3DObject::makeCuboid(1.0f, 1.0f, 1.0f); // centred in x and y
    bramesh::Matrix4 mirror = translation(1.0f, 2.0f, 0.5f);
    // The mirror runs through the cutter's own centre, so it covers the same region and only its
    // winding is reversed. Any difference in the result comes from the winding.
    mirror[0][0] = -1.0f;
    const auto plain = MeshBoolean::subtractForSlice(target, {cutter, translation(1.0f, 2.0f, 0.5f)});
    const auto mirrored = MeshBoolean::subtractForSlice(target, {cutter, mirror});
    ASSERT_TRUE(plain && mirrored);
    for (const auto& m : {plain, mirrored}) {
        EXPECT_TRUE(isClosed(*m));
        // The cutter reaches from 1.5 to 2.5 in y and the target ends at 2, so half of its unit
        // volume is removed from the 8 of the cube.
        EXPECT_NEAR(ownVolume(m), 8.0 - 0.5, 1e-5);
        // The notch's floor faces down into the notch, away from the solid.
        bool floorFacesUp = false;
        const auto& cut = m->subMeshes().back();
        for (std::size_t i = 0; i < cut->facets().size(); i += 3) {
            const auto& a = m->vertices()[cut->facets()[i]];
            const auto& b = m->vertices()[cut->facets()[i + 1]];
            const auto& c = m->vertices()[cut->facets()[i + 2]];
            // A triangle with all corners at z = 0.5 belongs to the notch's floor, and a positive
            // z of the cross product means its normal points up. The flag starts false, so a
            // result without a floor fails too.
            if (std::abs(a.z - 0.5f) < 1e-6f && std::abs(b.z - 0.5f) < 1e-6f && std::abs(c.z - 0.5f) < 1e-6f)
                floorFacesUp = (b - a).cross(c - a).z > 0;
        }
        EXPECT_TRUE(floorFacesUp);
    }
}

TEST_F(Booleans, SubtractForSliceRefusesBrokenInput)
{
    // Reaches from 0.75 to 1.25 in z, so it cuts into the top of the unit cube. A sound target
    // would give a result, and a null can only come from the damage done to it.
    const auto cutter = std::make_pair(cube(0.5f), translation(0.25f, 0.25f, 0.75f));
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, as none of the lambdas captures anything.
        void (*spoil)(RenderMesh&);
    };
    const Case cases[] = {
        {"corner list not whole triangles", [](RenderMesh& m) { m.subMeshes()[0]->facets().push_back(0); }},
        {"colour index list one short",
         [](RenderMesh& m) {
             m.colors() = {0xff0000ffu};
             m.subMeshes()[0]->colorIndices().assign(m.subMeshes()[0]->facets().size() - 1, 0);
         }},
        {"coordinate index list one long",
         [](RenderMesh& m) {
             m.coords() = {bramesh::Vector2(0, 0)};
             m.subMeshes()[0]->coordsIndices().assign(m.subMeshes()[0]->facets().size() + 1, 0);
         }},
        {"colour index out of range",
         [](RenderMesh& m) {
             m.colors() = {0xff0000ffu};
             // With a single colour the only valid index is 0, so index 1 is the first one out of
             // range.
             m.subMeshes()[0]->colorIndices().assign(m.subMeshes()[0]->facets().size(), 1);
         }},
        {"open target", [](RenderMesh& m) { m.subMeshes()[0]->facets().resize(33); }},
        {"no vertices", [](RenderMesh& m) { m.vertices().clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = cube();
        c.spoil(*target);
        EXPECT_EQ(MeshBoolean::subtractForSlice(target, cutter), nullptr);
    }
    EXPECT_EQ(MeshBoolean::subtractForSlice(nullptr, cutter), nullptr);
    EXPECT_EQ(MeshBoolean::subtractForSlice(cube(), {nullptr, bramesh::Matrix4::identity}), nullptr);

    // The same cube with sound colours is cut.
    auto target = cube();
    target->colors() = {0xff0000ffu, 0xff00ff00u};
    // All corners use the second colour. If the indices were lost and fell back to 0, the first
    // colour would appear and the check at the end would fail.
    target->subMeshes()[0]->colorIndices().assign(target->subMeshes()[0]->facets().size(), 1);
    target->subMeshes()[0]->setColorMode(ColorMode::PerCorner);
    const auto cut = MeshBoolean::subtractForSlice(target, cutter);
    ASSERT_TRUE(cut);
    // The coloured remainder of the cube comes first and the cut surface second.
    ASSERT_EQ(cut->subMeshes().size(), 2u);
    for (const auto i : cut->subMeshes()[0]->colorIndices())
        EXPECT_TRUE(sameColour(cut->colors()[i], 0xff00ff00u));
}

} // namespace
} // namespace graph
