/*
 * Runs StepImport over STEP files that the fixtures write into a scratch folder, then checks the
 * names, triangle counts, placements and colours of the meshes it fills in. Two tests pass by real
 * files: one hands hand-built library records to convertComponent, the other calls
 * loadStageCallback with chosen stages. Failed loads are judged by the return value, the emptied
 * list and the load notes, which live outside the importer and so are cleared before the load that
 * is to be judged. Nearly every load is an ASSERT where the lines after it index into the result.
 */
#include "StepFixtures.h"
#include "StepImport.h"
#include "TestFiles.h"

#include <graph_model/LoadNotes.h>
#include <quillon/Quillon.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using graph::model::MeshData;
using graph::model::StepImport;

namespace {

// The cast is unchecked: user must point at a std::vector<int> that outlives the load, as the
// progress vectors of the tests below do.
void collect(int percent, void* user)
{
    static_cast<std::vector<int>*>(user)->push_back(percent);
}

TEST(StepImport, ColouredBoxLoadsAsOneColouredModel)
{
    modeltest::Scratch dir;
    const std::string path = dir.path("part.step");
    ASSERT_TRUE(modeltest::writeColouredBoxStep(path));
    std::vector<std::shared_ptr<MeshData>> meshes;
    std::vector<int> progress;
    ASSERT_EQ(StepImport().loadMeshes(meshes, QString::fromStdString(path), &collect, &progress), 0);
    ASSERT_EQ(meshes.size(), 1u);
    const MeshData& m = *meshes[0];
    // The name is the file's stem, a hyphen and the solid's own name: part.step holding "Box"
    // gives "part-Box".
    EXPECT_EQ(m.name, "part-Box");
    // Six rectangular faces of two triangles each.
    EXPECT_EQ(m.facetCount(), 12u);
    // With corners kept per face there would be 6 x 4 = 24.
    EXPECT_EQ(m.vertices.size(), 8u); // faces share their corner positions
    ASSERT_EQ(m.subMeshes.size(), 1u);
    EXPECT_EQ(m.subMeshes[0].colorMode, graph::model::kColorMaterial);
    ASSERT_TRUE(m.subMeshes[0].material);
    // The colour has been through the file and back, so it is compared with a tolerance rather
    // than exactly.
    EXPECT_NEAR(m.subMeshes[0].material->color[0], 0.8f, 1e-3);
    EXPECT_NEAR(m.subMeshes[0].material->color[1], 0.2f, 1e-3);
    EXPECT_NEAR(m.subMeshes[0].material->color[2], 0.1f, 1e-3);
    EXPECT_TRUE(m.indicesValid());
    // Guards the indexing below. Three fixed reports at the start and one at the end make four, so
    // a fifth must fall somewhere between 85 and 100.
    ASSERT_GE(progress.size(), 5u);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress[1], 5);
    EXPECT_EQ(progress[2], 85);
    EXPECT_EQ(progress.back(), 100);
    // Repeated values pass this check; a step backwards does not.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST(StepImport, AssemblyGivesOneModelPerNamedSolidWithPlacement)
{
    modeltest::Scratch dir;
    const std::string path = dir.path("pair.stp");
    ASSERT_TRUE(modeltest::writeAssemblyStep(path));
    std::vector<std::shared_ptr<MeshData>> meshes;
    ASSERT_EQ(StepImport().loadMeshes(meshes, QString::fromStdString(path), nullptr, nullptr), 0);
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0]->name, "pair-A");
    EXPECT_EQ(meshes[1]->name, "pair-B");
    // Starts above any coordinate in the fixture, so the first vertex replaces it.
    float minX = 1e9f;
    for (const auto& v : meshes[1]->vertices) {
        minX = std::min(minX, v.x);
    }
    EXPECT_NEAR(minX, 50.f, 1e-4); // the component's location is baked in
    // A is red and B blue, so channel 0 is checked on one and channel 2 on the other; swapped
    // colours would fail both.
    EXPECT_NEAR(meshes[0]->subMeshes[0].material->color[0], 1.f, 1e-3);
    EXPECT_NEAR(meshes[1]->subMeshes[0].material->color[2], 1.f, 1e-3);
}

using Rgb = std::optional<std::array<float, 3>>;
// An empty value stands for a sub-mesh that has no material.
constexpr Rgb kNone{};
// Channels of exactly 0 or 1 matter here, because the colours are later compared as printed text
// without a tolerance.
constexpr Rgb kRed{{1, 0, 0}}, kGreen{{0, 1, 0}}, kBlue{{0, 0, 1}}, kYellow{{1, 1, 0}}, kMagenta{{1, 0, 1}};

// Turns a colour into a set key that also reads well in a failure message. std::to_string prints
// six decimals, so kRed becomes "(1.000000, 0.000000, 0.000000)", and an empty colour becomes
// "none".
std::string text(const Rgb& c)
{
    return c ? "(" + std::to_string((*c)[0]) + ", " + std::to_string((*c)[1]) + ", " + std::to_string((*c)[2]) + ")"
             : "none";
}

// The colours the mesh's triangles carry, by where they lie: "top" for the
// box's top face (z = 10, facing up), "rest" for every other triangle.
std::map<std::string, std::set<std::string>> coloursByPlace(const MeshData& m)
{
    std::map<std::string, std::set<std::string>> out;
    for (const auto& sub : m.subMeshes) {
        // Stays empty when the sub-mesh has no material, so its triangles are filed under "none"
        // instead of being left out.
        Rgb c;
        if (sub.material) {
            c = std::array<float, 3>{sub.material->color[0], sub.material->color[1], sub.material->color[2]};
        }
        for (std::size_t i = 0; i + 2 < sub.facets.size(); i += 3) {
            const auto& a = m.vertices[sub.facets[i]];
            const auto& b = m.vertices[sub.facets[i + 1]];
            const auto& d = m.vertices[sub.facets[i + 2]];
            // All three corners must lie at z = 10. A side triangle of the box has at most two
            // there and so counts as "rest".
            const bool top = std::abs(a.z - 10) < 1e-4 && std::abs(b.z - 10) < 1e-4 && std::abs(d.z - 10) < 1e-4;
            out[top ? "top" : "rest"].insert(text(c));
        }
    }
    return out;
}

// Files written by OpenCASCADE's XCAF writer with styles on faces, shells,
// solids, components and assemblies: each face takes the nearest style
// above it (face, shell, solid, then the components outwards).
TEST(StepImport, EachFaceTakesTheNearestStyle)
{
    using modeltest::StepStyles;
    struct Case
    {
        StepStyles styles;
        const char* what;
        Rgb boxTop, boxRest, cyl;
    };
    // In the last row Box's top face has its own magenta, its other faces take the green of Box's
    // instance before the red of Inner's, and Cyl keeps its solid's blue over its instance's
    // yellow. In the "sub-assembly" row Cyl stands outside Inner, so it gets no colour.
    const Case cases[] = {
        {StepStyles::None, "no style", kNone, kNone, kNone},
        {StepStyles::SolidAndFace, "solid and face styles", kGreen, kRed, kBlue},
        {StepStyles::Shell, "shell between face and solid", kYellow, kGreen, kNone},
        {StepStyles::Component, "component styles", kRed, kRed, kBlue},
        {StepStyles::Assembly, "a sub-assembly's style", kRed, kRed, kNone},
        {StepStyles::Nearest, "every level at once", kMagenta, kGreen, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        modeltest::Scratch dir;
        const std::string path = dir.path("styled.step");
        ASSERT_TRUE(modeltest::writeStyledAssemblyStep(path, c.styles));
        std::vector<std::shared_ptr<MeshData>> meshes;
        ASSERT_EQ(StepImport().loadMeshes(meshes, QString::fromStdString(path), nullptr, nullptr), 0);
        ASSERT_EQ(meshes.size(), 2u);
        EXPECT_EQ(meshes[0]->name, "styled-Box");
        EXPECT_EQ(meshes[1]->name, "styled-Cyl");
        using Places = std::map<std::string, std::set<std::string>>;
        // Comparing whole maps also catches a missing place or a second colour within one place.
        EXPECT_EQ(coloursByPlace(*meshes[0]), (Places{{"top", {text(c.boxTop)}}, {"rest", {text(c.boxRest)}}}));
        // The cylinder is 10 high, so its upper cap is filed under "top" as well. Merging the
        // places asks for one colour over the whole cylinder.
        std::set<std::string> cylColours;
        for (const auto& [place, found] : coloursByPlace(*meshes[1])) {
            cylColours.insert(found.begin(), found.end());
        }
        EXPECT_EQ(cylColours, std::set<std::string>{text(c.cyl)});
        for (const auto& m : meshes) {
            EXPECT_TRUE(m->indicesValid());
            // A mesh with no style anywhere stays in the default colour.
            const bool styled = m->subMeshes.size() > 1 || m->subMeshes[0].material;
            EXPECT_EQ(m->isUniform(), !styled);
            for (const auto& sub : m->subMeshes) {
                EXPECT_EQ(sub.colorMode, sub.material ? graph::model::kColorMaterial : graph::model::kColorUniform);
            }
        }
    }
}

TEST(StepImport, NonAsciiSolidNameSurvives)
{
    modeltest::Scratch dir;
    const std::string path = dir.path("gear.step");
    // The two escaped bytes are one letter in UTF-8; the name must come back byte for byte.
    ASSERT_TRUE(modeltest::writeColouredBoxStep(path, "Zahnrad \xC3\xBC"));
    EXPECT_EQ(StepImport::getCodePage(QString::fromStdString(path)), "UTF8");
    std::vector<std::shared_ptr<MeshData>> meshes;
    ASSERT_EQ(StepImport().loadMeshes(meshes, QString::fromStdString(path), nullptr, nullptr), 0);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0]->name, "gear-Zahnrad \xC3\xBC");
}

TEST(StepImport, UnreadableFileGivesOneAndEmptiesTheList)
{
    modeltest::Scratch dir;
    // Starts with one mesh in the list, since a list that was empty from the start could not show
    // that the failed load cleared it.
    std::vector<std::shared_ptr<MeshData>> meshes{std::make_shared<MeshData>()};
    EXPECT_EQ(StepImport().loadMeshes(meshes, QString::fromStdString(dir.write("bad.step", "not step")), nullptr,
                                      nullptr), 1);
    EXPECT_TRUE(meshes.empty());
}

// The STEP library's reason for a refusal reaches the load notes, as every
// other reader's does: the parse error with its line.
TEST(StepImport, ARefusalNotesTheParseError)
{
    modeltest::Scratch dir;
    // Notes outlive a single load, so what an earlier test left must go first.
    graph::model::clearLoadNotes();
    std::vector<std::shared_ptr<MeshData>> meshes;
    const std::string garbage = dir.write("garbage.step", "this is not a step file\nsome garbage text ;;; ((\n");
    EXPECT_EQ(StepImport().loadMeshes(meshes, QString::fromStdString(garbage), nullptr, nullptr), 1);
    const graph::model::LoadNotes notes = graph::model::takeLoadNotes();
    EXPECT_EQ(notes.fault, graph::model::LoadFault::ReaderRefused);
    EXPECT_EQ(notes.faultDetail, "Undefined Parsing: Line 2: Incorrect syntax: unexpected TYPE, expecting STEP");
    // A file read whole notes nothing.
    ASSERT_TRUE(modeltest::writeColouredBoxStep(dir.path("box.step")));
    EXPECT_EQ(StepImport().loadMeshes(meshes, QString::fromStdString(dir.path("box.step")), nullptr, nullptr), 0);
    // The refusal's fault must not linger after a good load.
    EXPECT_EQ(graph::model::takeLoadNotes().fault, graph::model::LoadFault::None);
}

// Hand-built library records: children come first, and colours that agree
// to eight bits share a sub-mesh that takes the first face's exact colour.
TEST(StepImport, TreeConversionOrderAndColourGroups)
{
    // Two halves of a unit square that share the diagonal from (1, 0) to (0, 1): six corners, four
    // distinct positions.
    qln_coord3f tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    qln_coord3f tri2[3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Shared by every surface, because each index counts within that surface's own three vertices.
    int32_t idx[3] = {0, 1, 2};
    // The record only points at v and idx, so those arrays must live until the conversion is done.
    // The braces zero whatever is not set here.
    auto surface = [&](qln_coord3f* v, bool coloured, float c) {
        qln_step_surface s{};
        s.triangleCount = 1;
        s.vertexCount = 3;
        s.hasColor = coloured;
        s.rgba[0] = s.rgba[1] = s.rgba[2] = c;
        s.rgba[3] = 1;
        s.indices = idx;
        s.vertices = v;
        return s;
    };
    // 0.5001 x 255 = 127.53 and 0.5 x 255 = 127.5 land on the same eight-bit level although the
    // floats differ. The third face repeats the first one's corners without a colour.
    qln_step_surface facesA[3] = {surface(tri, true, 0.5001f), surface(tri2, true, 0.5000f), surface(tri, false, 0)};
    qln_step_surface facesB[1] = {surface(tri, false, 0)};
    char nameA[] = "A", nameB[] = "B", empty[] = "";
    // The records carry plain pointers, so the counts written by hand must match the arrays: 3 for
    // facesA, 1 for facesB.
    qln_step_solid solidA{nameA, 3, 0, facesA};
    qln_step_solid solidB{nameB, 1, 0, facesB};
    qln_step_component child{empty, 1, 0, &solidA, nullptr};
    // The root holds B itself and A through its child, so A coming out first shows that children
    // are converted before the component's own solids.
    qln_step_component root{empty, 1, 1, &solidB, &child};

    std::vector<std::shared_ptr<MeshData>> meshes;
    StepImport::convertComponent(root, "bracket", meshes);
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0]->name, "bracket-A");
    EXPECT_EQ(meshes[1]->name, "bracket-B");
    const MeshData& a = *meshes[0];
    // Three faces make two groups: the uncoloured one, which comes first although its face is
    // last, and the two greys together.
    ASSERT_EQ(a.subMeshes.size(), 2u);
    EXPECT_EQ(a.subMeshes[0].colorMode, graph::model::kColorUniform); // uncoloured first
    EXPECT_FALSE(a.subMeshes[0].material);
    EXPECT_EQ(a.subMeshes[1].facets.size(), 6u);
    EXPECT_FLOAT_EQ(a.subMeshes[1].material->color[0], 0.5001f);
    // Nine face corners fall on four positions, and they are shared across the sub-meshes too.
    EXPECT_EQ(a.vertices.size(), 4u);
    EXPECT_FALSE(a.isUniform());
    EXPECT_TRUE(meshes[1]->isUniform());
}

TEST(StepImport, StagesMapOntoProgress)
{
    std::vector<int> seen;
    StepImport importer;
    std::vector<std::shared_ptr<MeshData>> none;
    // Binds the callback without a file the library could read.
    importer.loadMeshes(none, "/nonexistent.step", &collect, &seen);
    // Drops whatever the failed load reported, so that only the direct calls below are compared.
    seen.clear();
    for (auto [stage, fraction] : {std::pair{0, 0.f}, {1, 0.f}, {2, 0.5f}, {2, 1.f}, {3, 0.f}}) {
        // The importer itself is the user pointer; it still holds the callback and the vector from
        // the load above.
        StepImport::loadStageCallback(stage, fraction, &importer);
    }
    // Five calls give exactly four reports, in rising order.
    EXPECT_EQ(seen, (std::vector<int>{85, 86, 90, 95}));
}

TEST(StepImport, CodePageSniffing)
{
    modeltest::Scratch dir;
    EXPECT_EQ(StepImport::getCodePage(QString::fromStdString(dir.write("a.step", "ISO-10303-21;\nHEADER;\n"))), "UTF8");
    EXPECT_EQ(StepImport::getCodePage(QString::fromStdString(dir.write("u.step", "#1=PRODUCT('Zahnrad \xC3\xBC');\n"))),
              "UTF8");
    // dir.path only names the file, so this one does not exist; the answer for a file that cannot
    // be opened is UTF8 too.
    EXPECT_EQ(StepImport::getCodePage(QString::fromStdString(dir.path("missing.step"))), "UTF8");
}

} // namespace
