// The model-project file: layout, round trips over real meshes, the preview,
// and damaged copies that must add no model.
#include "ProjectFixtures.h"

#include <graph_model/PrmParser.h>

#include <functional>
#include <limits>

namespace {

using namespace projtest;

// Byte positions in the file's fixed head, for use with field and setField. The two counts are
// 32-bit values and the two offsets are 64-bit, so the template argument must match the constant
// used.
constexpr std::uint64_t kGroupCount = 68;
constexpr std::uint64_t kBlockCount = 72;
constexpr std::uint64_t kGroupOffset = 80;
constexpr std::uint64_t kBlockOffset = 88;

// Base for the tests of this format. It adds a loader that checks the result code and a scene that
// mixes grouped, ungrouped and shared data, on top of the temporary folder and mesh helpers it
// inherits.
class PrmTest : public ProjectTest
{
protected:
    // Loads into an empty list and checks the code with EXPECT, so the list comes back even after
    // a mismatch. Callers that index into it must assert its size first.
    std::vector<std::shared_ptr<Model>> loaded(const std::string& path, int expected = 0)
    {
        std::vector<std::shared_ptr<Model>> models;
        EXPECT_EQ(PrmParser(nullptr, nullptr).load(path, models), expected);
        return models;
    }

    // Two mesh models of one group, one ungrouped, two contour models over
    // one contour stack.
    std::vector<std::shared_ptr<Model>> sample()
    {
        // Both bunny and nut hold this one object, so the file should carry one group record and
        // the loader should hand both models the same group again.
        auto group = std::make_shared<ModelGroup>("pair", 4);
        auto bunny = loadStl("stl/prusa-shapes/bunny.stl");
        bunny->setName("bunny");
        bunny->setSequence(2);
        bunny->setModelGroup(group);
        bunny->translate(bramesh::Vector3(5, 6, 7));
        auto nut = loadStl("stl/prusa-shapes/M3_hex_nut.stl");
        nut->setName("nut");
        nut->setModelGroup(group);
        auto box = loadStl("stl/prusa-shapes/box.stl");
        box->setName("box");
        // One contour stack is wrapped by two separate RenderSlcData objects below. Sharing is
        // therefore visible only at the level of the stack itself, which is what decides the
        // number of blocks.
        const auto contours = makeContours();
        auto a = std::make_shared<SlcModel>();
        a->setData(std::make_shared<RenderSlcData>(contours));
        a->setName("a");
        auto b = std::make_shared<SlcModel>();
        b->setData(std::make_shared<RenderSlcData>(contours));
        b->setName("b");
        b->translate(bramesh::Vector3(0, 0, 3));
        // The order matters: meshes first, then contour models, as in the saved file. The round
        // trip compares by position and casts the first three to MeshModel.
        return {bunny, nut, box, a, b};
    }
};

// Reads raw bytes instead of loading the file, so a writer and a reader that change the layout
// together would still fail here.
TEST_F(PrmTest, LayoutCountsGroupsAndBlocks)
{
    const auto models = sample();
    const std::string path = m_dir.path("scene.zqm");
    ASSERT_EQ(PrmParser(nullptr, nullptr).save(path, models, ""), 0);
    const std::string bytes = readFile(path);
    // Building the string from a bare pointer stops at the first zero byte, so this also checks
    // that the text is terminated inside its field.
    EXPECT_EQ(std::string(bytes.data()), "ZQM1.0 Brantel");
    EXPECT_EQ(field<std::uint32_t>(bytes, 64), 0x00010000u);
    EXPECT_EQ(field<std::uint32_t>(bytes, kGroupCount), 1u);
    // Five models give four blocks: one for each of the three meshes and one for the contour stack
    // that a and b share.
    EXPECT_EQ(field<std::uint32_t>(bytes, kBlockCount), 4u);
    EXPECT_EQ(field<std::uint32_t>(bytes, 76), 104u);
    // The groups start straight after the 104-byte head here. A preview would push them back by
    // its own length.
    EXPECT_EQ(field<std::uint64_t>(bytes, kGroupOffset), 104u); // no preview
    EXPECT_EQ(field<std::uint64_t>(bytes, 96), 0u);
    // The first block: kind 0, one entry in group 0.
    const auto block = field<std::uint64_t>(bytes, kBlockOffset);
    // A block opens with its kind and its entry count, four bytes each, so the first entry starts
    // at block + 8. The group index read at block + 16 is thus 8 bytes into that entry.
    EXPECT_EQ(field<std::uint32_t>(bytes, block), 0u);
    EXPECT_EQ(field<std::uint32_t>(bytes, block + 4), 1u);
    EXPECT_EQ(field<std::int32_t>(bytes, block + 16), 0);
}

// Compares the models before saving with those read back, covering identity (shared group, shared
// contours) as well as values.
TEST_F(PrmTest, RoundTripKeepsNamesGroupsPlacementAndGeometry)
{
    const auto models = sample();
    const std::string path = m_dir.path("scene.zqm");
    ASSERT_EQ(PrmParser(nullptr, nullptr).save(path, models, ""), 0);
    const auto back = loaded(path);
    // Must stop the test on a mismatch, since the lines below index both lists up to 4.
    ASSERT_EQ(back.size(), 5u);
    // Mesh blocks come first, then the contour block.
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(models[i]->name());
        EXPECT_EQ(back[i]->name(), models[i]->name());
        EXPECT_EQ(back[i]->sequence(), models[i]->sequence());
        // Placement comes back folded into the initial matrix: what was the full transform becomes
        // initMatrix, and the model's own transform restarts at identity. The bunny moved by (5,
        // 6, 7) therefore stands in the same place with no pending move.
        EXPECT_EQ(back[i]->initMatrix(), models[i]->fullTransformedMatrix());
        EXPECT_EQ(back[i]->transformedMatrix(), bramesh::Matrix4::identity);
    }
    ASSERT_TRUE(back[0]->modelGroup());
    // Compares pointers, not contents. Two equal but separate groups would fail, because models of
    // one group must share the object.
    EXPECT_EQ(back[0]->modelGroup(), back[1]->modelGroup());
    EXPECT_EQ(back[0]->modelGroup()->name(), "pair");
    EXPECT_EQ(back[0]->modelGroup()->sequence(), 4);
    EXPECT_FALSE(back[2]->modelGroup());
    // The static casts below rely on the first three models being meshes; widening this range to
    // the contour models would make them invalid.
    for (int i = 0; i < 3; ++i) {
        const auto& was = std::static_pointer_cast<MeshModel>(models[i])->getModelMesh();
        const auto& now = std::static_pointer_cast<MeshModel>(back[i])->getModelMesh();
        EXPECT_EQ(now->vertices(), was->vertices());
        EXPECT_EQ(now->allFacets(), was->allFacets());
        EXPECT_EQ(now->subMeshes().size(), 1u);
    }
    const auto a = std::dynamic_pointer_cast<SlcModel>(back[3]);
    const auto b = std::dynamic_pointer_cast<SlcModel>(back[4]);
    // The dynamic casts give null if a block came back as the wrong kind, and this stops the test
    // before either pointer is used.
    ASSERT_TRUE(a && b);
    // The two models must again point to one stack, so a loader that built a copy for each entry
    // would fail even with equal layers.
    EXPECT_EQ(a->data()->data(), b->data()->data());
    const auto& contours = *a->data()->data();
    const auto original = makeContours();
    EXPECT_EQ(contours.minZ, original->minZ);
    EXPECT_EQ(contours.thickness, original->thickness);
    EXPECT_EQ(contours.fileName, original->fileName);
    EXPECT_EQ(contours.layers, original->layers);
}

// The format keeps the geometry of a textured model but not its look. Colours, texture coordinates
// and material are gone after loading, and the facets arrive in a single sub-mesh with their
// number unchanged.
TEST_F(PrmTest, TexturedModelLoadsBackAsPlainMesh)
{
    auto logo = load3mf("3mf/sphere_logo.3mf");
    const std::string path = m_dir.path("logo.zqm");
    ASSERT_EQ(PrmParser(nullptr, nullptr).save(path, {logo}, ""), 0);
    const auto back = loaded(path);
    ASSERT_EQ(back.size(), 1u);
    const auto& mesh = std::static_pointer_cast<MeshModel>(back[0])->getModelMesh();
    ASSERT_EQ(mesh->subMeshes().size(), 1u);
    EXPECT_TRUE(mesh->colors().empty());
    EXPECT_TRUE(mesh->coords().empty());
    EXPECT_FALSE(mesh->subMeshes()[0]->material());
    EXPECT_EQ(mesh->facetCount(), logo->getModelMesh()->facetCount());
}

// Builds its mesh by hand so that the sizes are known, then follows the progress reports through
// both a save and a load.
TEST_F(PrmTest, LargeMeshInPiecesWithProgress)
{
    auto mesh = std::make_shared<RenderMesh>("grid");
    // Lays out 1000 points in rows of 40, giving 25 rows. The integer division is intended: point
    // 85 lands at x = 5, y = 2.
    for (int i = 0; i < 1000; ++i)
        mesh->vertices().emplace_back(static_cast<float>(i % 40), static_cast<float>(i / 40), 0.0f);
    auto sub = mesh->createSubMesh();
    // The highest index used is 399 + 40 = 439, well inside the 1000 vertices. The 400 triangles
    // make 1200 indices.
    for (std::uint32_t t = 0; t < 400; ++t)
        sub->facets().insert(sub->facets().end(), {t, t + 1, t + 40});
    auto model = std::make_shared<MeshModel>(mesh);
    std::vector<int> steps;
    // The lambda captures nothing so that it can be passed as a plain callback; the list to fill
    // travels through the user pointer instead.
    auto record = [](int percent, void* user) { static_cast<std::vector<int>*>(user)->push_back(percent); };
    const std::string path = m_dir.path("grid.zqm");
    ASSERT_EQ(PrmParser(record, &steps).save(path, {model}, ""), 0);
    ASSERT_FALSE(steps.empty());
    // Sorted order allows a percentage to be repeated but not to fall back.
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.back(), 100);
    // Saving and loading record into the same list, so it is emptied to keep the final 100 of the
    // save from passing for that of the load.
    steps.clear();
    std::vector<std::shared_ptr<Model>> back;
    ASSERT_EQ(PrmParser(record, &steps).load(path, back), 0);
    EXPECT_EQ(steps.back(), 100);
    ASSERT_EQ(back.size(), 1u);
    const auto& now = std::static_pointer_cast<MeshModel>(back[0])->getModelMesh();
    EXPECT_EQ(now->vertices(), mesh->vertices());
    EXPECT_EQ(now->allFacets(), sub->facets());
}

// The preview goes in byte for byte between the head and the groups, and the file still loads with
// it there.
TEST_F(PrmTest, PreviewIsCopiedBeforeTheGroups)
{
    // The explicit length fixes the preview at 23 bytes, the figure used in the offsets below. The
    // content is no real image, so the save has to copy it without decoding.
    const std::string preview = m_dir.write("preview.png", std::string("\x89PNG fake preview bytes", 23));
    const std::string path = m_dir.path("p.zqm");
    ASSERT_EQ(PrmParser(nullptr, nullptr).save(path, sample(), preview), 0);
    const std::string bytes = readFile(path);
    // 104 bytes of head plus 23 of preview put the groups at 127.
    EXPECT_EQ(field<std::uint64_t>(bytes, kGroupOffset), 104u + 23u);
    EXPECT_EQ(bytes.substr(104, 23), readFile(preview));
    EXPECT_EQ(loaded(path).size(), 5u);
}

// A preview that cannot be read is reported by an exception, unlike a destination that cannot be
// opened, which gives -1. Either the old file or the new one must be at the path, so the earlier
// content has to survive the failure.
TEST_F(PrmTest, MissingPreviewThrowsAndKeepsTheEarlierFile)
{
    const std::string path = m_dir.write("keep.zqm", "earlier");
    EXPECT_THROW(PrmParser(nullptr, nullptr).save(path, sample(), m_dir.path("absent.png")), std::runtime_error);
    EXPECT_EQ(readFile(path), "earlier");
}

// Both directions report a path that cannot be opened with -1 and no exception. The missing folder
// is not created by the save.
TEST_F(PrmTest, UnopenableFiles)
{
    EXPECT_EQ(loaded(m_dir.path("absent.zqm"), -1).size(), 0u);
    EXPECT_EQ(PrmParser(nullptr, nullptr).save(m_dir.path("no/such/folder/x.zqm"), sample(), ""), -1);
}

// Cuts one file at each possible length, from empty to one byte short. A grouped mesh and a
// contour model together bring in a group record and both block kinds, so the cuts fall inside
// each of them.
TEST_F(PrmTest, EveryCutCopyIsRefusedAndAddsNothing)
{
    const std::string path = m_dir.path("whole.zqm");
    auto box = loadStl("stl/prusa-shapes/box.stl");
    box->setModelGroup(std::make_shared<ModelGroup>("g", 0));
    const auto contours = makeContours();
    auto slc = std::make_shared<SlcModel>();
    slc->setData(std::make_shared<RenderSlcData>(contours));
    ASSERT_EQ(PrmParser(nullptr, nullptr).save(path, {box, slc}, ""), 0);
    const std::string bytes = readFile(path);
    const std::string cut = m_dir.path("cut.zqm");
    // The full length is left out, as that is the undamaged file and would load.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        writeFile(cut, bytes.substr(0, size));
        // The list starts with one model, so the size check catches a reader that appends before
        // it fails as well as one that clears the caller's list.
        std::vector<std::shared_ptr<Model>> models{box};
        ASSERT_EQ(PrmParser(nullptr, nullptr).load(cut, models), -1) << "cut at " << size;
        ASSERT_EQ(models.size(), 1u);
    }
}

// One way to spoil a good file. The test applies it to fresh bytes, so a case need not undo its
// change.
struct PrmDamage
{
    // Becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Edits the bytes in place. It may compute positions from them, since it receives the file
    // before it is damaged.
    std::function<void(std::string&)> damage;
};

// Runs the same check for each listed damage, using the fixture's folder and mesh helpers.
class PrmDamageTest : public PrmTest, public ::testing::WithParamInterface<PrmDamage>
{
};

// Offsets inside the sample file: one grouped box (mesh block first), then
// a contour block.
std::uint64_t firstBlock(const std::string& b) { return field<std::uint64_t>(b, kBlockOffset); }
// Skips the block's 8-byte opening, then an entry of 80 fixed bytes plus its name, whose length
// sits 12 bytes into the entry. The last 64 of those bytes are the matrix. A 3-letter name puts
// the result at block + 91. This holds for a block with one entry.
std::uint64_t firstEntryEnd(const std::string& b)
{
    const auto entry = firstBlock(b) + 8;
    return entry + 80 + field<std::uint32_t>(b, entry + 12);
}
// Points at the name's length field, not at its text, which starts 4 bytes later. The 12 bytes
// before it hold the vertex count, the index count and the error flag.
std::uint64_t meshName(const std::string& b) { return firstEntryEnd(b) + 12; }
// Steps over the mesh name and the vertices, 12 bytes each for three floats. With a 3-letter name
// and 8 vertices the indices begin 4 + 3 + 96 = 103 bytes after meshName.
std::uint64_t firstIndex(const std::string& b)
{
    const auto vertices = field<std::uint32_t>(b, firstEntryEnd(b));
    return meshName(b) + 4 + field<std::uint32_t>(b, meshName(b)) + 12 * vertices;
}
// The contour block is the last: its minimum height sits right after its
// one entry.
std::uint64_t contourData(const std::string& b)
{
    // The end of the index array is where the contour block begins, at 4 bytes an index. From
    // there the same 8 + 80 + name steps as in firstEntryEnd pass over the block's opening and its
    // entry.
    auto at = firstIndex(b) + 4 * field<std::uint32_t>(b, firstEntryEnd(b) + 4);
    return at + 8 + 80 + field<std::uint32_t>(b, at + 8 + 12);
}
// The x of the first point of the first contour of the first layer.
std::uint64_t firstContourPoint(const std::string& b)
{
    // The stack's name length is 12 bytes in, after the minimum height and the layer count among
    // others. The text is followed by two four-byte fields, and then comes the first point.
    const auto name = contourData(b) + 12;
    return name + 4 + field<std::uint32_t>(b, name) + 4 + 4;
}
// Takes a function rather than a number because the positions depend on name lengths and counts
// that are known only once the file is saved.
std::function<void(std::string&)> setFloat(std::function<std::uint64_t(const std::string&)> at, float value)
{
    return [at, value](std::string& b) { setField<float>(b, at(b), value); };
}
// Like setFloat, it finds its place when the damage is applied.
template <typename T>
std::function<void(std::string&)> times1000(std::function<std::uint64_t(const std::string&)> at)
{
    // The floor of 3000 makes small counts grow enough to matter: 1 becomes 3000 rather than 1000,
    // 4 becomes 4000, and 0 would not stay 0.
    return [at](std::string& b) { setField<T>(b, at(b), static_cast<T>(std::max<T>(field<T>(b, at(b)) * 1000, 3000))); };
}

// Saves one grouped box and one contour model, spoils the bytes and loads them over a list that
// already holds the box. The scene must stay as the offset helpers expect it: one entry in the
// mesh block, and the contour block right behind.
TEST_P(PrmDamageTest, IsRefusedAndAddsNothing)
{
    auto box = loadStl("stl/prusa-shapes/box.stl");
    box->setModelGroup(std::make_shared<ModelGroup>("g", 0));
    const auto contours = makeContours();
    auto slc = std::make_shared<SlcModel>();
    slc->setData(std::make_shared<RenderSlcData>(contours));
    const std::string path = m_dir.path("damaged.zqm");
    ASSERT_EQ(PrmParser(nullptr, nullptr).save(path, {box, slc}, ""), 0);
    std::string bytes = readFile(path);
    GetParam().damage(bytes);
    writeFile(path, bytes);
    std::vector<std::shared_ptr<Model>> models{box};
    EXPECT_EQ(PrmParser(nullptr, nullptr).load(path, models), -1);
    EXPECT_EQ(models.size(), 1u);
}

// The values are picked to sit just beyond what is valid where that can be done: the file has one
// group, so group index 1 is the first bad one, and the group offset is one byte past the end. The
// growing cases instead claim far more data than the file holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrmDamageTest,
    ::testing::Values(
        PrmDamage{"BadMagic", [](std::string& b) { b[0] = 'X'; }},
        PrmDamage{"BadVersion", [](std::string& b) { setField<std::uint32_t>(b, 64, 0x00020000); }},
        PrmDamage{"GroupCountGrown", times1000<std::uint32_t>([](const std::string&) { return kGroupCount; })},
        PrmDamage{"BlockCountGrown", times1000<std::uint32_t>([](const std::string&) { return kBlockCount; })},
        PrmDamage{"GroupOffsetPastEnd",
                  [](std::string& b) { setField<std::uint64_t>(b, kGroupOffset, b.size() + 1); }},
        PrmDamage{"BlockOffsetBeforeGroups", [](std::string& b) { setField<std::uint64_t>(b, kBlockOffset, 8); }},
        PrmDamage{"EntryCountGrown", times1000<std::uint32_t>([](const std::string& b) { return firstBlock(b) + 4; })},
        PrmDamage{"BadBlockKind", [](std::string& b) { setField<std::uint32_t>(b, firstBlock(b), 2); }},
        PrmDamage{"GroupIndexOutOfRange",
                  [](std::string& b) { setField<std::int32_t>(b, firstBlock(b) + 16, 1); }},
        PrmDamage{"BadColourType", [](std::string& b) { setField<std::uint32_t>(b, firstBlock(b) + 12, 9); }},
        PrmDamage{"VertexCountGrown", times1000<std::uint32_t>(firstEntryEnd)},
        PrmDamage{"IndexCountGrown",
                  times1000<std::uint32_t>([](const std::string& b) { return firstEntryEnd(b) + 4; })},
        PrmDamage{"IndexCountNotTriangles",
                  [](std::string& b) {
                      // Taking one off keeps the indices inside the file, so the array still fits
                      // and the count is wrong merely for not being a multiple of three, as when
                      // 36 becomes 35.
                      setField<std::uint32_t>(b, firstEntryEnd(b) + 4, field<std::uint32_t>(b, firstEntryEnd(b) + 4) - 1);
                  }},
        PrmDamage{"BadErrorFlag", [](std::string& b) { setField<std::int32_t>(b, firstEntryEnd(b) + 8, 7); }},
        PrmDamage{"MeshNameGrown", times1000<std::uint32_t>(meshName)},
        PrmDamage{"VertexIndexOutOfRange", [](std::string& b) { setField<std::uint32_t>(b, firstIndex(b), 100000); }},
        PrmDamage{"LayerCountGrown",
                  times1000<std::uint32_t>([](const std::string& b) { return contourData(b) + 8; })},
        // Numbers the geometry behind the reader cannot take.
        PrmDamage{"NanContourPoint", setFloat(firstContourPoint, std::numeric_limits<float>::quiet_NaN())},
        PrmDamage{"InfiniteContourPoint", setFloat(firstContourPoint, std::numeric_limits<float>::infinity())},
        PrmDamage{"HugeContourPoint", setFloat(firstContourPoint, 3.0e38f)},
        PrmDamage{"NanLayerHeight", setFloat(contourData, std::numeric_limits<float>::quiet_NaN())},
        PrmDamage{"NanVertex", setFloat([](const std::string& b) { return meshName(b) + 4 + field<std::uint32_t>(b, meshName(b)); },
                                        std::numeric_limits<float>::quiet_NaN())},
        PrmDamage{"InfiniteMatrix",
                  setFloat([](const std::string& b) { return firstEntryEnd(b) - 64; }, std::numeric_limits<float>::infinity())}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
