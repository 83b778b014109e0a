// The repair adapter, the inspection client, the voxel check and the
// automatic repair against the real repair worker, which sits beside this
// test program under its own name.

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "BrokenMesh.h"
#include "DefectCubes.h"
#include "ModelManagerImpl.h"
#include "PlacedStl.h"
#include "RealWorkerTest.h"
#include "RepairPipelineAdapter.h"
#include "TestScene.h"
#include "graph/GraphFactory.h"
#include "graph/Material.h"
#include "logging/PrivateTempDir.h"

namespace graph::test {
namespace {

const QString kData = QStringLiteral(TES_TEST_DATA_DIR);

// A hole mended on the surface, judged from outside: closed, outward, so
// many shells, no two faces crossing, within `share` of the input's
// triangles (a rebuild on voxels makes hundreds of times as many).
void expectMendedOnTheSurface(const StlFacts& facts, std::size_t shells, std::size_t inputTriangles, double share)
{
    EXPECT_EQ(facts.badEdges, 0u) << "edges not met once by their reverse";
    EXPECT_EQ(facts.degenerate, 0u);
    EXPECT_EQ(facts.shells, shells);
    EXPECT_GT(facts.volume, 0.0) << "turned inside out";
    EXPECT_NEAR(double(facts.triangles), double(inputTriangles), share * double(inputTriangles)) << "rebuilt, not mended";
    EXPECT_EQ(facts.crossingPairs, 0u) << "crossing or overlapping pairs";
}

struct Recorder
{
    std::mutex mutex;
    std::vector<int> percents;
    std::function<void(int)> also;
    static void callback(int percent, void* user)
    {
        auto* r = static_cast<Recorder*>(user);
        {
            std::lock_guard<std::mutex> lock(r->mutex);
            r->percents.push_back(percent);
        }
        if (r->also)
            r->also(percent);
    }
};

// The log lines of the repair road, for the decisions it logs.
struct LogCapture
{
    static inline std::mutex mutex;
    static inline QStringList lines;
    static inline QtMessageHandler previous = nullptr;
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            lines << text;
        }
        if (previous)
            previous(type, context, text);
    }
    LogCapture()
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.clear();
        previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(previous); }
    bool contains(const QString& text) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
    }
};

using Key = std::tuple<float, float, float>;

Key keyOf(const bramesh::Vector3& v) { return {v.x, v.y, v.z}; }

// Edges used by one face only, corners welded by position (a render mesh
// splits vertices along texture seams).
std::size_t openEdges(const RenderMesh& mesh)
{
    std::map<std::pair<Key, Key>, int> uses;
    for (std::uint32_t f = 0; f < mesh.facetCount(); ++f) {
        bramesh::Vector3 v[3];
        mesh.getTriangle(f, v[0], v[1], v[2]);
        for (int k = 0; k < 3; ++k) {
            Key a = keyOf(v[k]), b = keyOf(v[(k + 1) % 3]);
            if (b < a)
                std::swap(a, b);
            ++uses[{a, b}];
        }
    }
    return std::count_if(uses.begin(), uses.end(), [](const auto& e) { return e.second == 1; });
}

double signedVolume(const RenderMesh& mesh)
{
    double volume = 0;
    for (std::uint32_t f = 0; f < mesh.facetCount(); ++f) {
        bramesh::Vector3 a, b, c;
        mesh.getTriangle(f, a, b, c);
        volume += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                   double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                   double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) /
                  6.0;
    }
    return volume;
}

// Welded by position, as an STL round trip does: faces, edges not used by
// exactly two faces, connected shells and the enclosed volume.
struct WeldedSolid
{
    std::size_t faces = 0;
    std::size_t badEdges = 0;
    std::size_t shells = 0;
    double volume = 0;
};

WeldedSolid weldedSolid(const RenderMesh& mesh)
{
    WeldedSolid w;
    std::map<Key, std::size_t> corner;
    std::vector<std::size_t> parent;
    const auto root = [&](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    std::map<std::pair<Key, Key>, int> uses;
    for (std::uint32_t f = 0; f < mesh.facetCount(); ++f) {
        bramesh::Vector3 v[3];
        mesh.getTriangle(f, v[0], v[1], v[2]);
        ++w.faces;
        std::size_t id[3];
        for (int k = 0; k < 3; ++k) {
            const auto [at, added] = corner.emplace(keyOf(v[k]), parent.size());
            if (added)
                parent.push_back(parent.size());
            id[k] = at->second;
        }
        for (int k = 0; k < 3; ++k) {
            parent[root(id[k])] = root(id[(k + 1) % 3]);
            Key a = keyOf(v[k]), b = keyOf(v[(k + 1) % 3]);
            if (b < a)
                std::swap(a, b);
            ++uses[{a, b}];
        }
    }
    for (const auto& [edge, n] : uses)
        w.badEdges += n == 2 ? 0 : 1;
    for (std::size_t i = 0; i < parent.size(); ++i)
        w.shells += root(i) == i ? 1 : 0;
    w.volume = signedVolume(mesh);
    return w;
}

// A 10 mm cube with its top face left out: one hole of four edges.
QString writeOpenBox(const QString& path)
{
    const float c[8][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                           {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
    const int faces[10][3] = {{0, 2, 1}, {0, 3, 2}, {0, 1, 5}, {0, 5, 4}, {1, 2, 6},
                              {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray text = "solid open\n";
    for (const auto& f : faces) {
        text += "facet normal 0 0 0\nouter loop\n";
        for (int k : f)
            text += QByteArray("vertex ") + QByteArray::number(c[k][0]) + ' ' + QByteArray::number(c[k][1]) + ' ' +
                    QByteArray::number(c[k][2]) + '\n';
        text += "endloop\nendfacet\n";
    }
    text += "endsolid open\n";
    file.write(text);
    return path;
}

using brokenmesh::Triangle;

QString writeAsciiStl(const QString& path, const std::vector<Triangle>& triangles)
{
    return brokenmesh::writeAsciiStl(path.toStdString(), triangles) ? path : QString();
}

TEST_F(RealWorkerTest, HoledSphereComesBackClosedWhereverItIsPlaced)
{
    auto model = load(kData + "/stl/sphereWithHole.stl");
    ASSERT_TRUE(model);
    const auto& original = *model->getModelMesh();
    ASSERT_GT(openEdges(original), 0u);
    const bramesh::AABB box = original.boundingBox();
    // Placed far away and mirrored: the worker sees the model centred, and
    // the result comes back in the model's own coordinates and winding.
    model->translate({100.0f, -50.0f, 7.0f});
    model->scale({-1.0f, 1.0f, 1.0f}, ScalePolicy::None, bramesh::Vector3());
    std::shared_ptr<RenderMesh> result;
    RepairOptions options;
    options.voxelMm = 0.05; // the sphere is 3 mm across
    ASSERT_EQ(repairWithVelmora(model, result, nullptr, nullptr, options), 0);
    ASSERT_TRUE(result);
    EXPECT_EQ(openEdges(*result), 0u);
    result->updateBoundingBox();
    const bramesh::AABB back = result->boundingBox();
    const float tolerance = 0.05f * (box.max - box.min).length();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(back.min[axis], box.min[axis], tolerance) << axis;
        EXPECT_NEAR(back.max[axis], box.max[axis], tolerance) << axis;
    }
    EXPECT_GT(signedVolume(original) * signedVolume(*result), 0.0);
}

TEST_F(RealWorkerTest, TextureComesBackUpright)
{
    auto model = load(kData + "/gltf2/BoxTextured-glTF-Binary/BoxTextured.glb");
    ASSERT_TRUE(model);
    // The colour each face shows, sampled at the centre of its texture
    // coordinates, must be the colour the same place shows afterwards.
    auto faceColours = [](const RenderMesh& mesh) {
        std::vector<std::pair<bramesh::Vector3, QColor>> out;
        const auto& positions = mesh.vertices();
        const auto& uv = mesh.coords();
        // Texture coordinates per vertex, or per face corner.
        const bool perVertex = uv.size() == positions.size();
        if (!perVertex && uv.size() != 3 * mesh.facetCount())
            return out;
        std::size_t corner = 0;
        for (const auto& sub : mesh.subMeshes()) {
            const auto texture = sub->material() ? sub->material()->texture() : nullptr;
            const auto& facets = sub->facets();
            for (std::size_t f = 0; f + 2 < facets.size(); f += 3, corner += 3) {
                if (!texture || texture->isNull())
                    continue;
                bramesh::Vector3 centre;
                float u = 0, v = 0;
                for (std::size_t k = 0; k < 3; ++k) {
                    centre += positions[facets[f + k]] / 3.0f;
                    const bramesh::Vector2& t = uv[perVertex ? facets[f + k] : corner + k];
                    u += t.x / 3;
                    v += t.y / 3;
                }
                // Textures are stored bottom row first.
                const int x = std::clamp(int(u * texture->width()), 0, texture->width() - 1);
                const int y = std::clamp(int(v * texture->height()), 0, texture->height() - 1);
                out.push_back({centre, texture->pixelColor(x, y)});
            }
        }
        return out;
    };
    const auto before = faceColours(*model->getModelMesh());
    ASSERT_FALSE(before.empty());
    std::shared_ptr<RenderMesh> result;
    RepairOptions coarse;
    coarse.voxelMm = 0.5;
    ASSERT_EQ(repairWithVelmora(model, result, nullptr, nullptr, coarse), 0);
    ASSERT_TRUE(result);
    const auto after = faceColours(*result);
    ASSERT_FALSE(after.empty());
    std::size_t same = 0;
    for (const auto& [centre, colour] : after) {
        const auto nearest = std::min_element(before.begin(), before.end(), [&](const auto& a, const auto& b) {
            return (a.first - centre).length() < (b.first - centre).length();
        });
        const QColor& c = nearest->second;
        if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                std::abs(c.blue() - colour.blue()) <
            60)
            ++same;
    }
    EXPECT_GT(same, after.size() * 9 / 10);
}

TEST_F(RealWorkerTest, InspectionStoresTheHoleWithMarkers)
{
    auto model = load(writeOpenBox(dir->filePath("open.stl")));
    ASSERT_TRUE(model);
    ASSERT_TRUE(impl()->checkVdbModel(model, RepairOptions(), true));
    const VdbDiagnoseResult r = mgr->getVdbCheckResult(model);
    EXPECT_TRUE(r.checked);
    EXPECT_TRUE(r.hasLocations);
    EXPECT_EQ(r.holes, 1);
    EXPECT_EQ(r.badEdges, 4);
    EXPECT_EQ(r.faces, 10);
    const auto defects = model->getModelMesh()->defectData();
    ASSERT_TRUE(defects);
    ASSERT_EQ(defects->holes.size(), 1u);
    EXPECT_GT(defects->holes.front().anchorPoints.size(), 0u);
    EXPECT_EQ(defects->holes.front().edgeSegments.size(), 8u);

    auto cube = std::make_shared<MeshModel>(Simple3DObject::makeCubic(10.0f));
    ASSERT_TRUE(impl()->checkVdbModel(cube, RepairOptions(), false));
    const VdbDiagnoseResult clean = mgr->getVdbCheckResult(cube);
    EXPECT_TRUE(clean.checked);
    EXPECT_EQ(clean.holes + clean.badEdges + clean.reversedFaces + clean.overlaps + clean.intersections, 0);
}

// Defects that are neither reversed faces, holes nor self-intersections still
// grade a model as needing repair, and its error flag follows.
TEST_F(RealWorkerTest, BadEdgesAndOverlapsAloneAreErrors)
{
    struct Case
    {
        const char* name;
        std::vector<Triangle> triangles;
        int holes;
        int badEdges;
        int overlaps;
    };
    const auto [repeated, fin, bowtie] = brokenmesh::defectCubes();
    const Case cases[] = {
        // The repeated face's three edges are each used five times; four
        // copies make six overlapping pairs.
        {"repeated", repeated, 0, 3, 6},
        // The fin's two free edges and the edge it shares.
        {"fin", fin, 1, 3, 0},
        {"bowtie", bowtie, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = load(writeAsciiStl(dir->filePath(QString::fromLatin1(c.name) + ".stl"), c.triangles));
        ASSERT_TRUE(model);
        ASSERT_EQ(mgr->checkModelsErr({model}, nullptr, nullptr), 0);
        const VdbDiagnoseResult r = mgr->getVdbCheckResult(model);
        ASSERT_TRUE(r.checked);
        EXPECT_EQ(r.faces, int(c.triangles.size()));
        EXPECT_EQ(r.holes, c.holes);
        EXPECT_EQ(r.badEdges, c.badEdges);
        EXPECT_EQ(r.overlaps, c.overlaps);
        EXPECT_GE(r.status, 1) << "reversed " << r.reversedFaces << " holes " << r.holes << " intersections "
                               << r.intersections;
        if (r.reversedFaces == 0 && r.holes == 0 && r.intersections == 0) {
            EXPECT_EQ(r.status, 1);
        }
        EXPECT_EQ(model->errorFlag().value, 1);
    }
}

// The defects of bad edges and overlaps are mended on the surface: the kept
// result, welded by position, is closed with the original's faces, shells
// and volume, and no voxel rebuild replaced it.
TEST_F(RealWorkerTest, BadEdgesAndOverlapsAreMendedOnTheSurface)
{
    const auto [repeated, fin, bowtie] = brokenmesh::defectCubes();
    const struct
    {
        const char* name;
        std::vector<Triangle> triangles;
        std::size_t faces;
        std::size_t shells;
        double volume;
    } cases[] = {
        {"repeated", repeated, 12, 1, 1000.0},
        {"fin", fin, 12, 1, 1000.0},
        {"bowtie", bowtie, 24, 2, 2000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = load(writeAsciiStl(dir->filePath(QString::fromLatin1(c.name) + ".stl"), c.triangles));
        ASSERT_TRUE(model);
        scene()->addModel(model, false);
        ASSERT_TRUE(impl()->checkVdbModel(model, RepairOptions(), true));
        ModelPtr asModel = model;
        int done = 0;
        RepairOptions options; // as the repair panel asks
        options.voxelReconstruction = true;
        LogCapture log;
        ASSERT_EQ(mgr->repairModelAuto(asModel, bramesh::HOLEFIX_MOD(0), 0.0f, done, nullptr, nullptr, options), 0);
        EXPECT_FALSE(log.contains("REPAIR_CANDIDATE_REJECTED"));
        const WeldedSolid w = weldedSolid(*model->getModelMesh());
        EXPECT_EQ(w.faces, c.faces);
        EXPECT_EQ(w.badEdges, 0u);
        EXPECT_EQ(w.shells, c.shells);
        EXPECT_NEAR(w.volume, c.volume, 1.0); // outward: positive
    }
}

// A scan whose holes the shortest and the least-area fills would close
// across the surface round them, scans with holes across folds that no fill
// of the hole's own rim closes clear of the fold, and a cylinder whose caps' rims cross its
// wall's in their plane, each placed off the origin: the automatic repair
// mends them on the surface on the default road and on the mesh-only one
// (the worker sees the mesh re-centred, the result is written back at the
// placement). Judged from an STL file of the result at its placement:
// closed and consistently wound, one shell, the intended volume, about the
// surface repair's triangles, no two faces crossing or overlapping.
TEST_F(RealWorkerTest, FoldedScanHolesAndCoplanarRimsAreMendedOnTheSurfaceOnBothRoads)
{
    const auto offFile = [](const QString& name) {
        brokenmesh::Mesh m;
        EXPECT_TRUE(brokenmesh::readOff((kData + "/off/" + name).toStdString(), m)) << name.toStdString();
        return m;
    };
    const double prism = 20 * 24 * 100 * std::sin(2 * 3.14159265358979323846 / 48);
    const struct
    {
        const char* name;
        brokenmesh::Mesh mesh;
        bramesh::Vector3 placement;
        double volume;
        double volumeTolerance;
        std::size_t triangles;
    } cases[] = {
        {"scanned elephant with holes round its folds", offFile("elephant-with-folded-holes.off"), {40, -25, 12},
         0.0462012, 2e-2, 5302},
        {"cylinder with 32-sided caps on a 48-sided wall", brokenmesh::cylinderWithCaps(48, 32), {150, 90, 0}, prism,
         1e-4, 188},
        // Holes cut across folds, among repeated and turned faces, where
        // every fill of a hole's own rim repeats or crosses the fold's faces:
        // the fills left overlapping pairs, with crowded edges or crossing
        // pairs beside them. The volume is that of the elephant mended
        // without these holes.
        {"scanned elephant with holes across folds and overlapping fills, repeated and turned faces",
         brokenmesh::scanDefects(offFile("elephant-with-folded-holes.off"), {{347, 0.04f}, {2551, 0.03f}}, 40, 500),
         {-30, 60, 8}, 0.045996, 1e-2, 5202},
        {"scanned elephant with holes across folds and crowded fills, repeated and turned faces",
         brokenmesh::scanDefects(offFile("elephant-with-folded-holes.off"), {{2338, 0.04f}, {2551, 0.03f}}, 40, 500),
         {25, 35, -6}, 0.045996, 1e-2, 5144},
        {"scanned elephant with holes across folds and crossing fills, repeated and turned faces",
         brokenmesh::scanDefects(offFile("elephant-with-folded-holes.off"), {{2535, 0.04f}, {2551, 0.03f}}, 40, 500),
         {-12, -40, 20}, 0.045996, 1e-2, 5196},
        // Holes round some of the scan's sharpest folds (87, 154 and 329
        // faces), among repeated and turned faces, whose every fill crowds
        // edges of the fold's faces and overlaps them, though it crosses no
        // face away from its rim: cut back on the surface. The largest
        // fill bevels its fold a little.
        {"scanned elephant, hole round a fold whose fills crowd its edges",
         brokenmesh::scanDefects(offFile("elephant-with-folded-holes.off"), {{2155, 0.05f}}, 40, 500), {15, -20, 5},
         0.045996, 1e-2, 5192},
        {"scanned elephant, another hole round a fold whose fills crowd its edges",
         brokenmesh::scanDefects(offFile("elephant-with-folded-holes.off"), {{1452, 0.05f}}, 40, 500), {-20, 10, 30},
         0.045996, 1e-2, 5122},
        {"scanned elephant, larger hole round a fold whose fills crowd its edges",
         brokenmesh::scanDefects(offFile("elephant-with-folded-holes.off"), {{2507, 0.08f}}, 40, 500), {5, 45, -15},
         0.045996, 2.5e-2, 4912},
        // Holes round folds whose fills only cross faces they share a
        // corner with: no crowded edge, no overlap, and the mending round
        // the crossings alone fills them crossing again or moves the volume
        // more than a mending of the input's own faces may. The fills bevel
        // their folds.
        {"scanned elephant, hole round a fold whose fills cross faces beside them",
         brokenmesh::scanDefects(offFile("elephant-with-folded-holes.off"), {{2136, 0.08f}}, 40, 500), {-35, -15, 25},
         0.045996, 2e-2, 5058},
        {"scanned elephant, another hole round a fold whose fills cross faces beside them",
         brokenmesh::scanDefects(offFile("elephant-with-folded-holes.off"), {{2645, 0.07f}}, 40, 500), {10, 30, -20},
         0.045996, 3.5e-2, 5034},
        {"scanned elephant, larger hole round a fold whose fills cross faces beside them",
         brokenmesh::scanDefects(offFile("elephant-with-folded-holes.off"), {{1645, 0.10f}}, 40, 500), {-5, 20, 35},
         0.045996, 2.5e-2, 5018},
    };
    for (const auto& c : cases) {
        for (const bool voxels : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (voxels ? " / default" : " / mesh-only"));
            const auto model = autoRepaired(c.mesh, c.name, c.placement, voxels);
            if (!model)
                continue;
            const StlFacts facts = stlFacts(placedStlRoundTrip(*model, dir->filePath("placed.stl")));
            const std::size_t slack = std::max<std::size_t>(4, c.triangles / 50);
            EXPECT_EQ(facts.badEdges, 0u) << "edges not met once by their reverse";
            EXPECT_EQ(facts.degenerate, 0u);
            EXPECT_EQ(facts.shells, 1u);
            EXPECT_NEAR(facts.volume, c.volume, c.volumeTolerance * c.volume);
            EXPECT_NEAR(double(facts.triangles), double(c.triangles), double(slack)) << "rebuilt, not mended";
            EXPECT_EQ(facts.crossingPairs, 0u) << "crossing or overlapping pairs";
        }
    }
}

// A hole of 29 % of the scanned elephant's faces cut round one of its
// sharpest folds (two small pieces of the scan it leaves apart stay so):
// the fill of its rim crowds the edges of the fold's faces and overlaps
// them, and cutting it back takes more faces than a smaller hole's cut may,
// on a surface finer round the hole than the fill, though little of the
// scan's area. Both roads mend it on the surface, judged at its placement:
// closed, three shells as cut, no two faces crossing, the surface's
// triangles, not a voxel rebuild's. The hole's volume is not known.
TEST_F(RealWorkerTest, LargeHoleWhoseFillCrowdsAFoldIsCutBackOnTheSurfaceOnBothRoads)
{
    brokenmesh::Mesh scan;
    ASSERT_TRUE(brokenmesh::readOff((kData + "/off/elephant-with-folded-holes.off").toStdString(), scan));
    const brokenmesh::Mesh broken = brokenmesh::scanDefects(scan, {{838, 0.15f}}, 1 << 30, 1 << 30);
    for (const bool voxels : {true, false}) {
        SCOPED_TRACE(voxels ? "default" : "mesh-only");
        const auto model = autoRepaired(broken, "large hole round a fold", {20, -30, 10}, voxels);
        if (!model)
            continue;
        expectMendedOnTheSurface(stlFacts(placedStlRoundTrip(*model, dir->filePath("placed.stl"))), 3,
                                 broken.triangles.size(), 0.25);
    }
}

// A closed scanned bull (CGAL's, made 100 mm long, crossing itself in
// three pairs) with a hole of a quarter to two fifths of its faces cut
// round one of its sharpest folds, where the cut leaves one face standing
// alone in the hole, held by its corners: its three edges made a rim of
// their own, whose fill laid the face's reverse on it. The mesh-only road
// refused the model for that overlapping pair, the default road rebuilt it
// on voxels into 1.5 million triangles. Both roads now close it on the
// surface, judged at its placement: one shell, no two faces crossing,
// about its triangles.
TEST_F(RealWorkerTest, AFaceLeftStandingInALargeHoleIsNoRimOfItsOwn)
{
    brokenmesh::Mesh bull;
    ASSERT_TRUE(brokenmesh::readOff((kData + "/off/bull.off").toStdString(), bull));
    for (brokenmesh::Vec3& p : bull.vertices) { // a unit long as read
        p.x *= 100.0f;
        p.y *= 100.0f;
        p.z *= 100.0f;
    }
    const struct
    {
        brokenmesh::BallHole hole;
        bramesh::Vector3 placement;
    } cases[] = {{{468, 0.30f}, {10, -15, 5}}, {{5906, 0.30f}, {-20, 25, 0}}};
    for (const auto& c : cases) {
        const brokenmesh::Mesh broken = brokenmesh::scanDefects(bull, {c.hole}, 1 << 30, 1 << 30);
        for (const bool voxels : {true, false}) {
            SCOPED_TRACE("hole round vertex " + std::to_string(c.hole.centre) + (voxels ? " / default" : " / mesh-only"));
            const auto model = autoRepaired(broken, "face standing in a hole", c.placement, voxels);
            if (!model)
                continue;
            expectMendedOnTheSurface(stlFacts(placedStlRoundTrip(*model, dir->filePath("placed.stl"))), 1,
                                     broken.triangles.size(), 0.1);
        }
    }
}

// A finely tessellated step block with one large hole (60 to 150 rim
// edges) cut round one of its sharp 90-degree folds, concave or convex,
// among repeated (1 %) and turned (8) faces, at several places: every fill
// of the whole rim bevels the fold (filling the concave corner or cutting
// off the convex edge) and changes the part's volume. The automatic repair
// closes the hole on the surface on both roads, the fold restored: the
// part's volume, about its triangles, one shell, no two faces crossing.
// A real CAD part's hole round a corner where its folds meet, split along
// a fold, leaves a part that only a split between corners far apart (or at
// its ends) fills clean: the flattest splits cut off slivers. Its fill may
// bevel the corner a little.
TEST_F(RealWorkerTest, CadPartHolesRoundSharpFoldsAreClosedOnTheSurfaceOnBothRoads)
{
    const brokenmesh::Mesh step = brokenmesh::blockPart({{0, 0, 0, 40, 30, 10}, {0, 0, 10, 15, 30, 25}}, {1, 1, 1});
    const double stepVolume = 40 * 30 * 10 + 15 * 30 * 15;
    brokenmesh::Mesh occtPart; // OpenCASCADE's sample part TR12J
    ASSERT_TRUE(brokenmesh::readStl((kData + "/stl/occt/TR12J_OCC.stl").toStdString(), occtPart));
    const double occtVolume = 8.71453e6; // as the part stands, closed
    const struct
    {
        const char* name;
        const brokenmesh::Mesh& part;
        std::vector<brokenmesh::BallHole> holes; // each round a fold
        double volume;
        double volumeTolerance;
    } cases[] = {
        {"step block, hole round its concave fold", step, {{brokenmesh::nearestVertex(step, {15, 15, 10}), 0.22f}},
         stepVolume, 1e-4},
        {"step block, smaller hole round its concave fold", step,
         {{brokenmesh::nearestVertex(step, {15, 12, 10}), 0.14f}}, stepVolume, 1e-4},
        {"step block, hole round its upper convex fold", step, {{brokenmesh::nearestVertex(step, {15, 15, 25}), 0.15f}},
         stepVolume, 1e-4},
        {"CAD part, hole round a corner of its folds", occtPart, {{3799, 0.0804f}}, occtVolume, 1.5e-2},
        // Every fill of this rim passes through the thin wall the missing
        // surface wrapped: the wall loses the piece the fill cannot pass.
        {"CAD part, hole wrapping a thin wall round a corner", occtPart, {{101, 0.1417f}}, occtVolume, 0.1},
        // The same with three more holes round its folds, one of whose
        // fills stands in the way of the first's.
        {"CAD part, four holes round its folds", occtPart, {{101, 0.1417f}, {7269, 0.0855f}, {3294, 0.0858f}, {3799, 0.0804f}},
         occtVolume, 0.15},
    };
    for (const auto& c : cases) {
        const std::size_t intact = c.part.triangles.size();
        const brokenmesh::Mesh broken =
            brokenmesh::scanDefects(c.part, c.holes, 100, int(intact / 8));
        for (const bool voxels : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (voxels ? " / default" : " / mesh-only"));
            const auto model = autoRepaired(broken, c.name, {25, -40, 10}, voxels);
            if (!model)
                continue;
            const StlFacts facts = stlFacts(placedStlRoundTrip(*model, dir->filePath("placed.stl")));
            EXPECT_EQ(facts.badEdges, 0u) << "edges not met once by their reverse";
            EXPECT_EQ(facts.degenerate, 0u);
            EXPECT_EQ(facts.shells, 1u);
            EXPECT_NEAR(facts.volume, c.volume, c.volumeTolerance * c.volume) << "the fold bevelled";
            EXPECT_GT(double(facts.triangles), 0.85 * double(intact)) << "rebuilt, not mended";
            EXPECT_LT(double(facts.triangles), 1.05 * double(intact)) << "rebuilt, not mended";
            EXPECT_EQ(facts.crossingPairs, 0u) << "crossing or overlapping pairs";
        }
    }
}

TEST_F(RealWorkerTest, BatchCheckReportsEachModelFromAWorkerThread)
{
    auto a = std::make_shared<MeshModel>(Simple3DObject::makeCubic(10.0f));
    auto b = load(writeOpenBox(dir->filePath("open.stl")));
    auto c = std::make_shared<MeshModel>(Simple3DObject::makeCubic(5.0f));
    ASSERT_TRUE(b);
    Recorder recorder;
    std::atomic<bool> done{false};
    int result = -1;
    std::thread worker([&] {
        result = mgr->checkModelsErr({a, b, c}, &Recorder::callback, &recorder);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    worker.join();
    EXPECT_EQ(result, 0);
    const auto& p = recorder.percents;
    for (int end : {33, 66, 100})
        EXPECT_NE(std::find(p.begin(), p.end(), end), p.end()) << end;
    // The range ends come in order; the inspection's own waiting percents
    // come between them unmapped.
    const auto at33 = std::find(p.begin(), p.end(), 33), at66 = std::find(p.begin(), p.end(), 66);
    EXPECT_LT(at33, at66) << ::testing::PrintToString(p);
    ASSERT_GE(p.size(), 2u);
    EXPECT_EQ(p[p.size() - 1], 100);
    EXPECT_EQ(p[p.size() - 2], 100);
    EXPECT_EQ(a->errorFlag().value, 2);
    EXPECT_EQ(b->errorFlag().value, 1);
    EXPECT_EQ(c->errorFlag().value, 2);
}

TEST_F(RealWorkerTest, HoleOnlyModelIsRepairedWithoutVoxelsIntoAReview)
{
    auto model = load(writeOpenBox(dir->filePath("open.stl")));
    ASSERT_TRUE(model);
    scene()->addModel(model, false);
    ASSERT_TRUE(impl()->checkVdbModel(model, RepairOptions(), true));
    const auto before = model->getModelMesh();
    ModelPtr asModel = model;
    int done = 0;
    Recorder recorder;
    RepairOptions options;
    options.reviewResult = true;
    LogCapture log;
    ASSERT_EQ(mgr->repairModelAuto(asModel, bramesh::HOLEFIX_MOD(0), 0.0f, done, &Recorder::callback, &recorder,
                                   options),
              0);
    EXPECT_EQ(done, 1);
    // Attempt 0 of a holes-only repair: no voxels, progress 0 to 35, then
    // the installation; no precision retry for an accepted candidate.
    const auto& p = recorder.percents;
    ASSERT_GE(p.size(), 2u);
    EXPECT_EQ(p.back(), 100);
    for (int v : p)
        EXPECT_TRUE(v <= 35 || v >= 99) << v;
    EXPECT_NE(std::find(p.begin(), p.end(), 35), p.end());
    EXPECT_FALSE(log.contains("REPAIR_PRECISION_RETRY"));
    EXPECT_TRUE(log.contains("REPAIR_CANDIDATE_DIAGNOSIS checked true"));

    const auto repaired = model->getModelMesh();
    EXPECT_NE(repaired, before);
    EXPECT_EQ(openEdges(*repaired), 0u);
    EXPECT_TRUE(mgr->hasPendingRepair(model));
    EXPECT_TRUE(mgr->showRepairBefore(model, true));
    EXPECT_EQ(model->getModelMesh(), before);
    EXPECT_TRUE(mgr->showRepairBefore(model, false));
    EXPECT_EQ(model->getModelMesh(), repaired);
    EXPECT_TRUE(mgr->finishRepairReview(model, true));
    EXPECT_FALSE(mgr->hasPendingRepair(model));
    EXPECT_EQ(model->getModelMesh(), repaired);
}

TEST_F(RealWorkerTest, HoledSphereIsRepairedAndADiscardedReviewRestoresIt)
{
    auto model = load(kData + "/stl/sphereWithHole.stl");
    ASSERT_TRUE(model);
    scene()->addModel(model, false);
    ASSERT_TRUE(impl()->checkVdbModel(model, RepairOptions(), true));
    const auto before = model->getModelMesh();
    ModelPtr asModel = model;
    int done = 0;
    RepairOptions options;
    options.reviewResult = true;
    options.voxelMm = 0.05;
    ASSERT_EQ(mgr->repairModelAuto(asModel, bramesh::HOLEFIX_MOD(0), 0.0f, done, nullptr, nullptr, options), 0);
    EXPECT_EQ(openEdges(*model->getModelMesh()), 0u);
    EXPECT_TRUE(mgr->finishRepairReview(model, false));
    EXPECT_EQ(model->getModelMesh(), before);
}

TEST_F(RealWorkerTest, CancelDuringTheRepairLeavesTheModelUnchanged)
{
    auto model = load(kData + "/stl/sphereWithHole.stl");
    ASSERT_TRUE(model);
    const auto before = model->getModelMesh();
    ModelPtr asModel = model;
    int done = 0;
    std::atomic<bool> cancel{false};
    std::atomic<int> phase{-1};
    RepairOptions options;
    options.cancelFlag = &cancel;
    options.voxelMm = 0.01;
    // Asked once the worker is rebuilding the mesh.
    options.onPhase = [&](RepairPhase p, long long) {
        if (p == RepairPhase::RebuildingMesh || p == RepairPhase::ValidatingGeometry) {
            phase = int(p);
            cancel = true;
        }
    };
    EXPECT_EQ(mgr->repairModelAuto(asModel, bramesh::HOLEFIX_MOD(0), 0.0f, done, nullptr, nullptr, options), 1001);
    EXPECT_NE(phase.load(), -1);
    EXPECT_EQ(model->getModelMesh(), before);
    EXPECT_FALSE(mgr->hasPendingRepair(model));
}

// Files of at most `bytes` for this process and the worker it starts: writes
// past it fail with EFBIG (SIGXFSZ ignored), as writes to a full disk fail.
struct FileSizeLimit
{
    explicit FileSizeLimit(rlim_t bytes)
    {
        signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, signal);
    }
    rlimit saved{};
    void (*signal)(int) = nullptr;
    bool set = false;
};

TEST_F(RealWorkerTest, ACopyForTheWorkerTheSystemRefusesIsReportedWithItsReason)
{
    // The sphere's copy for the worker is bigger than 4 KiB. (A result the
    // worker cannot write is the worker's own test.)
    const struct {
        const char* name;
        QString file;
        rlim_t limit;
    } cases[] = {
        {"the program's copy", kData + "/stl/sphereWithHole.stl", 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = load(c.file);
        ASSERT_TRUE(model);
        std::vector<std::pair<bool, QString>> failures;
        RepairOptions options;
        options.voxelMm = 0.25;
        options.onWriteFailure = [&](bool isDiskFull, const QString& reason) {
            failures.emplace_back(isDiskFull, reason);
        };
        std::shared_ptr<RenderMesh> result;
        int code = 0;
        {
            FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.set);
            code = repairWithVelmora(model, result, nullptr, nullptr, options);
        }
        EXPECT_EQ(code, 1);
        EXPECT_FALSE(result);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_FALSE(failures[0].first);
        EXPECT_EQ(failures[0].second.toStdString(), "File too large");
    }
}

TEST_F(RealWorkerTest, AFolderWithANonAsciiNameWorks)
{
    // The model and the worker's files both live under such a name.
    const QString folder = dir->filePath(QString::fromUtf8("模型 Ünïcode"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder));
    auto model = load(writeOpenBox(folder + QString::fromUtf8("/offene Schachtel ä.stl")));
    ASSERT_TRUE(model);
    std::shared_ptr<RenderMesh> result;
    RepairOptions inPlace;
    inPlace.voxelReconstruction = false;
    const int code = repairWithVelmora(model, result, nullptr, nullptr, inPlace);
    const bool checked = impl()->checkVdbModel(model, RepairOptions(), false);
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(result);
    EXPECT_EQ(openEdges(*result), 0u);
    EXPECT_TRUE(checked);
    EXPECT_EQ(mgr->getVdbCheckResult(model).holes, 1);
    EXPECT_TRUE(QDir(folder + "/.Tessaro-" + QString::number(::geteuid())).exists());
}

} // namespace
} // namespace graph::test

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
