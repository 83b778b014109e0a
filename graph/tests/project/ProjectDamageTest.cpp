// Damaged project files: every cut copy, counts grown a thousandfold,
// indices out of range, a group parent cycle, bad trailer blocks and
// random byte flips. A refused file gives code 3, an empty project and an
// untouched scene.
#include "ProjectFixtures.h"

#include <graph_model/LoadNotes.h>

#include <functional>
#include <limits>
#include <random>

namespace {

using namespace projtest;

// Shared ground for the damage tests: it builds and saves a small scene, then opens changed bytes
// with another scene in place and checks what a refusal must leave alone. Tests normally call
// saveSmall once and openDamaged with as many variants as they need.
class DamageTest : public ProjectTest
{
protected:
    // A small scene (a few KB) with every section and trailer block: the
    // hand-made mesh twice (one block), contour models in the parent group.
    void buildSmallScene()
    {
        // The parent link and the child list are separate, so both are filled by hand to make the
        // two ends agree.
        auto root = std::make_shared<ModelGroup>("root", 0);
        auto assembly = std::make_shared<ModelGroup>("assembly", 1);
        assembly->parent = root;
        root->childGroups.push_back(assembly);
        auto a = std::make_shared<MeshModel>(makeAwkwardMesh());
        a->setName("a");
        a->setModelGroup(assembly);
        a->setModelAssembled(ModelAssembledAttr::Assembled);
        a->setAssemblyPartPriority(1);
        a->setAssemblyPose(Model::AssemblyPose{moved(1, 0, 0), moved(0, 1, 0)});
        a->setSemiTransparentEffect(true, 0.4f);
        // The copy is taken before b's own settings, so a stays semi-transparent while b becomes
        // purely transparent. That gives both the semi-fill and the transparent trailer block
        // something to hold.
        auto b = std::static_pointer_cast<MeshModel>(a->duplicate());
        b->setName("b");
        b->setPureTransparentEffect(true, ColorMode::SubMesh);
        const auto contours = makeContours();
        auto c = std::make_shared<SlcModel>();
        c->setData(std::make_shared<RenderSlcData>(contours));
        // Puts the contour model outside the assembly. As model 2 it serves the cases that need a
        // target without an assembly pose.
        c->setModelGroup(root);
        scene()->addModels({a, b, c});
    }

    // Returns the bytes of a good file for the tests to damage. The path differs from the one
    // openDamaged writes, so the two do not overwrite each other.
    std::string saveSmall()
    {
        buildSmallScene();
        const std::string path = m_dir.path("small.zqp");
        EXPECT_EQ(ProjectManagerImpl().saveProject(QString::fromStdString(path), QImage(), nullptr, nullptr), 0);
        return readFile(path);
    }

    // Opens the bytes with a sentinel scene around and checks that a
    // refusal leaves it alone. Returns the code.
    int openDamaged(const std::string& bytes, std::shared_ptr<Project>* out = nullptr)
    {
        // The saved scene is still loaded at this point. It is replaced by one cube, and the dirty
        // flag is raised so that a reader resetting it would be noticed.
        scene()->clearModel();
        auto sentinel = addCube();
        scene()->setDirty(true);
        const auto trays = scene()->trays();
        const std::string path = m_dir.path("damaged.zqp");
        writeFile(path, bytes);
        ProjectManagerImpl manager;
        std::shared_ptr<Project> project;
        // The notes live outside the manager, so those of an earlier call could otherwise be taken
        // for this one's.
        graph::model::clearLoadNotes();
        const int code = manager.openProject(project, QString::fromStdString(path), nullptr, nullptr);
        // A refusal gives the user its reason, not only the log.
        m_notes = graph::model::takeLoadNotes();
        if (code != 0) {
            EXPECT_NE(m_notes.fault, graph::model::LoadFault::None);
            EXPECT_FALSE(m_notes.faultDetail.empty());
        }
        // These three checks run for a successful open as well: the result goes to the project
        // argument, and the current scene is left untouched either way.
        EXPECT_EQ(scene()->models(), std::vector<std::shared_ptr<Model>>{sentinel});
        EXPECT_EQ(scene()->trays(), trays);
        EXPECT_TRUE(scene()->isDirty());
        // The pointer started out null, so a refusal has to supply a real but empty project. The
        // manager must also still look as if nothing had been opened.
        if (code != 0) {
            EXPECT_TRUE(project && project->models.empty() && project->trays.empty());
            EXPECT_EQ(manager.getProjectName(), "untitled.zqp");
            EXPECT_TRUE(manager.isNew());
        }
        if (out)
            *out = project;
        return code;
    }

    // Notes from the latest openDamaged call, kept so that a test can check the exact reason after
    // looking at the code.
    graph::model::LoadNotes m_notes;
};

// Every index of every read mesh lies inside its array.
bool indicesInRange(const Project& project)
{
    // Contour models have no such indices and are skipped. One bad list in one sub-mesh is enough
    // to fail the project.
    for (const auto& model : project.models) {
        const auto* mesh = dynamic_cast<const MeshModel*>(model.get());
        if (!mesh)
            continue;
        const RenderMesh& m = *mesh->getModelMesh();
        for (const auto& sub : m.subMeshes()) {
            // An empty list passes whatever the array size, so a sub-mesh without normals or
            // colours is fine. With n = 0, a single index fails.
            auto inside = [](const std::vector<std::uint32_t>& v, std::size_t n) {
                return std::all_of(v.begin(), v.end(), [n](std::uint32_t i) { return i < n; });
            };
            if (!inside(sub->facets(), m.vertices().size()) || !inside(sub->normalIndices(), m.normals().size()) ||
                !inside(sub->colorIndices(), m.colors().size()) || !inside(sub->coordsIndices(), m.coords().size()) ||
                !inside(sub->edges(), m.vertices().size()) || sub->facets().size() % 3 != 0)
                return false;
        }
    }
    return true;
}

// Checks the code for each shorter length, and through openDamaged also the scene and the reason
// given.
TEST_F(DamageTest, EveryCutCopyIsRefused)
{
    const std::string bytes = saveSmall();
    ASSERT_GT(bytes.size(), 1000u);
    // A cut between two trailer blocks leaves a whole file with fewer
    // blocks; every other cut is damage.
    const std::uint64_t trailers = headerOf(bytes).dataPosition;
    // The data section's start is a loose lower bound for accepted cuts, since the trailer blocks
    // come after it. Code 5 is allowed just for the first 64 lengths, where too little is left to
    // recognise the file.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE("cut at " + std::to_string(size));
        const int code = openDamaged(bytes.substr(0, size));
        ASSERT_TRUE(code == 3 || (code == 5 && size < 64) || (code == 0 && size > trailers)) << code;
    }
    // The full file must open, which shows that the refusals above come from the cutting.
    EXPECT_EQ(openDamaged(bytes), 0);
}

// One named change to a good project file, made in place.
struct Damage
{
    // Used as the test's name suffix, so it must be unique and fit an identifier.
    const char* name;
    std::function<void(std::string&)> apply;
};

// Feeds each listed damage to the same test on top of the small scene.
class FieldDamageTest : public DamageTest, public ::testing::WithParamInterface<Damage>
{
};

// Where things are in the small scene's file.
ProjectHeader h(const std::string& b) { return headerOf(b); }
// The data section starts with a four-byte type, and the mesh follows. Its name length comes
// first, then the vertex, normal, colour and coordinate counts at 12, 24, 36 and 48, the sub-mesh
// count at 60, and the name's text at 72.
std::uint64_t meshBlock(const std::string& b) { return h(b).dataPosition + 4; }
// Sub-meshes differ in length, so reaching one means walking over those before it. The start of
// the first is the 64-bit offset stored 64 bytes into the mesh.
std::uint64_t subMesh(const std::string& b, int which)
{
    std::uint64_t at = field<std::uint64_t>(b, meshBlock(b) + 64);
    for (int i = 0; i < which; ++i) {
        const std::uint64_t n = field<std::uint32_t>(b, at + 4);
        const auto facets = field<std::uint64_t>(b, at + 12);
        const auto normals = field<std::uint64_t>(b, at + 20);
        const auto colours = field<std::uint64_t>(b, at + 28);
        const auto coords = field<std::uint64_t>(b, at + 36);
        // The facet array is there in any case. Each other index array counts if its offset lies
        // beyond the previous one; an equal offset means nothing was stored. With 6 indices,
        // facets at 100, normals at 124 and colours and coordinates both at 148, there are 3
        // arrays, or 72 bytes.
        const std::uint64_t arrays = 1 + (normals > facets) + (colours > normals) + (coords > colours);
        // Adds the 56-byte head, the index arrays and the edges, whose count is separate from the
        // index count.
        at += 56 + 4 * n * arrays + 4ull * field<std::uint32_t>(b, at + 44);
    }
    return at;
}
// Finds the block by its name text, which lies 32 bytes in. This depends on the first match being
// the right one, so no earlier name in the scene may contain that text. The text is 9 bytes long,
// which is why cases add 32 + 9 to reach the first layer.
std::uint64_t contourBlock(const std::string& b) { return b.find("stack.slc") - 32; }
// A group record is 24 fixed bytes plus its name. The parent index is at 4 and the name length at
// 12.
std::uint64_t group(const std::string& b, int which)
{
    std::uint64_t at = h(b).groupPosition;
    for (int i = 0; i < which; ++i)
        at += 24 + field<std::uint32_t>(b, at + 12);
    return at;
}
// A model record is 196 fixed bytes plus its name. Within it are the data index at 0, name length
// at 8, kind at 20, colour mode at 28, assembled state at 48, group at 52, tray at 56 and the
// matrix from 60.
std::uint64_t model(const std::string& b, int which)
{
    std::uint64_t at = h(b).modelPosition;
    for (int i = 0; i < which; ++i)
        at += 196 + field<std::uint32_t>(b, at + 8);
    return at;
}
// The trailer blocks from the end: pose, priority, transparent, semi-fill.
std::uint64_t trailerTail(const std::string& b, int which)
{
    // A trailer block puts its records first and a fixed tail after them, with the record count at
    // the tail's start, so blocks are found by walking back from the end of the file. The two
    // tables give the tail and record sizes in that order.
    static const std::uint64_t tails[] = {20, 20, 19, 17};
    static const std::uint64_t records[] = {132, 8, 36, 12};
    std::uint64_t end = b.size();
    // With two poses in a file of S bytes, the pose tail is at S - 20 and its records take 264
    // bytes. The priority block therefore ends at S - 284 and its tail starts at S - 304.
    for (int i = 0; i < which; ++i)
        end -= tails[i] + records[i] * field<std::uint32_t>(b, end - tails[i]);
    return end - tails[which];
}
// Start of the first record in the chosen block. The sizes must match those in trailerTail, or the
// two would disagree about where a block begins.
std::uint64_t trailerRecords(const std::string& b, int which)
{
    static const std::uint64_t records[] = {132, 8, 36, 12};
    const auto tail = trailerTail(b, which);
    return tail - records[which] * field<std::uint32_t>(b, tail);
}

template <typename T>
Damage set(const char* name, std::function<std::uint64_t(const std::string&)> at, T value)
{
    // The position is worked out from the bytes when the damage runs. T decides how many bytes are
    // overwritten, so callers name it explicitly instead of leaving it to the literal.
    return {name, [at, value](std::string& b) { setField<T>(b, at(b), value); }};
}
// Multiplies a 32-bit count by 1000 with a floor of 3000, so that a count of 1 or 2 also claims
// far more than this small file holds.
Damage grow(const char* name, std::function<std::uint64_t(const std::string&)> at)
{
    return {name, [at](std::string& b) {
                setField<std::uint32_t>(b, at(b), std::max<std::uint32_t>(field<std::uint32_t>(b, at(b)) * 1000, 3000));
            }};
}
// Wraps a fixed header offset as a function, so set and grow take it in the same way as a computed
// position.
auto at(std::uint64_t offset) { return [offset](const std::string&) { return offset; }; }

// What the user is told of a few refusals: the reader's own words.
TEST_F(DamageTest, RefusalsNameTheirReason)
{
    using graph::model::LoadFault;
    // The cases are made from copies of this one file, so each differs from a good project in a
    // single respect.
    const std::string bytes = saveSmall();
    std::string edge = bytes;
    // Offset 48 of a sub-mesh holds the position of its edge array, so the write hits the first
    // edge and leaves the count alone.
    const std::uint64_t edges = field<std::uint64_t>(edge, subMesh(edge, 0) + 48);
    setField<std::uint32_t>(edge, edges, 8);
    std::string later = bytes;
    // The new text is exactly as long as the 15 bytes it replaces, so the rest of the file does
    // not shift and the version is the sole difference.
    later.replace(0, 15, "#Tessaro 1.0.9 ");
    const struct
    {
        const char* name;
        std::string bytes;
        // Here 5 stands for a file not recognised as a readable project, by its first words or its
        // version, and 3 for one refused further in.
        int code;
        LoadFault fault;
        const char* detail;
    } cases[] = {
        {"cut short", bytes.substr(0, bytes.size() / 2), 3, LoadFault::ReaderRefused, "unexpected end of project file"},
        {"cut within its first words", bytes.substr(0, 12), 5, LoadFault::ReaderRefused,
         "unexpected end of project file"},
        {"edge index out of range", edge, 3, LoadFault::ReaderRefused, "invalid edge index"},
        {"a later version", later, 5, LoadFault::UnsupportedVersion, "Tessaro project 1.0.9"},
        {"no project", "solid cube\nendsolid cube\n", 5, LoadFault::ReaderRefused, "not a project file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come first, as it fills m_notes for the two checks that follow.
        EXPECT_EQ(openDamaged(c.bytes), c.code);
        EXPECT_EQ(m_notes.fault, c.fault);
        EXPECT_EQ(m_notes.faultDetail, c.detail);
    }
}

// The undamaged bytes must open before the change is applied. Without that step a broken writer
// would make each case pass for the wrong reason.
TEST_P(FieldDamageTest, IsRefusedWithCode3)
{
    std::string bytes = saveSmall();
    ASSERT_EQ(openDamaged(bytes), 0);
    GetParam().apply(bytes);
    EXPECT_EQ(openDamaged(bytes), 3);
}

// Models are numbered a = 0, b = 1, c = 2, with two groups and two data blocks, so index 2 is the
// first bad one for either. Kind 0 is a mesh and 1 a contour model, which the two mismatch cases
// swap. In the cycle case, group 0 already has group 1 as its parent, and pointing group 1 back at
// 0 closes the loop.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldDamageTest,
    ::testing::Values(
        grow("TrayCount", at(76)), grow("GroupCount", at(92)), grow("ImageCount", at(104)),
        grow("MaterialCount", at(116)), grow("ModelCount", at(128)), grow("DataCount", at(140)),
        set<std::uint32_t>("NoTray", at(76), 0),
        set<std::uint64_t>("TraySectionPastEnd", at(80), 1u << 30),
        set<std::uint64_t>("DataSectionPastEnd", at(144), 1u << 30),
        grow("TrayNameLength", [](const std::string& b) { return h(b).trayPosition; }),
        grow("GroupNameLength", [](const std::string& b) { return group(b, 0) + 12; }),
        set<std::int32_t>("ParentGroupOutOfRange", [](const std::string& b) { return group(b, 0) + 4; }, 5),
        set<std::int32_t>("ParentGroupCycle", [](const std::string& b) { return group(b, 1) + 4; }, 0),
        set<std::int32_t>("ParentGroupSelf", [](const std::string& b) { return group(b, 0) + 4; }, 0),
        set<std::uint32_t>("ImageSizeZero", [](const std::string& b) { return h(b).imagePosition; }, 0),
        grow("ImageSize", [](const std::string& b) { return h(b).imagePosition; }),
        set<char>("ImageBytes", [](const std::string& b) { return h(b).imagePosition + 5; }, 'x'),
        set<std::int32_t>("MaterialImageOutOfRange", [](const std::string& b) { return h(b).materialPosition + 4; }, 1),
        set<std::uint32_t>("MaterialWrapType", [](const std::string& b) { return h(b).materialPosition + 8; }, 9),
        set<std::uint32_t>("DataType", [](const std::string& b) { return h(b).dataPosition; }, 5),
        grow("MeshNameLength", meshBlock),
        grow("VertexCount", [](const std::string& b) { return meshBlock(b) + 12; }),
        grow("NormalCount", [](const std::string& b) { return meshBlock(b) + 24; }),
        grow("ColourCount", [](const std::string& b) { return meshBlock(b) + 36; }),
        grow("CoordCount", [](const std::string& b) { return meshBlock(b) + 48; }),
        grow("SubMeshCount", [](const std::string& b) { return meshBlock(b) + 60; }),
        grow("FacetCount", [](const std::string& b) { return subMesh(b, 0) + 4; }),
        set<std::uint32_t>("FacetCountNotTriangles", [](const std::string& b) { return subMesh(b, 0) + 4; }, 17),
        grow("EdgeCount", [](const std::string& b) { return subMesh(b, 0) + 44; }),
        set<std::uint32_t>("SubMeshColourMode", [](const std::string& b) { return subMesh(b, 0) + 8; }, 9),
        set<std::uint32_t>("FacetIndex", [](const std::string& b) { return subMesh(b, 0) + 56; }, 8),
        set<std::uint32_t>("NormalIndex", [](const std::string& b) { return field<std::uint64_t>(b, subMesh(b, 0) + 20); }, 3),
        set<std::uint32_t>("ColourIndex", [](const std::string& b) { return field<std::uint64_t>(b, subMesh(b, 0) + 28); }, 3),
        set<std::uint32_t>("EdgeIndex", [](const std::string& b) { return field<std::uint64_t>(b, subMesh(b, 0) + 48); }, 8),
        set<std::uint32_t>("CoordIndex", [](const std::string& b) { return field<std::uint64_t>(b, subMesh(b, 1) + 36); }, 4),
        grow("LayerCount", [](const std::string& b) { return contourBlock(b) + 20; }),
        grow("ContourCount", [](const std::string& b) { return contourBlock(b) + 32 + 9; }),
        grow("PointCount", [](const std::string& b) { return contourBlock(b) + 32 + 9 + 4; }),
        set<std::uint32_t>("ModelDataIndex", [](const std::string& b) { return model(b, 0); }, 2),
        set<std::uint32_t>("ModelKind", [](const std::string& b) { return model(b, 0) + 20; }, 3),
        set<std::uint32_t>("MeshModelNamingContours", [](const std::string& b) { return model(b, 2) + 20; }, 0),
        set<std::uint32_t>("ContourModelNamingMesh", [](const std::string& b) { return model(b, 0) + 20; }, 1),
        set<std::int32_t>("ModelGroupIndex", [](const std::string& b) { return model(b, 0) + 52; }, 2),
        set<std::int32_t>("ModelTrayIndex", [](const std::string& b) { return model(b, 0) + 56; }, 1),
        set<std::uint32_t>("ModelColourMode", [](const std::string& b) { return model(b, 0) + 28; }, 4),
        set<std::uint32_t>("ModelAssembled", [](const std::string& b) { return model(b, 0) + 48; }, 3),
        grow("ModelNameLength", [](const std::string& b) { return model(b, 0) + 8; }),
        grow("PoseCount", [](const std::string& b) { return trailerTail(b, 0); }),
        set<std::uint32_t>("PoseModel", [](const std::string& b) { return trailerRecords(b, 0); }, 7),
        set<std::uint32_t>("PoseOnUngroupedState", [](const std::string& b) { return trailerRecords(b, 0); }, 2),
        set<char>("PoseTag", [](const std::string& b) { return b.size() - 3; }, 'X'),
        grow("PriorityCount", [](const std::string& b) { return trailerTail(b, 1); }),
        set<std::int32_t>("PriorityBelowOne", [](const std::string& b) { return trailerRecords(b, 1) + 4; }, 0),
        set<std::uint32_t>("PriorityModel", [](const std::string& b) { return trailerRecords(b, 1); }, 9),
        set<char>("PriorityTag", [](const std::string& b) { return trailerTail(b, 1) + 6; }, 'X'),
        grow("TransparentCount", [](const std::string& b) { return trailerTail(b, 2); }),
        set<std::uint32_t>("TransparentMode", [](const std::string& b) { return trailerRecords(b, 2) + 8; }, 4),
        set<std::int32_t>("TransparentInfill", [](const std::string& b) { return trailerRecords(b, 2) + 24; }, 8),
        set<std::uint32_t>("TransparentOnOpaqueModel", [](const std::string& b) { return trailerRecords(b, 2); }, 0),
        grow("SemiFillCount", [](const std::string& b) { return trailerTail(b, 3); }),
        set<std::int32_t>("SemiFillIndex", [](const std::string& b) { return trailerRecords(b, 3) + 4; }, -2),
        set<std::uint32_t>("SemiFillModel", [](const std::string& b) { return trailerRecords(b, 3); }, 3),
        set<char>("SemiFillTag", [](const std::string& b) { return trailerTail(b, 3) + 4; }, 't'),
        Damage{"DuplicateSemiFill",
               [](std::string& b) {
                   // Two records for model 0: the second repeats the first.
                   const auto tail = trailerTail(b, 3);
                   // Both positions are taken before the insertion. They are derived by counting
                   // back from the end, and with an extra record but the old count they would come
                   // out wrong.
                   const auto records = trailerRecords(b, 3);
                   // Placing the 12-byte copy in front of the original moves the original and
                   // everything after it back by 12.
                   b.insert(records, b.substr(records, 12));
                   // The count now sits at tail + 12. Raising it, say from 1 to 2, keeps the block
                   // consistent, so the repeated model is the one thing left to object to.
                   setField<std::uint32_t>(b, tail + 12, field<std::uint32_t>(b, tail + 12) + 1);
               }},
        Damage{"JunkAfterTheModelData", [](std::string& b) { b += std::string("junk", 4); }},
        // A count whose successor wraps to zero, and numbers the geometry
        // behind the reader cannot take.
        set<std::uint32_t>("SubMeshCountWraps", [](const std::string& b) { return meshBlock(b) + 60; }, 0xFFFFFFFFu),
        set<float>("NanVertex", [](const std::string& b) { return meshBlock(b) + 72 + field<std::uint32_t>(b, meshBlock(b)); },
                   std::numeric_limits<float>::quiet_NaN()),
        set<float>("NanContourPoint", [](const std::string& b) { return contourBlock(b) + 32 + 9 + 8; },
                   std::numeric_limits<float>::quiet_NaN()),
        set<float>("HugeContourPoint", [](const std::string& b) { return contourBlock(b) + 32 + 9 + 8; }, 3.0e38f),
        set<float>("InfiniteLayerHeight", [](const std::string& b) { return contourBlock(b) + 4; },
                   std::numeric_limits<float>::infinity()),
        set<float>("InfiniteModelMatrix", [](const std::string& b) { return model(b, 0) + 60; },
                   std::numeric_limits<float>::infinity()),
        set<float>("NanAssemblyPose", [](const std::string& b) { return trailerRecords(b, 0) + 4; },
                   std::numeric_limits<float>::quiet_NaN())),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the other cases, this file is written by a normal save from a scene whose texture is too
// wide, with no bytes altered afterwards.
TEST_F(DamageTest, OversizedTextureIsRefusedBeforeDecoding)
{
    auto mesh = Simple3DObject::makeCubic(1.0f);
    auto material = std::make_shared<Material>();
    // One pixel over the limit on one side and a single pixel high, so the side length is what
    // breaks the rule and the test stays small.
    material->setTexture(std::make_shared<QImage>(Material::kMaxTextureSide + 1, 1, QImage::Format_RGBA8888));
    // Confirms that the material took the oversized image. If it had been dropped here, the file
    // would hold no texture and the test would prove nothing.
    ASSERT_TRUE(material->texture());
    mesh->subMeshes()[0]->setMaterial(material);
    scene()->addModel(std::make_shared<MeshModel>(mesh), false);
    const std::string path = m_dir.path("wide.zqp");
    ASSERT_EQ(ProjectManagerImpl().saveProject(QString::fromStdString(path), QImage(), nullptr, nullptr), 0);
    EXPECT_EQ(openDamaged(readFile(path)), 3);
}

// Covers combinations that the listed cases do not. Whatever the bytes become, the open must end
// in a known code, and openDamaged checks the scene in each round.
TEST_F(DamageTest, RandomByteFlipsNeverBreakTheReader)
{
    const std::string bytes = saveSmall();
    // The fixed seed makes a failing round repeatable on the same standard library.
    std::mt19937 random(20261217);
    std::uniform_int_distribution<std::size_t> where(0, bytes.size() - 1);
    std::uniform_int_distribution<int> value(0, 255);
    for (int round = 0; round < 300; ++round) {
        std::string copy = bytes;
        // Makes three writes a round. Two may hit the same place and a new value may equal the
        // old, so a round can change fewer than three bytes.
        for (int flips = 0; flips < 3; ++flips)
            copy[where(random)] = static_cast<char>(value(random));
        std::shared_ptr<Project> project;
        const int code = openDamaged(copy, &project);
        // Success is allowed, because a changed byte in a name or a coordinate may still leave a
        // readable project.
        ASSERT_TRUE(code == 0 || code == 3 || code == 5) << code;
        // When the damage goes unnoticed, the meshes must still be usable, so no index may point
        // outside its array.
        if (code == 0) {
            EXPECT_TRUE(indicesInRange(*project));
        }
    }
}

} // namespace
