// Models placed far from the origin, as site and CAD files place their
// parts, through the automatic repair's whole road: the model's mesh is sent
// to the real worker re-centred, repaired there and written back at the
// model's own placement. Each result is judged after an STL round trip at
// that placement, welded by position, never by the road's own report.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <meshkernel/SelfIntersections.h>

#include "ModelManagerImpl.h"
#include "SeamedSolids.h"
#include "TestScene.h"
#include "graph/GraphFactory.h"
#include "logging/PrivateTempDir.h"

namespace graph::test {
namespace {

// What an outside judge sees of a mesh written as STL and read back, exactly
// equal positions joined.
struct StlFacts
{
    std::size_t triangles = 0;
    std::size_t degenerate = 0; // a repeated corner, or corners on one line
    std::size_t badEdges = 0;   // directed edges not met once by their reverse
    std::size_t shells = 0;
    std::size_t crossingPairs = 0;
    double volume = 0;
};

StlFacts stlFacts(const brokenmesh::Mesh& m)
{
    StlFacts facts;
    facts.triangles = m.triangles.size();
    std::vector<std::uint32_t> parent(m.vertices.size());
    std::iota(parent.begin(), parent.end(), 0u);
    const auto root = [&](std::uint32_t v) {
        while (parent[v] != v)
            v = parent[v] = parent[parent[v]];
        return v;
    };
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    // Volume about the first corner: far out, the corners' own magnitudes
    // would cancel away the digits that matter.
    const brokenmesh::Vec3 o = m.vertices.empty() ? brokenmesh::Vec3{} : m.vertices.front();
    for (const auto& t : m.triangles) {
        double p[3][3];
        for (int k = 0; k < 3; ++k) {
            const brokenmesh::Vec3& v = m.vertices[t[k]];
            p[k][0] = double(v.x) - o.x;
            p[k][1] = double(v.y) - o.y;
            p[k][2] = double(v.z) - o.z;
            ++directed[{t[k], t[(k + 1) % 3]}];
            parent[root(t[k])] = root(t[(k + 1) % 3]);
        }
        const double e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const double e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
        const bool repeated = t[0] == t[1] || t[1] == t[2] || t[2] == t[0];
        facts.degenerate += repeated || (n[0] == 0 && n[1] == 0 && n[2] == 0) ? 1 : 0;
        facts.volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) +
                         p[0][1] * (p[1][2] * p[2][0] - p[1][0] * p[2][2]) +
                         p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) /
                        6.0;
    }
    for (const auto& [edge, uses] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        facts.badEdges += uses == 1 && back != directed.end() && back->second == 1 ? 0 : 1;
    }
    std::vector<std::uint8_t> used(m.vertices.size(), 0);
    for (const auto& t : m.triangles)
        for (std::uint32_t v : t)
            used[v] = 1;
    for (std::uint32_t v = 0; v < parent.size(); ++v)
        facts.shells += used[v] && root(v) == v ? 1 : 0;
    std::vector<float> xyz;
    for (const auto& v : m.vertices)
        xyz.insert(xyz.end(), {v.x, v.y, v.z});
    std::vector<std::uint32_t> indices;
    for (const auto& t : m.triangles)
        indices.insert(indices.end(), t.begin(), t.end());
    facts.crossingPairs =
        meshkernel::selfIntersectingPairs(xyz.data(), m.vertices.size(), indices.data(), m.triangles.size()).size();
    return facts;
}

// The model's mesh as an STL file at the model's placement holds it, read
// back.
brokenmesh::Mesh stlRoundTrip(const RenderMesh& mesh, const QString& path)
{
    brokenmesh::Mesh out;
    for (const auto& v : mesh.vertices())
        out.vertices.push_back({v.x, v.y, v.z});
    for (const auto& sub : mesh.subMeshes()) {
        const auto& f = sub->facets();
        for (std::size_t i = 0; i + 2 < f.size(); i += 3)
            out.triangles.push_back({f[i], f[i + 1], f[i + 2]});
    }
    brokenmesh::Mesh back;
    EXPECT_TRUE(brokenmesh::writeStl(path.toStdString(), out));
    EXPECT_TRUE(brokenmesh::readStl(path.toStdString(), back));
    return back;
}

// The worker's lines the road logs, for the faces its seam stitching split.
struct WorkerLines
{
    static inline QStringList lines;
    static inline QtMessageHandler previous = nullptr;
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        lines << text;
        if (previous && type != QtInfoMsg && type != QtDebugMsg)
            previous(type, context, text);
    }
    WorkerLines()
    {
        lines.clear();
        previous = qInstallMessageHandler(&WorkerLines::handler);
    }
    ~WorkerLines() { qInstallMessageHandler(previous); }
    // The faces split at T-junctions, summed over the road's mending runs.
    long long facesSplit() const
    {
        static const QRegularExpression split(QStringLiteral("(\\d+) faces split at T-junctions"));
        long long sum = -1;
        for (const QString& l : lines) {
            const auto m = split.match(l);
            if (m.hasMatch())
                sum = std::max(sum, m.captured(1).toLongLong());
        }
        return sum;
    }
};

class FarPlacementTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        ASSERT_TRUE(QFile::exists(QCoreApplication::applicationDirPath() + "/Tolvik"));
        std::string error;
        const auto base = tes::log::privateTempDir(error);
        dir = std::make_unique<QTemporaryDir>(QString::fromStdString((base / "farplacement-XXXXXX").string()));
        ASSERT_TRUE(dir->isValid());
    }

    std::shared_ptr<MeshModel> load(const QString& path)
    {
        std::vector<ModelPtr> models;
        bool isError = false;
        EXPECT_EQ(mgr->loadModel(models, isError, path, nullptr, nullptr, 0, 100, {}), 0) << path.toStdString();
        return models.empty() ? nullptr : PublicFunc::modelToMeshModel(models.front());
    }

    std::unique_ptr<ModelManager> mgr{new ModelManagerImpl()};
    ModelManagerImpl* impl() { return dynamic_cast<ModelManagerImpl*>(mgr.get()); }
    std::unique_ptr<QTemporaryDir> dir;
};

// An L block, a cylinder and a step whose seams carry T-junctions, turned
// 37 degrees and moved 10 m along each axis: the seams are stitched on the
// surface on both roads, as they are at the origin, not rebuilt on voxels.
TEST_F(FarPlacementTest, SeamsFarFromTheOriginAreMendedOnTheSurface)
{
    const brokenmesh::SeamedShape shapes[] = {brokenmesh::SeamedShape::LBlock, brokenmesh::SeamedShape::Cylinder,
                                              brokenmesh::SeamedShape::Step};
    for (const auto shape : shapes) {
        for (const bool voxels : {true, false}) {
            const brokenmesh::SeamedSolid solid = brokenmesh::seamedSolid(shape, 37.0, {10000.0, 10000.0, 10000.0});
            const char* road = voxels ? "default" : "mesh-only";
            SCOPED_TRACE(std::string(solid.name) + " / " + road);
            const QString in = dir->filePath(QStringLiteral("in.stl"));
            ASSERT_TRUE(brokenmesh::writeStl(in.toStdString(), solid.mesh));
            auto model = load(in);
            ASSERT_TRUE(model);
            scene()->addModel(model, false);
            ASSERT_TRUE(impl()->checkVdbModel(model, RepairOptions(), true));
            ASSERT_GT(mgr->getVdbCheckResult(model).badEdges, 0) << "the seams are open";
            RepairOptions options; // as the repair panel asks
            options.voxelReconstruction = voxels;
            ModelPtr asModel = model;
            int done = 0;
            WorkerLines log;
            QElapsedTimer clock;
            clock.start();
            const int code = mgr->repairModelAuto(asModel, bramesh::HOLEFIX_MOD(0), 0.0f, done, nullptr, nullptr,
                                                  options);
            const qint64 ms = clock.elapsed();
            const StlFacts facts = stlFacts(stlRoundTrip(*model->getModelMesh(), dir->filePath("out.stl")));
            std::printf("[ far seams ] %s / %s: code %d, faces split %lld, %zu triangles (stitched: %zu), %lld ms\n",
                        solid.name, road, code, log.facesSplit(), facts.triangles, solid.stitchedTriangles,
                        static_cast<long long>(ms));
            scene()->removeModel(model);
            EXPECT_EQ(code, 0);
            if (code != 0)
                continue;
            EXPECT_EQ(facts.badEdges, 0u) << "closed and consistently wound";
            EXPECT_EQ(facts.degenerate, 0u) << "collapsed or zero-area faces";
            EXPECT_EQ(facts.shells, 1u);
            EXPECT_EQ(facts.crossingPairs, 0u);
            EXPECT_NEAR(facts.volume, solid.volume, 1e-4 * solid.volume) << "outward, of the intended volume";
            const std::size_t slack = std::max<std::size_t>(4, solid.stitchedTriangles / 50);
            EXPECT_LE(facts.triangles, solid.stitchedTriangles + slack) << "rebuilt rather than mended";
            EXPECT_GE(facts.triangles + slack, solid.stitchedTriangles);
        }
    }
}

} // namespace
} // namespace graph::test
