/*
 * Exercises the mesh's normals, bounding box, merging, repair state and vertex adjacency, then
 * deep copies of check results and the vector reservation helper. Most mesh tests fill the public
 * vertex and index lists through makeMesh, call one operation and read the member fields back, so
 * nothing is derived until the test asks for it. Where a test calls several operations on one
 * mesh, the later expectations depend on the state left by the earlier ones.
 */
#include <limits>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "bramesh/HugePages.h"
#include "bramesh/Mesh.h"

using namespace bramesh;

namespace {

// Takes both lists by value and moves them in; normals and box stay as the constructor left them,
// so a test that needs them must set or compute them.
std::shared_ptr<Mesh> makeMesh(std::vector<Vector3> v, std::vector<std::uint32_t> i)
{
    auto m = std::make_shared<Mesh>();
    m->m_vertices = std::move(v);
    m->m_indices = std::move(i);
    return m;
}

} // namespace

TEST(Mesh, NewMeshState)
{
    Mesh m;
    EXPECT_TRUE(m.m_name.empty());
    EXPECT_EQ(m.m_boundingBox.min, Vector3::zero);
    EXPECT_EQ(m.m_boundingBox.max, Vector3::zero);
    EXPECT_EQ(m.m_shellsNum, 0);
    EXPECT_FALSE(m.isRepairInit());
    EXPECT_FALSE(m.m_hasVertexAdj);
    // With no vertices the update does not keep the zero box: it leaves the invalid box, which
    // tells "nothing measured" from a point at the origin.
    m.updateBoundingBox();
    EXPECT_EQ(m.m_boundingBox.min, AABB::invalid.min);
    EXPECT_EQ(m.m_boundingBox.max, AABB::invalid.max);
}

TEST(Mesh, GenerateNormal)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> indices;
        // Number of filler normals present before the call, to show that the list ends up with one
        // entry per face whatever it held.
        std::size_t priorNormals;
        std::vector<Vector3> expected;
    };
    // Faces 0, 1, 2 lie in the z = 0 plane, so (1,0,0) x (0,1,0) gives +z, and swapping the last
    // two indices gives -z.
    const std::vector<Vector3> verts{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Case cases[] = {
        {"one face", {0, 1, 2}, 0, {{0, 0, 1}}},
        {"reverse winding", {0, 2, 1}, 0, {{0, 0, -1}}},
        {"seven indices give two faces", {0, 1, 2, 0, 3, 1, 2}, 0, {{0, 0, 1}, {0, 1, 0}}},
        {"equal indices give zero", {1, 1, 1}, 0, {{0, 0, 0}}},
        {"longer list shrinks", {0, 1, 2}, 5, {{0, 0, 1}}},
    };
    for (const Case& c : cases) {
        auto m = makeMesh(verts, c.indices);
        // The filler (9, 9, 9) can't be mistaken for a computed normal, so a stale entry shows up
        // in the comparison.
        m->m_normals.assign(c.priorNormals, Vector3(9, 9, 9));
        EXPECT_TRUE(m->generateNormal()) << c.name;
        EXPECT_EQ(m->m_normals, c.expected) << c.name;
    }
    // Snapped to exact unit values on a tilted-but-nearly-flat face.
    auto tilted = makeMesh({{0, 0, 0}, {1000, 0, 0}, {0, 1000, 0.0005f}}, {0, 1, 2});
    // The cross product is (0, -0.5, 1000000), so y would be about -0.0000005 after normalising;
    // the expected normal has it at 0.
    tilted->generateNormal();
    EXPECT_EQ(tilted->m_normals[0], Vector3(0, 0, 1));
}

TEST(Mesh, GenerateNormalNeverReadsPastVertices)
{
    // Index 7 in the second face has no vertex. The call reports false, yet the list already has
    // its three entries: face 0 is computed and face 2 keeps zero, although its own indices are
    // valid.
    auto m = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 1, 7, 0, 2, 1});
    EXPECT_FALSE(m->generateNormal());
    ASSERT_EQ(m->m_normals.size(), 3u);
    EXPECT_EQ(m->m_normals[0], Vector3(0, 0, 1));
    EXPECT_EQ(m->m_normals[2], Vector3::zero); // not reached

    // An empty vertex list is a different case from a bad index: the call returns true and leaves
    // the two old normals alone, even though the indices point at nothing.
    auto empty = makeMesh({}, {0, 1, 2});
    empty->m_normals.assign(2, Vector3::unitX);
    EXPECT_TRUE(empty->generateNormal());
    EXPECT_EQ(empty->m_normals.size(), 2u); // left as it was
}

TEST(Mesh, BoundingBoxSkipsNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is skipped per component, not per vertex: the second vertex still supplies the lowest y,
    // -1, and the highest z, 5, while the third supplies the lowest x, -4.
    auto m = makeMesh({{1, 2, 3}, {nan, -1, 5}, {-4, nan, 0}}, {});
    m->updateBoundingBox();
    EXPECT_EQ(m->m_boundingBox.min, Vector3(-4, -1, 0));
    EXPECT_EQ(m->m_boundingBox.max, Vector3(1, 2, 5));
}

TEST(Mesh, MergeMesh)
{
    // The fourth vertex belongs to no face but still counts twice: it raises the other mesh's
    // indices by 4, giving 4, 5, 6, and it sets the merged box's x and y maximum to 5.
    auto target = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {0, 1, 2});
    target->m_normals = {Vector3::unitZ};
    auto other = makeMesh({{-1, 0, 0}, {0, -1, 0}, {0, 0, 9}}, {0, 1, 2});
    other->m_normals = {Vector3(7, 7, 7)}; // taken as it is
    target->mergeMesh(*other);
    EXPECT_EQ(target->m_vertices.size(), 7u);
    EXPECT_EQ(target->m_indices, (std::vector<std::uint32_t>{0, 1, 2, 4, 5, 6}));
    EXPECT_EQ(target->m_normals, (std::vector<Vector3>{Vector3::unitZ, Vector3(7, 7, 7)}));
    EXPECT_EQ(target->m_boundingBox.min, Vector3(-1, -1, 0));
    EXPECT_EQ(target->m_boundingBox.max, Vector3(5, 5, 9));

    // Vertices without indices change nothing, not even the box.
    auto loose = makeMesh({{100, 100, 100}}, {});
    // Zeroed as a marker: had the merge recomputed the box, its maximum would no longer be zero.
    target->m_boundingBox = AABB::zero;
    target->mergeMesh(*loose);
    EXPECT_EQ(target->m_vertices.size(), 7u);
    EXPECT_EQ(target->m_boundingBox.max, Vector3::zero);

    // Into itself: doubled, second half raised by the old vertex count.
    auto self = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    self->m_normals = {Vector3::unitZ};
    // Source and target are the same lists here, so the merge must work from the sizes held at the
    // start, or it would read entries it has just added.
    self->mergeMesh(*self);
    EXPECT_EQ(self->m_vertices.size(), 6u);
    EXPECT_EQ(self->m_indices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(self->m_normals.size(), 2u);
}

TEST(Mesh, RepairBookkeeping)
{
    auto m = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 1});
    // Set before initRepair, which sizes the shell states from this count; the face flags and
    // adjacency records follow the face count, 6 / 3 = 2.
    m->m_shellsNum = 3;
    m->initRepair();
    EXPECT_TRUE(m->isRepairInit());
    ASSERT_EQ(m->m_faceFlags.size(), 2u);
    EXPECT_EQ(m->m_vertexAdjVertexs.size(), 2u);
    EXPECT_EQ(m->m_shellsState.size(), 3u);

    m->setFaceBitFlag(1, FACE_DELETED, true);
    EXPECT_TRUE(m->m_faceFlags[1].test(FACE_DELETED));
    m->initRepair(); // once per mesh: flags survive
    EXPECT_TRUE(m->m_faceFlags[1].test(FACE_DELETED));
    m->setFaceBitFlag(1, FACE_DELETED, false);
    EXPECT_TRUE(m->m_faceFlags[1].none());

    // Each face has eight flag bits, 0 to 7, so 8 is the first bad position, and -1 must be
    // refused as well rather than wrap to a valid bit.
    for (int bad : {8, 9, -1}) {
        EXPECT_THROW(
            {
                try {
                    m->setFaceBitFlag(0, static_cast<FaceBitFlag>(bad), true);
                } catch (const std::out_of_range& e) {
                    EXPECT_STREQ(e.what(), "bitset set argument out of range");
                    // The inner catch checks the text, then rethrows so that EXPECT_THROW still
                    // sees the exception and checks its type.
                    throw;
                }
            },
            std::out_of_range);
    }
    EXPECT_TRUE(m->m_faceFlags[0].none());
    m->initFacesFlags();
    EXPECT_TRUE(m->m_faceFlags[1].none());
}

TEST(Mesh, VertexAdjacencyIsExchanged)
{
    auto m = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    m->initVertexAdjVertexs();
    const std::int32_t ids[3] = {0, 1, 2};
    std::vector<std::uint32_t> lists[3] = {{0, 1, 2}, {0, 1}, {2}};
    // The lists are swapped into the record of face 0, not copied, so the caller's arrays change.
    // This also raises m_hasVertexAdj, which the next initVertexAdjVertexs lowers again.
    m->setVertexAdjVertexs(0, ids, lists);
    EXPECT_TRUE(m->m_hasVertexAdj);
    EXPECT_EQ(m->m_vertexAdjVertexs[0].adjVertexs[0], (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(m->m_vertexAdjVertexs[0].vertexIdx[2], 2);
    EXPECT_TRUE(lists[0].empty()); // the caller receives the old, empty lists
    m->initVertexAdjVertexs();
    EXPECT_FALSE(m->m_hasVertexAdj);
    EXPECT_TRUE(m->m_vertexAdjVertexs[0].adjVertexs[0].empty());
}

// Records stored as views of the mesh's block: a copy owns its entries and
// outlives the block, and a record stored on its own again owns its list.
TEST(Mesh, VertexAdjacencyViewsAndCopies)
{
    auto m = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    m->initVertexAdjVertexs();
    // Runs of length and entries: {0, 1, 2} and {0, 1}.
    std::vector<std::uint32_t> block = {3, 0, 1, 2, 2, 0, 1};
    const std::int32_t ids[3] = {0, 1, 2};
    // A run pointer addresses the length, not the first entry: offset 4 skips the 3 and its three
    // entries to reach the second length, 2. A null run stands for an empty list.
    const std::uint32_t* runs[3] = {block.data(), block.data() + 4, nullptr};
    m->setVertexAdjView(0, ids, runs);
    // Handed over after the views are set, so the entries must keep their addresses; exchanging
    // vectors moves ownership without moving the elements.
    m->keepVertexAdjBlock(block);
    EXPECT_TRUE(block.empty()); // the caller holds the previous, empty block
    // Copied while the record is still a view, so the differing data pointers below prove that the
    // copy has entries of its own.
    const bramesh::VertexAdjVertexs copy = m->m_vertexAdjVertexs[0];
    EXPECT_NE(copy.adjVertexs[0].data(), m->m_vertexAdjVertexs[0].adjVertexs[0].data());
    EXPECT_EQ(m->m_vertexAdjVertexs[0].adjVertexs[1], (std::vector<std::uint32_t>{0, 1}));
    EXPECT_TRUE(m->m_vertexAdjVertexs[0].adjVertexs[2].empty());

    std::vector<std::uint32_t> own[3] = {{2}, {}, {1, 2}};
    m->setVertexAdjVertexs(0, ids, own);
    EXPECT_EQ(own[0], (std::vector<std::uint32_t>{0, 1, 2})); // the viewed list, handed back
    EXPECT_EQ(own[2], std::vector<std::uint32_t>{});
    m->initVertexAdjVertexs();
    EXPECT_EQ(copy.adjVertexs[0], (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(copy.adjVertexs[1], (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(copy.vertexIdx[2], 2);
    // A list must stay one pointer wide, which leaves no room beside the pointer for a length or
    // an ownership field.
    static_assert(sizeof(bramesh::AdjVertexList) == sizeof(void*));
}

TEST(Mesh, OriginalInfoCountsNormals)
{
    auto m = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    // The face number comes from the normals, not from the index list, so generateNormal has to
    // run first for it to be meaningful.
    m->originalMeshInfo();
    EXPECT_EQ(m->m_originalInfo.vertexNum, 3u);
    EXPECT_EQ(m->m_originalInfo.faceNum, 0u); // normals never computed
    m->generateNormal();
    m->originalMeshInfo();
    EXPECT_EQ(m->m_originalInfo.faceNum, 1u);
}

TEST(MeshCheck, CopiesAreDeep)
{
    meshCheck_t a;
    a.errLevel = 2;
    shell_t s;
    s.faces = {1, 2, 3};
    s.index = 4;
    a.shells.push_back(s);
    hole_t h;
    h.type = 1;
    h.vertexIds = {5, 6};
    h.points = {Vector3::unitX, Vector3::unitY};
    a.holes.push_back(h);
    // One outer list holding a single record: face 7 with the faces 8 and 9.
    a.intersectFaces = {{{7, {8, 9}}}};
    a.isChecked = true;

    meshCheck_t b;
    b = a;
    // Changing the source after the assignment would show through in b if the nested vectors were
    // shared.
    a.shells[0].faces.clear();
    a.holes[0].points.clear();
    EXPECT_EQ(b.errLevel, 2);
    EXPECT_EQ(b.shells[0].faces, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(b.holes[0].points.size(), 2u);
    EXPECT_EQ(b.intersectFaces[0][0].intersectFaces, (std::vector<std::int32_t>{8, 9}));
    EXPECT_TRUE(b.isChecked);

    meshCheck_t& self = b;
    // Assigning through a reference to itself must not clear the lists before reading them.
    b = self;
    EXPECT_EQ(b.shells.size(), 1u);
    EXPECT_EQ(b.holes[0].vertexIds, (std::vector<std::uint32_t>{5, 6}));
}

// Room faulted in ahead keeps what the vector holds, small or large, and
// the elements placed after it read as constructed.
TEST(HugePages, ReserveTouchedKeepsTheElementsHeld)
{
    // Covers an empty vector, a tiny one and one of 3 * 2^20 elements, 12 MiB, each asked for 24
    // MiB more.
    for (const std::size_t held : {std::size_t(0), std::size_t(5), std::size_t(3) << 20}) {
        std::vector<std::uint32_t> v(held);
        for (std::size_t i = 0; i < held; ++i)
            v[i] = static_cast<std::uint32_t>(i * 2654435761u);
        bramesh::reserveTouched(v, held + (std::size_t(6) << 20));
        EXPECT_GE(v.capacity(), held + (std::size_t(6) << 20));
        // Reserving raises the capacity alone; a changed size would expose elements nobody placed.
        ASSERT_EQ(v.size(), held);
        for (std::size_t i = 0; i < held; ++i)
            ASSERT_EQ(v[i], static_cast<std::uint32_t>(i * 2654435761u)) << held << " at " << i;
        // The 100 new elements fit in the reserved room, so they are built in the memory touched
        // ahead, without another reallocation.
        v.resize(held + 100, 7u);
        EXPECT_EQ(v.back(), 7u);
    }
    std::vector<std::uint32_t> none;
    bramesh::reserveTouched(none, 0);
    EXPECT_TRUE(none.empty());
}
