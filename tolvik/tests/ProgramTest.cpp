// The worker program run as a child process: command line, limits, repairs
// of real and made meshes, inspection.
#include "WorkerSupport.h"

#include "ThreadFault.h"

#include "AssimpInput.h"
#include "Projection.h"
#include "tolvikwire/MeshShells.h"

#include <SeamedSolids.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tolviktest;

namespace {

QString dataFile(const char* name)
{
    return QStringLiteral(TES_TEST_DATA_DIR "/") + name;
}

class Worker : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString input(repairwire::Mesh mesh, const QString& name = "in.vmr")
    {
        repairwire::writeMesh(path(name), mesh);
        return path(name);
    }
    // An earlier output that a failed run must leave as it was.
    QString earlierOutput()
    {
        QFile file(path("out.vmr"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier output");
        return path("out.vmr");
    }
    void expectEarlierOutputUntouched(const QStringList& inputs)
    {
        QFile file(path("out.vmr"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("earlier output"));
        QStringList expected = inputs;
        expected << "out.vmr";
        expected.sort();
        QStringList present = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        present.removeAll("cancel");
        present.sort();
        EXPECT_EQ(present, expected) << "no partial file beside the output";
    }
    repairwire::Mesh output()
    {
        repairwire::Mesh mesh;
        repairwire::readMesh(path("out.vmr"), mesh);
        return mesh;
    }
    void expectClosed(const repairwire::Mesh& mesh)
    {
        EXPECT_EQ(admeshDisconnectedFacets(mesh, dir.path().toStdString()), 0);
        EXPECT_TRUE(cgalClosedSolid(mesh));
    }

    QTemporaryDir dir;
};

TEST_F(Worker, RejectedCommandLinesPrintNothing)
{
    const QString in = input(box());
    const QString out = path("out.vmr");
    const QStringList cases[] = {
        {},
        {in},
        {in, out, path("third")},
        {in, out, "--timeout-ms", "0"},
        {in, out, "--timeout-ms", "4294967296"},
        {in, out, "--timeout-ms", "soon"},
        {in, out, "--voxel-mm", "-1"},
        {in, out, "--voxel-mm", "nan"},
        {in, out, "--voxel-mm", "inf"},
        {in, out, "--parent-pid", "1"},
        {in, out, "--parent-pid", "x"},
        {in, out, "--memory-budget-bytes", "-5"},
        {in, out, "--colour"},
        {in, out, "--voxel-mm"},
        {in, out, "--grid-mm", "-1e-3"},
        {in, out, "--grid-mm", "nan"},
        {in, out, "--grid-mm", "inf"},
        {in, out, "--grid-mm", "fine"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const WorkerResult r = runWorker(arguments);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(out));
}

// Asked for help, the worker prints its usage and succeeds, writing nothing.
TEST_F(Worker, HelpPrintsTheUsageAndSucceeds)
{
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const WorkerResult r = runWorker({option});
        EXPECT_EQ(r.exitCode, 0) << option.toStdString();
        EXPECT_TRUE(r.out.contains("Usage:")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("--voxel-mm")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("--inspect")) << r.out.toStdString();
    }
}

// An L block whose seams carry T-junctions, placed 10 m out and sent
// re-centred, as the main program sends it: its seam vertices lie off their
// edges by steps of the grid out there, far coarser than the re-centred
// coordinates' own. Told that grid, the mesh road stitches them on the
// surface; untold, it refuses.
TEST_F(Worker, ARecentredSeamIsStitchedToTheGridOfItsPlacement)
{
    const brokenmesh::SeamedSolid solid =
        brokenmesh::seamedSolid(brokenmesh::SeamedShape::LBlock, 37.0, {10000.0, 10000.0, 10000.0});
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    float largest = 0;
    for (const auto& v : solid.mesh.vertices) {
        const double p[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
            largest = std::max(largest, std::abs(float(p[a])));
        }
    }
    repairwire::Mesh m;
    for (const auto& v : solid.mesh.vertices) {
        const double p[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a)
            m.positions.push_back(static_cast<float>(p[a] - (lo[a] + hi[a]) / 2));
    }
    for (const auto& t : solid.mesh.triangles)
        m.indices.insert(m.indices.end(), t.begin(), t.end());
    const double grid = double(std::nextafter(largest, 1e30f)) - largest;
    const struct
    {
        const char* name;
        QStringList extra;
        bool mended;
    } cases[] = {
        {"without the grid", {}, false},
        {"with the grid", {"--grid-mm", QString::number(grid, 'g', 17)}, true},
    };
    const QString in = input(m);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path("out.vmr"));
        const WorkerResult r = runWorker(QStringList{in, path("out.vmr"), "--mesh-only"} + c.extra);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode == 0, c.mended) << r.exitCode << ": " << r.err.toStdString();
        if (r.exitCode != 0) {
            EXPECT_FALSE(r.err.trimmed().isEmpty()) << "a refusal names its reason";
            continue;
        }
        const repairwire::Mesh out = output();
        EXPECT_EQ(out.indices.size() / 3, solid.stitchedTriangles);
        expectClosed(out);
    }
}

// A seamed cylinder 1 m out, sent re-centred. Without the grid of its
// placement the mesh pass stitches only part of its seams and leaves faces
// crossing, whose mending on the surface widens its ring until nothing is
// left to fill from: that attempt fails, and each road ends as it would
// without it (the rebuild's result, or the refusal naming what is left),
// never with the invalid data of an empty mesh. Given the grid, both roads
// stitch it on the surface.
TEST_F(Worker, AValidMeshEndsWithAResultOrARealCause)
{
    const QString in = dataFile("repair/seam-cylinder-1m-off.mesh");
    const struct
    {
        const char* name;
        QStringList extra;
        int exitCode;
        std::size_t triangles; // 0: not checked
    } cases[] = {
        {"default road without the grid", {}, 0, 0},
        {"mesh road without the grid", {"--mesh-only"}, 6, 0},
        {"default road with the grid", {"--grid-mm", "6.1e-5"}, 0, 480},
        {"mesh road with the grid", {"--mesh-only", "--grid-mm", "6.1e-5"}, 0, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path("out.vmr"));
        const WorkerResult r = runWorker(QStringList{in, path("out.vmr")} + c.extra);
        ASSERT_TRUE(r.finished);
        EXPECT_FALSE(r.err.contains("Invalid repair mesh data")) << r.err.toStdString();
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        if (r.exitCode != 0) {
            EXPECT_TRUE(r.err.contains("Left: ")) << r.err.toStdString();
            continue;
        }
        const repairwire::Mesh out = output();
        if (c.triangles != 0)
            EXPECT_EQ(out.indices.size() / 3, c.triangles);
        expectClosed(out);
    }
}

TEST_F(Worker, HoledCubeIsRepairedAndClosed)
{
    repairwire::Mesh holed = box(10);
    holed.indices.resize(holed.indices.size() - 3);
    const QString in = input(holed);
    const WorkerResult r = runWorker({in, path("out.vmr"), "--voxel-mm", "0.25"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(lineOf(r.out, "REPAIR_OPTIONS").isEmpty());
    EXPECT_FALSE(lineOf(r.out, "REPAIR_REPORT").isEmpty());
    const QString written = lineOf(r.out, "REPAIR_OUTPUT");
    ASSERT_FALSE(written.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(field(written, "bytes"), QFileInfo(path("out.vmr")).size());
    expectClosed(output());
}

TEST_F(Worker, OpenSquareSheetBecomesAThinSolid)
{
    repairwire::Mesh square;
    square.positions = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
    square.indices = {0, 1, 2, 0, 2, 3};
    const WorkerResult r = runWorker({input(square), path("out.vmr")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString sheets = lineOf(r.out, "REPAIR_SHEETS");
    ASSERT_FALSE(sheets.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(field(sheets, "components"), 1);
    EXPECT_DOUBLE_EQ(field(sheets, "thickness_mm"), 0.002);
    EXPECT_EQ(field(sheets, "output_triangles"), 12);
    EXPECT_EQ(field(lineOf(r.out, "REPAIR_REPORT"), "voxel_rebuilt"), 0);
    const repairwire::Mesh out = output();
    EXPECT_EQ(out.vertexCount(), 8u);
    expectClosed(out);
}

TEST_F(Worker, RealMeshesAreClosed)
{
    const struct {
        const char* file;
        const char* voxel;
    } cases[] = {
        {"stl/sphereWithHole.stl", "0.06"},
        {"stl/Spider_binary.stl", "0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const repairwire::Mesh mesh = readStl(dataFile(c.file).toStdString());
        ASSERT_GT(mesh.indices.size(), 0u);
        const WorkerResult r = runWorker({input(mesh), path("out.vmr"), "--voxel-mm", c.voxel});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_FALSE(lineOf(r.out, "REPAIR_OUTPUT").isEmpty());
        // Where the mesh pass leaves a finished solid there is no rebuild
        // and so no shell clean-up after it.
        const bool rebuilt = field(lineOf(r.out, "REPAIR_MESH_PASS"), "finished") == 0;
        EXPECT_EQ(!lineOf(r.out, "REPAIR_SHELLS").isEmpty(), rebuilt) << r.out.toStdString();
        EXPECT_EQ(!lineOf(r.out, "REPAIR_TOPOLOGY").isEmpty(), rebuilt);
        expectClosed(output());
    }
}

TEST_F(Worker, CrossingCubesAreUnited)
{
    repairwire::Mesh crossing = box(10);
    appendBox(crossing, 5, 5, 5, 15, 15, 15);
    const WorkerResult r = runWorker({input(crossing), path("out.vmr"), "--voxel-mm", "0.25"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString united = lineOf(r.out, "REPAIR_COMPONENT_UNION");
    ASSERT_FALSE(united.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(field(united, "components"), 2);
    const repairwire::Mesh out = output();
    expectClosed(out);
    EXPECT_TRUE(graph::meshshells::Mesh(out.positions, out.indices, true).valid);
}

TEST_F(Worker, CubeWithABubbleComesBackClosed)
{
    repairwire::Mesh mesh = box(10);
    appendBox(mesh, 4, 4, 4, 6, 6, 6, true);
    mesh.indices.resize(mesh.indices.size() - 3); // and a hole in the bubble
    const WorkerResult r = runWorker({input(mesh), path("out.vmr"), "--voxel-mm", "0.25"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_FALSE(lineOf(r.out, "REPAIR_OUTPUT").isEmpty());
    // The mesh pass closes the bubble's hole: the cavity stays, no rebuild.
    EXPECT_EQ(field(lineOf(r.out, "REPAIR_MESH_PASS"), "finished"), 1) << r.out.toStdString();
    const repairwire::Mesh out = output();
    expectClosed(out);
    EXPECT_TRUE(graph::meshshells::Mesh(out.positions, out.indices, true).valid);
    EXPECT_EQ(graph::meshshells::Mesh(out.positions, out.indices, true).shells.size(), 2u);
}

// A texture whose coordinates follow the position, u = x / 10, v = y / 10,
// so that a carried coordinate can be checked against its corner.
TEST_F(Worker, TexturedInputGetsTheWorkersTransfer)
{
    repairwire::Mesh mesh = box(10);
    mesh.indices.resize(mesh.indices.size() - 3);
    for (std::uint32_t v : mesh.indices) {
        mesh.cornerUvs.push_back(mesh.positions[3 * v] / 10);
        mesh.cornerUvs.push_back(mesh.positions[3 * v + 1] / 10);
    }
    repairwire::Material texture;
    texture.width = 2;
    texture.height = 2;
    texture.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    mesh.materials = {texture};
    const WorkerResult r = runWorker({input(mesh), path("out.vmr"), "--voxel-mm", "0.25"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(field(lineOf(r.out, "REPAIR_OPTIONS"), "appearance"), 0);
    const QString transfer = lineOf(r.out, "REPAIR_TEXTURE_TRANSFER");
    ASSERT_FALSE(transfer.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(field(transfer, "original_images"), 1);
    EXPECT_FALSE(lineOf(r.out, "REPAIR_TEXTURE_STATS").isEmpty());
    EXPECT_TRUE(r.out.contains("Geometry rebuilt"));
    EXPECT_TRUE(r.out.contains(" Completed\n"));
    EXPECT_TRUE(r.out.contains("REPAIR_PHASE 11 ") && r.out.contains("REPAIR_PHASE 13 "));
    const repairwire::Mesh out = output();
    ASSERT_EQ(out.materials.size(), 1u);
    EXPECT_EQ(out.materials[0].pixels, texture.pixels);
    ASSERT_EQ(out.cornerUvs.size(), 2 * out.indices.size());
    std::size_t near = 0;
    for (std::size_t k = 0; k < out.indices.size(); ++k) {
        const float* p = out.positions.data() + 3 * out.indices[k];
        if (std::abs(out.cornerUvs[2 * k] - p[0] / 10) < 0.03f && std::abs(out.cornerUvs[2 * k + 1] - p[1] / 10) < 0.03f)
            ++near;
    }
    EXPECT_GT(near, out.indices.size() * 95 / 100);
    expectClosed(out);
}

// Two crossing cubes, red and blue.
repairwire::Mesh colouredCrossingCubes()
{
    repairwire::Mesh mesh = box(10);
    appendBox(mesh, 5, 5, 5, 15, 15, 15);
    for (std::size_t k = 0; k < mesh.indices.size(); ++k) {
        const bool first = k < 36;
        mesh.cornerColors.insert(mesh.cornerColors.end(), {first ? 1.0f : 0.0f, 0.0f, first ? 0.0f : 1.0f, 1.0f});
    }
    return mesh;
}

// The union's result takes each place's colour from the cube it lies on.
TEST_F(Worker, UnitedCubesKeepTheirColours)
{
    const repairwire::Mesh mesh = colouredCrossingCubes();
    const WorkerResult r = runWorker({input(mesh), path("out.vmr"), "--voxel-mm", "0.25"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_FALSE(lineOf(r.out, "REPAIR_TEXTURE_TRANSFER").isEmpty()) << r.out.toStdString();
    const repairwire::Mesh out = output();
    ASSERT_EQ(out.cornerColors.size(), 4 * out.indices.size());
    std::size_t checked = 0, right = 0;
    for (std::size_t k = 0; k < out.indices.size(); ++k) {
        const float* p = out.positions.data() + 3 * out.indices[k];
        const bool onlyFirst = p[0] < 4 || p[1] < 4 || p[2] < 4;
        const bool onlySecond = p[0] > 11 || p[1] > 11 || p[2] > 11;
        if (onlyFirst == onlySecond)
            continue;
        ++checked;
        const float red = out.cornerColors[4 * k], blue = out.cornerColors[4 * k + 2];
        if ((onlyFirst && red > 0.9f && blue < 0.1f) || (onlySecond && blue > 0.9f && red < 0.1f))
            ++right;
    }
    ASSERT_GT(checked, 100u);
    EXPECT_GT(right, checked * 98 / 100);
}

// The colour a corner shows: its texture texel, else its colour, else its
// material's colour.
void cornerColour(const repairwire::Mesh& m, std::size_t corner, float rgba[4])
{
    const std::uint32_t material = m.faceMaterials.empty() ? 0 : m.faceMaterials[corner / 3];
    const repairwire::Material* mat = material < m.materials.size() ? &m.materials[material] : nullptr;
    if (mat && !mat->pixels.empty() && !m.cornerUvs.empty()) {
        sampleTexture(*mat, m.cornerUvs[2 * corner], m.cornerUvs[2 * corner + 1], rgba);
    } else if (!m.cornerColors.empty()) {
        for (int c = 0; c < 4; ++c)
            rgba[c] = m.cornerColors[4 * corner + c];
    } else if (mat && mat->color.size() == 4) {
        for (int c = 0; c < 4; ++c)
            rgba[c] = mat->color[c];
    } else {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 1;
    }
}

void attributeColour(const repairwire::Mesh& m, std::size_t bestFace, const double w[3], float rgba[4]);

// The colour of the source surface nearest to a point (brute force), by the
// same rule, with the attributes interpolated at the nearest point.
void sourceColour(const repairwire::Mesh& m, const float* p, float rgba[4])
{
    double best = 1e300;
    std::size_t bestFace = 0;
    double w[3] = {1, 0, 0};
    for (std::size_t f = 0; f < m.indices.size() / 3; ++f) {
        const float* a = m.positions.data() + 3 * m.indices[3 * f];
        const float* b = m.positions.data() + 3 * m.indices[3 * f + 1];
        const float* c = m.positions.data() + 3 * m.indices[3 * f + 2];
        const auto hit = repairappearance::closest({p[0], p[1], p[2]}, {a[0], a[1], a[2]}, {b[0], b[1], b[2]},
                                                   {c[0], c[1], c[2]}, static_cast<std::uint32_t>(f));
        if (hit.distance2 < best) {
            best = hit.distance2;
            bestFace = f;
            w[0] = hit.w0;
            w[1] = hit.w1;
            w[2] = hit.w2;
        }
    }
    attributeColour(m, bestFace, w, rgba);
}

// The colour at barycentric weights w on face f, by the same rule.
void attributeColour(const repairwire::Mesh& m, std::size_t bestFace, const double w[3], float rgba[4])
{
    repairwire::Mesh one;
    one.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    one.indices = {0, 1, 2};
    one.materials = m.materials;
    if (!m.faceMaterials.empty())
        one.faceMaterials = {m.faceMaterials[bestFace]};
    if (!m.cornerUvs.empty()) {
        one.cornerUvs.assign(6, 0);
        for (int e = 0; e < 2; ++e) {
            double value = 0;
            for (int k = 0; k < 3; ++k)
                value += w[k] * m.cornerUvs[2 * (3 * bestFace + k) + e];
            one.cornerUvs[e] = static_cast<float>(value);
        }
    }
    if (!m.cornerColors.empty()) {
        one.cornerColors.assign(12, 0);
        for (int e = 0; e < 4; ++e) {
            double value = 0;
            for (int k = 0; k < 3; ++k)
                value += w[k] * m.cornerColors[4 * (3 * bestFace + k) + e];
            one.cornerColors[e] = static_cast<float>(value);
        }
    }
    cornerColour(one, 0, rgba);
}

// BoxTextured.glb from Debian's assimp-testmodels (Cesium's sample, CC BY 4.0),
// read in place.
TEST_F(Worker, RealColouredModelsKeepTheirColours)
{
    const struct {
        std::string file;
        const char* voxel;
        bool texture;
    } cases[] = {
        {"/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", "0.02", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        repairwire::Mesh mesh;
        ASSERT_TRUE(readModel(c.file, mesh));
        ASSERT_EQ(c.texture, !mesh.cornerUvs.empty());
        mesh.validate();
        const WorkerResult r = runWorker({input(mesh), path("out.vmr"), "--voxel-mm", c.voxel});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        if (c.texture) {
            EXPECT_FALSE(lineOf(r.out, "REPAIR_TEXTURE_TRANSFER").isEmpty()) << r.out.toStdString();
        }
        const repairwire::Mesh out = output();
        expectClosed(out);
        // Probe face centres against the nearest source colour (a corner of
        // a box sits on three differently coloured faces at once).
        std::size_t probes = 0, close = 0;
        const std::size_t faces = out.indices.size() / 3;
        for (std::size_t f = 0; f < faces; f += std::max<std::size_t>(1, faces / 300)) {
            float centre[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k)
                for (int a = 0; a < 3; ++a)
                    centre[a] += out.positions[3 * out.indices[3 * f + k] + a] / 3.0f;
            const double third[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
            float got[4], want[4];
            attributeColour(out, f, third, got);
            sourceColour(mesh, centre, want);
            ++probes;
            if (std::abs(got[0] - want[0]) < 0.1f && std::abs(got[1] - want[1]) < 0.1f &&
                std::abs(got[2] - want[2]) < 0.1f)
                ++close;
        }
        ASSERT_GE(probes, 12u);
        EXPECT_GT(close, probes * 9 / 10) << close << " of " << probes;
    }
}

TEST_F(Worker, PlainColourComesBackAsTheUniformColour)
{
    repairwire::Mesh mesh = box(10);
    mesh.indices.resize(mesh.indices.size() - 3);
    repairwire::Material material;
    material.color = {0.25f, 0.5f, 0.75f, 1};
    mesh.materials = {material};
    const WorkerResult r = runWorker({input(mesh), path("out.vmr"), "--voxel-mm", "0.5"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(field(lineOf(r.out, "REPAIR_OPTIONS"), "appearance"), 0);
    EXPECT_EQ(output().uniformColor, material.color);
}

TEST_F(Worker, AnOutputTheDiskRefusesIsReportedWithItsReason)
{
    // Files of 1 KiB at most (EFBIG, with SIGXFSZ ignored), as on a disk
    // that fills up: the repaired sphere does not fit, the worker says why
    // instead of calling the data invalid, and the earlier output stays.
    const QString in = input(readStl(dataFile("stl/sphereWithHole.stl").toStdString()));
    earlierOutput();
    const WorkerResult r =
        runWorker({"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", workerProgram(), in, path("out.vmr"),
                   "--voxel-mm", "0.5"},
                  240000, QStringLiteral("/bin/bash"));
    EXPECT_EQ(r.exitCode, 9);
    EXPECT_EQ(r.err.trimmed().toStdString(), "Cannot write the repair file: File too large");
    EXPECT_TRUE(lineOf(r.out, "REPAIR_OUTPUT").isEmpty());
    expectEarlierOutputUntouched({"in.vmr"});
}

TEST_F(Worker, HugeVoxelFailsOnlyWhenRebuilding)
{
    repairwire::Mesh holed = box(10);
    holed.indices.resize(holed.indices.size() - 3);
    const QString in = input(holed);
    const WorkerResult rebuild = runWorker({in, path("out.vmr"), "--voxel-mm", "1e39"});
    EXPECT_EQ(rebuild.exitCode, 9);
    EXPECT_EQ(rebuild.err.trimmed(), "Invalid repair mesh data");
    const WorkerResult meshOnly = runWorker({in, path("out.vmr"), "--voxel-mm", "1e39", "--mesh-only"});
    EXPECT_EQ(meshOnly.exitCode, 0) << meshOnly.err.toStdString();
}

TEST_F(Worker, InspectionWritesASnapshot)
{
    // sphereWithHole's opening is pinched: two of its corners touch four
    // boundary edges each, and the library reports no boundary group with a
    // corner shared by more than two boundary edges.
    const repairwire::Mesh sphere = readStl(dataFile("stl/sphereWithHole.stl").toStdString());
    const WorkerResult r = runWorker({input(sphere), path("snap.vmi"), "--inspect"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString result = lineOf(r.out, "INSPECTION_RESULT");
    ASSERT_FALSE(result.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(field(result, "holes"), 0) << r.out.toStdString();
    EXPECT_EQ(field(result, "triangles"), sphere.indices.size() / 3);
    inspectionwire::Snapshot snapshot;
    inspectionwire::readSnapshot(path("snap.vmi"), snapshot);
    EXPECT_EQ(snapshot.triangleCount, static_cast<std::int64_t>(sphere.indices.size() / 3));
    EXPECT_EQ(snapshot.vertexCount, static_cast<std::int64_t>(sphere.positions.size() / 3));
    EXPECT_EQ(snapshot.boundaryEdges, 9); // as admesh counts them
    EXPECT_EQ(snapshot.shells, 1);

    // A box without one triangle: one closed hole of three edges, in the
    // caller's numbering.
    repairwire::Mesh holed = box();
    holed.indices.resize(holed.indices.size() - 3);
    const WorkerResult h = runWorker({input(holed, "holed.vmr"), path("holed.vmi"), "--inspect"});
    ASSERT_EQ(h.exitCode, 0) << h.err.toStdString();
    EXPECT_TRUE(h.out.contains("INSPECTION_RESULT reversed=0 intersecting=0 holes=1 triangles=11")) << h.out.toStdString();
    inspectionwire::readSnapshot(path("holed.vmi"), snapshot);
    ASSERT_EQ(snapshot.holes.size(), 1u);
    EXPECT_EQ(snapshot.holes[0].closed, 1u);
    ASSERT_EQ(snapshot.holes[0].edges.size(), 3u);
    for (const RepairBoundaryEdge& e : snapshot.holes[0].edges)
        EXPECT_TRUE(e.lowVertex == 3 || e.lowVertex == 4) << e.lowVertex;

    // A clean box: nothing to report, and the final progress call asks
    // nothing of the throttle (same stage and percent as the library's last).
    const WorkerResult clean = runWorker({input(box(), "box.vmr"), path("clean.vmi"), "--inspect"});
    ASSERT_EQ(clean.exitCode, 0) << clean.err.toStdString();
    EXPECT_TRUE(clean.out.contains("INSPECTION_RESULT reversed=0 intersecting=0 holes=0 triangles=12"));

    // Overlapping coplanar pairs bring in the first interface's count.
    repairwire::Mesh doubled = box();
    doubled.indices.insert(doubled.indices.end(), {0, 2, 1});
    const WorkerResult o = runWorker({input(doubled, "doubled.vmr"), path("doubled.vmi"), "--inspect"});
    ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
    inspectionwire::readSnapshot(path("doubled.vmi"), snapshot);
    EXPECT_GT(snapshot.overlappingPairs, 0);
    EXPECT_GE(snapshot.overlapTriangles, 2);
}

// A thread that cannot start, as with no memory or threads left: the run
// ends with the out-of-memory code and leaves the earlier output as it was,
// whichever start fails (the worker's own threads, those of the appearance
// transfer's loops among them, or the thread pool's).
TEST_F(Worker, AThreadThatCannotStartEndsTheRunAsOutOfMemory)
{
    const QString in = input(colouredCrossingCubes());
    const QStringList arguments{in, path("out.vmr"), "--voxel-mm", "0.25"};
    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());
    const auto withFault = [&](const char* from, long at, const QString& log = {}) {
        return runWorker(arguments, 240000, {}, threadfault::environment(from, at, log));
    };
    const auto startsOf = [&](const char* from) {
        const QString log = threadfault::logIn(logs.path(), from);
        const WorkerResult counted = withFault(from, 0, log);
        EXPECT_EQ(counted.exitCode, 0) << from << ": " << counted.err.toStdString();
        // Faces enough for the transfer's loops to run on several threads.
        EXPECT_GT(field(lineOf(counted.out, "REPAIR_TEXTURE_TRANSFER"), "faces"), 4 * 256) << from;
        return threadfault::startsIn(log);
    };
    // The starts the standard library makes for the worker, and the pool's.
    const long own = startsOf("bin/Tolvik");
    const long pool = startsOf("libtbb");
    ASSERT_GE(own, 3) << "the watch, the shell search beside the inspection, the transfer's loops";
    QFile::remove(path("out.vmr"));
    earlierOutput();

    struct FaultCase {
        const char* from;
        long at;
        int runs;
    };
    std::vector<FaultCase> cases{{"bin/Tolvik", 1, 1}, {"bin/Tolvik", 2, 1}, {"bin/Tolvik", 3, 1}, {"bin/Tolvik", 4, 1},
                                 {"bin/Tolvik", (own + 4) / 2, 1}, {"bin/Tolvik", own, 1}};
    // Which thread's start the pool is refused, the run's own or one of its
    // workers', and what its other workers are doing then, differs from run
    // to run: each of these is run several times.
    for (long at = 1; at <= std::min<long>(pool, 3); ++at)
        cases.push_back({"libtbb", at, 30});
    for (const FaultCase& c : cases) {
        if (c.at > own && std::string(c.from) == "bin/Tolvik")
            continue;
        for (int run = 0; run < c.runs; ++run) {
            const WorkerResult r = withFault(c.from, c.at);
            EXPECT_EQ(r.exitCode, 3) << c.from << " start " << c.at << ", run " << run + 1 << ": "
                                     << r.err.toStdString();
            if (std::string(c.from) == "bin/Tolvik") {
                EXPECT_TRUE(r.err.contains("out of memory or threads")) << c.at << ": " << r.err.toStdString();
            }
            if (r.exitCode != 3)
                break;
        }
    }
    expectEarlierOutputUntouched({"in.vmr"});
}

TEST_F(Worker, LimitsLeaveTheEarlierOutputUntouched)
{
    repairwire::Mesh holed = box(10);
    holed.indices.resize(holed.indices.size() - 3);
    const QString in = input(holed);
    const QString out = earlierOutput();

    // A cancel file before the start: nothing is read (the input is missing).
    QFile(path("cancel")).open(QIODevice::WriteOnly);
    WorkerResult r = runWorker({path("missing.vmr"), out, "--cancel-file", path("cancel")});
    EXPECT_EQ(r.exitCode, 5);
    QFile::remove(path("cancel"));

    r = runWorker({in, out, "--timeout-ms", "1"});
    EXPECT_EQ(r.exitCode, 4) << r.err.toStdString();

    r = runWorker({in, out, "--memory-budget-bytes", "1000000"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "Repair process exceeded its memory budget.\n");

    repairwire::Mesh crossing = box(10);
    appendBox(crossing, 5, 5, 5, 15, 15, 15);
    const QString crossed = input(crossing, "crossing.vmr");
    r = runWorker({crossed, out, "--mesh-only"});
    EXPECT_EQ(r.exitCode, 6) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Mesh repair left topology/intersection defects.\n"));
    EXPECT_TRUE(r.err.contains("intersecting triangle pairs")) << "the reason is named: " << r.err.toStdString();

    // Reversed faces are the mesh road's to turn: an inside-out box comes
    // back outward, not refused and not handed back inside out.
    repairwire::Mesh insideOut;
    appendBox(insideOut, 0, 0, 0, 10, 10, 10, true);
    const QString reversed = input(insideOut, "reversed.vmr");
    r = runWorker({reversed, path("turned.vmr"), "--mesh-only"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    {
        repairwire::Mesh turned;
        repairwire::readMesh(path("turned.vmr"), turned);
        expectClosed(turned);
        QFile::remove(path("turned.vmr"));
        QFile::remove(path("check.stl")); // the closedness check's scratch
    }

    r = runWorker({path("missing.vmr"), out});
    EXPECT_EQ(r.exitCode, 9);
    EXPECT_EQ(r.err, "Invalid repair mesh data\n");

    expectEarlierOutputUntouched({"in.vmr", "crossing.vmr", "reversed.vmr"});
}

TEST_F(Worker, CancelFileMidRunStopsPromptly)
{
    // Two crossing copies: the hole alone is filled on the surface in a
    // blink, which a cancel written after the first progress line can
    // miss; their union needs the voxel rebuild, long enough to be asked.
    repairwire::Mesh spheres = readStl(dataFile("stl/sphereWithHole.stl").toStdString());
    const std::size_t copy = spheres.positions.size() / 3, corners = spheres.indices.size();
    for (std::size_t v = 0; v < copy; ++v)
        spheres.positions.insert(spheres.positions.end(), {spheres.positions[3 * v] + 1.5f,
                                                           spheres.positions[3 * v + 1], spheres.positions[3 * v + 2]});
    for (std::size_t i = 0; i < corners; ++i)
        spheres.indices.push_back(spheres.indices[i] + static_cast<std::uint32_t>(copy));
    const QString in = input(spheres);
    const QString out = earlierOutput();
    QProcess process;
    process.start(workerProgram(), {in, out, "--voxel-mm", "0.01", "--cancel-file", path("cancel")});
    ASSERT_TRUE(process.waitForStarted(30000));
    QByteArray seen;
    while (!seen.contains("REPAIR_PROGRESS") && process.state() == QProcess::Running) {
        process.waitForReadyRead(1000);
        seen += process.readAllStandardOutput();
    }
    ASSERT_TRUE(seen.contains("REPAIR_PROGRESS"));
    QFile(path("cancel")).open(QIODevice::WriteOnly);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(process.waitForFinished(60000));
    const auto stopMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(process.exitCode(), 5) << process.readAllStandardError().toStdString();
    // The library asks between its stages; its voxel stage runs without a
    // question, so the answer waits for that stage to end.
    std::printf("cancel to exit: %lld ms\n", static_cast<long long>(stopMs));
    EXPECT_LT(stopMs, 60000);
    expectEarlierOutputUntouched({"in.vmr"});
}

// The test process adopts orphans, starts a shell that starts the worker,
// and kills the shell.
TEST_F(Worker, GoneParentEndsTheWorker)
{
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const QString fifo = path("never-written");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString out = earlierOutput();
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t shell = fork();
    ASSERT_GE(shell, 0);
    if (shell == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        const QByteArray command = ("'" + workerProgram() + "' '" + fifo + "' '" + out + "' & echo $!; wait").toLocal8Bit();
        execl("/bin/sh", "sh", "-c", command.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[32] = {};
    ASSERT_GT(read(pipeFds[0], buffer, sizeof buffer - 1), 0);
    close(pipeFds[0]);
    const pid_t worker = static_cast<pid_t>(std::atol(buffer));
    ASSERT_GT(worker, 1);
    // Once the worker waits on the fifo its watch runs: a writer that opens
    // without blocking proves it, and keeps it waiting for bytes.
    int writer = -1;
    for (int i = 0; i < 6000 && writer < 0; ++i) {
        writer = open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        if (writer < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(writer, 0);
    ASSERT_EQ(kill(shell, SIGKILL), 0);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    ASSERT_EQ(waitpid(shell, &status, 0), shell);
    ASSERT_EQ(waitpid(worker, &status, 0), worker);
    const auto exitMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    close(writer);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    std::printf("parent gone to exit: %lld ms\n", static_cast<long long>(exitMs));
    // Without the watch the worker would wait on the fifo for good; the
    // bound leaves room for a loaded machine.
    EXPECT_LT(exitMs, 60000);
    expectEarlierOutputUntouched({"never-written"});
}

} // namespace
