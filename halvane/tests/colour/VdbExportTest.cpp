// The colour voxel exports through the shared library's C functions; the
// files are read back with OpenVDB and listed with vdb_print.
#include "../TestSupport.h"
#include "ColourTestSupport.h"

#include "VdbGrids.h"

#include <openvdb/io/File.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

namespace {

using colourtest::ColouredCube;
using colourtest::LibraryLog;

using Folder = hlvtest::TempDir;

// A pointer stays null when the file has no grid of that name, so tests assert it before use, or
// check for null to show that no such grid was written.
struct Grids {
    openvdb::FloatGrid::Ptr sdf;
    openvdb::Vec3SGrid::Ptr color;
    std::vector<std::string> names; // as the file lists them: sorted by name
};

Grids readGrids(const std::string& path)
{
    // OpenVDB has to register its grid types before a file can be read; repeated calls do no harm.
    openvdb::initialize();
    Grids g;
    openvdb::io::File file(path);
    file.open();
    for (auto it = file.beginName(); it != file.endName(); ++it) {
        g.names.push_back(it.gridName());
    }
    const openvdb::GridPtrVecPtr grids = file.getGrids();
    for (const auto& base : *grids) {
        // gridPtrCast gives null when the stored value type differs, so a grid with the right name
        // but the wrong type also shows up as missing.
        if (base->getName() == "sdf") {
            g.sdf = openvdb::gridPtrCast<openvdb::FloatGrid>(base);
        } else if (base->getName() == "color_rgb") {
            g.color = openvdb::gridPtrCast<openvdb::Vec3SGrid>(base);
        }
    }
    file.close();
    return g;
}

// Runs the command through the shell and returns what it printed. The exit status is not passed
// on, and a pipe that could not be opened gives an empty string, so callers have to look for text
// they expect.
std::string run(const std::string& command)
{
    std::string out;
    // The deleter closes the pipe on every return, and pclose waits for the command to end.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) {
        return out;
    }
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe.get())) > 0) {
        // fread adds no terminating zero, so the count decides how much of the buffer is valid.
        out.append(buf.data(), n);
    }
    return out;
}

// Exports the cube as a single part with the same voxel size on all three axes. An empty colour
// path means no colour grid, and a null config selects the repair pipeline.
int exportCube(const ColouredCube& cube, const std::string& sdf, const std::string& color, float voxel = 0.05f,
    float thickness = 0.15f, float dither = 0.0f, const float* matrix = nullptr,
    const HalvaneDitherExportConfig* config = nullptr)
{
    return halvane_export_vdb_grids_from_scenes_dither_transform_config(&cube.part, 1, sdf.c_str(), color.c_str(),
        voxel, voxel, voxel, thickness, dither, 7u, matrix, config);
}

HalvaneDitherExportConfig direct()
{
    // All other fields stay zero, which turns the repair off and builds the distance grid directly
    // from the input mesh.
    HalvaneDitherExportConfig c{};
    c.structSize = sizeof c;
    return c;
}

// The colour of the painted voxel nearest below the centre of each face.
void expectFaceColours(const Grids& g, float half = 1.0f, float depth = 0.075f)
{
    // A failed ASSERT leaves only this helper; the calling test goes on after it.
    ASSERT_TRUE(g.sdf);
    ASSERT_TRUE(g.color);
    // The order -z, +z, -y, +y, -x, +x has to match kFaceColors. The default depth 0.075 is half
    // of exportCube's default thickness 0.15, so each probe lies in the middle of the painted
    // layer.
    const openvdb::Vec3d centres[6] = {{0, 0, -half + depth}, {0, 0, half - depth}, {0, -half + depth, 0},
        {0, half - depth, 0}, {-half + depth, 0, 0}, {half - depth, 0, 0}};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        const openvdb::Coord c = g.color->transform().worldToIndexNodeCentered(centres[f]);
        // An unpainted voxel would return the background colour, so the voxel must be active
        // before its value means anything.
        ASSERT_TRUE(g.color->tree().isValueOn(c));
        const openvdb::Vec3f v = g.color->tree().getValue(c);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(v[k], ColouredCube::kFaceColors[f][k], 1e-5f);
        }
    }
}

TEST(VdbExport, SceneToOneFileWithBothGrids)
{
    Folder dir;
    ColouredCube cube;
    const HalvaneDitherExportConfig config = direct();
    LibraryLog log;
    const std::string path = dir.file("cube.vdb");
    ASSERT_EQ(exportCube(cube, path, path, 0.05f, 0.15f, 0.0f, nullptr, &config), 0);
    EXPECT_TRUE(LibraryLog::has("[INFO]  Dither export: repair disabled, building SDF directly from input mesh"));
    // With a dither of 0 the dither step must not report anything.
    EXPECT_FALSE(LibraryLog::hasPrefix("[INFO]  Voxel dither:"));
    const Grids g = readGrids(path);
    EXPECT_EQ(g.names, (std::vector<std::string>{"color_rgb", "sdf"}));
    ASSERT_TRUE(g.sdf);
    EXPECT_EQ(g.sdf->getGridClass(), openvdb::GRID_LEVEL_SET);
    EXPECT_NEAR(g.sdf->voxelSize()[0], 0.05, 1e-7);
    // -1 lies outside the colour range 0 to 1, so the background cannot be taken for a colour.
    EXPECT_EQ(g.color->background(), openvdb::Vec3f(-1, -1, -1));
    // Equal transforms mean that one voxel coordinate names the same point in both grids.
    EXPECT_EQ(g.color->transform(), g.sdf->transform());
    expectFaceColours(g);

    // The quotes keep the path one shell word, and 2>&1 puts the tool's error messages into the
    // listing, which a failed check prints.
    const std::string listing = run("vdb_print '" + path + "' 2>&1");
    EXPECT_NE(listing.find("sdf"), std::string::npos) << listing;
    EXPECT_NE(listing.find("color_rgb"), std::string::npos) << listing;
}

TEST(VdbExport, SeparateFilesAndTwoSpellingsOfOnePath)
{
    Folder dir;
    ColouredCube cube;
    const HalvaneDitherExportConfig config = direct();
    // The folders a and b do not exist yet, so the export has to create them.
    ASSERT_EQ(exportCube(cube, dir.file("a/sdf.vdb"), dir.file("b/color.vdb"), 0.1f, 0.2f, 0.0f, nullptr, &config),
        0);
    EXPECT_EQ(readGrids(dir.file("a/sdf.vdb")).names, (std::vector<std::string>{"sdf"}));
    EXPECT_EQ(readGrids(dir.file("b/color.vdb")).names, (std::vector<std::string>{"color_rgb"}));

    // "x.vdb" and "./x.vdb" name one file: it must hold both grids.
    const std::string plain = dir.file("x.vdb");
    // Joining paths does not normalise them, so the "." stays in the string and the two arguments
    // differ as text. Treating them as two files would let the second write replace the first and
    // lose a grid.
    const std::string dotted = (dir.path() / "." / "x.vdb").string();
    ASSERT_EQ(exportCube(cube, plain, dotted, 0.1f, 0.2f, 0.0f, nullptr, &config), 0);
    EXPECT_EQ(readGrids(plain).names, (std::vector<std::string>{"color_rgb", "sdf"}));
}

TEST(VdbExport, DitherLogsAndUsesTheTableBesideTheLibrary)
{
    Folder dir;
    ColouredCube cube;
    const HalvaneDitherExportConfig config = direct();
    LibraryLog log;
    // A thickness of 0 is accepted here because the empty colour path leaves nothing to paint.
    ASSERT_EQ(exportCube(cube, dir.file("d.vdb"), "", 0.1f, 0.0f, 1.0f, nullptr, &config), 0);
    const std::string line = LibraryLog::firstWithPrefix("[INFO]  Voxel dither: processed=");
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.find(", signChanged="), std::string::npos);
    EXPECT_NE(line.find(", gapsFilled="), std::string::npos);
    const auto at = line.find("maxAbsDisplacement=");
    ASSERT_NE(at, std::string::npos);
    // 19 is the length of "maxAbsDisplacement=".
    const std::string value = line.substr(at + 19);
    // The point and six digits make 7 characters, as in "0.031250", where 8 - 1 = 7. This also
    // requires the number to be the last thing on the line.
    EXPECT_EQ(value.size() - value.find('.'), 7u); // six decimals
    const std::string frameworks = std::filesystem::path(TES_BINARY_DIR) / "Frameworks" / "resources" /
        "blue_noise_32_1.1_1.bin";
    EXPECT_TRUE(LibraryLog::has("[INFO]  Loaded blue noise table from: " + frameworks))
        << LibraryLog::firstWithPrefix("[INFO]  Loaded");
    const Grids g = readGrids(dir.file("d.vdb"));
    ASSERT_TRUE(g.sdf);
    EXPECT_FALSE(g.color);
}

TEST(VdbExport, RepairRoadAndModelMatrix)
{
    Folder dir;
    ColouredCube cube;
    LibraryLog log;
    // No config: the repair pipeline builds the grid, watertight step on.
    const float shift[16] = {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(exportCube(cube, dir.file("r.vdb"), dir.file("r.vdb"), 0.1f, 0.2f, 0.0f, shift, nullptr), 0);
    EXPECT_FALSE(LibraryLog::hasPrefix("[INFO]  Dither export: repair disabled"));
    const Grids g = readGrids(dir.file("r.vdb"));
    ASSERT_TRUE(g.sdf);
    // The active voxels reach about three voxels, 0.3, past the surface. The cube spans -1 to 1
    // and moves by 10 in x, so x runs from about 8.7 to 11.3, while the low y stays near -1.3. The
    // tolerance is just over one voxel.
    const openvdb::CoordBBox box = g.sdf->evalActiveVoxelBoundingBox();
    const openvdb::Vec3d lo = g.sdf->indexToWorld(box.min());
    const openvdb::Vec3d hi = g.sdf->indexToWorld(box.max());
    EXPECT_NEAR(lo.x(), 9.0 - 0.3, 0.11);
    EXPECT_NEAR(hi.x(), 11.0 + 0.3, 0.11);
    EXPECT_NEAR(lo.y(), -1.0 - 0.3, 0.11);
    // The colour source was moved with the mesh.
    const openvdb::Coord c = g.color->transform().worldToIndexNodeCentered(openvdb::Vec3d(10.95, 0, 0));
    // The probe at x = 10.95 lies 0.05 below the moved +x face at 11, well inside the painted
    // thickness of 0.2.
    ASSERT_TRUE(g.color->tree().isValueOn(c));
    EXPECT_NEAR(g.color->tree().getValue(c)[0], 1.0f, 1e-5f);
    EXPECT_NEAR(g.color->tree().getValue(c)[2], 1.0f, 1e-5f);
}

TEST(VdbExport, ParameterAndInputStatuses)
{
    Folder dir;
    ColouredCube cube;
    const std::string sdf = dir.file("s.vdb");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int status;
        // A plain function pointer takes only lambdas without captures, so the cube and the output
        // path are passed in as arguments.
        int (*call)(const ColouredCube&, const std::string&);
    };
    // 8 stands for a bad parameter, 1 for an input that cannot be found and 2 for one whose format
    // is not recognised. The rows that name "in.stl" expect 8 although the test creates no such
    // file: the parameters are checked before the input is opened. The colour thickness counts
    // only when a colour path is given, as the row with the empty path and thickness 0 shows.
    const Case cases[] = {
        {"null parts", 8,
            [](const ColouredCube&, const std::string& s) {
                return halvane_export_vdb_grids_from_scenes_dither_transform(
                    nullptr, 1, s.c_str(), nullptr, 0.1f, 0.1f, 0.1f, 0.1f, 0, 1, nullptr);
            }},
        {"zero parts", 8,
            [](const ColouredCube& c, const std::string& s) {
                return halvane_export_vdb_grids_from_scenes_dither_transform(
                    &c.part, 0, s.c_str(), nullptr, 0.1f, 0.1f, 0.1f, 0.1f, 0, 1, nullptr);
            }},
        {"single null part", 8,
            [](const ColouredCube&, const std::string& s) {
                return halvane_export_vdb_grids_from_scene_dither_transform(
                    nullptr, s.c_str(), nullptr, 0.1f, 0.1f, 0.1f, 0.1f, 0, 1, nullptr);
            }},
        {"empty distance path", 8,
            [](const ColouredCube& c, const std::string&) {
                return halvane_export_vdb_grids_from_scene_dither_transform(
                    &c.part, "", nullptr, 0.1f, 0.1f, 0.1f, 0.1f, 0, 1, nullptr);
            }},
        {"zero voxel", 8,
            [](const ColouredCube& c, const std::string& s) {
                return halvane_export_vdb_grids_from_scene_dither_transform(
                    &c.part, s.c_str(), nullptr, 0.1f, 0.0f, 0.1f, 0.1f, 0, 1, nullptr);
            }},
        {"colour thickness 0", 8,
            [](const ColouredCube& c, const std::string& s) {
                return halvane_export_vdb_grids_from_scene_dither_transform(
                    &c.part, s.c_str(), "c.vdb", 0.1f, 0.1f, 0.1f, 0.0f, 0, 1, nullptr);
            }},
        {"empty colour path ignores thickness", 0,
            [](const ColouredCube& c, const std::string& s) {
                return halvane_export_vdb_grids_from_scene_dither_transform(
                    &c.part, s.c_str(), "", 0.1f, 0.1f, 0.1f, 0.0f, 0, 1, nullptr);
            }},
        {"file road: missing input", 1,
            [](const ColouredCube&, const std::string& s) {
                return halvane_export_vdb_grids_ex("/nonexistent/in.stl", s.c_str(), nullptr, 0.1f, 0.1f, 0.1f, 0);
            }},
        {"file road: unknown format", 2,
            [](const ColouredCube&, const std::string& s) {
                // This file exists but is no mesh, which separates status 2 from the missing
                // input's 1.
                const std::string in = std::string(TES_TEST_DATA_DIR) + "/3mf/LICENSE";
                return halvane_export_vdb_grids_ex(in.c_str(), s.c_str(), nullptr, 0.1f, 0.1f, 0.1f, 0);
            }},
        {"file road: colour thickness 0", 8,
            [](const ColouredCube&, const std::string& s) {
                return halvane_export_vdb_grids_ex("in.stl", s.c_str(), "c.vdb", 0.1f, 0.1f, 0.1f, 0.0f);
            }},
        {"file road: null input", 8,
            [](const ColouredCube&, const std::string& s) {
                return halvane_export_vdb_grids_ex_dither(nullptr, s.c_str(), nullptr, 0.1f, 0.1f, 0.1f, 0, 1, 1);
            }},
        {"default road: empty distance path", 8,
            [](const ColouredCube&, const std::string&) { return halvane_export_vdb_grids("in.stl", "", nullptr); }},
        {"default road: missing input", 1,
            [](const ColouredCube&, const std::string& s) {
                return halvane_export_vdb_grids("/nonexistent/in.stl", s.c_str(), nullptr);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(cube, sdf), c.status);
    }
    // Every ordered comparison with NaN is false, so a check that only asks whether the size is <=
    // 0 would let it through.
    EXPECT_EQ(halvane_export_vdb_grids_ex_dither_transform_config(
                  "in.stl", sdf.c_str(), nullptr, nan, 0.1f, 0.1f, 0.1f, 0, 1, nullptr, nullptr),
        8);

    // A broken part fails the scene assembly with 8 and its messages.
    LibraryLog log;
    ColouredCube broken;
    // The damage is done to a separate cube, because the good one is used again below.
    broken.colorIndices[4] = 99;
    EXPECT_EQ(exportCube(broken, sdf, ""), 8);
    // Two messages are expected: one names the cause, the other the index of the part that has it.
    EXPECT_TRUE(LibraryLog::has("[ERROR] InvalidParameter: color index is out of range"));
    EXPECT_TRUE(LibraryLog::has("[ERROR] InvalidParameter: scene assembly part 0 is invalid"));

    // A distance path inside a file cannot be written: 4, and the colour
    // file is not attempted.
    const HalvaneDitherExportConfig config = direct();
    const std::string blocker = dir.file("blocker");
    // An empty regular file now stands where the output path needs a folder, so nothing can be
    // created below it.
    std::fclose(std::fopen(blocker.c_str(), "w"));
    EXPECT_EQ(exportCube(cube, blocker + "/s.vdb", dir.file("c.vdb"), 0.1f, 0.2f, 0.0f, nullptr, &config), 4);
    EXPECT_TRUE(LibraryLog::hasPrefix("[ERROR] Failed to write VDB: "));
    EXPECT_FALSE(std::filesystem::exists(dir.file("c.vdb")));
}

TEST(VdbExport, FileRoadReadsMeshesAndColouredScenes)
{
    Folder dir;
    // Plain mesh, no colour: the STL becomes one "sdf" file.
    const std::string box = std::string(TES_TEST_DATA_DIR) + "/stl/prusa-shapes/box.stl";
    const HalvaneDitherExportConfig config = direct();
    // The temporary strings behind c_str() live until the end of the full expression, so the
    // pointers stay valid during the call.
    ASSERT_EQ(halvane_export_vdb_grids_ex_dither_transform_config(box.c_str(), dir.file("box.vdb").c_str(), "", 1.0f,
                  1.0f, 1.0f, 0.0f, 0.0f, 1, nullptr, &config),
        0);
    EXPECT_EQ(readGrids(dir.file("box.vdb")).names, (std::vector<std::string>{"sdf"}));

    // A textured glTF (assimp-testmodels): painted voxels carry texture
    // colours, never the marker, and more than one colour.
    const std::string textured = "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";
    const std::string out = dir.file("textured.vdb");
    ASSERT_EQ(halvane_export_vdb_grids_ex_dither_transform_config(
                  textured.c_str(), out.c_str(), out.c_str(), 0.05f, 0.05f, 0.05f, 0.1f, 0.5f, 3, nullptr, &config),
        0);
    const Grids g = readGrids(out);
    ASSERT_TRUE(g.color);
    std::uint64_t marker = 0, total = 0;
    float lo = 1.0f, hi = 0.0f;
    // Only active voxels are visited, so the background of -1 does not trip the range checks
    // below.
    for (auto it = g.color->cbeginValueOn(); it; ++it) {
        ++total;
        const openvdb::Vec3f v = *it;
        if (std::fabs(v[0] - 0.4392157f) < 1e-5f && std::fabs(v[1] - 0.1882353f) < 1e-5f) {
            ++marker;
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(v[k], 0.0f);
            EXPECT_LE(v[k], 1.0f);
        }
        lo = std::min(lo, v[0]);
        hi = std::max(hi, v[0]);
    }
    // The limits start crossed, 1 and 0, so a grid without active voxels gives -1 and fails here,
    // and a single flat colour gives 0 and fails too.
    EXPECT_GT(hi - lo, 0.3f);
    // Finding no marker says little about a nearly empty grid, hence the minimum count.
    EXPECT_GT(total, 100u);
    EXPECT_EQ(marker, 0u);
}

} // namespace
