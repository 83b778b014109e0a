// Models placed far from the origin, as site and CAD files place their
// parts, through the automatic repair's whole road: the model's mesh is sent
// to the real worker re-centred, repaired there and written back at the
// model's own placement. Each result is judged after an STL round trip at
// that placement, welded by position, never by the road's own report.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "PlacedStl.h"
#include "RealWorkerTest.h"
#include "SeamedSolids.h"
#include "TestScene.h"
#include "graph/GraphFactory.h"

namespace graph::test {
namespace {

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

using FarPlacementTest = RealWorkerTest;

// Placements of site and city models: turned by several angles and moved
// along one axis or diagonally, out to where the float step is 0.0625 mm
// and a 20 mm part spans a few hundred steps. The volume is held to what
// the placement's own rounding leaves of the intended solid.
struct Placement
{
    const char* name;
    double degrees;
    std::array<double, 3> offset;
    double volumeTolerance; // relative
};

// An L block, a cylinder and a step whose seams carry T-junctions, placed
// far from the origin: the seams are stitched on the surface on both roads,
// as they are at the origin, not rebuilt on voxels.
TEST_F(FarPlacementTest, SeamsFarFromTheOriginAreMendedOnTheSurface)
{
    const double diagonal100m = 100000.0 / std::sqrt(3.0), diagonal1km = 1000000.0 / std::sqrt(3.0);
    const Placement placements[] = {
        {"at the origin", 16.0, {0.0, 0.0, 0.0}, 1e-4},
        {"10 m on each axis", 37.0, {10000.0, 10000.0, 10000.0}, 1e-4},
        {"100 m along x", 18.3, {100000.0, 0.0, 0.0}, 1e-2},
        {"100 m diagonally", 18.3, {diagonal100m, diagonal100m, -diagonal100m}, 1e-2},
        {"100 m diagonally, turned 61 degrees", 61.0, {diagonal100m, -diagonal100m, diagonal100m}, 1e-2},
        {"1 km along z", 52.0, {0.0, 0.0, -1000000.0}, 1e-2},
        {"1 km diagonally", 18.3, {diagonal1km, diagonal1km, -diagonal1km}, 1e-2},
        {"1 km diagonally, turned 16 degrees", 16.0, {diagonal1km, diagonal1km, diagonal1km}, 1e-2},
        {"1 km along z, turned 60 degrees", 60.0, {0.0, 0.0, 1000000.0}, 1e-2},
    };
    const brokenmesh::SeamedShape shapes[] = {brokenmesh::SeamedShape::LBlock, brokenmesh::SeamedShape::Cylinder,
                                              brokenmesh::SeamedShape::Step,
                                              brokenmesh::SeamedShape::FinelyCappedCylinder};
    for (const Placement& placement : placements) {
        for (const auto shape : shapes) {
            for (const bool voxels : {true, false}) {
                const brokenmesh::SeamedSolid solid =
                    brokenmesh::seamedSolid(shape, placement.degrees, placement.offset);
                const char* road = voxels ? "default" : "mesh-only";
                SCOPED_TRACE(std::string(solid.name) + " / " + placement.name + " / " + road);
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
                const int code = mgr->repairModelAuto(asModel, bramesh::HOLEFIX_MOD(0), 0.0f, done, nullptr,
                                                      nullptr, options);
                const qint64 ms = clock.elapsed();
                const StlFacts facts = stlFacts(stlRoundTrip(*model->getModelMesh(), dir->filePath("out.stl")));
                std::printf("[ far seams ] %s / %s / %s: code %d, faces split %lld, %zu triangles (stitched: %zu), "
                            "%lld ms\n",
                            solid.name, placement.name, road, code, log.facesSplit(), facts.triangles,
                            solid.stitchedTriangles, static_cast<long long>(ms));
                scene()->removeModel(model);
                EXPECT_EQ(code, 0);
                if (code != 0)
                    continue;
                EXPECT_EQ(facts.badEdges, 0u) << "closed and consistently wound";
                EXPECT_EQ(facts.degenerate, 0u) << "collapsed or zero-area faces";
                EXPECT_EQ(facts.shells, 1u);
                EXPECT_EQ(facts.crossingPairs, 0u);
                EXPECT_NEAR(facts.volume, solid.volume, placement.volumeTolerance * solid.volume)
                    << "outward, of the intended volume";
                const std::size_t slack = std::max<std::size_t>(4, solid.stitchedTriangles / 50);
                EXPECT_LE(facts.triangles, solid.stitchedTriangles + slack) << "rebuilt rather than mended";
                EXPECT_GE(facts.triangles + slack, solid.stitchedTriangles);
            }
        }
    }
}

// Two 20 mm cubes through one another, 1 km out, where the float step is
// 0.0625 mm: the default road unites them on voxels, and that rebuild holds
// where the model lies, with no face collapsed there, instead of a result
// the write-back must refuse.
TEST_F(FarPlacementTest, AVoxelRebuildFarFromTheOriginHoldsAtThePlacement)
{
    const double far = 1000000.0 / std::sqrt(3.0);
    brokenmesh::Mesh mesh;
    const auto cube = [&](double lo, double size) {
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (int i = 0; i < 8; ++i)
            mesh.vertices.push_back({static_cast<float>(far + lo + size * (i & 1)),
                                     static_cast<float>(far + lo + size * ((i >> 1) & 1)),
                                     static_cast<float>(-far + lo + size * ((i >> 2) & 1))});
        const std::uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& q : quads) {
            mesh.triangles.push_back({base + q[0], base + q[1], base + q[2]});
            mesh.triangles.push_back({base + q[0], base + q[2], base + q[3]});
        }
    };
    cube(0.0, 20.0);
    cube(10.0, 20.0);
    const double volume = 2 * 8000.0 - 1000.0;
    const QString in = dir->filePath(QStringLiteral("in.stl"));
    ASSERT_TRUE(brokenmesh::writeStl(in.toStdString(), mesh));
    auto model = load(in);
    ASSERT_TRUE(model);
    scene()->addModel(model, false);
    RepairOptions options; // as the repair panel asks
    ModelPtr asModel = model;
    int done = 0;
    QElapsedTimer clock;
    clock.start();
    const int code =
        mgr->repairModelAuto(asModel, bramesh::HOLEFIX_MOD(0), 0.0f, done, nullptr, nullptr, options);
    const qint64 ms = clock.elapsed();
    const StlFacts facts = stlFacts(stlRoundTrip(*model->getModelMesh(), dir->filePath("out.stl")));
    std::printf("[ far rebuild ] crossing cubes / 1 km diagonally / default: code %d, %zu triangles, %lld ms\n", code,
                facts.triangles, static_cast<long long>(ms));
    scene()->removeModel(model);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(facts.badEdges, 0u) << "closed and consistently wound";
    EXPECT_EQ(facts.degenerate, 0u) << "collapsed or zero-area faces";
    EXPECT_EQ(facts.shells, 1u);
    EXPECT_EQ(facts.crossingPairs, 0u);
    EXPECT_NEAR(facts.volume, volume, 1e-2 * volume) << "outward, the union's volume";
}

} // namespace
} // namespace graph::test
