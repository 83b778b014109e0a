/*
 * Exercises the scene container from matrix order up to flattening into one mesh and converting to
 * and from a plain one. The walk cases set translations and child lists, call
 * updateWorldTransforms and read worldTransform back. The flatten cases skip that walk and preset
 * worldTransform through nodeOf, so they depend only on what flattenToSingleMesh does with it.
 * Meshes are single triangles, so a copy's first vertex sits at a multiple of three.
 */
#include "SceneData.h"
#include "TestSupport.h"

#include <cmath>

using namespace hlv;

namespace {

ExtendedMeshData tri(float x = 0.0f)
{
    ExtendedMeshData m;
    m.addVertex(x, 0, 0);
    m.addVertex(x + 1, 0, 0);
    m.addVertex(x, 1, 0);
    m.addTriangle(0, 1, 2);
    return m;
}

Mat4f translate(float x, float y, float z)
{
    Mat4f m;
    // Elements 12 to 14 are the offsets that m(0, 3) to m(2, 3) read; the rest keep the identity a
    // default Mat4f holds.
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

SceneNode nodeOf(int mesh, Mat4f world = Mat4f())
{
    SceneNode n;
    n.meshIndex = mesh;
    n.worldTransform = world;
    return n;
}

TEST(Mat4f, ProductAppliesRightOperandFirst)
{
    Mat4f scale;
    scale.m[0] = 2;
    const Mat4f t = translate(1, 0, 0);
    const Mat4f ts = t * scale; // scale, then move
    EXPECT_EQ(ts.m[0], 2.0f);
    EXPECT_EQ(ts.m[12], 1.0f);
    const Mat4f st = scale * t; // move, then scale
    EXPECT_EQ(st.m[12], 2.0f);
}

TEST(SceneNode, LocalTransformFromQuaternionAndMatrix)
{
    SceneNode n;
    n.translation = Vec3f(1, 2, 3);
    n.scale = Vec3f(2, 2, 2);
    // A quaternion holds the sine and cosine of half the angle: for 90 degrees both are sqrt(0.5),
    // with the cosine in the last slot.
    const float s = std::sqrt(0.5f);
    n.rotation[2] = s; // 90 degrees about z
    n.rotation[3] = s;
    const Mat4f m = n.localTransform();
    // (1, 0, 0) -> rotate (0, 1, 0) -> scale (0, 2, 0) -> move (1, 4, 3)
    EXPECT_NEAR(m(0, 0) * 1 + m(0, 3), 1.0f, 1e-6f);
    EXPECT_NEAR(m(1, 0) * 1 + m(1, 3), 4.0f, 1e-6f);
    EXPECT_NEAR(m(2, 0) * 1 + m(2, 3), 3.0f, 1e-6f);
    // The matrix replaces the three parts instead of combining with them: were translation still
    // applied, element 13 would be 2, not 0.
    n.hasMatrix = true;
    n.matrix = translate(7, 0, 0);
    EXPECT_EQ(n.localTransform().m[12], 7.0f);
    EXPECT_EQ(n.localTransform().m[13], 0.0f);
}

TEST(SceneData, UpdateWorldTransformsWalk)
{
    SceneData s;
    for (int i = 0; i < 4; ++i) {
        s.nodes.push_back(SceneNode());
        s.nodes[i].translation = Vec3f(float(i + 1), 0, 0);
    }
    s.nodes[0].children = {1, -1, 99, 2};
    // Through node 0, node 1 lands at 1 + 2 = 3; placing it again through node 2 would give 1 + 3
    // + 2 = 6.
    s.nodes[2].children = {1}; // 1 is placed by node 0 first
    s.nodes[3].worldTransform = translate(0, 0, 42);
    s.rootNodes = {0, 7};
    s.updateWorldTransforms();
    EXPECT_EQ(s.nodes[0].worldTransform.m[12], 1.0f);
    EXPECT_EQ(s.nodes[1].worldTransform.m[12], 3.0f);
    EXPECT_EQ(s.nodes[2].worldTransform.m[12], 4.0f);
    EXPECT_EQ(s.nodes[3].worldTransform.m[14], 42.0f); // unreached: unchanged

    SceneData noRoots;
    noRoots.nodes.push_back(SceneNode());
    noRoots.nodes[0].translation = Vec3f(5, 0, 0);
    noRoots.nodes[0].worldTransform = translate(0, 9, 0);
    noRoots.updateWorldTransforms();
    EXPECT_EQ(noRoots.nodes[0].worldTransform.m[13], 9.0f);
}

TEST(SceneData, DeepHierarchyAndCycles)
{
    SceneData s;
    // A walk that recursed per child would nest 200000 calls here. The count is also below 2^24,
    // up to which float holds integers exactly, so the summed unit steps can be compared for
    // equality.
    const int depth = 200000;
    s.nodes.resize(depth);
    for (int i = 0; i < depth; ++i) {
        s.nodes[i].translation = Vec3f(1, 0, 0);
        s.nodes[i].children = {(i + 1) % depth}; // the last points back to the root
    }
    s.rootNodes = {0};
    s.updateWorldTransforms();
    EXPECT_EQ(s.nodes[depth - 1].worldTransform.m[12], float(depth));
}

TEST(SceneData, FlattenEmptyAndSkippedNodes)
{
    SceneData empty;
    const ExtendedMeshData e = empty.flattenToSingleMesh();
    EXPECT_TRUE(e.vertices.empty());
    EXPECT_TRUE(e.uvChannels.empty());
    EXPECT_TRUE(e.vertexColors.empty());
    EXPECT_TRUE(e.normals.empty());

    SceneData s;
    s.meshes.push_back(tri());
    // -1 means no mesh and 1 is past the single mesh, so those nodes add nothing; the last two
    // share mesh 0 and get a copy each, 2 x 3 = 6 vertices.
    s.nodes = {nodeOf(-1), nodeOf(1), nodeOf(0, translate(10, 0, 0)), nodeOf(0)};
    const ExtendedMeshData f = s.flattenToSingleMesh();
    ASSERT_EQ(f.vertices.size(), 6u);
    EXPECT_EQ(f.vertices[0], Vec3f(10, 0, 0));
    EXPECT_EQ(f.vertices[3], Vec3f(0, 0, 0));
    // Triangles record positions in s.nodes, not a count of the nodes that contributed, hence 2
    // and 3 rather than 0 and 1.
    EXPECT_EQ(f.triangleNodes, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(f.triangleMaterials, (std::vector<std::int32_t>{-1, -1}));
    EXPECT_EQ(f.triangles[1].indices[0], 3u);
    EXPECT_EQ(f.normals.size(), 6u);
}

TEST(SceneData, FlattenPadsUvsAndColours)
{
    ExtendedMeshData plain = tri();
    ExtendedMeshData rich = tri(5);
    rich.uvChannels = {{{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}}, {{1, 1}}}; // channel 1 short
    rich.vertexColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    rich.triangleMaterials = {4};

    struct Case {
        const char* name;
        std::vector<int> order;
    };
    // Both orders matter: with plain first, its vertices need filling in when a later mesh brings
    // channels; with rich first, the later mesh needs padding.
    for (const Case& c : {Case{"plain first", {0, 1}}, Case{"rich first", {1, 0}}}) {
        SceneData s;
        s.meshes = {plain, rich};
        for (int m : c.order) {
            s.nodes.push_back(nodeOf(m));
        }
        const ExtendedMeshData f = s.flattenToSingleMesh();
        ASSERT_EQ(f.uvChannels.size(), 2u) << c.name;
        EXPECT_EQ(f.uvChannels[0].size(), 6u) << c.name;
        EXPECT_EQ(f.uvChannels[1].size(), 6u) << c.name;
        ASSERT_EQ(f.vertexColors.size(), 6u) << c.name;
        // The bases are 0 and 3, swapped with the order; richBase / 3 is also the triangle index,
        // as each mesh has one triangle.
        const std::size_t plainBase = c.order[0] == 0 ? 0 : 3;
        const std::size_t richBase = 3 - plainBase;
        EXPECT_EQ(f.uvChannels[0][plainBase].x, 0.0f) << c.name;
        EXPECT_EQ(f.uvChannels[0][richBase + 1].x, 0.3f) << c.name;
        EXPECT_EQ(f.uvChannels[1][richBase].x, 1.0f) << c.name;
        EXPECT_EQ(f.uvChannels[1][richBase + 1].x, 0.0f) << c.name;
        EXPECT_EQ(f.vertexColors[plainBase].x, kDefaultVertexColor.x) << c.name;
        EXPECT_EQ(f.vertexColors[richBase + 1].y, 1.0f) << c.name;
        EXPECT_EQ(f.triangleMaterials[richBase / 3], 4) << c.name;
    }
}

TEST(SceneData, FlattenDividesByW)
{
    struct Case {
        const char* name;
        float w;
        Vec3f expected;
    };
    for (const Case& c : {Case{"w 2", 2.0f, Vec3f(0.5f, 0, 0)}, Case{"w 0", 0.0f, Vec3f(1, 0, 0)}}) {
        SceneData s;
        s.meshes.push_back(tri());
        Mat4f m;
        // (1, 0, 0) becomes (1, 0, 0, w): w 2 halves x to 0.5, while w 0 has to leave the
        // coordinates undivided or they would not stay finite.
        m.m[15] = c.w;
        s.nodes.push_back(nodeOf(0, m));
        const ExtendedMeshData f = s.flattenToSingleMesh();
        EXPECT_EQ(f.vertices[1], c.expected) << c.name;
        for (const Vec3f& v : f.vertices) {
            EXPECT_TRUE(std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z())) << c.name;
        }
    }
}

TEST(SceneData, FromMeshAndToMeshData)
{
    // Even an empty mesh has to yield one mesh, one node and one root.
    const SceneData s = SceneData::fromMesh(MeshData());
    ASSERT_EQ(s.meshes.size(), 1u);
    ASSERT_EQ(s.nodes.size(), 1u);
    EXPECT_EQ(s.nodes[0].name, "Mesh");
    EXPECT_EQ(s.nodes[0].meshIndex, 0);
    EXPECT_EQ(s.rootNodes, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(s.materials.empty());

    SceneData two;
    two.meshes.push_back(tri());
    two.meshes[0].uvChannels = {{{0, 0}, {1, 0}, {0, 1}}};
    two.nodes.push_back(nodeOf(0));
    const MeshData plain = two.flattenToSingleMesh().toMeshData();
    EXPECT_EQ(plain.vertices.size(), 3u);
    EXPECT_EQ(plain.normals.size(), 3u);
}

} // namespace
