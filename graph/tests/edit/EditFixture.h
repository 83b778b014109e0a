/*
 * Builds small scenes of boxes, groups and picks, and compares the scene before and after an edit.
 * A test derives from EditTest, sets up models with addBox, group and pick, and takes a
 * captureScene at each point of interest; expectSameScene then reports every difference between
 * two captures. The captures hold plain addresses, so they check that the same objects come back
 * and not just equal ones. The scene, the picks and the command stacks are shared by the whole
 * process, which is why the stacks are emptied both before and after each test.
 */
#pragma once

// Fixture of the editing tests: a clean scene (see TestScene.h), empty
// command stacks, and a fingerprint of everything an edit may change, so a
// test can compare whole scene states.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../TestScene.h"
#include "graph/Command.h"
#include "graph/ModelGroup.h"
#include "graph/TransformCommands.h"

namespace graph::test {

inline CommandManager* commands() { return Singleton<CommandManager>::getInstance(); }

// Empties all six stacks, leaving the scene in mode 0 with its own history.
inline void clearAllStacks()
{
    // The manager clears the stack of the mode in force, so each mode has to be entered first.
    // Counting down makes mode 0 the last one entered.
    for (int mode = 5; mode >= 0; --mode) {
        scene()->setRenderMode(static_cast<RenderMode>(mode), true);
        commands()->clearCommand();
    }
}

// The pointers serve as identities and are compared, never followed, so a state may outlive its
// objects. The two matrices are kept apart, so shifting a placement from one to the other counts
// as a change even if the model looks the same.
struct ModelState
{
    Model* model = nullptr;
    std::string name;
    int sequence = 0;
    Tray* tray = nullptr;
    ModelGroup* group = nullptr;
    ModelAssembledAttr attr = ModelAssembledAttr::None;
    int priority = 0;
    bramesh::Matrix4 init;
    bramesh::Matrix4 transformed;
};

struct TrayState
{
    Tray* tray = nullptr;
    std::string name;
    int sequence = 0;
};

struct GroupState
{
    std::string name;
    int sequence = 0;
    ModelGroup* parent = nullptr;
    std::vector<Model*> childModels;
    std::vector<ModelGroup*> childGroups;
    bool assembledGroup = false;
    bool assembledRoot = false;
};

// Groups are found through the models, so a group that no model in the scene belongs to, directly
// or through a child group, is not recorded.
struct SceneState
{
    std::vector<ModelState> models; // by address: undo may re-append a model
    std::vector<TrayState> trays;
    std::map<ModelGroup*, GroupState> groups;
    Tray* current = nullptr;
};

inline SceneState captureScene()
{
    SceneState s;
    for (const auto& m : scene()->models()) {
        s.models.push_back(ModelState{m.get(), m->name(), m->sequence(), m->tray().get(), m->modelGroup().get(),
                                      m->assembledAttr(), m->assemblyPartPriority(), m->initMatrix(),
                                      m->transformedMatrix()});
        // Climbs from the model's group to the root, so enclosing groups without models of their
        // own are recorded too. Models that share a group just write the same entry again.
        for (auto g = m->modelGroup(); g; g = g->parent) {
            GroupState gs{g->name(), g->sequence(), g->parent.get(), {}, {}, g->assembledGroup, g->assembledRoot};
            // Children are held weakly. One that has died is recorded as null and so shows up as a
            // difference, and so does a changed order of children.
            for (const auto& c : g->childModels)
                gs.childModels.push_back(c.lock().get());
            for (const auto& c : g->childGroups)
                gs.childGroups.push_back(c.lock().get());
            s.groups[g.get()] = gs;
        }
    }
    // std::less gives a total order over unrelated pointers, which the built-in operator does not
    // promise. Trays are left in scene order on purpose, because their order is part of the
    // comparison.
    std::sort(s.models.begin(), s.models.end(),
              [](const ModelState& x, const ModelState& y) { return std::less<Model*>()(x.model, y.model); });
    for (const auto& t : scene()->trays())
        s.trays.push_back(TrayState{t.get(), t->name(), t->sequence()});
    s.current = scene()->currentTray().get();
    return s;
}

// tol 0 asks for bit-identical matrices.
inline void expectSameScene(const SceneState& a, const SceneState& b, float tol, bool trayOrderMayDiffer = false)
{
    // A failed assertion leaves only this function, and the calling test goes on. It is needed
    // before the loop because b is read with indices taken from a.
    ASSERT_EQ(a.models.size(), b.models.size());
    for (std::size_t i = 0; i < a.models.size(); ++i) {
        const auto& x = a.models[i];
        const auto& y = b.models[i];
        SCOPED_TRACE("model " + std::to_string(i) + " " + x.name);
        EXPECT_EQ(x.model, y.model);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.sequence, y.sequence);
        EXPECT_EQ(x.tray, y.tray);
        EXPECT_EQ(x.group, y.group);
        EXPECT_EQ(x.attr, y.attr);
        EXPECT_EQ(x.priority, y.priority);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                if (tol == 0.0f) {
                    EXPECT_EQ(x.init[r][c], y.init[r][c]);
                    EXPECT_EQ(x.transformed[r][c], y.transformed[r][c]);
                } else {
                    EXPECT_NEAR(x.init[r][c], y.init[r][c], tol);
                    EXPECT_NEAR(x.transformed[r][c], y.transformed[r][c], tol);
                }
            }
        }
    }
    ASSERT_EQ(a.groups.size(), b.groups.size());
    for (const auto& [g, gs] : a.groups) {
        const auto it = b.groups.find(g);
        ASSERT_NE(it, b.groups.end());
        EXPECT_EQ(gs.name, it->second.name);
        EXPECT_EQ(gs.sequence, it->second.sequence);
        EXPECT_EQ(gs.parent, it->second.parent);
        EXPECT_EQ(gs.childModels, it->second.childModels);
        EXPECT_EQ(gs.childGroups, it->second.childGroups);
        EXPECT_EQ(gs.assembledGroup, it->second.assembledGroup);
        EXPECT_EQ(gs.assembledRoot, it->second.assembledRoot);
    }
    ASSERT_EQ(a.trays.size(), b.trays.size());
    if (!trayOrderMayDiffer) {
        for (std::size_t i = 0; i < a.trays.size(); ++i) {
            EXPECT_EQ(a.trays[i].tray, b.trays[i].tray);
            EXPECT_EQ(a.trays[i].name, b.trays[i].name);
            EXPECT_EQ(a.trays[i].sequence, b.trays[i].sequence);
        }
        EXPECT_EQ(a.current, b.current);
    } else {
        // The sizes are equal and the trays in a are distinct, so finding each of them in b proves
        // that both hold the same set.
        for (const auto& t : a.trays) {
            bool found = false;
            for (const auto& u : b.trays)
                found = found || (u.tray == t.tray && u.name == t.name && u.sequence == t.sequence);
            EXPECT_TRUE(found) << t.name;
        }
    }
}

class EditTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // Comes after the base set-up because clearing switches the scene's render mode. TearDown
        // runs the two in reverse, emptying the stacks while the scene is still there.
        clearAllStacks();
    }
    void TearDown() override
    {
        clearAllStacks();
        SceneTest::TearDown();
    }

    // A box model with its minimum corner at (x, y, z), named name.
    std::shared_ptr<MeshModel> addBox(const std::string& name, const bramesh::Vector3& minCorner,
                                      const bramesh::Vector3& size = {10, 10, 10}, bool toScene = true)
    {
        auto model = std::make_shared<MeshModel>(Simple3DObject::makeCuboid(size.x, size.y, size.z));
        model->setName(name);
        // The cuboid is centred in x and y with its base at z = 0, hence half the size in x and y
        // and nothing in z. A box of size 10 asked for at {20, 0, 0} gets the translation {25, 5,
        // 0}.
        model->translate(minCorner + bramesh::Vector3(size.x / 2, size.y / 2, 0));
        if (toScene)
            scene()->addModel(model, false);
        return model;
    }

    std::shared_ptr<ModelGroup> group(const std::vector<std::shared_ptr<MeshModel>>& members, bool assembled,
                                      const std::string& name = "Group")
    {
        auto g = std::make_shared<ModelGroup>(name, 0);
        g->assembledGroup = assembled;
        g->assembledRoot = assembled;
        for (const auto& m : members) {
            // The link is made in both directions by hand, model to group and group to model, and
            // captureScene reads both. Leaving one out would give a group that no edit could have
            // produced.
            m->setModelGroup(g);
            g->childModels.push_back(m);
            if (assembled)
                m->setModelAssembled(ModelAssembledAttr::Assembled);
        }
        return g;
    }

    void pick(const std::vector<std::shared_ptr<MeshModel>>& models)
    {
        // In Single mode each added model would replace the one before it. The mode is put back
        // afterwards because tests expect to start from Single.
        picks()->setPickMode(PickMode::Append);
        for (const auto& m : models)
            picks()->addModel(m, false);
        picks()->setPickMode(PickMode::Single);
    }
};

} // namespace graph::test
