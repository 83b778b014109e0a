// The STL road into a render mesh against the road as it was first written,
// kept here as the oracle: the arrays copied into the render mesh and the
// edge lines gathered in a std::unordered_map and written in its walk order.
// Everything later stages and project files see must match bit for bit:
// vertices, facets, normals and their indices, vertex normals, box, edges
// and the progress reports of the edge pass.

#include <graph_model/LoadNotes.h>
#include <graph_model/MeshData.h>
#include <graph_model/ModelParsers.h>
#include <graph_model/StlFormat.h>
#include "CornerWelder.h"
#include "TestFiles.h"

#include <bramesh/Maths.h>
#include <graph/MeshEdge.h>
#include <graph/RenderMesh.h>
#include <graph/RenderSubMesh.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace stlreadoracle {
namespace {

const fs::path kData = TES_TEST_DATA_DIR;

struct OracleEdge
{
    std::uint32_t v0 = 0;
    std::uint32_t v1 = 0;
    bool operator==(const OracleEdge& o) const { return (v0 == o.v0 && v1 == o.v1) || (v0 == o.v1 && v1 == o.v0); }
};

struct OracleEdgeHash
{
    std::size_t operator()(const OracleEdge& e) const
    {
        const std::uint64_t lo = e.v0 < e.v1 ? e.v0 : e.v1;
        const std::uint64_t hi = e.v0 < e.v1 ? e.v1 : e.v0;
        return std::size_t((lo << 32 | hi) * 0x9E3779B97F4A7C15ull >> 16);
    }
};

std::vector<int>* g_reports = nullptr;

void record(int percent, void*)
{
    g_reports->push_back(percent);
}

class OracleProgress
{
public:
    OracleProgress(graph::ProgressCallback cb, int first, int last, std::size_t steps)
        : m_cb(cb), m_position(float(first)), m_value(first), m_last(last),
          m_step(steps ? float(last - first) / float(steps) : 0.0f)
    {
    }
    void step()
    {
        m_position += m_step;
        if (m_cb && m_position > float(m_value))
            m_cb(m_value++, nullptr);
    }
    void finish()
    {
        if (m_cb)
            m_cb(m_last, nullptr);
    }

private:
    graph::ProgressCallback m_cb;
    float m_position;
    int m_value;
    int m_last;
    float m_step;
};

// The edge pass as first written.
void oracleEdges(graph::RenderMesh& mesh, graph::ProgressCallback cb)
{
    const auto& subs = mesh.subMeshes();
    if (subs.empty())
        return;
    const float share = 100.0f / float(subs.size());
    const float mapShare = 80.0f / float(subs.size());
    int a = 0;
    for (const auto& sub : subs) {
        const int b = int(float(a) + mapShare);
        const int c = int(float(a) + share);
        std::unordered_map<OracleEdge, std::vector<std::uint32_t>, OracleEdgeHash> map;
        const auto& f = sub->facets();
        const auto& n = sub->normalIndices();
        const std::size_t triangles = f.size() / 3;
        map.max_load_factor(1.0f);
        map.reserve(triangles * 2);
        OracleProgress p1(cb, a, b, triangles);
        const bool withNormals = n.size() >= triangles * 3;
        for (std::size_t t = 0; t < triangles; ++t) {
            const std::uint32_t* cc = f.data() + t * 3;
            for (int k = 0; k < 3; ++k)
                map[OracleEdge{cc[k], cc[(k + 1) % 3]}].push_back(withNormals ? n[t * 3 + k] : ~0u);
            p1.step();
        }
        p1.finish();
        auto& edges = sub->edges();
        std::vector<std::uint32_t>().swap(edges);
        const float threshold = std::cos(15.0f * bramesh::Math::deg2Rad);
        const auto& normals = mesh.normals();
        OracleProgress p2(cb, b, c, map.size());
        for (const auto& [edge, sides] : map) {
            bool drawn = sides.size() < 2;
            for (std::size_t i = 0; i < sides.size() && !drawn; ++i)
                for (std::size_t j = i + 1; j < sides.size() && !drawn; ++j) {
                    if (sides[i] >= normals.size() || sides[j] >= normals.size())
                        continue;
                    drawn = std::abs(normals[sides[i]].dot(normals[sides[j]])) < threshold;
                }
            if (drawn) {
                edges.push_back(edge.v0);
                edges.push_back(edge.v1);
            }
            p2.step();
        }
        p2.finish();
        a = c;
    }
}

struct OracleKey
{
    float x, y, z;
    bool operator==(const OracleKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct OracleKeyHash
{
    std::size_t operator()(const OracleKey& k) const
    {
        std::size_t h = 0;
        for (float f : {k.x + 0.0f, k.y + 0.0f, k.z + 0.0f}) { // -0 hashes like +0
            std::uint32_t u = 0;
            std::memcpy(&u, &f, 4);
            h = (h ^ u) * 0x100000001B3ull;
        }
        return h;
    }
};

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The binary weld as first written: one pass over the records in file
// order, exactly equal positions one vertex (+0 equals -0, the first seen
// kept), a NaN coordinate always a new vertex.
bool oracleBinaryWeld(const std::string& bytes, graph::model::MeshData& data)
{
    if (bytes.size() < 84)
        return false;
    std::int32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    if (count <= 0 || bytes.size() < 84 + 50 * std::uint64_t(count))
        return false;
    std::unordered_map<OracleKey, std::uint32_t, OracleKeyHash> map;
    auto& facets = data.subMeshes.emplace_back().facets;
    for (std::int32_t t = 0; t < count; ++t)
        for (int k = 0; k < 3; ++k) {
            OracleKey key;
            std::memcpy(&key, bytes.data() + 84 + 50 * std::size_t(t) + 12 + 12 * k, 12);
            const bool nan = key.x != key.x || key.y != key.y || key.z != key.z;
            const auto next = std::uint32_t(data.vertices.size());
            const std::uint32_t index = nan ? next : map.try_emplace(key, next).first->second;
            if (index == next)
                data.vertices.emplace_back(key.x, key.y, key.z);
            facets.push_back(index);
        }
    return true;
}

// The normal pass as first written: each valid facet's normal added to its
// corners' vertex normals, then made unit and looked up among the distinct
// normals met so far (compared exactly, a NaN never matching); a facet with
// a corner past the vertex list gets the zero normal.
void oracleNormals(graph::RenderMesh& mesh)
{
    auto& normals = mesh.normals();
    normals.clear();
    const auto& v = mesh.vertices();
    auto& vertexNormals = mesh.vertexNormals();
    vertexNormals.assign(v.size(), bramesh::Vector3(0.f, 0.f, 0.f));
    std::unordered_map<OracleKey, std::uint32_t, OracleKeyHash> seen;
    for (const auto& sub : mesh.subMeshes()) {
        const auto& f = sub->facets();
        auto& idx = sub->normalIndices();
        idx.clear();
        for (std::size_t i = 0; i + 2 < f.size(); i += 3) {
            bramesh::Vector3 n(0.f, 0.f, 0.f);
            if (f[i] < v.size() && f[i + 1] < v.size() && f[i + 2] < v.size()) {
                n = (v[f[i + 1]] - v[f[i]]).cross(v[f[i + 2]] - v[f[i]]);
                for (int k = 0; k < 3; ++k)
                    vertexNormals[f[i + k]] += n;
                n.normalise();
            }
            const bool nan = n.x != n.x || n.y != n.y || n.z != n.z;
            const auto next = std::uint32_t(normals.size());
            const std::uint32_t at = nan ? next : seen.try_emplace(OracleKey{n.x, n.y, n.z}, next).first->second;
            if (at == next)
                normals.push_back(n);
            idx.insert(idx.end(), 3, at);
        }
    }
    for (auto& n : vertexNormals)
        n.normalise();
}

// The STL road as first written: the reader's arrays copied over.
std::shared_ptr<graph::RenderMesh> oracleRead(const std::string& path)
{
    graph::model::MeshData data;
    if (graph::model::StlFormat::isBinary(path) ? !oracleBinaryWeld(fileBytes(path), data)
                                                : graph::model::StlFormat::load(path, data, nullptr, nullptr) != 0)
        return nullptr;
    auto mesh = std::make_shared<graph::RenderMesh>(path);
    mesh->vertices() = data.vertices;
    mesh->coords() = data.coords;
    mesh->colors() = data.colors;
    for (const auto& s : data.subMeshes) {
        const auto sub = mesh->createSubMesh();
        sub->facets() = s.facets;
        sub->coordsIndices() = s.coordsIndices;
        sub->colorIndices() = s.colorIndices;
        sub->setColorMode(static_cast<graph::ColorMode>(s.colorMode));
    }
    oracleNormals(*mesh);
    mesh->updateBoundingBox();
    oracleEdges(*mesh, nullptr);
    return mesh;
}

template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

void expectSame(const graph::RenderMesh& want, const graph::RenderMesh& got, const std::string& what)
{
    EXPECT_EQ(got.name(), want.name()) << what;
    EXPECT_TRUE(sameBits(got.vertices(), want.vertices())) << what << ": vertices";
    EXPECT_TRUE(sameBits(got.normals(), want.normals())) << what << ": normals";
    EXPECT_TRUE(sameBits(got.vertexNormals(), want.vertexNormals())) << what << ": vertex normals";
    EXPECT_TRUE(sameBits(got.coords(), want.coords())) << what << ": coords";
    EXPECT_TRUE(sameBits(got.colors(), want.colors())) << what << ": colours";
    EXPECT_TRUE(sameBits(got.simulationColors(), want.simulationColors())) << what << ": print colours";
    EXPECT_EQ(std::memcmp(&got.boundingBox(), &want.boundingBox(), sizeof(bramesh::AABB)), 0) << what << ": box";
    ASSERT_EQ(got.subMeshes().size(), want.subMeshes().size()) << what;
    for (std::size_t i = 0; i < want.subMeshes().size(); ++i) {
        const auto& w = *want.subMeshes()[i];
        const auto& g = *got.subMeshes()[i];
        EXPECT_TRUE(sameBits(g.facets(), w.facets())) << what << ": facets";
        EXPECT_TRUE(sameBits(g.normalIndices(), w.normalIndices())) << what << ": normal indices";
        EXPECT_TRUE(sameBits(g.coordsIndices(), w.coordsIndices())) << what << ": coordinate indices";
        EXPECT_TRUE(sameBits(g.colorIndices(), w.colorIndices())) << what << ": colour indices";
        EXPECT_EQ(g.colorMode(), w.colorMode()) << what;
        EXPECT_EQ(g.material(), w.material()) << what;
        EXPECT_EQ(g.edges().size(), w.edges().size()) << what << ": edge count";
        EXPECT_TRUE(sameBits(g.edges(), w.edges())) << what << ": edges and their order";
    }
}

std::shared_ptr<graph::RenderMesh> read(const std::string& path)
{
    std::shared_ptr<graph::RenderMesh> mesh;
    return graph::STLParser(nullptr).loadMesh(mesh, path, nullptr) == 0 ? mesh : nullptr;
}

using Triangle = std::array<bramesh::Vector3, 3>;

std::string binaryStl(const std::vector<Triangle>& triangles)
{
    std::string out(80, '\0');
    const auto count = std::uint32_t(triangles.size());
    out.append(reinterpret_cast<const char*>(&count), 4);
    for (const Triangle& t : triangles) {
        char rec[50] = {};
        for (int k = 0; k < 3; ++k)
            std::memcpy(rec + 12 + 12 * k, &t[k], 12);
        out.append(rec, 50);
    }
    return out;
}

std::string asciiStl(const std::vector<Triangle>& triangles)
{
    std::string out = "solid random\n";
    char line[128];
    for (const Triangle& t : triangles) {
        out += "facet normal 0 0 0\nouter loop\n";
        for (const auto& v : t) {
            std::snprintf(line, sizeof line, "vertex %.9g %.9g %.9g\n", v.x, v.y, v.z);
            out += line;
        }
        out += "endloop\nendfacet\n";
    }
    return out + "endsolid random\n";
}

// A closed, welded grid torus, jittered, some triangles turned over and a
// few creases, as scanned and CAD parts come.
std::vector<Triangle> torus(std::mt19937& rng, int n)
{
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    std::vector<bramesh::Vector3> p;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double u = 2 * M_PI * i / n, v = 2 * M_PI * j / n;
            const float r = 15 + (j % 7 == 0 ? 3.0f : jitter(rng));
            p.emplace_back(float((40 + r * std::cos(v)) * std::cos(u)), float((40 + r * std::cos(v)) * std::sin(u)),
                           float(r * std::sin(v)));
        }
    std::vector<Triangle> out;
    std::bernoulli_distribution flip(0.02);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const auto a = p[i * n + j], b = p[((i + 1) % n) * n + j], c = p[((i + 1) % n) * n + (j + 1) % n],
                       d = p[i * n + (j + 1) % n];
            out.push_back(flip(rng) ? Triangle{a, c, b} : Triangle{a, b, c});
            out.push_back(flip(rng) ? Triangle{a, d, c} : Triangle{a, c, d});
        }
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

// Corners drawn from a small pool: edges of one, two or many triangles,
// repeated corners (zero-area triangles) and repeated triangles.
std::vector<Triangle> pooled(std::mt19937& rng, std::size_t triangles, std::size_t pool, bool withNan)
{
    std::uniform_real_distribution<float> coord(-50.f, 50.f);
    std::vector<bramesh::Vector3> p;
    for (std::size_t i = 0; i < pool; ++i)
        p.emplace_back(coord(rng), coord(rng), i % 5 == 0 ? 0.0f : coord(rng));
    if (withNan)
        p[pool / 2].y = std::numeric_limits<float>::quiet_NaN();
    p.emplace_back(-0.0f, 0.0f, 0.0f);
    p.emplace_back(0.0f, -0.0f, 0.0f);
    std::uniform_int_distribution<std::size_t> pick(0, p.size() - 1);
    std::vector<Triangle> out;
    for (std::size_t t = 0; t < triangles; ++t)
        out.push_back({p[pick(rng)], p[pick(rng)], p[pick(rng)]});
    return out;
}

// Triangles sharing no corner: three edges each, more than the map's
// reserved buckets.
std::vector<Triangle> loose(std::mt19937& rng, std::size_t triangles)
{
    std::uniform_real_distribution<float> coord(-50.f, 50.f);
    std::vector<Triangle> out;
    for (std::size_t t = 0; t < triangles; ++t) {
        Triangle tri;
        for (auto& v : tri)
            v = bramesh::Vector3(coord(rng), coord(rng), coord(rng));
        out.push_back(tri);
    }
    return out;
}

TEST(StlReadOracle, RealFilesReadAsTheOldRoadReadThem)
{
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kData / "stl")) {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file() || !graph::model::StlFormat::isStlFile(path))
            continue;
        const auto want = oracleRead(path);
        const auto got = read(path);
        ASSERT_EQ(bool(got), bool(want)) << path;
        if (want) {
            expectSame(*want, *got, path);
            ++files;
        }
    }
    EXPECT_GE(files, 15u);
}

// The binary weld in each of its ways of sharing the work, against the first
// weld: whether the second half is welded apart and merged, or the caller
// goes on alone, the numbering is that of one pass.
TEST(StlReadOracle, RecordWeldMatchesTheFirstWeldHoweverItIsShared)
{
    std::mt19937 rng(61);
    struct Case
    {
        std::string name;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"one triangle", binaryStl(pooled(rng, 1, 3, false))});
    cases.push_back({"pool with NaN", binaryStl(pooled(rng, 30001, 3000, true))});
    cases.push_back({"pool of six", binaryStl(pooled(rng, 20000, 4, false))});
    cases.push_back({"small pool, few triangles", binaryStl(pooled(rng, 7, 40, true))});
    cases.push_back({"loose", binaryStl(loose(rng, 24000))});
    {
        auto twice = torus(rng, 100);
        const auto copy = twice;
        twice.insert(twice.end(), copy.rbegin(), copy.rend());
        cases.push_back({"torus twice", binaryStl(twice)});
    }
    cases.push_back({"real part", fileBytes((kData / "stl" / "prusa-shapes" / "M3x10_screw.stl").string())});
    for (const Case& c : cases) {
        graph::model::MeshData want;
        ASSERT_TRUE(oracleBinaryWeld(c.bytes, want)) << c.name;
        std::uint32_t count = 0;
        std::memcpy(&count, c.bytes.data() + 80, 4);
        for (const auto split : {graph::model::RecordSplit::Never, graph::model::RecordSplit::Always,
                                 graph::model::RecordSplit::Offered}) {
            std::vector<bramesh::Vector3> vertices{{1, 2, 3}};
            std::vector<std::uint32_t> indices{7};
            graph::model::weldRecords(c.bytes.data() + 84, count, vertices, indices, split);
            const std::string what = c.name + " split " + std::to_string(int(split));
            EXPECT_TRUE(sameBits(vertices, want.vertices)) << what;
            EXPECT_TRUE(sameBits(indices, want.subMeshes[0].facets)) << what;
        }
    }
}

// The parallel weld of large binary files, reading each corner where it lies
// in its record, against the first weld: from one triangle to files whose
// corners fill more buckets than the smallest split gives (NaNs, zeros of
// both signs, faces repeated across the file); and a file of that size one
// byte short is still refused by the reader.
TEST(StlReadOracle, RecordCornerWeldMatchesTheFirstWeld)
{
    std::mt19937 rng(67);
    struct Case
    {
        std::string name;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"one triangle", binaryStl(pooled(rng, 1, 3, false))});
    cases.push_back({"pool with NaN", binaryStl(pooled(rng, 30001, 3000, true))});
    cases.push_back({"loose", binaryStl(loose(rng, 24000))});
    {
        auto twice = torus(rng, 100);
        const auto copy = twice;
        twice.insert(twice.end(), copy.rbegin(), copy.rend());
        cases.push_back({"torus twice", binaryStl(twice)});
    }
    cases.push_back({"large pool with NaN", binaryStl(pooled(rng, 800'001, 200'000, true))});
    cases.push_back({"large loose", binaryStl(loose(rng, 310'000))});
    for (const Case& c : cases) {
        graph::model::MeshData want;
        ASSERT_TRUE(oracleBinaryWeld(c.bytes, want)) << c.name;
        std::uint32_t count = 0;
        std::memcpy(&count, c.bytes.data() + 80, 4);
        std::vector<bramesh::Vector3> vertices{{1, 2, 3}};
        std::vector<std::uint32_t> indices{7};
        graph::model::weldRecordCorners(c.bytes.data() + 84, count, vertices, indices);
        EXPECT_TRUE(sameBits(vertices, want.vertices)) << c.name;
        EXPECT_TRUE(sameBits(indices, want.subMeshes[0].facets)) << c.name;
    }
    modeltest::Scratch dir;
    const std::string& large = cases.back().bytes;
    const std::string whole = dir.write("large.stl", large);
    const auto got = read(whole);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->facetCount(), 310'000u);
    const std::string cut = dir.write("large-short.stl", large.substr(0, large.size() - 1));
    graph::model::MeshData data;
    EXPECT_EQ(graph::model::StlFormat::load(cut, data, nullptr, nullptr), -1);
    EXPECT_TRUE(data.vertices.empty() && data.subMeshes.empty());
}

// A real part read twice over in one file, the copy turned end for end: large
// enough that the binary weld splits it, with every face of the second part
// already seen in the first.
TEST(StlReadOracle, RealFileTwiceOverReadsAsTheOldRoadReadIt)
{
    modeltest::Scratch dir;
    const fs::path source = kData / "stl" / "prusa-shapes" / "M3x10_screw.stl";
    std::ifstream in(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 84u);
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    ASSERT_GE(count, 10'000u);
    ASSERT_EQ(bytes.size(), 84 + 50 * std::size_t(count));
    std::string twice = bytes;
    for (std::uint32_t t = count; t-- > 0;)
        twice.append(bytes, 84 + 50 * std::size_t(t), 50);
    const std::uint32_t doubled = 2 * count;
    std::memcpy(twice.data() + 80, &doubled, 4);
    const std::string path = dir.write("screw-twice.stl", twice);
    const auto want = oracleRead(path);
    const auto got = read(path);
    ASSERT_TRUE(want && got);
    expectSame(*want, *got, "screw twice over");
    EXPECT_EQ(got->facetCount(), doubled);
}

TEST(StlReadOracle, RandomFilesReadAsTheOldRoadReadThem)
{
    modeltest::Scratch dir;
    std::mt19937 rng(59);
    struct Case
    {
        std::string name;
        std::vector<Triangle> triangles;
    };
    std::vector<Case> cases;
    for (int n : {3, 17, 60, 230})
        cases.push_back({"torus " + std::to_string(n), torus(rng, n)});
    for (std::size_t pool : {4, 40, 400, 5000})
        for (std::size_t t : {1, 30, 3000, 20000})
            cases.push_back({"pool " + std::to_string(pool) + " x " + std::to_string(t), pooled(rng, t, pool, false)});
    cases.push_back({"pool with NaN", pooled(rng, 4000, 300, true)});
    // Large enough that the binary weld splits the file: the second part
    // meets the first's vertices in another order, its own NaNs and zeros
    // of the other sign, an odd count, and whole faces repeated across.
    cases.push_back({"pool with NaN, split", pooled(rng, 30001, 3000, true)});
    cases.push_back({"pool of six, split", pooled(rng, 20000, 4, false)});
    {
        auto twice = torus(rng, 100);
        const auto copy = twice;
        twice.insert(twice.end(), copy.rbegin(), copy.rend());
        cases.push_back({"torus twice, the copy reversed", twice});
    }
    cases.push_back({"loose, split", loose(rng, 24000)});
    for (std::size_t t : {1, 2, 500, 12000})
        cases.push_back({"loose " + std::to_string(t), loose(rng, t)});
    auto mixed = torus(rng, 40);
    const auto extra = loose(rng, 900);
    mixed.insert(mixed.end(), extra.begin(), extra.end());
    cases.push_back({"torus and loose triangles", mixed});
    int k = 0;
    for (const Case& c : cases) {
        for (bool binary : {true, false}) {
            if (!binary && c.triangles.size() > 3000)
                continue;
            const std::string path =
                dir.write("case" + std::to_string(k++) + ".stl", binary ? binaryStl(c.triangles) : asciiStl(c.triangles));
            // The old road kept NaN corners; the reader now refuses them.
            if (c.name.find("NaN") != std::string::npos) {
                graph::model::clearLoadNotes();
                EXPECT_EQ(read(path), nullptr) << c.name;
                EXPECT_EQ(graph::model::currentLoadNotes().fault, graph::model::LoadFault::NonFiniteCoordinates)
                    << c.name;
                continue;
            }
            const auto want = oracleRead(path);
            const auto got = read(path);
            ASSERT_TRUE(want && got) << c.name;
            expectSame(*want, *got, c.name + (binary ? " binary" : " ascii"));
        }
    }
}

// Meshes the readers never make: several sub-meshes, one without its normal
// indices, one empty, one with a short facet list, and a mesh whose normals
// are gone; the progress reports come as before.
TEST(StlReadOracle, EdgePassMatchesOnHandBuiltMeshes)
{
    std::mt19937 rng(7);
    const auto build = [&](const std::vector<Triangle>& a, const std::vector<Triangle>& b) {
        auto mesh = std::make_shared<graph::RenderMesh>("hand");
        for (const auto* part : {&a, &b}) {
            auto sub = mesh->createSubMesh();
            for (const Triangle& t : *part)
                for (const auto& v : t) {
                    sub->facets().push_back(std::uint32_t(mesh->vertices().size()) / 2);
                    mesh->vertices().push_back(v);
                }
        }
        mesh->createSubMesh();
        mesh->generateNormal();
        return mesh;
    };
    const auto a = pooled(rng, 800, 60, false);
    const auto b = torus(rng, 20);
    for (int variant = 0; variant < 4; ++variant) {
        auto want = build(a, b);
        auto got = build(a, b);
        for (auto* m : {&want, &got}) {
            if (variant == 1)
                (*m)->subMeshes()[0]->normalIndices().clear();
            if (variant == 2)
                (*m)->subMeshes()[1]->facets().push_back(1);
            if (variant == 3)
                (*m)->normals().resize((*m)->normals().size() / 2);
        }
        std::vector<int> wantReports, gotReports;
        g_reports = &wantReports;
        oracleEdges(*want, &record);
        g_reports = &gotReports;
        ASSERT_EQ(graph::MeshEdge().extractEdge(got, &record, nullptr), 0);
        g_reports = nullptr;
        expectSame(*want, *got, "variant " + std::to_string(variant));
        EXPECT_EQ(gotReports, wantReports) << "variant " << variant;
    }
}

// Around the count of edges at which the reserved map rehashes: a closed
// grid with loose triangles added until the edges pass the bucket count.
TEST(StlReadOracle, EdgeOrderHoldsWhereTheMapBeginsToRehash)
{
    const std::uint32_t n = 30;
    std::size_t tested = 0;
    for (std::size_t loose = 0; loose < 4000 && tested < 6; ++loose) {
        const std::size_t triangles = 2 * n * n + loose;
        std::unordered_map<OracleEdge, std::vector<std::uint32_t>, OracleEdgeHash> probe;
        probe.max_load_factor(1.0f);
        probe.reserve(triangles * 2);
        const auto buckets = std::ptrdiff_t(probe.bucket_count());
        const auto edges = std::ptrdiff_t(3 * n * n + 3 * loose);
        if (edges < buckets - 2 || edges > buckets + 2)
            continue;
        ++tested;
        std::shared_ptr<graph::RenderMesh> meshes[2];
        for (auto& mesh : meshes) {
            mesh = std::make_shared<graph::RenderMesh>("grid");
            auto sub = mesh->createSubMesh();
            for (std::uint32_t i = 0; i < n; ++i)
                for (std::uint32_t j = 0; j < n; ++j) {
                    const double u = 2 * M_PI * i / n, v = 2 * M_PI * j / n;
                    mesh->vertices().emplace_back(float((40 + 15 * std::cos(v)) * std::cos(u)),
                                                  float((40 + 15 * std::cos(v)) * std::sin(u)), float(15 * std::sin(v)));
                    const std::uint32_t a = i * n + j, b = ((i + 1) % n) * n + j, c = ((i + 1) % n) * n + (j + 1) % n,
                                        d = i * n + (j + 1) % n;
                    sub->facets().insert(sub->facets().end(), {a, b, c, a, c, d});
                }
            for (std::size_t t = 0; t < loose; ++t)
                for (int k = 0; k < 3; ++k) {
                    sub->facets().push_back(std::uint32_t(mesh->vertices().size()));
                    mesh->vertices().emplace_back(float(t), float(k), float(t % 7));
                }
            mesh->generateNormal();
        }
        oracleEdges(*meshes[0], nullptr);
        ASSERT_EQ(graph::MeshEdge().extractEdge(meshes[1], nullptr, nullptr), 0);
        expectSame(*meshes[0], *meshes[1], std::to_string(edges - buckets) + " edges past the buckets");
    }
    EXPECT_GE(tested, 3u);
}

// Index layouts the edge pass buckets differently: a vertex in thousands of
// triangles (fans, a sphere's poles), indices far beyond the corners' count
// or near the top of their range, and sub-meshes that share one large vertex
// list; and a smooth sphere that draws no edge, or only its holes' borders.
TEST(StlReadOracle, EdgePassMatchesOnCrowdedAndSpreadIndices)
{
    struct Case
    {
        std::string name;
        std::vector<bramesh::Vector3> vertices;
        std::vector<std::vector<std::uint32_t>> subs;
    };
    std::vector<Case> cases;
    std::mt19937 rng(11);
    {
        // A fan of 3000 triangles about vertex 0, some turned over, some twice.
        Case c{"fan", {{0, 0, 0}}, {{}}};
        const int n = 3000;
        for (int i = 0; i < n; ++i) {
            const double u = 2 * M_PI * i / n;
            c.vertices.emplace_back(float(10 * std::cos(u)), float(10 * std::sin(u)), float(i % 3));
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t a = 1 + i, b = 1 + (i + 1) % n;
            if (i % 17 == 0)
                c.subs[0].insert(c.subs[0].end(), {0, b, a});
            else
                c.subs[0].insert(c.subs[0].end(), {0, a, b});
            if (i % 29 == 0)
                c.subs[0].insert(c.subs[0].end(), {a, 0, b});
        }
        cases.push_back(c);
    }
    {
        // A smooth UV sphere: fine enough that no edge is a crease.
        Case c{"smooth sphere", {}, {{}}};
        const std::uint32_t rings = 120, segs = 240;
        c.vertices.emplace_back(0.f, 0.f, 20.f);
        for (std::uint32_t r = 1; r < rings; ++r)
            for (std::uint32_t s = 0; s < segs; ++s) {
                const double th = M_PI * r / rings, ph = 2 * M_PI * s / segs;
                c.vertices.emplace_back(float(20 * std::sin(th) * std::cos(ph)), float(20 * std::sin(th) * std::sin(ph)),
                                        float(20 * std::cos(th)));
            }
        c.vertices.emplace_back(0.f, 0.f, -20.f);
        const auto at = [&](std::uint32_t r, std::uint32_t s) { return 1 + (r - 1) * segs + s % segs; };
        const std::uint32_t south = std::uint32_t(c.vertices.size() - 1);
        auto& f = c.subs[0];
        for (std::uint32_t s = 0; s < segs; ++s) {
            f.insert(f.end(), {0, at(1, s), at(1, s + 1)});
            f.insert(f.end(), {south, at(rings - 1, s + 1), at(rings - 1, s)});
            for (std::uint32_t r = 1; r + 1 < rings; ++r)
                f.insert(f.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r, s + 1)});
        }
        cases.push_back(c);
        // A few holes cut: a few dozen open edges among 85,000.
        Case holed{"smooth sphere with holes", c.vertices, {{}}};
        for (std::size_t t = 0; t * 3 < f.size(); ++t)
            if (t % 9000 != 4321 && t % 9000 != 4322)
                holed.subs[0].insert(holed.subs[0].end(), f.begin() + std::ptrdiff_t(3 * t),
                                     f.begin() + std::ptrdiff_t(3 * t + 3));
        cases.push_back(holed);
        // The same triangles spread over a vertex list a hundred times longer.
        Case spread{"spread indices", {}, {f}};
        spread.vertices.resize(c.vertices.size() * 100);
        for (std::size_t i = 0; i < c.vertices.size(); ++i)
            spread.vertices[i * 100] = c.vertices[i];
        for (auto& i : spread.subs[0])
            i *= 100;
        cases.push_back(spread);
        // Split into a few sub-meshes over the one vertex list.
        Case parts{"sub-meshes on one vertex list", c.vertices, {}};
        for (std::size_t from = 0; from < f.size(); from += 3 * 9001)
            parts.subs.emplace_back(f.begin() + std::ptrdiff_t(from),
                                    f.begin() + std::ptrdiff_t(std::min(f.size(), from + 3 * 9001)));
        cases.push_back(parts);
    }
    {
        // Indices at the top of their range, past the vertex list.
        Case c{"indices near the top", {}, {{}}};
        std::uniform_int_distribution<std::uint32_t> pick(0xffffffffu - 300, 0xffffffffu);
        for (int t = 0; t < 2000; ++t)
            for (int k = 0; k < 3; ++k)
                c.subs[0].push_back(pick(rng));
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        std::shared_ptr<graph::RenderMesh> meshes[2];
        for (auto& mesh : meshes) {
            mesh = std::make_shared<graph::RenderMesh>(c.name);
            mesh->vertices() = c.vertices;
            for (const auto& f : c.subs)
                mesh->createSubMesh()->facets() = f;
            mesh->generateNormal();
        }
        std::vector<int> wantReports, gotReports;
        g_reports = &wantReports;
        oracleEdges(*meshes[0], &record);
        g_reports = &gotReports;
        ASSERT_EQ(graph::MeshEdge().extractEdge(meshes[1], &record, nullptr), 0);
        g_reports = nullptr;
        expectSame(*meshes[0], *meshes[1], c.name);
        EXPECT_EQ(gotReports, wantReports) << c.name;
    }
}

// The normal pass on meshes no reader makes: corners past the vertex list,
// a box of few distinct normals over many facets (the list is trimmed), zeros
// of both signs, NaN corners, several sub-meshes and an empty one, and no
// facets at all; a second pass over the same mesh gives the same arrays.
TEST(StlReadOracle, NormalPassMatchesOnHandBuiltMeshes)
{
    std::mt19937 rng(23);
    struct Case
    {
        std::string name;
        std::vector<bramesh::Vector3> vertices;
        std::vector<std::vector<std::uint32_t>> subs;
    };
    std::vector<Case> cases;
    cases.push_back({"no facets", {}, {}});
    cases.push_back({"an empty sub-mesh", {{0, 0, 0}}, {{}}});
    {
        // A 40 x 40 grid on each side of a box: 19,200 facets, six normals.
        Case c{"gridded box", {}, {{}}};
        const int n = 40;
        for (int side = 0; side < 6; ++side) {
            const int axis = side % 3;
            const auto base = std::uint32_t(c.vertices.size());
            for (int i = 0; i <= n; ++i)
                for (int j = 0; j <= n; ++j) {
                    float p[3];
                    p[axis] = side < 3 ? (side % 2 ? -0.0f : 0.0f) : 10.0f;
                    p[(axis + 1) % 3] = i == 0 && side % 2 ? -0.0f : float(i) / 4;
                    p[(axis + 2) % 3] = float(j) / 4;
                    c.vertices.emplace_back(p[0], p[1], p[2]);
                }
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    const std::uint32_t a = base + std::uint32_t(i * (n + 1) + j), b = a + n + 1;
                    if (side < 3)
                        c.subs[0].insert(c.subs[0].end(), {a, b, b + 1, a, b + 1, a + 1});
                    else
                        c.subs[0].insert(c.subs[0].end(), {a, b + 1, b, a, a + 1, b + 1});
                }
        }
        cases.push_back(c);
    }
    {
        // Pooled corners with NaN and signed zeros, some corners past the
        // list, in three sub-meshes of which the middle one is empty.
        Case c{"pool, corners past the list", {}, {{}, {}, {}}};
        for (const Triangle& t : pooled(rng, 3000, 200, true))
            for (int k = 0; k < 3; ++k) {
                c.subs[c.vertices.size() % 2 ? 0 : 2].push_back(std::uint32_t(c.vertices.size()) / 3);
                c.vertices.push_back(t[k]);
            }
        std::uniform_int_distribution<std::size_t> pick(0, c.subs[0].size() - 1);
        for (int i = 0; i < 50; ++i)
            c.subs[0][pick(rng)] = std::uint32_t(c.vertices.size() + std::size_t(i));
        for (auto& s : c.subs)
            s.resize(s.size() - s.size() % 3);
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        std::shared_ptr<graph::RenderMesh> meshes[2];
        for (auto& mesh : meshes) {
            mesh = std::make_shared<graph::RenderMesh>(c.name);
            mesh->vertices() = c.vertices;
            for (const auto& f : c.subs)
                mesh->createSubMesh()->facets() = f;
        }
        oracleNormals(*meshes[0]);
        for (int pass = 0; pass < 2; ++pass) {
            meshes[1]->generateNormal();
            expectSame(*meshes[0], *meshes[1], c.name + " pass " + std::to_string(pass));
        }
        EXPECT_LE(meshes[1]->normals().capacity(), meshes[1]->normals().size() + meshes[1]->normals().size() / 8 + 1)
            << c.name;
    }
}

} // namespace
} // namespace stlreadoracle
