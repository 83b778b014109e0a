/*
 * Exercises the boolean engine through its object interface: operands go into channel 0 or 1,
 * Process combines them, and GetResult gives the resulting mesh. Results are judged mainly by
 * their enclosed volume, which does not depend on how the surface is triangulated. The other tests
 * cover refused operands, material ids and the return values of the smaller calls. Reset must come
 * between unrelated operations, since sources stay in their channels until then.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "graph/MeshBool3d.h"

namespace graph {
namespace {

// A bare indexed mesh with three entries in tris per triangle. It carries no checks, so tests can
// damage it on purpose.
struct Soup
{
    std::vector<meshbool3d::Point3f> points;
    std::vector<std::uint32_t> tris;
};

// The bits of i choose the corner: 1 adds e to x, 2 to y and 4 to z, so point 5 is (x0+e, y0,
// z0+e). The triangles wind outward, which the engine requires of an operand.
Soup cubeSoup(float x0, float y0, float z0, float e = 1.0f)
{
    Soup s;
    for (int i = 0; i < 8; ++i)
        s.points.push_back({x0 + ((i & 1) ? e : 0), y0 + ((i & 2) ? e : 0), z0 + ((i & 4) ? e : 0)});
    s.tris = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
              2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return s;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own engine,
// and TearDown gives it back through Destroy.
class Engine : public ::testing::Test
{
protected:
    void TearDown() override { engine->Destroy(); }

    // Loads a mesh in the order the object needs: points, face count, then faces, with the
    // material set only once its face exists. These calls accept even bad indices or NaN
    // coordinates; such an operand is refused later, by Process.
    meshbool3d::Object* add(int channel, const Soup& s, unsigned mtl = 0)
    {
        meshbool3d::Object* o = engine->AddSource(channel, nullptr);
        EXPECT_NE(o, nullptr);
        EXPECT_TRUE(o->SetPoints(s.points.data(), unsigned(s.points.size())));
        EXPECT_TRUE(o->SetNumFaces(unsigned(s.tris.size() / 3)));
        for (std::size_t i = 0; i < s.tris.size(); i += 3) {
            const int f = o->NewFace(3, s.tris.data() + i);
            EXPECT_EQ(f, int(i / 3));
            EXPECT_TRUE(o->SetMtlID(unsigned(f), mtl));
        }
        return o;
    }

    // Sums the signed volumes of the tetrahedra between the origin and each triangle. For the unit
    // cube at the origin, the six triangles on the far sides give 1 each and the others 0, so 6 /
    // 6 = 1. Outward winding makes the sum positive. A missing result gives -1, which keeps it
    // apart from an empty one, which gives 0.
    double resultVolume()
    {
        meshbool3d::Object* r = engine->GetResult();
        if (!r)
            return -1;
        const meshbool3d::Point3f* p = nullptr;
        unsigned n = 0;
        r->GetPoints(&p, &n);
        double sum = 0;
        for (unsigned f = 0; f < r->GetNumFaces(); ++f) {
            meshbool3d::Face face{};
            EXPECT_TRUE(r->GetFace(f, &face));
            const auto& a = p[face.indices[0]];
            const auto& b = p[face.indices[1]];
            const auto& c = p[face.indices[2]];
            // Widening to double before multiplying limits rounding in the products.
            sum += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) +
                   double(a.y) * (double(b.z) * c.x - double(b.x) * c.z) +
                   double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
        }
        return sum / 6;
    }

    meshbool3d::Processor* engine = createMacBoolean();
};

TEST_F(Engine, ModesAndChannels)
{
    struct Case
    {
        const char* name;
        // Several meshes in one channel are united before the mode is applied.
        std::vector<Soup> first, second;
        // A plain int, so that values outside the valid modes 1 to 4 can be tested too.
        int mode;
        bool ok;
        double volume;
    };
    // Cubes shifted by 0.5 overlap in a volume of 0.5, hence 1 + 1 - 0.5 = 1.5 for the union. An
    // operation that leaves nothing still succeeds, with an empty result; only the invalid modes
    // fail.
    const std::vector<Case> cases = {
        {"union of overlapping cubes", {cubeSoup(0, 0, 0)}, {cubeSoup(0.5f, 0, 0)}, 1, true, 1.5},
        {"intersection", {cubeSoup(0, 0, 0)}, {cubeSoup(0.5f, 0, 0)}, 2, true, 0.5},
        {"first minus second", {cubeSoup(0, 0, 0)}, {cubeSoup(0.5f, 0, 0)}, 3, true, 0.5},
        {"second minus first", {cubeSoup(0, 0, 0, 2)}, {cubeSoup(0.5f, 0.5f, 0.5f)}, 4, true, 0.0},
        {"union with empty second channel", {cubeSoup(0, 0, 0), cubeSoup(3, 0, 0)}, {}, 1, true, 2.0},
        {"first channel joined before the operation", {cubeSoup(0, 0, 0), cubeSoup(0.5f, 0, 0)},
         {cubeSoup(0, 0, 0)}, 3, true, 0.5},
        {"intersection with an empty channel", {cubeSoup(0, 0, 0)}, {}, 2, true, 0.0},
        {"difference removing everything", {cubeSoup(0.25f, 0.25f, 0.25f, 0.5f)}, {cubeSoup(0, 0, 0)}, 3, true, 0.0},
        {"disjoint intersection", {cubeSoup(0, 0, 0)}, {cubeSoup(5, 0, 0)}, 2, true, 0.0},
        {"mode 0", {cubeSoup(0, 0, 0)}, {cubeSoup(0.5f, 0, 0)}, 0, false, 0},
        {"mode 5", {cubeSoup(0, 0, 0)}, {cubeSoup(0.5f, 0, 0)}, 5, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the operands of the previous case, which would otherwise join this one.
        engine->Reset();
        for (const auto& s : c.first)
            add(0, s);
        for (const auto& s : c.second)
            add(1, s);
        EXPECT_EQ(engine->Process(meshbool3d::boolean_mode(c.mode), 4), c.ok);
        if (c.ok)
            EXPECT_NEAR(resultVolume(), c.volume, 1e-5);
        else
            EXPECT_EQ(engine->GetResult(), nullptr);
    }
}

TEST_F(Engine, RefusedOperandsFailProcessWithoutResult)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*spoil)(Soup&);
    };
    // Each entry breaks one rule. Index 8 is one past the last of the 8 points; dropping the last
    // triangle leaves a hole; swapping two corners turns the winding inward; the extra triangle
    // 0,1,7 makes edge 0-1 belong to three faces.
    const std::vector<Case> cases = {
        {"index equal to the point count", [](Soup& s) { s.tris[5] = std::uint32_t(s.points.size()); }},
        {"NaN coordinate", [](Soup& s) { s.points[3].y = std::numeric_limits<float>::quiet_NaN(); }},
        {"infinite coordinate", [](Soup& s) { s.points[0].x = std::numeric_limits<float>::infinity(); }},
        {"open mesh", [](Soup& s) { s.tris.resize(s.tris.size() - 3); }},
        {"inside out", [](Soup& s) { for (std::size_t i = 0; i < s.tris.size(); i += 3) std::swap(s.tris[i + 1], s.tris[i + 2]); }},
        {"edge used by three faces", [](Soup& s) { s.tris.insert(s.tris.end(), {0, 1, 7}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine->Reset();
        add(0, cubeSoup(0, 0, 0));
        // A good run first leaves a result behind, so the null check at the end proves that a
        // failed Process discards it.
        ASSERT_TRUE(engine->Process(meshbool3d::BOOLEAN_UNION, 4));
        Soup bad = cubeSoup(0.5f, 0, 0);
        c.spoil(bad);
        add(1, bad);
        EXPECT_FALSE(engine->Process(meshbool3d::BOOLEAN_UNION, 4));
        EXPECT_EQ(engine->GetResult(), nullptr);
    }
}

TEST_F(Engine, NewFaceRefusalLeavesTheOperandUnusableUntilReset)
{
    meshbool3d::Object* o = add(0, cubeSoup(0, 0, 0));
    const std::uint32_t quad[4] = {0, 1, 2, 3};
    // Only triangles are accepted. The refusal is remembered: Process fails although the twelve
    // faces added before were good.
    EXPECT_EQ(o->NewFace(4, quad), -1);
    EXPECT_EQ(o->NewFace(3, nullptr), -1);
    EXPECT_FALSE(engine->Process(meshbool3d::BOOLEAN_UNION, 4));
    engine->Reset();
    EXPECT_EQ(engine->GetResult(), nullptr);
    add(0, cubeSoup(0, 0, 0));
    EXPECT_TRUE(engine->Process(meshbool3d::BOOLEAN_UNION, 4));
    EXPECT_NEAR(resultVolume(), 1.0, 1e-6);
}

// The second cube covers [1,3] on each axis and bites the corner [1,2] out of the first, so the
// volume is 8 - 1 = 7. Faces on the bite come from the second cube and must keep its id 9.
TEST_F(Engine, MaterialIdsFollowTheSurfaceThroughADifference)
{
    add(0, cubeSoup(0, 0, 0, 2), 7);
    add(1, cubeSoup(1, 1, 1, 2), 9);
    ASSERT_TRUE(engine->Process(meshbool3d::BOOLEAN_DIFFERENCE_AB, 4));
    meshbool3d::Object* r = engine->GetResult();
    ASSERT_NE(r, nullptr);
    const meshbool3d::Point3f* p = nullptr;
    unsigned n = 0;
    ASSERT_TRUE(r->GetPoints(&p, &n));
    int outer = 0, cut = 0;
    for (unsigned f = 0; f < r->GetNumFaces(); ++f) {
        meshbool3d::Face face{};
        ASSERT_TRUE(r->GetFace(f, &face));
        ASSERT_EQ(face.cornerCount, 3u);
        // The cut surface lies inside the big cube: on the planes 1 of the
        // small cube, with the centroid away from the outer planes 0 and 2.
        float cx = 0, cy = 0, cz = 0;
        for (int k = 0; k < 3; ++k) {
            cx += p[face.indices[k]].x / 3;
            cy += p[face.indices[k]].y / 3;
            cz += p[face.indices[k]].z / 3;
        }
        // A triangle on an outer plane has its centroid there too, while one on the cut has
        // coordinates of 1 or strictly between 1 and 2. The tolerance absorbs rounding from the
        // divisions by 3.
        const bool onOuter = std::abs(cx) < 1e-5f || std::abs(cy) < 1e-5f || std::abs(cz) < 1e-5f ||
                             std::abs(cx - 2) < 1e-5f || std::abs(cy - 2) < 1e-5f || std::abs(cz - 2) < 1e-5f;
        EXPECT_EQ(face.mtlId, onOuter ? 7u : 9u);
        (onOuter ? outer : cut) += 1;
    }
    // Without both kinds present, the id check in the loop could pass without testing the cut.
    EXPECT_GT(outer, 0);
    EXPECT_GT(cut, 0);
    EXPECT_NEAR(resultVolume(), 7.0, 1e-5);
    meshbool3d::Face face{};
    // Valid face numbers end one below the count.
    EXPECT_FALSE(r->GetFace(r->GetNumFaces(), &face));
    EXPECT_FALSE(r->GetFace(0, nullptr));
}

TEST_F(Engine, InterfaceOddities)
{
    Soup s = cubeSoup(0, 0, 0);
    EXPECT_TRUE(engine->GetPrecision());
    // Only channels 0 and 1 exist.
    EXPECT_EQ(engine->AddSource(2, nullptr), nullptr);
    EXPECT_EQ(engine->AddSource(-1, nullptr), nullptr);
    meshbool3d::Object* o = engine->AddSource(0, nullptr);
    EXPECT_EQ(engine->AddSource(1, o), nullptr);
    EXPECT_FALSE(engine->Interrupt());
    EXPECT_FALSE(engine->SetValue(meshbool3d::BOOL_VALUE_NONE, 1.0));
    EXPECT_FALSE(engine->SetCallback(nullptr, nullptr));
    EXPECT_FALSE(engine->dbgSetSaveFileName(L"x"));

    // The count starts at 1. It may fall to 0 and below while the object stays usable, as the
    // calls after this show.
    EXPECT_EQ(o->AddRef(), 2);
    EXPECT_EQ(o->Release(), 1);
    EXPECT_EQ(o->Release(), 0);
    EXPECT_EQ(o->Release(), -1); // counting never deletes
    EXPECT_FALSE(o->SetPoints(nullptr, 3));
    EXPECT_TRUE(o->SetPoints(nullptr, 0));
    const meshbool3d::Point3d pd[2] = {{1.0, 2.0, 3.0}, {4.5, 5.5, 6.5}};
    EXPECT_TRUE(o->SetPointsD(pd, 2));
    const meshbool3d::Point3f* pf = nullptr;
    // A marker value: a GetPoints call refused for its null pointer must leave the count
    // untouched.
    unsigned n = 99;
    EXPECT_FALSE(o->GetPoints(nullptr, &n));
    EXPECT_EQ(n, 99u);
    EXPECT_TRUE(o->GetPoints(&pf, &n));
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(pf[1].z, 6.5f);
    const meshbool3d::Point3d* pdOut = nullptr;
    // Double points can be set but not read back; here the count is zeroed on failure, unlike in
    // GetPoints.
    EXPECT_FALSE(o->GetPointsD(&pdOut, &n));
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(o->SetMtlID(0, 3)); // no faces yet
    EXPECT_FALSE(o->SetTM(nullptr, 0));
    // Starts non-null so that the check below proves the call overwrites it.
    const meshbool3d::Point3f* normals = pf;
    EXPECT_FALSE(o->GetNormals(&normals, &n));
    EXPECT_EQ(normals, nullptr);
    EXPECT_EQ(engine->GetResult(), nullptr);
    (void)s;
}

} // namespace
} // namespace graph
