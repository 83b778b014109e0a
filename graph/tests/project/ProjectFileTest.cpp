// Project files: round trips of a full scene, the older layouts, and the
// format's edge cases.
#include "ProjectFixtures.h"

#include "graph/PublicFunc.h"

#include <functional>

namespace {

using namespace projtest;

// Colours are compared as packed 32-bit words, so a float difference too small to change the
// packed value does not fail a test.
std::uint32_t word(const Color& c) { return c.getAsRGBA(); }

// The opened mesh comes first and the mesh that was saved second. An ASSERT that fails in here
// ends only this helper; the calling test goes on with its next check.
void expectSameMesh(const RenderMesh& now, const RenderMesh& was)
{
    EXPECT_EQ(now.name(), was.name());
    EXPECT_EQ(now.vertices(), was.vertices());
    EXPECT_EQ(now.normals(), was.normals());
    EXPECT_EQ(now.colors(), was.colors());
    EXPECT_EQ(now.coords(), was.coords());
    // Sub-meshes without facets are not written, so they are filtered out of the expected side
    // before counting. The awkward mesh has three sub-meshes and must come back with two.
    std::vector<const RenderSubMesh*> stored;
    for (const auto& sub : was.subMeshes())
        if (!sub->facets().empty())
            stored.push_back(sub.get());
    // This has to stop the helper on a mismatch, because the loop below indexes the opened
    // sub-meshes up to the expected count.
    ASSERT_EQ(now.subMeshes().size(), stored.size());
    for (std::size_t s = 0; s < stored.size(); ++s) {
        const RenderSubMesh& a = *now.subMeshes()[s];
        const RenderSubMesh& b = *stored[s];
        const std::size_t n = b.facets().size();
        // An index list is expected back only if it has one entry per facet index; otherwise the
        // opened list must be empty. The awkward mesh's second sub-mesh has 3 normal indices,
        // fewer than its facets, so an empty list is expected there.
        auto kept = [n](const std::vector<std::uint32_t>& v) { return v.size() == n ? v : std::vector<std::uint32_t>(); };
        EXPECT_EQ(a.facets(), b.facets());
        EXPECT_EQ(a.colorMode(), b.colorMode());
        EXPECT_EQ(a.normalIndices(), kept(b.normalIndices()));
        EXPECT_EQ(a.colorIndices(), kept(b.colorIndices()));
        EXPECT_EQ(a.coordsIndices(), kept(b.coordsIndices()));
        EXPECT_EQ(a.edges(), b.edges());
        // Both materials must be present or both absent. After that, testing one of them is enough
        // to guard the dereferences of both.
        ASSERT_EQ(!a.material(), !b.material());
        if (!a.material())
            continue;
        EXPECT_EQ(word(a.material()->color()), word(b.material()->color()));
        EXPECT_EQ(a.material()->wrapTypeU(), b.material()->wrapTypeU());
        EXPECT_EQ(a.material()->wrapTypeV(), b.material()->wrapTypeV());
        ASSERT_EQ(!a.material()->texture(), !b.material()->texture());
        if (a.material()->texture()) {
            // The pointers are dereferenced so that the pictures are compared by content; the
            // opened picture is a different object from the saved one.
            EXPECT_EQ(*a.material()->texture(), *b.material()->texture());
        }
        // The print effect is worked out beside the read: it must be there,
        // as setting the picture works it out.
        EXPECT_EQ(a.material()->isTextureAvailable(), b.material()->isTextureAvailable());
        ASSERT_EQ(!a.material()->printEffectTexture(), !b.material()->printEffectTexture());
        if (a.material()->printEffectTexture()) {
            EXPECT_EQ(*a.material()->printEffectTexture(), *b.material()->printEffectTexture());
        }
    }
    // The level plane, found while the rest of the mesh was read, against
    // the search run alone on the opened arrays.
    auto alone = std::make_shared<RenderMesh>("alone");
    // Only vertices and facets are copied, sub-mesh by sub-mesh in the same order, so the search
    // runs on the same geometry as the opened mesh. Its result is left in maxPlane() of this
    // second mesh.
    alone->vertices() = now.vertices();
    for (const auto& sub : now.subMeshes())
        alone->createSubMesh()->facets() = sub->facets();
    PublicFunc::calcMeshLevelPlane(alone);
    EXPECT_EQ(now.maxPlane().normal, alone->maxPlane().normal);
    EXPECT_EQ(now.maxPlane().d, alone->maxPlane().d);
}

// Both tray lists are passed because the opened trays are new objects: a model's tray can be
// matched only by its position in its own list.
void expectSameModel(const Model& now, const Model& was, const std::vector<std::shared_ptr<Tray>>& nowTrays,
                     const std::vector<std::shared_ptr<Tray>>& wasTrays)
{
    EXPECT_EQ(now.name(), was.name());
    EXPECT_EQ(now.sequence(), was.sequence());
    EXPECT_EQ(word(now.color()), word(was.color()));
    EXPECT_EQ(now.colorIndex(), was.colorIndex());
    EXPECT_EQ(now.colorMode(), was.colorMode());
    EXPECT_EQ(now.isOverrideTex(), was.isOverrideTex());
    EXPECT_EQ(now.backgroundColorIndex(), was.backgroundColorIndex());
    EXPECT_EQ(now.infillColorIndex(), was.infillColorIndex());
    EXPECT_EQ(now.assembledAttr(), was.assembledAttr());
    // The opened model's initial matrix must already hold the saved model's whole placement.
    // Together with the next check this shows that no further transform is left on top: a model
    // moved after loading returns with that move folded into its initial matrix.
    EXPECT_EQ(now.initMatrix(), was.fullTransformedMatrix());
    EXPECT_EQ(now.fullTransformedMatrix(), was.fullTransformedMatrix());
    EXPECT_EQ(now.originalMatrix(), was.originalMatrix());
    // A tray that is not in its list gives the list's size as index, so a model without a listed
    // tray matches only another such model when the lists are equally long.
    EXPECT_EQ(std::find(nowTrays.begin(), nowTrays.end(), now.tray()) - nowTrays.begin(),
              std::find(wasTrays.begin(), wasTrays.end(), was.tray()) - wasTrays.begin());
    ASSERT_EQ(!now.modelGroup(), !was.modelGroup());
    if (was.modelGroup()) {
        EXPECT_EQ(now.modelGroup()->name(), was.modelGroup()->name());
        EXPECT_EQ(now.modelGroup()->sequence(), was.modelGroup()->sequence());
        EXPECT_EQ(now.modelGroup()->assembledGroup, was.modelGroup()->assembledGroup);
        // Parents are followed one level up and compared by name. That covers the built scene,
        // where Assembly sits in Group and Group has no parent.
        ASSERT_EQ(!now.modelGroup()->parent, !was.modelGroup()->parent);
        if (was.modelGroup()->parent) {
            EXPECT_EQ(now.modelGroup()->parent->name(), was.modelGroup()->parent->name());
        }
    }
    EXPECT_EQ(now.assemblyPartPriority(), was.assemblyPartPriority());
    // The optional on the opened side must be known to hold a value before it is dereferenced,
    // hence ASSERT here and EXPECT for the contents.
    ASSERT_EQ(now.assemblyPose().has_value(), was.assemblyPose().has_value());
    if (was.assemblyPose()) {
        EXPECT_EQ(now.assemblyPose()->first, was.assemblyPose()->first);
        EXPECT_EQ(now.assemblyPose()->second, was.assemblyPose()->second);
    }
    EXPECT_EQ(now.semiTransparentSaved(), was.semiTransparentSaved());
    ASSERT_EQ(now.pureTransparentState().has_value(), was.pureTransparentState().has_value());
    if (const auto& s = was.pureTransparentState()) {
        const auto& t = *now.pureTransparentState();
        EXPECT_EQ(word(t.color), word(s->color));
        EXPECT_EQ(t.colorMode, s->colorMode);
        EXPECT_EQ(t.colorModeChanged, s->colorModeChanged);
        EXPECT_EQ(t.colorIndex, s->colorIndex);
        EXPECT_EQ(t.backgroundColorIndex, s->backgroundColorIndex);
        EXPECT_EQ(t.infillColorIndex, s->infillColorIndex);
        EXPECT_EQ(t.overrideTex, s->overrideTex);
        EXPECT_EQ(t.pureTransparentAux, s->pureTransparentAux);
    }
    const auto* nowMesh = dynamic_cast<const MeshModel*>(&now);
    const auto* wasMesh = dynamic_cast<const MeshModel*>(&was);
    // Once both are known to be of the same kind, the else branch may use static_cast, since the
    // scene contains only mesh and contour models.
    ASSERT_EQ(!nowMesh, !wasMesh);
    if (nowMesh) {
        EXPECT_EQ(now.sourceKind(), was.sourceKind());
        expectSameMesh(*nowMesh->getModelMesh(), *wasMesh->getModelMesh());
    } else {
        // Contour models must report kind 1 after opening, whatever the saved model reported; mesh
        // models are compared with the saved value instead.
        EXPECT_EQ(now.sourceKind(), 1);
        const auto& a = *static_cast<const SlcModel&>(now).data()->data();
        const auto& b = *static_cast<const SlcModel&>(was).data()->data();
        EXPECT_EQ(a.minZ, b.minZ);
        EXPECT_EQ(a.thickness, b.thickness);
        EXPECT_EQ(a.fileName, b.fileName);
        EXPECT_EQ(a.layers, b.layers);
    }
}

class ProjectFileTest : public ProjectTest
{
protected:
    // Each call uses a fresh manager and only reads the file: the project is returned without
    // being applied to the scene. A wrong result code is recorded but does not stop the test, so
    // callers that expect success check the pointer themselves where they depend on it.
    std::shared_ptr<Project> open(const std::string& path, int expected = 0)
    {
        std::shared_ptr<Project> project;
        ProjectManagerImpl manager;
        EXPECT_EQ(manager.openProject(project, QString::fromStdString(path), nullptr, nullptr), expected);
        return project;
    }

    // What gets saved is the current scene, so tests prepare scene() first. The path is returned
    // so that a test can reopen the file or look at its bytes.
    std::string save(const std::string& name, const QImage& thumb = thumbnail())
    {
        const std::string path = m_dir.path(name);
        EXPECT_EQ(ProjectManagerImpl().saveProject(QString::fromStdString(path), thumb, nullptr, nullptr), 0);
        return path;
    }
};

TEST_F(ProjectFileTest, WholeSceneRoundTrips)
{
    const auto models = buildScene();
    const auto trays = scene()->trays();
    const std::string path = save("scene.zqp");
    const auto project = open(path);
    ASSERT_TRUE(project);
    ASSERT_EQ(project->trays.size(), 2u);
    EXPECT_FALSE(project->trays[0]->isCurrent());
    // buildScene() makes the second tray current, so a reader that simply picked the first one
    // would fail here.
    EXPECT_TRUE(project->trays[1]->isCurrent());
    EXPECT_EQ(project->trays[1]->sequence(), 1);
    EXPECT_EQ(project->trays[1]->name(), "Base");
    ASSERT_EQ(project->models.size(), models.size());
    for (std::size_t i = 0; i < models.size(); ++i) {
        // Failures inside the helper carry no hint of which model they concern; the trace adds its
        // name.
        SCOPED_TRACE(models[i]->name());
        expectSameModel(*project->models[i], *models[i], project->trays, trays);
    }
    // One mesh object for the two spiders, one contour stack for the two
    // contour models, one group object per group.
    const auto mesh = [&](int i) { return std::static_pointer_cast<MeshModel>(project->models[i])->getModelMesh(); };
    // Shared pointers compare by address, so this demands one object, not two equal ones. Indices
    // follow the order of buildScene(): 1 and 2 are the spiders, 3 is the pyramid, 5 and 6 are the
    // contour stacks.
    EXPECT_EQ(mesh(1), mesh(2));
    EXPECT_EQ(std::static_pointer_cast<SlcModel>(project->models[5])->data()->data(),
              std::static_pointer_cast<SlcModel>(project->models[6])->data()->data());
    EXPECT_EQ(project->models[1]->modelGroup(), project->models[2]->modelGroup());
    // The spider's group is Assembly and the pyramid's is Group, so the parent link must lead to
    // the very object the pyramid uses.
    EXPECT_EQ(project->models[1]->modelGroup()->parent, project->models[3]->modelGroup());
    // Two models refer to Assembly, yet it may be entered only once among the children of Group.
    EXPECT_EQ(project->models[3]->modelGroup()->childGroups.size(), 1u);
}

TEST_F(ProjectFileTest, ReopenedSceneSavesTheSameBytes)
{
    buildScene();
    const std::string first = save("first.zqp");
    ProjectManagerImpl manager;
    std::shared_ptr<Project> project;
    ASSERT_EQ(manager.openProject(project, QString::fromStdString(first), nullptr, nullptr), 0);
    // The scene has to be emptied before the project is applied, or the second file would be
    // written from the original models and prove nothing about the opened ones.
    manager.clearProject();
    EXPECT_TRUE(scene()->models().empty());
    std::vector<std::shared_ptr<Model>> unused;
    ASSERT_EQ(manager.applyProject(project, unused), 0);
    EXPECT_EQ(scene()->models(), project->models);
    EXPECT_EQ(scene()->currentTray(), project->trays[1]);
    const std::string second = save("second.zqp");
    const std::string a = readFile(first);
    const std::string b = readFile(second);
    // Everything but the save time in the header text.
    EXPECT_EQ(a.substr(0, 15), "#Tessaro 1.0.3 ");
    // The first 64 bytes are the header text, which contains the save time, so the byte comparison
    // starts behind it. Wrapping the comparison in EXPECT_TRUE keeps a mismatch from printing both
    // binary files.
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a.substr(64) == b.substr(64));
}

// Models and their groups name each other; opening and clearing a grouped
// project again and again must free every one of them.
TEST_F(ProjectFileTest, ClearedGroupedProjectFreesEveryModelAndGroup)
{
    buildScene();
    const std::string path = save("grouped.zqp");
    ProjectManagerImpl manager;
    // The hand-built scene is dropped first, so that the rounds below deal only with models that
    // came from the file.
    manager.clearProject();
    // Weak pointers watch the objects without keeping them alive; a shared pointer here would make
    // the final checks fail.
    std::vector<std::weak_ptr<Model>> models;
    std::vector<std::weak_ptr<ModelGroup>> groups;
    for (int round = 0; round < 3; ++round) {
        std::shared_ptr<Project> project;
        ASSERT_EQ(manager.openProject(project, QString::fromStdString(path), nullptr, nullptr), 0);
        std::vector<std::shared_ptr<Model>> unused;
        ASSERT_EQ(manager.applyProject(project, unused), 0);
        for (const auto& model : project->models) {
            models.push_back(model);
            // Walking up the parents also reaches groups that hold no model directly. The same
            // group is recorded several times, which does no harm to the check.
            for (auto group = model->modelGroup(); group; group = group->parent)
                groups.push_back(group);
        }
        // The local project holds strong references as well, so it must be released, and the scene
        // cleared, before the models can expire.
        project.reset();
        manager.clearProject();
    }
    // Three rounds of seven models give 21. Together with the check for groups this makes sure
    // that the loops below do not pass merely because nothing was recorded.
    ASSERT_EQ(models.size(), 21u);
    ASSERT_FALSE(groups.empty());
    for (const auto& model : models)
        EXPECT_TRUE(model.expired());
    for (const auto& group : groups)
        EXPECT_TRUE(group.expired());
}

TEST_F(ProjectFileTest, LayoutPositionsAndThumbnail)
{
    buildScene();
    const std::string bytes = readFile(save("layout.zqp"));
    const ProjectHeader h = headerOf(bytes);
    // The thumbnail follows the 152-byte header directly, and the trays follow the thumbnail with
    // no padding between them.
    EXPECT_EQ(h.thumbnailPosition, 152u);
    ASSERT_GT(h.thumbnailSize, 0u);
    QImage thumb;
    ASSERT_TRUE(thumb.loadFromData(reinterpret_cast<const uchar*>(bytes.data() + 152), static_cast<int>(h.thumbnailSize), "png"));
    EXPECT_EQ(thumb.size(), QSize(16, 8));
    EXPECT_EQ(h.trayPosition, 152u + h.thumbnailSize);
    EXPECT_EQ(h.trayCount, 2u);
    EXPECT_EQ(h.currentTray, 1u);
    EXPECT_EQ(h.groupCount, 2u);
    EXPECT_EQ(h.modelCount, 7u);
    EXPECT_EQ(h.dataCount, 5u); // logo, spider (twice), pyramid, awkward, one contour stack
    // Material records are 16 bytes each, so the end of the material section must coincide with
    // the start of the model section.
    EXPECT_EQ(h.materialPosition + 16 * h.materialCount, h.modelPosition);
    // The sections follow one another: the first data entry begins with its type.
    EXPECT_EQ(field<std::uint32_t>(bytes, h.dataPosition), 0u);
    // The file ends with the assembly pose block.
    EXPECT_EQ(bytes.substr(bytes.size() - 16), std::string("TsAssemblyPose1", 16));
}

// Rewrites a 1.0.3 file in an older layout: 12-byte tray records, model
// records without the override flag (1.0.1) and the highlight fields
// (1.0.0). The trailer blocks stay behind the model data, where the older
// readers must ignore them. Name and array positions inside the copied
// sections are left as they were: readers never use them.
std::string olderLayout(const std::string& b, int minor)
{
    // Offsets for reading always come from this header, which describes the input; the shifted
    // positions go into a separate copy.
    ProjectHeader h = headerOf(b);
    std::string trays;
    for (std::uint64_t i = 0, at = h.trayPosition; i < h.trayCount; ++i) {
        // A tray record is a 16-byte fixed part, beginning with the name length, followed by the
        // name. Leaving out bytes 12 to 15 gives the older 12-byte part, so every tray gets 4
        // bytes shorter.
        const auto length = field<std::uint32_t>(b, at);
        trays += b.substr(at, 12) + b.substr(at + 16, length);
        at += 16 + length;
    }
    std::string models;
    for (std::uint64_t i = 0, at = h.modelPosition; i < h.modelCount; ++i) {
        // A model record has 196 fixed bytes with the name length at offset 8, followed by the
        // name.
        const auto length = field<std::uint32_t>(b, at + 8);
        std::string record = b.substr(at, 196);
        if (minor < 2)
            record.erase(32, 4);
        // This offset counts on the erase above having happened already: 196 bytes have become
        // 192, and the 8 bytes at 184 are the last ones. The fixed part is thus 196 bytes for
        // 1.0.2, 192 for 1.0.1 and 184 for 1.0.0.
        if (minor == 0)
            record.erase(184, 8);
        models += record + b.substr(at + 196, length);
        at += 196 + length;
    }
    // The difference is signed because the section shrinks: two trays give -8. The old section
    // size is taken as the distance to the next section, the groups.
    const std::int64_t trayShift = static_cast<std::int64_t>(trays.size()) -
                                   static_cast<std::int64_t>(h.groupPosition - h.trayPosition);
    // With seven models this is 0 for 1.0.2, -28 for 1.0.1 and -84 for 1.0.0.
    const std::int64_t modelShift = static_cast<std::int64_t>(models.size()) -
                                    static_cast<std::int64_t>(h.dataPosition - h.modelPosition);
    ProjectHeader old = h;
    std::memset(old.text, 0, sizeof old.text);
    const std::string text = "#Tessaro 1.0." + std::to_string(minor) + " 20240101 01:02:03";
    std::memcpy(old.text, text.data(), text.size());
    // Sections behind the trays move by the tray shift, and the data, being behind the models too,
    // moves by both. The thumbnail and tray positions stay, as nothing in front of them changes
    // size.
    old.groupPosition += trayShift;
    old.imagePosition += trayShift;
    old.materialPosition += trayShift;
    old.modelPosition += trayShift;
    old.dataPosition += trayShift + modelShift;
    std::string out(reinterpret_cast<const char*>(&old), sizeof old);
    // The pieces must be joined in the order the positions describe. Everything from the groups up
    // to the models is copied in one block, and the last piece carries the model data with the
    // trailer blocks.
    out += b.substr(152, h.thumbnailSize) + trays + b.substr(h.groupPosition, h.modelPosition - h.groupPosition) +
           models + b.substr(h.dataPosition);
    return out;
}

class OlderVersionTest : public ProjectFileTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(OlderVersionTest, Opens)
{
    const int minor = GetParam();
    const auto models = buildScene();
    const std::string path = m_dir.path("old.zqp");
    writeFile(path, olderLayout(readFile(save("new.zqp")), minor));
    ProjectManagerImpl manager;
    std::shared_ptr<Project> project;
    ASSERT_EQ(manager.openProject(project, QString::fromStdString(path), nullptr, nullptr), 0);
    // The version is reported as a number in which the last digit of the text counts ten: 1.0.2
    // becomes 10020.
    EXPECT_EQ(manager.version(), 10000u + 10u * static_cast<unsigned>(minor));
    ASSERT_EQ(project->models.size(), models.size());
    EXPECT_TRUE(project->trays[1]->isCurrent());
    EXPECT_EQ(project->trays[1]->sequence(), 0); // not kept before 1.0.3
    for (std::size_t i = 0; i < models.size(); ++i) {
        const Model& now = *project->models[i];
        const Model& was = *models[i];
        SCOPED_TRACE(was.name());
        EXPECT_EQ(now.name(), was.name());
        EXPECT_EQ(now.fullTransformedMatrix(), was.fullTransformedMatrix());
        EXPECT_EQ(now.originalMatrix(), was.originalMatrix());
        EXPECT_EQ(now.backgroundColorIndex(), was.backgroundColorIndex());
        // The override flag is part of the record only from 1.0.2 on; for the two older layouts it
        // must read as false even where the saved model had it set.
        EXPECT_EQ(now.isOverrideTex(), minor == 2 && was.isOverrideTex());
        EXPECT_FALSE(now.isHighlightWrap());
        // The trailer blocks belong to 1.0.3.
        EXPECT_EQ(now.assemblyPartPriority(), 0);
        EXPECT_FALSE(now.assemblyPose());
        EXPECT_FALSE(now.semiTransparentSaved());
        EXPECT_FALSE(now.pureTransparentState());
    }
    EXPECT_EQ(std::static_pointer_cast<MeshModel>(project->models[1])->getModelMesh(),
              std::static_pointer_cast<MeshModel>(project->models[2])->getModelMesh());
}

// Test names may contain only letters, digits and underscores, so the version is spelled with
// underscores, as in v1_0_2.
INSTANTIATE_TEST_SUITE_P(Versions, OlderVersionTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "v1_0_" + std::to_string(info.param); });

TEST_F(ProjectFileTest, EmptySceneKeepsItsTrays)
{
    const std::string bytes = readFile(save("empty.zqp", QImage()));
    const ProjectHeader h = headerOf(bytes);
    // A null image leaves the thumbnail empty but its position is still filled in, so the trays
    // start at the same offset, 152.
    EXPECT_EQ(h.thumbnailSize, 0u);
    EXPECT_EQ(h.thumbnailPosition, 152u);
    EXPECT_EQ(h.trayPosition, 152u);
    EXPECT_EQ(h.modelCount, 0u);
    EXPECT_EQ(h.dataCount, 0u);
    EXPECT_EQ(h.dataPosition, bytes.size()); // no trailer block
    const auto project = open(m_dir.path("empty.zqp"));
    EXPECT_TRUE(project->models.empty());
    ASSERT_EQ(project->trays.size(), 1u);
    EXPECT_TRUE(project->trays[0]->isCurrent());
}

TEST_F(ProjectFileTest, SceneWithoutTraysSavesButDoesNotOpen)
{
    scene()->clearTrays();
    const std::string path = save("notray.zqp");
    EXPECT_EQ(headerOf(readFile(path)).trayCount, 0u);
    // Opening must fail with code 3 and still hand back a project object, which the next line
    // dereferences and expects to be empty.
    const auto project = open(path, 3);
    EXPECT_TRUE(project->models.empty() && project->trays.empty());
}

TEST_F(ProjectFileTest, CurrentIndexBeyondTheTraysMakesTheFirstCurrent)
{
    buildScene();
    const std::string path = save("current.zqp");
    std::string bytes = readFile(path);
    // Byte 88 holds the index of the current tray. The scene has two trays, so 2 is the smallest
    // index out of range.
    setField<std::uint32_t>(bytes, 88, 2);
    writeFile(path, bytes);
    const auto project = open(path);
    EXPECT_TRUE(project->trays[0]->isCurrent());
    EXPECT_FALSE(project->trays[1]->isCurrent());
}

TEST_F(ProjectFileTest, TransparentBlackMaterialComesBackWithTheDefaultColour)
{
    auto mesh = Simple3DObject::makeCubic(2.0f);
    auto black = std::make_shared<Material>();
    black->setColor(Color(0, 0, 0, 0));
    mesh->subMeshes()[0]->setMaterial(black);
    scene()->addModel(std::make_shared<MeshModel>(mesh), false);
    const auto project = open(save("black.zqp"));
    ASSERT_EQ(project->models.size(), 1u);
    const auto& read = std::static_pointer_cast<MeshModel>(project->models[0])->getModelMesh();
    ASSERT_TRUE(read->subMeshes()[0]->material());
    // The expected colour is taken from a default-constructed Material, so the test keeps up if
    // that default changes.
    EXPECT_EQ(read->subMeshes()[0]->material()->color(), Material().color());
}

TEST_F(ProjectFileTest, SingleTrailerBlocksAreFound)
{
    // set puts one state on a fresh model before it is saved, and kept looks for that state on the
    // opened one.
    struct Case
    {
        const char* name;
        std::function<void(Model&)> set;
        std::function<bool(const Model&)> kept;
    };
    const Case cases[] = {
        {"pose only",
         [](Model& m) {
             m.setModelGroup(std::make_shared<ModelGroup>("g", 0));
             m.setModelAssembled(ModelAssembledAttr::Assembled);
             m.setAssemblyPose(Model::AssemblyPose{moved(1, 1, 1), moved(2, 2, 2)});
         },
         [](const Model& m) { return m.assemblyPose() && m.assemblyPose()->second == moved(2, 2, 2); }},
        {"semi-transparent fill only", [](Model& m) { m.setSemiTransparentEffect(true, 0.3f); },
         [](const Model& m) { return m.semiTransparentSaved() == std::make_pair(6u, 6u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each file must hold a single model with a single kind of trailer state, so that its
        // block has to be found without the others around it.
        scene()->clearModel();
        auto model = std::make_shared<MeshModel>(Simple3DObject::makeCubic(1.0f));
        c.set(*model);
        scene()->addModel(model, false);
        const auto project = open(save("single.zqp"));
        ASSERT_EQ(project->models.size(), 1u);
        EXPECT_TRUE(c.kept(*project->models[0]));
    }
}

TEST_F(ProjectFileTest, VersionTextIsTestedUpToTheBlankAfterTheVersion)
{
    buildScene();
    const std::string saved = readFile(save("v.zqp"));
    const std::pair<const char*, int> cases[] = {
        {"#Tessaro 1.0.3 anything", 0}, {"#Tessaro 1.0.3", 5},  {"#Tessaro 1.0.31 ", 5},
        {"#tessaro 1.0.3 ", 5},         {"#Tessaro 1.0.4 ", 5}, {"", 5},
    };
    for (const auto& [text, code] : cases) {
        SCOPED_TRACE(text);
        std::string bytes = saved;
        // The whole text field is zeroed first. Otherwise the case that ends right after 1.0.3
        // would keep the saved blank behind it and open without error.
        std::memset(bytes.data(), 0, 64);
        std::memcpy(bytes.data(), text, std::strlen(text));
        const std::string path = m_dir.path("v2.zqp");
        writeFile(path, bytes);
        // The returned project is not needed, since open() itself compares the result code.
        open(path, code);
    }
}

} // namespace
