/*
 * Checks the cache that hands out name numbers for models, groups and trays, repairs clashing
 * names after an undo, and collects the net result of a hole edit. A full name is the base name
 * alone for sequence 0 and the base with the number in brackets otherwise, so different pairs can
 * spell one name. The repair tests take a snapshot, change the scene as an undo would, then pass
 * the snapshot to ensureNamesUnique, which tells changed objects from unchanged ones by it. The
 * hole test records a starting state first and reads back only the differences.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "TestScene.h"
#include "graph/ModelGroup.h"

namespace graph::test {
namespace {

class Names : public SceneTest
{
protected:
    // Puts a cube into the scene and then names it directly, without asking the cache for a
    // number, so tests can create duplicates on purpose.
    std::shared_ptr<MeshModel> named(const std::string& base, int sequence)
    {
        auto m = addCube();
        m->setName(base);
        m->setSequence(sequence);
        return m;
    }
};

TEST_F(Names, ModelSequencesTakeTheSmallestFreeNumberWithReservations)
{
    named("Part", 0);
    auto one = named("Part", 1);
    named("Part", 3);
    // With false the cube stays out of the scene, so only a reservation can keep its number from
    // being given away.
    auto first = addCube(1, false);
    auto second = addCube(1, false);
    // 0, 1 and 3 are taken, so the first gap is 2. That number is now held for the first cube, and
    // the second has to go past 3 to 4.
    EXPECT_EQ(cache()->getModelNameSequence("Part", first), 2);
    EXPECT_EQ(cache()->getModelNameSequence("Part", second), 4);
    EXPECT_EQ(cache()->getModelNameSequence("Part", first), 2); // its own reservation does not block it
    first->setName("Part");
    first->setSequence(2);
    second->setName("Part");
    second->setSequence(4);
    scene()->addModel(first, false);
    scene()->addModel(second, false);
    scene()->removeModel(one);
    // Removing Part(1) opens a gap below 2, 3 and 4, and the smallest free number wins again.
    EXPECT_EQ(cache()->getModelNameSequence("Part", nullptr), 1);
    EXPECT_TRUE(cache()->getNameSequence("Part"));
    EXPECT_FALSE(cache()->getNameSequence("Other"));

    {
        // The inner scope ends the cube's life. While it lives its reservation of 0 pushes the
        // next request to 1.
        auto ghost = addCube(1, false);
        EXPECT_EQ(cache()->getModelNameSequence("Ghost", ghost), 0);
        EXPECT_EQ(cache()->getModelNameSequence("Ghost", nullptr), 1);
    }
    // The reservation of a destroyed model is dropped.
    EXPECT_EQ(cache()->getModelNameSequence("Ghost", nullptr), 0);
}

TEST_F(Names, GroupSequencesIssueAboveTheHighest)
{
    auto m = addCube();
    auto g = std::make_shared<ModelGroup>("Group", 5);
    m->setModelGroup(g);
    // Fills the group table from the groups the scene's models carry. The highest number found is
    // 5, so the next one issued is 6; the gaps at 0 to 4 are not used, unlike with models.
    cache()->resetGroupNameCache(scene()->models());
    EXPECT_EQ(cache()->getGroupNameSequence("Group"), 6);
    m->setModelGroup(nullptr);
    EXPECT_EQ(cache()->getGroupNameSequence("Group"), 7); // the table remembers
    // This query goes by the groups still in use rather than by the table. The only model has left
    // its group, so 0 is free although 7 was just issued.
    EXPECT_EQ(cache()->getAvailableGroupNameSequence("Group"), 0);

    cache()->beginGroupNameBatch();
    EXPECT_EQ(cache()->getAvailableGroupNameSequence("Batch"), 0);
    EXPECT_EQ(cache()->getAvailableGroupNameSequence("Batch"), 1); // issued in the batch
    cache()->endGroupNameBatch();
    // Numbers issued in the batch still count after it ends: 0 and 1 are gone, so 2 follows.
    // Clearing the group names is what brings the count back to 0.
    EXPECT_EQ(cache()->getAvailableGroupNameSequence("Batch"), 2);
    cache()->clearGroupName();
    EXPECT_EQ(cache()->getAvailableGroupNameSequence("Batch"), 0);
    EXPECT_EQ(cache()->getGroupNameSequence("Group"), 0);
}

TEST_F(Names, TraysAndUndoRepairs)
{
    scene()->trays().front()->setSequence(0);
    EXPECT_EQ(cache()->getTrayNameSequence("Tray", nullptr), 1);
    // A tray asking for itself is not blocked by its own name, so it keeps 0, whereas a request
    // without a tray has to move on to 1.
    EXPECT_EQ(cache()->getTrayNameSequence("Tray", scene()->trays().front()), 0);
    EXPECT_TRUE(cache()->isTrayNameFirst("Tray"));
    EXPECT_FALSE(cache()->isTrayNameFirst("Tray(1)"));

    auto a = named("Part", 2);
    const auto before = cache()->snapshotNames();
    auto restored = named("Part", 2); // an undo brings back a second Part(2)
    // Adding cubes may mark the scene as changed, so the flag is lowered here; the check at the
    // end then shows that the renaming itself raised it.
    scene()->setDirty(false);
    // The restored model is missing from the snapshot and so counts as changed. It has to move,
    // while the model that already held the name keeps it.
    cache()->ensureNamesUnique(before);
    EXPECT_EQ(a->fullName(), "Part(2)");
    EXPECT_NE(restored->fullName(), "Part(2)");
    EXPECT_TRUE(scene()->isDirty());

    // Three changed models with one name: the first two visited move.
    const auto snap = cache()->snapshotNames();
    auto x = named("Twin", 0), y = named("Twin", 0), z = named("Twin", 0);
    cache()->ensureNamesUnique(snap);
    // Which of the three keeps the name depends on their addresses, so the test counts keepers and
    // does not name one.
    int keep = 0;
    for (const auto& m : {x, y, z})
        keep += m->fullName() == "Twin";
    EXPECT_EQ(keep, 1);
}

// Groups and trays that an undo brings back beside a namesake are renumbered
// too; a renamed model skips a name reserved for a model still being added,
// and several renames in one pass each take a fresh number.
TEST_F(Names, UndoRepairsGroupsTraysAndHonoursReservations)
{
    auto kept = named("Box", 0);
    kept->setModelGroup(std::make_shared<ModelGroup>("Set", 0));
    named("Box", 1);
    auto pending = addCube(1, false);
    ASSERT_EQ(cache()->getModelNameSequence("Box", pending), 2); // reserved, not in the scene yet
    const auto before = cache()->snapshotNames();

    std::vector<std::shared_ptr<MeshModel>> restored;
    for (int i = 0; i < 3; ++i) {
        restored.push_back(named("Box", 0));
        restored.back()->setModelGroup(std::make_shared<ModelGroup>("Set", 0));
    }
    auto tray = std::make_shared<Tray>("Tray");
    scene()->addTray(tray);
    scene()->setDirty(false);
    cache()->ensureNamesUnique(before);

    EXPECT_EQ(kept->fullName(), "Box");
    EXPECT_EQ(kept->modelGroup()->fullName(), "Set");
    // The sets start with the names already taken, including the reserved Box(2). A restored model
    // given one of those, or two given the same number, would leave a set short of the full list
    // expected below.
    std::set<std::string> models{"Box", "Box(1)", "Box(2)"}, groups{"Set"};
    for (const auto& m : restored) {
        models.insert(m->fullName());
        groups.insert(m->modelGroup()->fullName());
    }
    EXPECT_EQ(models, (std::set<std::string>{"Box", "Box(1)", "Box(2)", "Box(3)", "Box(4)", "Box(5)"}));
    EXPECT_EQ(groups, (std::set<std::string>{"Set", "Set(1)", "Set(2)", "Set(3)"}));
    EXPECT_EQ(scene()->trays().front()->fullName(), "Tray");
    EXPECT_EQ(tray->fullName(), "Tray(1)");
    EXPECT_TRUE(scene()->isDirty());

    // Nothing changed: nothing renamed, the scene stays clean.
    const auto still = cache()->snapshotNames();
    scene()->setDirty(false);
    cache()->ensureNamesUnique(still);
    EXPECT_FALSE(scene()->isDirty());
    EXPECT_EQ(kept->fullName(), "Box");
}

// An undo that changes a name and sequence into another pair spelling the
// same full name renames nothing; one that spells a taken name is renamed.
TEST_F(Names, UndoComparesFullNamesNotTheirParts)
{
    struct Case
    {
        const char* what;
        std::string name;
        int sequence;
        bool renamed;
    };
    // A rename needs both a full name that differs from the snapshot and another holder of it.
    // Name Box(1) with sequence 0 still spells Box(1), so it stays; Box with 3 is new but free, so
    // it stays too; Box with 2 meets the namesake and moves.
    const Case cases[] = {
        {"same spelling, other parts", "Box(1)", 0, false},
        {"same parts", "Box", 1, false},
        {"spells the namesake's name", "Box", 2, true},
        {"spells the namesake's name through its parts", "Box(2)", 0, true},
        {"spells a free name", "Box", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty scene, or the models of the case before would hold the
        // same names.
        scene()->clearModel();
        auto moved = named("Box", 1);
        auto other = named("Box", 2);
        const auto before = cache()->snapshotNames();
        moved->setName(c.name);
        moved->setSequence(c.sequence);
        const std::string spelt = moved->fullName();
        cache()->ensureNamesUnique(before);
        EXPECT_EQ(other->fullName(), "Box(2)");
        if (c.renamed)
            EXPECT_NE(moved->fullName(), "Box(2)");
        else
            EXPECT_EQ(moved->fullName(), spelt);
    }
}

// Over random edits of names, sequences and nested groups, the repair after
// an undo renames exactly what a plain reading of the rule gives: among the
// objects whose full name the edit changed, in pointer order, all but one
// holder of each shared full name (unchanged holders keep theirs), the
// groups being every group reachable from the scene's models.
TEST_F(Names, UndoRepairAgreesWithThePlainRuleOverRandomEdits)
{
    // The fixed seed gives the same sequence of edits on each run, and the trace names the round
    // that failed.
    std::mt19937 random(59);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        scene()->clearModel();
        // A with sequence 1 and A(1) with sequence 0 spell the same full name, so clashes arise
        // across different parts as well as equal ones. The group names below do the same with G
        // and G(1).
        const char* bases[] = {"A", "A(1)", "B"};
        std::vector<std::shared_ptr<ModelGroup>> groups;
        for (int i = 0; i < 6; ++i) {
            groups.push_back(std::make_shared<ModelGroup>(i % 2 ? "G" : "G(1)", int(random() % 3)));
            // A parent is picked from the groups with a smaller index, so the nesting can't form a
            // loop. The link is set in both directions, because the walk below goes up through
            // parent and down through childGroups.
            if (i >= 2 && random() % 2) {
                groups[i]->parent = groups[random() % i];
                groups[i]->parent->childGroups.push_back(groups[i]);
            }
        }
        std::vector<std::shared_ptr<MeshModel>> models;
        for (int i = 0; i < 24; ++i) {
            models.push_back(named(bases[random() % 3], int(random() % 4)));
            if (random() % 3)
                models.back()->setModelGroup(groups[random() % groups.size()]);
        }
        // Reachable groups, by a walk sharing nothing with the cache's.
        std::set<ModelGroup*> reach;
        std::vector<ModelGroup*> todo;
        for (const auto& m : models)
            if (m->modelGroup())
                todo.push_back(m->modelGroup().get());
        while (!todo.empty()) {
            ModelGroup* g = todo.back();
            todo.pop_back();
            // Skips the null parent of a top group, and a group already visited; without the
            // second test the links up and down would keep the walk going for ever.
            if (!g || !reach.insert(g).second)
                continue;
            todo.push_back(g->parent.get());
            for (const auto& c : g->childGroups)
                todo.push_back(c.lock().get());
        }
        std::map<Model*, std::string> modelsBefore;
        for (const auto& m : models)
            modelsBefore[m.get()] = m->fullName();
        std::map<ModelGroup*, std::string> groupsBefore;
        for (ModelGroup* g : reach)
            groupsBefore[g] = g->fullName();
        // Taken after the names are recorded and before the edit, so the snapshot and the two maps
        // describe the same state.
        const auto snapshot = cache()->snapshotNames();

        // The "undo": some names and sequences change.
        for (const auto& m : models) {
            // Name and sequence change independently, and the new value may equal the old one.
            // Such an object must not count as changed.
            if (random() % 4 == 0)
                m->setName(bases[random() % 3]);
            if (random() % 4 == 0)
                m->setSequence(int(random() % 4));
        }
        // The edit touches sequences and never the nesting, so the set of reachable groups holds
        // for both the before and the after maps.
        for (ModelGroup* g : reach) {
            if (random() % 4 == 0)
                g->setSequence(int(random() % 3));
        }
        // Works out the rule from the names alone. With three changed holders of one name the
        // count goes 3, 2, 1: the first two are renamed and the last keeps it. With one unchanged
        // holder and two changed ones, both changed ones move. Names that two unchanged objects
        // already shared are left alone.
        const auto expectRenamed = [](const auto& before, const auto& now) {
            std::map<std::string, int> holders;
            for (const auto& [object, name] : now)
                ++holders[name];
            std::set<const void*> renamed; // the map's pointer order is the visiting order
            for (const auto& [object, name] : now) {
                // at() throws for an object without an earlier name, so both maps must have the
                // same keys.
                if (before.at(object) != name && holders[name] > 1) {
                    --holders[name];
                    renamed.insert(object);
                }
            }
            return renamed;
        };
        // Recorded before the repair runs, both to predict its renames and to detect them
        // afterwards.
        std::map<Model*, std::string> modelsNow;
        for (const auto& m : models)
            modelsNow[m.get()] = m->fullName();
        std::map<ModelGroup*, std::string> groupsNow;
        for (ModelGroup* g : reach)
            groupsNow[g] = g->fullName();
        const auto modelsExpected = expectRenamed(modelsBefore, modelsNow);
        const auto groupsExpected = expectRenamed(groupsBefore, groupsNow);

        cache()->ensureNamesUnique(snapshot);
        std::set<const void*> modelsRenamed, groupsRenamed;
        for (const auto& m : models) {
            // A rename shows as a full name that differs from the one after the edit; the number
            // chosen is not compared.
            if (m->fullName() != modelsNow[m.get()])
                modelsRenamed.insert(m.get());
        }
        for (ModelGroup* g : reach) {
            if (g->fullName() != groupsNow[g])
                groupsRenamed.insert(g);
        }
        EXPECT_EQ(modelsRenamed, modelsExpected);
        EXPECT_EQ(groupsRenamed, groupsExpected);
    }
}

TEST_F(Names, HoleEditingNetChanges)
{
    auto m = addCube();
    auto initial = std::make_shared<FakeHole>(m);
    m->addHole(initial);
    // Marks the start of the edit. The first hole is already on the model, so it belongs to the
    // starting state and taking it away counts as a removal until it is put back.
    cache()->initCachedHole();
    cache()->setSceneModels(scene()->getModel());
    auto added = std::make_shared<FakeHole>(m);
    cache()->addCachedHole(added);
    cache()->removeCachedHole(added); // added and removed again: neither
    cache()->removeCachedHole(initial);
    cache()->addCachedHole(initial); // removed and put back: neither
    auto kept = std::make_shared<FakeHole>(m);
    cache()->addCachedHole(kept);
    auto newModel = addCube();
    cache()->addCacheModels({newModel});
    cache()->setCachedTranslation({newModel}, {bramesh::Vector3(1, 2, 3)});
    // A second translation for the same model is ignored, so the result below must be (1, 2, 3).
    cache()->setCachedTranslation({newModel}, {bramesh::Vector3(9, 9, 9)}); // the first stays
    auto other = addCube();
    cache()->addCacheModels({other});

    DataCache::HoleList addedHoles, removedHoles;
    DataCache::ModelList addedModels, removedModels;
    std::vector<bramesh::Vector3> moves;
    cache()->getCachedHole(addedHoles, removedHoles, addedModels, removedModels, moves);
    EXPECT_EQ(addedHoles, DataCache::HoleList{kept});
    EXPECT_TRUE(removedHoles.empty());
    EXPECT_EQ(addedModels.size(), 2u);
    // The moves run parallel to the added models: the second model was never given a translation
    // and gets a zero vector, so the indices still match.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], bramesh::Vector3(1, 2, 3));
    EXPECT_EQ(moves[1], bramesh::Vector3(0, 0, 0));
    cache()->clearCachedHole();
    // Emptied by hand so that the last check sees only what the second call puts in.
    addedModels.clear();
    moves.clear();
    cache()->getCachedHole(addedHoles, removedHoles, addedModels, removedModels, moves);
    EXPECT_TRUE(addedModels.empty());

    // The matrix record is separate from the hole edit and holds one entry for the one model
    // passed in, until it is cleared.
    cache()->initModelMatrix({m});
    EXPECT_EQ(cache()->modelMatrix().size(), 1u);
    cache()->clearModelMatrix();
    EXPECT_TRUE(cache()->modelMatrix().empty());
}

} // namespace
} // namespace graph::test
