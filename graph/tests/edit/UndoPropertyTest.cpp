// Seeded random sequences of edits on real models: undoing them all gives
// back the first state, redoing them all the last.

#include <cmath>
#include <random>

#include "EditFixture.h"
#include <graph_model/ModelParsers.h>
#include "graph/EditManagerImpl.h"
#include "graph/GroupCommands.h"
#include "graph/PublicFunc.h"
#include "graph/TrayCommands.h"

namespace graph::test {
namespace {

// Matrices compared within 1e-5 of their magnitude, translations within a
// few float steps of the farthest place the models went (putModelInViewport
// sends them 200 mm out, where one float step is 1.5e-5): the inverse-motion
// commands leave that rounding behind.
void expectSameWithin(const SceneState& a, const SceneState& b)
{
    // The loop uses one index for both lists, so the sizes must agree first. A failed ASSERT
    // leaves only this helper; the calling test carries on.
    ASSERT_EQ(a.models.size(), b.models.size());
    for (std::size_t i = 0; i < a.models.size(); ++i) {
        const auto& x = a.models[i];
        const auto& y = b.models[i];
        SCOPED_TRACE(x.name);
        // The same object is required at the same index: undo has to bring back the original
        // models in their original order, not equal copies.
        ASSERT_EQ(x.model, y.model);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.sequence, y.sequence);
        EXPECT_EQ(x.tray, y.tray);
        EXPECT_EQ(x.group, y.group);
        EXPECT_EQ(x.attr, y.attr);
        EXPECT_EQ(x.priority, y.priority);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                // Column 3 holds the translation and gets the larger floor. The allowed difference
                // is the greater of the floor and 1e-5 of the larger value: 0.0002 for a
                // translation of 5, but 0.002 for one of 200.
                const float floor = c == 3 ? 2e-4f : 1e-5f;
                const auto near = [floor](float p, float q) {
                    return std::fabs(p - q) <= std::max(floor, 1e-5f * std::max(std::fabs(p), std::fabs(q)));
                };
                EXPECT_PRED2(near, x.init[r][c], y.init[r][c]) << r << "," << c;
                EXPECT_PRED2(near, x.transformed[r][c], y.transformed[r][c]) << r << "," << c;
            }
        }
    }
    ASSERT_EQ(a.groups.size(), b.groups.size());
    // Groups are looked up by key, not by position. Equal sizes plus every key of a found in b
    // mean that both sides hold the same groups.
    for (const auto& [g, gs] : a.groups) {
        const auto it = b.groups.find(g);
        ASSERT_NE(it, b.groups.end());
        EXPECT_EQ(gs.name, it->second.name);
        EXPECT_EQ(gs.sequence, it->second.sequence);
        EXPECT_EQ(gs.assembledGroup, it->second.assembledGroup);
    }
    // An undone tray removal comes back last: order aside, the trays match.
    ASSERT_EQ(a.trays.size(), b.trays.size());
    for (const auto& t : a.trays) {
        const auto it = std::find_if(b.trays.begin(), b.trays.end(), [&](const TrayState& u) { return u.tray == t.tray; });
        ASSERT_NE(it, b.trays.end());
        EXPECT_EQ(it->name, t.name);
        EXPECT_EQ(it->sequence, t.sequence);
    }
    EXPECT_EQ(a.current, b.current);
}

// Notes which mesh object each model holds, something expectSameWithin() does not compare. The
// pointers are raw and own nothing, so two maps can be compared only while the models and meshes
// are kept alive elsewhere.
std::map<Model*, RenderMesh*> meshes()
{
    std::map<Model*, RenderMesh*> out;
    for (const auto& m : scene()->models())
        out[m.get()] = PublicFunc::modelToMeshModel(m)->getModelMesh().get();
    return out;
}

// The parameter is the seed of the random walk. The fixture keeps the loaded models in sources, so
// they stay alive and can still be duplicated after an edit has deleted them from the scene.
class UndoProperty : public EditTest, public ::testing::WithParamInterface<unsigned>
{
protected:
    // Must run before the first captureScene(), since the models and the second tray added here
    // are part of the starting state and not of the undo history. The ASSERTs need a void function
    // and, on failure, leave only load().
    void load()
    {
        const std::string dir = std::string(TES_TEST_DATA_DIR);
        for (const char* name : {"box", "cone", "cylinder", "pyramid", "sphere", "torus", "M3_hex_nut"}) {
            std::shared_ptr<RenderMesh> mesh;
            STLParser parser(nullptr);
            ASSERT_EQ(parser.loadMesh(mesh, dir + "/stl/prusa-shapes/" + name + ".stl", nullptr), 0) << name;
            auto m = std::make_shared<MeshModel>(mesh);
            sources.push_back(m);
        }
        for (const char* name : {"box", "cylinder", "pyramid_vertexcolor"}) {
            std::vector<std::shared_ptr<MeshModel>> loaded;
            _3mfParser parser;
            ASSERT_EQ(parser.loadModels(loaded, dir + "/3mf/" + name + ".3mf", nullptr, nullptr), 0) << name;
            sources.insert(sources.end(), loaded.begin(), loaded.end());
        }
        for (const auto& m : sources) {
            PublicFunc::calcMeshLevelPlane(m->getModelMesh());
            m->setSequence(cache()->getModelNameSequence(m->name(), m));
            scene()->addModel(m, false);
        }
        auto second = std::make_shared<Tray>("Tray");
        second->setSequence(1);
        scene()->addTray(second);
        // Puts one model on the second tray, so the walk starts with models on two trays and the
        // tray commands have a second tray to work on.
        sources[1]->setTray(second);
    }

    std::vector<std::shared_ptr<MeshModel>> sources;
};

TEST_P(UndoProperty, UndoAllAndRedoAll)
{
    load();
    // Every random choice comes from this one generator, so a seed replays its steps. Adding,
    // removing or reordering a draw changes all later steps. C++ leaves the evaluation order of
    // function arguments open, so another compiler may turn the same seed into a different walk.
    std::mt19937 rng(GetParam());
    const auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const auto coin = [&] { return std::uniform_int_distribution<int>(0, 1)(rng) == 1; };
    const auto trayModels = [] { return scene()->getModel(); };
    // Keeps the order of the list and may return nothing, so the edits also meet empty selections.
    // Once the limit is reached no more coins are drawn, because the size test comes first.
    const auto subset = [&](const ModelList& from, std::size_t most) {
        ModelList out;
        for (const auto& m : from) {
            if (out.size() < most && coin())
                out.push_back(m);
        }
        return out;
    };
    const auto repick = [&] {
        picks()->clearModel();
        // Append lets up to four picks add up; the mode is set back to Single before the edit
        // runs.
        picks()->setPickMode(PickMode::Append);
        for (const auto& m : subset(trayModels(), 4))
            picks()->addModel(m, false);
        picks()->setPickMode(PickMode::Single);
    };
    EditManagerImpl edit;
    const SceneState first = captureScene();
    const auto firstMeshes = meshes();
    int recorded = 0;
    for (int step = 0; step < 60; ++step) {
        repick();
        const bool could = edit.canUndo();
        const std::size_t before = commands()->commandStack()->undoCount();
        // A copy taken before the edit, so the loops below stay valid while a command changes the
        // scene.
        const ModelList tray = trayModels();
        switch (std::uniform_int_distribution<int>(0, 27)(rng)) {
        case 0: {
            // Copies come from sources, which is never empty, so this step works even when the
            // tray has no models left.
            auto copy = sources[rng() % sources.size()]->duplicate();
            copy->setSequence(cache()->getModelNameSequence(copy->name(), copy));
            edit.addModel({copy}, coin());
            break;
        }
        case 1: edit.deleteModel(subset(tray, 2)); break;
        case 2: edit.translatePickedModel(uni(-20, 20), uni(-20, 20), uni(-5, 5)); break;
        case 3: edit.translatePickedModel(MoveDirection(rng() % 6), 0.1f); break;
        // The z part of the axis is fixed at 1, so the axis can never have zero length. The
        // direction in the orient step is built the same way before it is normalised.
        case 4: edit.rotatePickedModel(uni(-1, 1), uni(-1, 1), 1, uni(-180, 180)); break;
        // Factors stay between 0.5 and 2. A factor of zero would flatten the model, and no inverse
        // scale could bring it back.
        case 5: edit.scalePickedModel(uni(0.5f, 2), uni(0.5f, 2), uni(0.5f, 2)); break;
        case 6: edit.resetPickedModelPosition(); break;
        case 7: edit.resetPickedModelRotation(); break;
        case 8: edit.resetPickedModelScale(); break;
        case 9: edit.centerPickedModel(); break;
        case 10: edit.platformPickedModel(picks()->getModel()); break;
        case 11: edit.centerAndPlatformModel(subset(tray, 3)); break;
        case 12: edit.putModelInViewport(subset(tray, 3)); break;
        case 13: {
            const ModelList members = subset(tray, 3);
            // Selections made up only of assembled models are not grouped again. Smaller subsets
            // still go through: groupCreate() turns down a single model and records nothing.
            if (!PublicFunc::onlyAssembledModelsPicked(members))
                edit.groupCreate(members, "Group", coin());
            break;
        }
        case 14:
            if (!tray.empty() && tray.front()->modelGroup())
                edit.groupRemoveModels(tray.front()->modelGroup(), {tray.front()});
            break;
        case 15:
            // The last model may have no group. groupDestroy() then gets null, returns -1 and
            // leaves the stack alone.
            if (!tray.empty())
                edit.groupDestroy(tray.back()->modelGroup());
            break;
        case 16:
            for (const auto& m : tray) {
                if (m->modelGroup()) {
                    edit.groupSetName(m->modelGroup(), coin() ? "Group" : "Parts");
                    break;
                }
            }
            break;
        case 17:
            for (const auto& m : tray) {
                if (m->assembledAttr() == ModelAssembledAttr::Assembled) {
                    // The value may be the one the part already has, or lie above the number of
                    // parts; such calls are refused and record nothing.
                    edit.setAssemblyPartPriority(m, 1 + int(rng() % 3));
                    break;
                }
            }
            break;
        case 18:
            for (const auto& m : tray) {
                if (m->assembledAttr() == ModelAssembledAttr::Assembled && m->modelGroup()) {
                    const ModelList parts = edit.groupGetModels(m->modelGroup());
                    // A group is taken apart only if all its parts are assembled; a mixed one is
                    // put together again. The search looks for an assembled part, so a group
                    // without any is passed over.
                    if (std::all_of(parts.begin(), parts.end(), [](const auto& p) {
                            return p->assembledAttr() == ModelAssembledAttr::Assembled;
                        }))
                        edit.disAssembledModel(parts);
                    else
                        edit.assembledModel(parts);
                    break;
                }
            }
            break;
        case 19:
            if (!tray.empty())
                edit.setModelName(tray[rng() % tray.size()], coin() ? "box.stl" : "Part");
            break;
        case 20: {
            ModelList copies;
            edit.duplicatePickedModel(copies, coin());
            break;
        }
        case 21: {
            ModelList copies;
            edit.arrayPickedModel(copies, 2, 1 + int(rng() % 2), 1, uni(-3, 3), 1, 0, false);
            break;
        }
        case 22:
            if (!tray.empty())
                edit.orientModels(std::vector<ModelLayoutOrient>{
                    {subset(tray, 2), bramesh::Vector3(uni(-1, 1), uni(-1, 1), 1).normalisedCopy(), {0, 0, -1}}});
            break;
        case 23:
            if (!tray.empty())
                edit.levelModel(tray[rng() % tray.size()]);
            break;
        // Commands without an edit manager call go to the command manager directly. They land on
        // the same stack that edit.undo() works through, so they count like the other steps.
        case 24: commands()->callCommand(new AddTrayCmd("Tray"), true); break;
        case 25: {
            // Only trays that are not current: removing the current one would
            // change which tray later undone deletions land on.
            const auto& trays = scene()->trays();
            // The list cannot be empty, because this walk never removes the current tray, so the
            // modulo is valid. t is a copy and stays usable after the removal has changed the
            // list.
            const auto t = trays[rng() % trays.size()];
            if (t != scene()->currentTray())
                commands()->callCommand(new RemoveTrayCmd(t), true);
            break;
        }
        case 26: {
            const auto& trays = scene()->trays();
            const auto t = trays[rng() % trays.size()];
            if (coin())
                commands()->callCommand(new SetTrayNameCmd(t, coin() ? "Tray" : "Plate", -1), true);
            else if (!picks()->getModel().empty() && t != scene()->currentTray())
                commands()->callCommand(new MoveModelToTrayCmd(t, picks()->getModel()), true);
            break;
        }
        case 27:
            if (!tray.empty()) {
                const auto m = tray[rng() % tray.size()];
                // Facet edits concern the mesh, which the scene comparison leaves out; the
                // meshes() maps taken at both ends cover it.
                if (coin())
                    commands()->callCommand(new DeleteFacetCmd(m), true);
                else
                    commands()->callCommand(new AddFacetCmd(m, _Triangle{}), true);
            }
            break;
        }
        (void)could;
        // Measured as growth of the stack, because a step may be refused or have nothing to work
        // on and then records nothing.
        recorded += int(commands()->commandStack()->undoCount() - before);
    }
    // Without enough recorded edits the round trip would pass while proving little, so more than
    // 20 entries are required from the 60 steps.
    ASSERT_GT(recorded, 20);
    const SceneState last = captureScene();
    const auto lastMeshes = meshes();
    int undone = 0;
    // undo() returns false once nothing is left. An undo that failed halfway would also end the
    // loop, and the count below would then fall short of recorded. The first state is reached only
    // if the stack has kept every entry.
    while (edit.undo())
        ++undone;
    EXPECT_EQ(undone, recorded);
    expectSameWithin(first, captureScene());
    // Compared by address and without tolerance: each model must hold the same mesh object again.
    EXPECT_EQ(meshes(), firstMeshes);
    int redone = 0;
    while (edit.redo())
        ++redone;
    EXPECT_EQ(redone, recorded);
    expectSameWithin(last, captureScene());
    EXPECT_EQ(meshes(), lastMeshes);
}

// Each seed becomes a test of its own with a new fixture, so load() runs again for each one and a
// failure names its seed.
INSTANTIATE_TEST_SUITE_P(Seeds, UndoProperty, ::testing::Values(1u, 2u, 3u, 17u, 42u, 2026u));

} // namespace
} // namespace graph::test
