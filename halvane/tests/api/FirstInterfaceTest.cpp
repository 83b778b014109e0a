// The first interface's file repair, watertight meshes and diagnosis.
#include "ApiTestSupport.h"

#include "MeshIO.h"
#include "MeshInspector.h"
#include "SceneData.h"

#include <logging/PrivateTempDir.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace apitest;

namespace {

// Guards g_lines, which collect appends to while the library runs and DiagnosisParameters reads
// afterwards.
std::mutex g_mutex;
std::vector<std::string> g_lines;

// Has the signature halvane_set_log_callback takes. emplace_back builds a std::string from the
// text, so the list does not depend on the passed pointer staying valid after the call.
void collect(const char* line)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.emplace_back(line);
}

// The process id keeps the folders of test processes that run at the same time apart. scratchLeft
// builds the same start of the name on its own, so both must change together.
std::string scratchPrefix() { return "halvane-api-" + std::to_string(::getpid()) + "-"; }

// One test's folder in the private temporary folder, removed with all it
// holds when the test ends, also when it ends early.
class Scratch
{
public:
    // Two living objects with the same name in one process would share one folder, and the first
    // to end would remove it from under the other. create_directories accepts a folder that
    // already exists and throws if it cannot make one.
    explicit Scratch(const std::string& name)
    {
        std::string error;
        m_dir = tes::log::privateTempDir(error) / (scratchPrefix() + name);
        std::filesystem::create_directories(m_dir);
    }
    ~Scratch()
    {
        // The overload with an error code reports a failed removal without throwing, because an
        // exception leaving a destructor ends the process.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    // A copy would be a second owner of the folder: the first of the two to be destroyed would
    // delete the files the other still uses.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::filesystem::path& path() const { return m_dir; }

private:
    std::filesystem::path m_dir;
};

// What this process's scratch folders left in the private temporary folder.
std::vector<std::string> scratchLeft()
{
    std::string error;
    std::vector<std::string> left;
    std::error_code ignored;
    // If the folder cannot be opened, the overload with an error code yields an end iterator, so
    // the loop does not run and the list comes back empty.
    for (const auto& entry : std::filesystem::directory_iterator(tes::log::privateTempDir(error), ignored)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can match at the very start alone, so this is a "starts with" test
        // that does not search the rest of the name.
        if (name.rfind("halvane-api-" + std::to_string(::getpid()), 0) == 0)
            left.push_back(name);
    }
    return left;
}

// Hands the mesh's flat arrays to the C interface, which takes counts of vertices and triangles,
// not of floats and indices. The status goes out by reference so that the result itself can be
// returned and used directly in an expression.
HalvaneDiagnoseResultEx diagnose(const Mesh& m, int& status)
{
    HalvaneDiagnoseResultEx out;
    status = halvane_diagnose_mesh_ex(m.positions.data(), m.vertexCount(), m.indices.data(), m.triangleCount(), &out);
    return out;
}

} // namespace

TEST(FirstInterface, DiagnosisCases)
{
    // The second cube stands 5 along x and shares no vertex with the first, so the mesh has two
    // shells and no open edge.
    Mesh two = cube();
    append(two, cube(5, 0, 0));
    Mesh single;
    // Each of the three edges is used by one triangle, which gives the 3 boundary edges expected
    // below.
    single.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    single.addTriangle(0, 1, 2);
    Mesh overlap;
    // Both triangles lie in z = 0 and share no vertex, so each keeps three open edges: 6 in all,
    // in 2 shells. The point (0.6, 0.6) is inside both, so the pair must count as overlapping and
    // not as intersecting.
    overlap.positions = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0.5f, 0.5f, 0, 3, 0.5f, 0, 0.5f, 3, 0};
    overlap.addTriangle(0, 1, 2);
    overlap.addTriangle(3, 4, 5);
    // A fin on a cube edge (three uses) and a triangle with a repeated
    // corner on a cube edge (four uses, one of them twice its own). The fin
    // is the largest triangle; the cube stays consistently wound, so only
    // the three triangles on the fin's edge are related.
    Mesh fin = cube();
    // The cube has vertices 0 to 7, so the added one is number 8. The fin's sides 1-8 and 8-0 have
    // one use each, the 2 boundary edges expected; edge 0-1 has three and is non-manifold.
    fin.positions.insert(fin.positions.end(), {0.5f, -1.0f, -1.0f});
    fin.addTriangle(0, 1, 8);
    Mesh degenerate = cube();
    // The sides are 2-2, 2-3 and 3-2. The last two raise the cube's edge 2-3 from two uses to
    // four, which leaves 2-2 as the one side used once: the 1 boundary edge expected.
    degenerate.addTriangle(2, 2, 3);
    struct Case {
        const char* name;
        Mesh mesh;
        // The table below fills these by position, and all six have the same type, so a changed
        // order here still compiles but compares the wrong counts.
        std::uint64_t boundary, shells, related, triangles, overlapping, intersecting;
    };
    // Related triangles are not tied to bad edges alone: two closed cubes have none, yet 12 of
    // their 24 triangles, one cube's worth, are expected as related.
    const std::vector<Case> cases = {
        {"clean cube", cube(), 0, 1, 0, 12, 0, 0},
        {"two cubes", two, 0, 2, 12, 24, 0, 0},
        {"single triangle", single, 3, 1, 1, 1, 0, 0},
        {"coplanar overlap", overlap, 6, 2, 2, 2, 1, 0},
        {"fin on an edge", fin, 2, 1, 3, 13, 0, 0},
        {"repeated corner", degenerate, 1, 1, 3, 13, 0, 0},
    };
    for (const Case& c : cases) {
        int status = -1;
        // The counter keeps running across calls, so its value before the call is kept and the
        // difference is compared. A lone triangle has no partner, hence no search is expected for
        // it.
        const std::uint64_t searches = hlv::detail::pairSearchCount();
        const HalvaneDiagnoseResultEx r = diagnose(c.mesh, status);
        ASSERT_EQ(status, 0) << c.name;
        // Intersections and overlaps come out of one pair search.
        EXPECT_EQ(hlv::detail::pairSearchCount() - searches, c.triangles >= 2 ? 1u : 0u) << c.name;
        EXPECT_EQ(r.boundaryEdges, c.boundary) << c.name;
        // Bad edges are the open ones plus the non-manifold ones, so the expected number of
        // non-manifold edges need not stand in the table.
        EXPECT_EQ(r.badEdges, r.boundaryEdges + r.nonManifoldEdges) << c.name;
        EXPECT_EQ(r.shells, c.shells) << c.name;
        EXPECT_EQ(r.relatedTriangles, c.related) << c.name;
        EXPECT_EQ(r.triangles, c.triangles) << c.name;
        EXPECT_EQ(r.overlappingPairs, c.overlapping) << c.name;
        EXPECT_EQ(r.intersectingPairs, c.intersecting) << c.name;
    }
}

TEST(FirstInterface, DiagnosisParameters)
{
    halvane_set_log_callback(&collect);
    HalvaneDiagnoseResult plain;
    // Filled with non-zero bytes first, so that the zero triangle count after the refused call
    // shows that the call itself cleared the result.
    std::memset(&plain, 0x11, sizeof(plain));
    // An empty path is refused like a null one, with the same status 8 and the same log line.
    EXPECT_EQ(halvane_diagnose("", &plain), 8);
    EXPECT_EQ(plain.triangles, 0u);
    EXPECT_EQ(halvane_diagnose(nullptr, &plain), 8);
    EXPECT_EQ(halvane_diagnose("x.stl", nullptr), 8);
    HalvaneDiagnoseResultEx ex;
    EXPECT_EQ(halvane_diagnose_ex(nullptr, &ex), 8);
    // Every argument is bad here, and the line expected for this call names out_result: the result
    // pointer is checked before the mesh arrays.
    EXPECT_EQ(halvane_diagnose_mesh_ex(nullptr, 0, nullptr, 0, nullptr), 8);
    const float xyz[3] = {0, 0, 0};
    const std::uint32_t idx[3] = {0, 0, 0};
    // The arrays are not null this time, but a vertex count of zero makes them invalid all the
    // same.
    EXPECT_EQ(halvane_diagnose_mesh_ex(xyz, 0, idx, 1, &ex), 8);
    // A well-formed path to a file that is not there is a different failure: status 1, with no
    // InvalidParameter line expected for it.
    EXPECT_EQ(halvane_diagnose((std::string(TES_TEST_DATA_DIR) + "/stl/missing.stl").c_str(), &plain), 1);
    // Unhooked before the lines are compared, so that later calls do not log into g_lines through
    // collect.
    halvane_set_log_callback(nullptr);
    // One line for each of the six refused calls, in the order of the calls above, since the
    // comparison is on whole vectors.
    const std::vector<std::string> expected = {
        "[ERROR] InvalidParameter: diagnose requires input_path and out_result",
        "[ERROR] InvalidParameter: diagnose requires input_path and out_result",
        "[ERROR] InvalidParameter: diagnose requires input_path and out_result",
        "[ERROR] InvalidParameter: diagnose_ex requires input_path and out_result",
        "[ERROR] InvalidParameter: diagnose_mesh_ex requires out_result",
        "[ERROR] InvalidParameter: mesh arrays require valid vertices and indices",
    };
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<std::string> got;
    for (const std::string& l : g_lines) {
        // Keeps the refusals and drops whatever else was logged, so other messages do not disturb
        // the comparison.
        if (l.rfind("[ERROR] InvalidParameter", 0) == 0) {
            got.push_back(l);
        }
    }
    EXPECT_EQ(got, expected);
}

TEST(FirstInterface, DiagnoseFilesFromMeshOrScene)
{
    HalvaneDiagnoseResult plain;
    // The plain call gets an STL file and the extended one below a 3MF file, so both entry points
    // and both kinds of input are covered.
    ASSERT_EQ(halvane_diagnose((std::string(TES_TEST_DATA_DIR) + "/stl/sphereWithHole.stl").c_str(), &plain), 0);
    EXPECT_GT(plain.boundaryEdges, 0u);
    EXPECT_EQ(plain.badEdges, plain.boundaryEdges + plain.nonManifoldEdges);
    HalvaneDiagnoseResultEx ex;
    ASSERT_EQ(halvane_diagnose_ex((std::string(TES_TEST_DATA_DIR) + "/3mf/box.3mf").c_str(), &ex), 0);
    EXPECT_EQ(ex.boundaryEdges, 0u);
    // A box with two triangles on each of its six sides.
    EXPECT_EQ(ex.triangles, 12u);
}

TEST(FirstInterface, WatertightMeshClosesAHoledCube)
{
    Mesh holed = cube();
    // The full cube has 12 * 3 = 36 indices; 33 leave 11 triangles and a hole with three open
    // edges.
    holed.indices.resize(33); // the last triangle gone
    HalvaneMesh out;
    const int status = halvane_watertight_mesh(holed.positions.data(), holed.vertexCount(), holed.indices.data(),
        holed.triangleCount(), &out);
    ASSERT_EQ(status, 0);
    // Ends the test before the output pointers are read if there is no triangle to copy.
    ASSERT_GT(out.triangleCount, 0u);
    Mesh closed;
    // The output arrays belong to the library until halvane_free_mesh releases them, so they are
    // copied with three floats per vertex and three indices per triangle.
    closed.positions.assign(out.xyz, out.xyz + 3 * out.vertexCount);
    closed.indices.assign(out.indices, out.indices + 3 * out.triangleCount);
    int diag = -1;
    EXPECT_EQ(diagnose(closed, diag).boundaryEdges, 0u);
    halvane_free_mesh(&out);
    // Freeing also resets the struct, which leaves no dangling pointer or stale count behind for
    // the caller.
    EXPECT_EQ(out.xyz, nullptr);
    EXPECT_EQ(out.triangleCount, 0u);
}

// A watertight result is wound consistently and outward: faces reversed in
// the input, or a whole inside-out input, come back turned.
TEST(FirstInterface, WatertightMeshIsWoundOutward)
{
    Mesh flippedHoled = cube(0, 0, 0, 2);
    flippedHoled.indices.resize(33);
    // Indices 3 to 5 form the second triangle. Swapping its last two corners reverses that one
    // face, while the other ten keep their winding.
    std::swap(flippedHoled.indices[4], flippedHoled.indices[5]);
    Mesh insideOut = cube(0, 0, 0, 2);
    for (std::size_t i = 0; i < insideOut.indices.size(); i += 3) {
        // The same swap on each triangle turns the whole shell. It stays consistent in itself, so
        // comparing neighbouring faces alone would not show that it faces inward.
        std::swap(insideOut.indices[i + 1], insideOut.indices[i + 2]);
    }
    for (const Mesh* m : {&flippedHoled, &insideOut}) {
        HalvaneMesh out;
        ASSERT_EQ(halvane_watertight_mesh(m->positions.data(), m->vertexCount(), m->indices.data(), m->triangleCount(),
                      &out),
            0);
        Mesh closed;
        closed.positions.assign(out.xyz, out.xyz + 3 * out.vertexCount);
        closed.indices.assign(out.indices, out.indices + 3 * out.triangleCount);
        // Released as soon as the copy is made; everything below works on the copy.
        halvane_free_mesh(&out);
        int diag = -1;
        const HalvaneDiagnoseResultEx d = diagnose(closed, diag);
        EXPECT_EQ(d.boundaryEdges, 0u);
        EXPECT_EQ(d.normalFlipTriangles, 0u);
        // Sums a · (b × c) / 6, the signed volume of the tetrahedron between the origin and each
        // face. For a closed surface the total does not depend on where the origin lies, and its
        // sign tells the winding: positive for outward.
        double volume = 0;
        for (std::size_t i = 0; i < closed.indices.size(); i += 3) {
            const float* a = &closed.positions[3 * closed.indices[i]];
            const float* b = &closed.positions[3 * closed.indices[i + 1]];
            const float* c = &closed.positions[3 * closed.indices[i + 2]];
            volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
                          a[2] * (b[0] * c[1] - b[1] * c[0])) /
                6.0;
        }
        // A cube of side 2 has volume 8. Wound inward it would give -8, and a mix of windings some
        // other sum, so this checks shape and direction together.
        EXPECT_NEAR(volume, 8.0, 1e-5);
    }
}

// The name also becomes the test's suffix and its scratch folder, so it must be unique and made of
// letters, digits and underscores, as GoogleTest requires. The output is a bare file name that
// repairInto puts into the scratch folder.
struct RepairCase {
    const char* name;
    std::string in;
    const char* out;
    int status;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RepairCase. It makes messages show the case's name.
void PrintTo(const RepairCase& c, std::ostream* os)
{
    *os << c.name;
}

// Repairs the case's file into `dir` and checks the result.
void repairInto(const RepairCase& c, const std::filesystem::path& dir);

// One entry per file: each repair takes a while, and as separate tests they
// run side by side.
class RepairRealFile : public testing::TestWithParam<RepairCase>
{
};

TEST(FirstInterface, RepairRefusesMissingPaths)
{
    // A null path gives -1 here, unlike the diagnosis calls, which answer 8.
    EXPECT_EQ(halvane_repair(nullptr, "x"), -1);
    EXPECT_EQ(halvane_repair("x", nullptr), -1);
}

TEST_P(RepairRealFile, StatusAndClosedResult)
{
    const RepairCase& c = GetParam();
    {
        // The inner block ends this object's life before scratchLeft looks, so the folder must be
        // gone by then.
        const Scratch scratch(c.name);
        repairInto(c, scratch.path());
    }
    EXPECT_TRUE(scratchLeft().empty()) << "the test's files stay in the private temporary folder";
}

// Being a function of its own, a failed ASSERT returns from here and not from the test, so the
// folder is still removed and the check for leftovers still runs. ASSERT needs a void return type.
void repairInto(const RepairCase& c, const std::filesystem::path& dir)
{
    const std::string out = (dir / c.out).string();
    EXPECT_EQ(halvane_repair(c.in.c_str(), out.c_str()), c.status) << c.name;
    // Cases that expect a failure end with the status check; no output file is looked for.
    if (c.status == 0) {
        HalvaneDiagnoseResultEx r;
        ASSERT_EQ(halvane_diagnose_ex(out.c_str(), &r), 0) << c.name;
        EXPECT_EQ(r.boundaryEdges, 0u) << c.name;
        EXPECT_GT(r.triangles, 0u) << c.name;
        // A GLB result must also carry appearance: the check passes if the scene has a texture or
        // a material, and fails when it has neither.
        if (std::string(c.out).find(".glb") != std::string::npos) {
            hlv::SceneData scene;
            ASSERT_EQ(hlv::readScene(out, scene), 0) << c.name;
            EXPECT_FALSE(scene.textures.empty() && scene.materials.empty()) << c.name;
        }
    }
}

// The two good cases write GLB, one of them from 3MF, so that repair converts the format too. A
// file that is not there gives 1, and one whose name has no extension gives 2. The last argument
// turns a case into its test name.
INSTANTIATE_TEST_SUITE_P(FirstInterface, RepairRealFile,
    testing::Values(
        RepairCase{"glb", "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", "box.glb", 0},
        RepairCase{"3mf", std::string(TES_TEST_DATA_DIR) + "/3mf/pyramid_vertexcolor.3mf", "pyramid.glb", 0},
        RepairCase{"missing", std::string(TES_TEST_DATA_DIR) + "/stl/none.stl", "none.stl", 1},
        RepairCase{"unknown", std::string(TES_TEST_DATA_DIR) + "/3mf/LICENSE", "x.stl", 2}),
    [](const testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

// The diagnosis reads a file as stored: an inside-out shell is reported,
// not quietly turned by the reader first.
TEST(FirstInterface, DiagnosisOfAFileSeesAnInsideOutShell)
{
    const Mesh m = cube(0, 0, 0, 2);
    hlv::MeshData mesh;
    for (std::size_t i = 0; i < m.positions.size(); i += 3) {
        mesh.addVertex(m.positions[i], m.positions[i + 1], m.positions[i + 2]);
    }
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        // The second and third corners are exchanged, which makes each of the cube's 12 faces
        // point inward.
        mesh.addTriangle(m.indices[i], m.indices[i + 2], m.indices[i + 1]);
    }
    const Scratch scratch("inside-out");
    const std::string path = (scratch.path() / "cube.stl").string();
    ASSERT_EQ(hlv::writeMesh(path, mesh), 0);
    HalvaneDiagnoseResultEx ex;
    ASSERT_EQ(halvane_diagnose_ex(path.c_str(), &ex), 0);
    // All 12 triangles have to be reported: a shell that is consistent in itself still counts as
    // flipped when it faces inward.
    EXPECT_EQ(ex.normalFlipTriangles, 12u);
    HalvaneDiagnoseResult plain;
    ASSERT_EQ(halvane_diagnose(path.c_str(), &plain), 0);
    EXPECT_EQ(plain.normalFlipTriangles, 12u);
}

namespace {

// A box [0, 1]^3 with every side cut into n x n squares, welded, wound
// outward; vertices left of x = 0.5 red, the others blue.
struct ColouredBox {
    // Vertices and colours run in parallel, one colour for each vertex, and triangles index both.
    // Code that adds a vertex has to add its colour too, as crackEdge does.
    std::vector<hlv::Vec3f> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<hlv::Vec4f> colours;
};

const hlv::Vec4f kRed{1.0f, 0.0f, 0.0f, 1.0f};
const hlv::Vec4f kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// Goes over the six sides square by square and fetches each corner through a map of grid points,
// so neighbouring squares and sides share vertices. With n = 4 that gives 6 * 16 * 2 = 192
// triangles on 5^3 - 3^3 = 98 vertices.
ColouredBox colouredBox(int n)
{
    ColouredBox box;
    // The key is the whole-number grid position, so corners met again from another square or side
    // match exactly, without comparing floats.
    std::map<std::array<int, 3>, std::uint32_t> index;
    const auto vertex = [&](std::array<int, 3> g) {
        const auto found = index.find(g);
        if (found != index.end()) {
            return found->second;
        }
        const hlv::Vec3f p(static_cast<float>(g[0]) / float(n), static_cast<float>(g[1]) / float(n),
                           static_cast<float>(g[2]) / float(n));
        box.vertices.push_back(p);
        // With n = 4, vertices at x = 0 and 0.25 become red and those at 0.5, 0.75 and 1 blue: the
        // middle itself belongs to the blue half.
        box.colours.push_back(p[0] < 0.5f ? kRed : kBlue);
        return index[g] = std::uint32_t(box.vertices.size() - 1);
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            // The two other axes in cyclic order, for example 2 and 0 for axis 1, so that a cross
            // b points along the positive axis.
            const int a = (axis + 1) % 3, b = (axis + 2) % 3;
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    std::array<std::uint32_t, 4> q;
                    // Corners 0 to 3 go round the square: (i, j), (i+1, j), (i+1, j+1), (i, j+1).
                    // The diagonal 0-2 then splits it into two triangles.
                    for (int c = 0; c < 4; ++c) {
                        std::array<int, 3> g{};
                        g[axis] = side * n;
                        g[a] = i + ((c == 1 || c == 2) ? 1 : 0);
                        g[b] = j + (c >= 2 ? 1 : 0);
                        q[c] = vertex(g);
                    }
                    // Wound so the normal points out of the box along the axis.
                    const hlv::Vec3f e1 = box.vertices[q[1]] - box.vertices[q[0]];
                    const hlv::Vec3f e2 = box.vertices[q[2]] - box.vertices[q[0]];
                    // The part of e1 x e2 along the axis. With n = 4 it is 0.25 * 0.25 = 0.0625,
                    // positive on both sides of the box, so side 1 keeps the corner order and side
                    // 0 is reversed.
                    const float along = e1[a] * e2[b] - e1[b] * e2[a];
                    const bool outward = (along > 0.0f) == (side == 1);
                    if (outward) {
                        box.triangles.push_back({q[0], q[1], q[2]});
                        box.triangles.push_back({q[0], q[2], q[3]});
                    } else {
                        box.triangles.push_back({q[0], q[2], q[1]});
                        box.triangles.push_back({q[0], q[3], q[2]});
                    }
                }
            }
        }
    }
    return box;
}

// How the box shows its two halves: colours on shared vertices, colours
// per face (each face on corners of its own), a texture, or a red and a
// blue material (no vertex colours, no texture).
enum class Look { VertexColours, FaceColours, Texture, Materials };

// Writes the box as a one-mesh scene with per-vertex colours, or with a
// texture red on its left half and blue on its right, mapped along x.
void writeColouredBox(const ColouredBox& box, Look look, const std::string& path)
{
    hlv::SceneData scene;
    hlv::ExtendedMeshData mesh;
    hlv::MeshPrimitive prim;
    prim.materialIndex = 0;
    if (look == Look::FaceColours) {
        for (const auto& t : box.triangles) {
            // A face takes the colour of the side its centroid is on. With n = 4 the faces next to
            // the middle have centroids of at most about 0.42 or at least about 0.58, so none
            // falls on the border.
            const float x = (box.vertices[t[0]][0] + box.vertices[t[1]][0] + box.vertices[t[2]][0]) / 3.0f;
            const auto first = std::uint32_t(mesh.vertices.size());
            // Three new vertices for each face, so that neighbours of different colour do not
            // share a corner and each corner can hold its face's colour.
            for (std::uint32_t v : t) {
                mesh.addVertex(box.vertices[v][0], box.vertices[v][1], box.vertices[v][2]);
                mesh.vertexColors.push_back(x < 0.5f ? kRed : kBlue);
            }
            mesh.addTriangle(first, first + 1, first + 2);
            prim.vertexIndices.insert(prim.vertexIndices.end(), {first, first + 1, first + 2});
        }
    } else {
        for (const auto& p : box.vertices) {
            mesh.addVertex(p[0], p[1], p[2]);
        }
        for (const auto& t : box.triangles) {
            mesh.addTriangle(t[0], t[1], t[2]);
            prim.vertexIndices.insert(prim.vertexIndices.end(), {t[0], t[1], t[2]});
        }
    }
    hlv::MaterialData white;
    white.name = "White";
    if (look == Look::Materials) {
        hlv::MaterialData blue;
        blue.name = "Blue";
        blue.baseColor = kBlue;
        white.name = "Red";
        white.baseColor = kRed;
        scene.materials.push_back(blue);
        for (const auto& t : box.triangles) {
            const float x = (box.vertices[t[0]][0] + box.vertices[t[1]][0] + box.vertices[t[2]][0]) / 3.0f;
            // These numbers count on the final material list: 0 is the red one, which is put in
            // front further down, and 1 the blue one pushed above.
            mesh.triangleMaterials.push_back(x < 0.5f ? 0 : 1);
        }
    }
    if (look == Look::VertexColours) {
        mesh.vertexColors = box.colours;
    } else if (look == Look::Texture) {
        mesh.uvChannels.emplace_back();
        for (const auto& p : box.vertices) {
            // Inside (0, 1): a u of 1 would repeat round to the red end.
            mesh.uvChannels[0].push_back(hlv::Vec2f{0.1f + 0.8f * p[0], 0.5f});
        }
        hlv::TextureData halves;
        halves.name = "halves";
        halves.width = 4;
        halves.height = 1;
        halves.embedded = true;
        // Four texels of four bytes each in one row, two red and then two blue. The vertices at x
        // = 0.5 get u = 0.1 + 0.4 = 0.5, exactly the border between them.
        halves.pixels = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
        scene.textures.push_back(halves);
        white.baseColorTexture = 0;
    }
    mesh.primitives.push_back(prim);
    mesh.computeNormals();
    // Put in front so that it is material 0, the one the primitive names. In the Materials look
    // this entry was renamed to Red, and Blue moves to index 1.
    scene.materials.insert(scene.materials.begin(), white);
    scene.meshes.push_back(mesh);
    hlv::SceneNode node;
    node.name = "Box";
    node.meshIndex = 0;
    scene.nodes.push_back(node);
    scene.rootNodes = {0};
    scene.updateWorldTransforms();
    // A failed ASSERT leaves this helper only, not the test that called it; the test reads the
    // file back with a check of its own.
    ASSERT_EQ(hlv::writeScene(path, scene), 0);
}

// The two triangles that share the edge from a to b, the one holding the
// edge as a->b first.
std::pair<std::size_t, std::size_t> edgeFaces(const ColouredBox& box, std::uint32_t a, std::uint32_t b)
{
    // The triangle count, one past the last valid index, stands for "not found"; crackEdge tests
    // against it.
    std::size_t forward = box.triangles.size(), backward = box.triangles.size();
    for (std::size_t t = 0; t < box.triangles.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = box.triangles[t][k], to = box.triangles[t][(k + 1) % 3];
            if (from == a && to == b)
                forward = t;
            if (from == b && to == a)
                backward = t;
        }
    }
    return {forward, backward};
}

// The function damages the box in place before it is written, and the look decides how its colours
// are stored in the file.
struct ColouredDefect {
    const char* name;
    void (*make)(ColouredBox&);
    Look look;
};

// The copy gives each of the face's three edges a third use, so the surface becomes non-manifold
// without being open.
void repeatFace(ColouredBox& box) { box.triangles.push_back(box.triangles[0]); }

// Takes away the second half of the first square and leaves a hole of three edges. That square
// lies on the side x = 0, so the mend falls where the test checks for red.
void dropFace(ColouredBox& box) { box.triangles.erase(box.triangles.begin() + 1); }

// Splits one face at the midpoint of an edge its neighbour keeps whole: a
// T-junction crack along that edge.
void crackEdge(ColouredBox& box)
{
    const auto [t, other] = edgeFaces(box, box.triangles[0][0], box.triangles[0][1]);
    // Without a neighbour on this edge, splitting it would not make a T-junction.
    ASSERT_LT(other, box.triangles.size());
    // A copy, because the triangle is overwritten below before its second corner is read for the
    // new one.
    const auto tri = box.triangles[t];
    const hlv::Vec3f mid = (box.vertices[tri[0]] + box.vertices[tri[1]]) * 0.5f;
    box.vertices.push_back(mid);
    // The midpoint takes the colour of one end. Both ends are on the side x = 0, so both are red.
    box.colours.push_back(box.colours[tri[0]]);
    const auto m = std::uint32_t(box.vertices.size() - 1);
    // The two parts keep the winding of the old face. The neighbour still has the long edge, while
    // these have its two halves, so three edges are left with one use each.
    box.triangles[t] = {tri[0], m, tri[2]};
    box.triangles.push_back({m, tri[1], tri[2]});
}

class ColouredSurfaceDefect : public testing::TestWithParam<ColouredDefect>
{
};

void PrintTo(const ColouredDefect& c, std::ostream* os) { *os << c.name; }

} // namespace

// A coloured model mended on its surface keeps its colours: the left half
// stays red and the right half blue, also where faces were mended.
TEST_P(ColouredSurfaceDefect, WholeFileRepairKeepsColours)
{
    const ColouredDefect& c = GetParam();
    ColouredBox box = colouredBox(4);
    c.make(box);
    const Scratch scratch(std::string("coloured-") + c.name);
    const std::string in = (scratch.path() / "box.glb").string();
    const std::string out = (scratch.path() / "out.glb").string();
    writeColouredBox(box, c.look, in);
    hlv::SceneData source;
    ASSERT_EQ(hlv::readScene(in, source), 0);
    ASSERT_EQ(source.textures.size(), c.look == Look::Texture ? 1u : 0u);
    // With shared vertices there is one colour per vertex; per-face colours need three per
    // triangle. For the hole case that is 98 against 3 * 191 = 573.
    const std::size_t corners = c.look == Look::VertexColours ? box.vertices.size() : 3 * box.triangles.size();
    const bool noVertexColours = c.look == Look::Texture || c.look == Look::Materials;
    // Makes sure the file shows the look under test before the repair: texture and material cases
    // must hold no vertex colours yet.
    ASSERT_EQ(source.flattenToSingleMesh().vertexColors.size(), noVertexColours ? 0u : corners);
    ASSERT_EQ(halvane_repair(in.c_str(), out.c_str()), 0);
    hlv::SceneData result;
    ASSERT_EQ(hlv::readScene(out, result), 0);
    const hlv::ExtendedMeshData flat = result.flattenToSingleMesh();
    // Surface mending adds no geometry beyond a few faces.
    EXPECT_LT(flat.triangles.size(), 2 * box.triangles.size());
    // Whatever the input's look, the mended model has to carry one colour per vertex, so texture
    // and material colours are expected to be carried over to the vertices.
    ASSERT_EQ(flat.vertexColors.size(), flat.vertices.size());
    for (const auto& m : result.materials) {
        // In glTF the base colour is multiplied with the vertex colours, so a black material would
        // hide colours that are otherwise right.
        EXPECT_GT(m.baseColor.x + m.baseColor.y + m.baseColor.z, 0.0f) << m.name;
    }
    std::size_t checked = 0;
    for (std::size_t v = 0; v < flat.vertices.size(); ++v) {
        const float x = flat.vertices[v][0];
        // Vertices near the middle are left out, as either colour may be right there. Of the box's
        // own vertices this skips x = 0.5 and keeps 0, 0.25, 0.75 and 1.
        if (x > 0.3f && x < 0.7f)
            continue;
        const hlv::Vec4f want = x <= 0.3f ? kRed : kBlue;
        const hlv::Vec4f& got = flat.vertexColors[v];
        // Allows a difference of one step in an 8-bit colour channel.
        EXPECT_NEAR(got.x, want.x, 1.0f / 255.0f) << v;
        EXPECT_NEAR(got.y, want.y, 1.0f / 255.0f) << v;
        EXPECT_NEAR(got.z, want.z, 1.0f / 255.0f) << v;
        ++checked;
    }
    // Without this the test would pass on a result whose vertices all lie in the skipped middle.
    EXPECT_GT(checked, 0u);
    HalvaneDiagnoseResultEx r;
    ASSERT_EQ(halvane_diagnose_ex(out.c_str(), &r), 0);
    EXPECT_EQ(r.boundaryEdges, 0u);
}

// Each of the three defects is paired with each of the four looks, twelve cases in all. The names
// also go into the scratch folder's name.
INSTANTIATE_TEST_SUITE_P(FirstInterface, ColouredSurfaceDefect,
    testing::Values(ColouredDefect{"repeated_face", repeatFace, Look::VertexColours},
        ColouredDefect{"hole", dropFace, Look::VertexColours},
        ColouredDefect{"t_junction", crackEdge, Look::VertexColours},
        ColouredDefect{"face_coloured_repeated_face", repeatFace, Look::FaceColours},
        ColouredDefect{"face_coloured_hole", dropFace, Look::FaceColours},
        ColouredDefect{"face_coloured_t_junction", crackEdge, Look::FaceColours},
        ColouredDefect{"textured_repeated_face", repeatFace, Look::Texture},
        ColouredDefect{"textured_hole", dropFace, Look::Texture},
        ColouredDefect{"textured_t_junction", crackEdge, Look::Texture},
        ColouredDefect{"material_coloured_repeated_face", repeatFace, Look::Materials},
        ColouredDefect{"material_coloured_hole", dropFace, Look::Materials},
        ColouredDefect{"material_coloured_t_junction", crackEdge, Look::Materials}),
    [](const testing::TestParamInfo<ColouredDefect>& info) { return std::string(info.param.name); });

// A sound box coloured only by a red and a blue material is written as it
// was read: its faces, its two materials and which face has which.
TEST(FirstInterface, SoundMaterialColouredBoxKeepsItsMaterials)
{
    const ColouredBox box = colouredBox(4);
    const Scratch scratch("material-coloured-sound");
    const std::string in = (scratch.path() / "box.glb").string();
    const std::string out = (scratch.path() / "out.glb").string();
    writeColouredBox(box, Look::Materials, in);
    ASSERT_EQ(halvane_repair(in.c_str(), out.c_str()), 0);
    hlv::SceneData result;
    ASSERT_EQ(hlv::readScene(out, result), 0);
    const hlv::ExtendedMeshData flat = result.flattenToSingleMesh();
    // The same number of faces, 192, shows that a sound box is not rebuilt or remeshed.
    EXPECT_EQ(flat.triangles.size(), box.triangles.size());
    ASSERT_EQ(flat.triangleMaterials.size(), flat.triangles.size());
    std::size_t red = 0, blue = 0;
    for (std::size_t t = 0; t < flat.triangles.size(); ++t) {
        const auto& tri = flat.triangles[t].indices;
        const float x = (flat.vertices[tri[0]][0] + flat.vertices[tri[1]][0] + flat.vertices[tri[2]][0]) / 3.0f;
        const std::int32_t m = flat.triangleMaterials[t];
        // The index is signed, and both bounds are checked before it is cast and used to look up
        // the material.
        ASSERT_GE(m, 0) << t;
        ASSERT_LT(std::size_t(m), result.materials.size()) << t;
        const hlv::MaterialData& mat = result.materials[std::size_t(m)];
        const hlv::Vec4f want = x < 0.5f ? kRed : kBlue;
        EXPECT_EQ(mat.name, x < 0.5f ? "Red" : "Blue") << t;
        // Much tighter than the 1/255 allowed for vertex colours elsewhere, since the material's
        // colour is expected back as it was written.
        EXPECT_NEAR(mat.baseColor.x, want.x, 1e-6f) << t;
        EXPECT_NEAR(mat.baseColor.y, want.y, 1e-6f) << t;
        EXPECT_NEAR(mat.baseColor.z, want.z, 1e-6f) << t;
        // The conditional picks one of the two counters itself, not a copy, so the increment lands
        // in it. Both must end above zero, or one half was never seen.
        ++(x < 0.5f ? red : blue);
    }
    EXPECT_GT(red, 0u);
    EXPECT_GT(blue, 0u);
}

namespace {

// How an uncoloured box names its faces' material.
enum class Plain { NoMaterial, ReadersWhite, RepairsOwnBlack, ObjMaterialWithoutColour };

struct PlainBox {
    const char* name;
    Plain material;
};

class UncolouredMaterialBox : public testing::TestWithParam<PlainBox>
{
};

void PrintTo(const PlainBox& c, std::ostream* os) { *os << c.name; }

} // namespace

// A box whose one material is a default (a reader's white, the black one
// the uncoloured repair writes, or the black an OBJ material without a
// colour reads as), or that has none, is no coloured model: its
// repair stays the uncoloured one, one black default material and no
// vertex colours.
TEST_P(UncolouredMaterialBox, WholeFileRepairStaysUncoloured)
{
    const PlainBox& c = GetParam();
    ColouredBox box = colouredBox(4);
    // The hole gives the repair something to mend, so that the output comes from mending and not
    // from a sound model passed on.
    dropFace(box);
    const Scratch scratch(std::string("plain-") + c.name);
    const std::string in = (scratch.path() / "box.glb").string();
    const std::string out = (scratch.path() / "out.glb").string();
    hlv::SceneData scene;
    hlv::ExtendedMeshData mesh;
    for (const auto& p : box.vertices) {
        mesh.addVertex(p[0], p[1], p[2]);
    }
    hlv::MeshPrimitive prim;
    // An index of -1 marks a primitive without a material; the scene's material list then stays
    // empty.
    prim.materialIndex = c.material == Plain::NoMaterial ? -1 : 0;
    for (const auto& t : box.triangles) {
        mesh.addTriangle(t[0], t[1], t[2]);
        prim.vertexIndices.insert(prim.vertexIndices.end(), {t[0], t[1], t[2]});
    }
    mesh.primitives.push_back(prim);
    mesh.computeNormals();
    if (c.material != Plain::NoMaterial) {
        hlv::MaterialData m;
        // The white case keeps the default base colour of MaterialData, while the repair's own
        // black is set explicitly. The OBJ case fills an entry here as well, but its scene is not
        // written: it makes its own files below.
        m.name = c.material == Plain::ReadersWhite ? "White" : "DefaultBlack";
        if (c.material == Plain::RepairsOwnBlack) {
            m.baseColor = hlv::Vec4f{0.0f, 0.0f, 0.0f, 1.0f};
        }
        scene.materials.push_back(m);
    }
    scene.meshes.push_back(mesh);
    hlv::SceneNode node;
    node.name = "Box";
    node.meshIndex = 0;
    scene.nodes.push_back(node);
    scene.rootNodes = {0};
    scene.updateWorldTransforms();
    std::string input = in;
    if (c.material == Plain::ObjMaterialWithoutColour) {
        input = (scratch.path() / "box.obj").string();
        std::ofstream mtl(scratch.path() / "box.mtl");
        // The material has no Kd line, so the file itself states no diffuse colour and the reader
        // has to supply one.
        mtl << "newmtl Plain\nNs 10\n";
        std::ofstream obj(input);
        obj << "mtllib box.mtl\n";
        for (const auto& p : box.vertices) {
            obj << "v " << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
        }
        obj << "usemtl Plain\n";
        for (const auto& t : box.triangles) {
            // OBJ counts vertices from 1, the box from 0.
            obj << "f " << t[0] + 1 << ' ' << t[1] + 1 << ' ' << t[2] + 1 << '\n';
        }
    } else {
        ASSERT_EQ(hlv::writeScene(in, scene), 0);
    }
    if (c.material == Plain::ObjMaterialWithoutColour) {
        hlv::SceneData source;
        ASSERT_EQ(hlv::readScene(input, source), 0);
        // Confirms that the reader did find the MTL file and its one material; otherwise this
        // would only repeat the case without a material.
        ASSERT_EQ(source.materials.size(), 1u);
    }
    ASSERT_EQ(halvane_repair(input.c_str(), out.c_str()), 0);
    hlv::SceneData result;
    ASSERT_EQ(hlv::readScene(out, result), 0);
    ASSERT_EQ(result.materials.size(), 1u);
    EXPECT_EQ(result.materials[0].name, "DefaultBlack");
    // Together with the single DefaultBlack material this shows that the default was not taken for
    // a colour and spread over the vertices.
    EXPECT_TRUE(result.flattenToSingleMesh().vertexColors.empty());
}

INSTANTIATE_TEST_SUITE_P(FirstInterface, UncolouredMaterialBox,
    testing::Values(PlainBox{"no_material", Plain::NoMaterial}, PlainBox{"readers_white", Plain::ReadersWhite},
        PlainBox{"repairs_own_black", Plain::RepairsOwnBlack},
        PlainBox{"obj_material_without_colour", Plain::ObjMaterialWithoutColour}),
    [](const testing::TestParamInfo<PlainBox>& info) { return std::string(info.param.name); });

// An OBJ box whose MTL gives its left half a red and its right half a blue
// material, with a hole, keeps its two halves' colours.
TEST(FirstInterface, ObjBoxColouredByMaterialsKeepsColours)
{
    ColouredBox box = colouredBox(4);
    dropFace(box);
    const Scratch scratch("material-coloured-obj");
    const std::string in = (scratch.path() / "box.obj").string();
    const std::string out = (scratch.path() / "out.glb").string();
    {
        // The block closes both streams at its end, so the files are flushed to disk before the
        // repair reads them.
        std::ofstream mtl(scratch.path() / "box.mtl");
        mtl << "newmtl Red\nKd 1 0 0\nnewmtl Blue\nKd 0 0 1\n";
        std::ofstream obj(in);
        obj << "mtllib box.mtl\n";
        for (const auto& p : box.vertices) {
            obj << "v " << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
        }
        // One pass for each material, because usemtl applies to the faces that follow it. A face
        // with its centroid at x = 0.33 is written in the first pass, under Red, and skipped in
        // the second.
        for (const bool left : {true, false}) {
            obj << "usemtl " << (left ? "Red" : "Blue") << '\n';
            for (const auto& t : box.triangles) {
                const float x = (box.vertices[t[0]][0] + box.vertices[t[1]][0] + box.vertices[t[2]][0]) / 3.0f;
                if ((x < 0.5f) == left) {
                    obj << "f " << t[0] + 1 << ' ' << t[1] + 1 << ' ' << t[2] + 1 << '\n';
                }
            }
        }
    }
    ASSERT_EQ(halvane_repair(in.c_str(), out.c_str()), 0);
    hlv::SceneData result;
    ASSERT_EQ(hlv::readScene(out, result), 0);
    const hlv::ExtendedMeshData flat = result.flattenToSingleMesh();
    // The OBJ holds no vertex colours, so the colours checked here must come from the two
    // materials.
    ASSERT_EQ(flat.vertexColors.size(), flat.vertices.size());
    std::size_t checked = 0;
    for (std::size_t v = 0; v < flat.vertices.size(); ++v) {
        const float x = flat.vertices[v][0];
        if (x > 0.3f && x < 0.7f)
            continue;
        const hlv::Vec4f want = x <= 0.3f ? kRed : kBlue;
        const hlv::Vec4f& got = flat.vertexColors[v];
        EXPECT_NEAR(got.x, want.x, 1.0f / 255.0f) << v;
        EXPECT_NEAR(got.y, want.y, 1.0f / 255.0f) << v;
        EXPECT_NEAR(got.z, want.z, 1.0f / 255.0f) << v;
        ++checked;
    }
    EXPECT_GT(checked, 0u);
}
