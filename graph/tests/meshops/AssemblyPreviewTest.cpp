// The preview cache in a process of its own: stopping the preview lasts
// for the rest of the process.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "MeshopsFixtures.h"
#include "graph/AssemblyGeometryCache.h"
#include "graph/MeshBool3d.h"
#include "graph/MeshBoolean.h"
#include "graph/MeshModel.h"
#include "graph/ModelGroup.h"

namespace graph {
namespace {

using namespace meshopstest;

// Engines whose Process waits until the test opens the gate.
struct Gate
{
    // Guards the three fields below. Engines run on a worker thread while the test reads the
    // counters on its own.
    std::mutex mutex;
    std::condition_variable cv;
    // Open from the start, so a test that leaves the gate alone never blocks in Process.
    bool open = true;
    int engines = 0;
    int waiting = 0;

    // Counts the caller as waiting before it blocks, so that waitForWaiter can see it. With the
    // gate open the predicate holds at once and the call returns without sleeping.
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++waiting;
        // One condition variable serves both directions: this wakes a test waiting for an engine
        // to arrive, while set() wakes the engines waiting for the gate.
        cv.notify_all();
        cv.wait(lock, [this] { return open; });
        --waiting;
    }
    void set(bool isOpen)
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = isOpen;
        cv.notify_all();
    }
    // Returns false if no engine has arrived within 60 seconds, so a worker that never starts
    // fails the test instead of hanging it.
    bool waitForWaiter()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(60), [this] { return waiting > 0; });
    }
} s_gate;

// Wraps a real Boolean engine and passes each call on unchanged, except that Process first has to
// get through the gate. A test can thus hold a worker in the middle of its Boolean for as long as
// it needs.
class GatedEngine final : public meshbool3d::Processor
{
public:
    bool GetPrecision() override { return m_inner->GetPrecision(); }
    meshbool3d::Object* AddSource(int c, meshbool3d::Object* o) override { return m_inner->AddSource(c, o); }
    bool Process(meshbool3d::boolean_mode mode, std::uint32_t options) override
    {
        // The gate's lock is released again when wait returns, so the real Boolean runs without
        // holding up engineCount or set.
        s_gate.wait();
        return m_inner->Process(mode, options);
    }
    bool Interrupt() override { return m_inner->Interrupt(); }
    meshbool3d::Object* GetResult() override { return m_inner->GetResult(); }
    bool SetCallback(bool (*cb)(void*), void* user) override { return m_inner->SetCallback(cb, user); }
    bool SetValue(meshbool3d::BOOL_VALUE key, double value) override { return m_inner->SetValue(key, value); }
    bool dbgSetSaveFileName(const wchar_t* name) override { return m_inner->dbgSetSaveFileName(name); }
    void Reset() override { m_inner->Reset(); }
    // Ends the wrapped engine first and then the wrapper, which must not be touched afterwards.
    // The private destructor keeps callers from deleting a wrapper directly and leaking the inner
    // engine.
    void Destroy() override
    {
        m_inner->Destroy();
        delete this;
    }

private:
    ~GatedEngine() = default;
    meshbool3d::Processor* m_inner = createMacBoolean();
};

// Stands in as the engine factory and counts each engine handed out. The inner scope drops the
// lock before the real engine is built.
meshbool3d::Processor* createGated()
{
    {
        std::lock_guard<std::mutex> lock(s_gate.mutex);
        ++s_gate.engines;
    }
    return new GatedEngine();
}

// The count runs on through the whole process and is not reset, so tests compare two readings:
// equal readings mean that no Boolean engine was created in between.
int engineCount()
{
    std::lock_guard<std::mutex> lock(s_gate.mutex);
    return s_gate.engines;
}

class Preview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MeshBoolean::init(""));
        MeshBoolean::s_meshbool3dCreate = &createGated;
        // The gate is shared by all tests here, and an ASSERT that fails while it is shut would
        // leave it shut for the next one.
        s_gate.set(true);
    }

    // Parts at x 0 and 1 are cubes of edge 2 and overlap by one unit, which gives the assembly
    // something to cut.
    std::shared_ptr<MeshModel> part(const std::shared_ptr<ModelGroup>& group, float x)
    {
        auto model = std::make_shared<MeshModel>(cube(2.0f));
        model->setInitMatrix(translation(x, 0, 0));
        model->setModelGroup(group);
        model->setModelAssembled(ModelAssembledAttr::Assembled);
        return model;
    }

    // Polls for up to 6000 x 10 ms, one minute. A cache with nothing pending counts as ready. The
    // ASSERT leaves this helper alone, so the calling test goes on after a failure.
    static void waitReady(AssemblyGeometryCache& cache)
    {
        for (int i = 0; i < 6000 && cache.pending() && !cache.pending()->ready.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(!cache.pending() || cache.pending()->ready.load());
    }
};

TEST_F(Preview, SynchronousCacheFollowsThePartStates)
{
    auto group = std::make_shared<ModelGroup>("a", 1);
    auto a = part(group, 0.0f), b = part(group, 1.0f);
    const ModelPtrs models{a, b};
    AssemblyGeometryCache cache;
    EXPECT_TRUE(cache.matches({}, true)); // empty matches empty
    EXPECT_FALSE(cache.matches(models, true));
    const AssemblyMeshes first = cache.update(models, true);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(cache.matches(models, true));
    const int engines = engineCount();

    // A move of the whole assembly keeps the cache.
    a->setTransformedMatrix(translation(5.0f, 7.0f, 1.0f));
    b->setTransformedMatrix(translation(5.0f, 7.0f, 1.0f));
    EXPECT_TRUE(cache.matches(models, true));
    EXPECT_EQ(cache.cached(models, true), first);
    cache.update(models, true);
    EXPECT_EQ(engineCount(), engines);

    struct Case
    {
        const char* name;
        void (*change)(MeshModel& a, MeshModel& b);
    };
    // Each change builds on the state left by the one before, since the loop refreshes the cache
    // at the end of every round. The first shifts b from 1 to 1.001, so a thousandth of a unit
    // must already count.
    const Case cases[] = {
        {"one part moved against the other", [](MeshModel&, MeshModel& b) { b.setInitMatrix(translation(1.001f, 0, 0)); }},
        {"turned", [](MeshModel& a, MeshModel& b) {
             // Both parts get the same quarter turn about z, yet the cache must not match, unlike
             // after the shared translation above.
             auto m = bramesh::Matrix4::identity;
             m[0][0] = 0; m[0][1] = -1; m[1][0] = 1; m[1][1] = 0;
             a.setTransformedMatrix(m);
             b.setTransformedMatrix(m);
         }},
        {"new revision", [](MeshModel& a, MeshModel&) { a.getModelMesh()->invalidateDefects(); }},
        {"priority", [](MeshModel&, MeshModel& b) { b.setAssemblyPartPriority(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(cache.matches(models, true));
        c.change(*a, *b);
        EXPECT_FALSE(cache.matches(models, true));
        // A stale entry is withheld, not served as an approximation.
        EXPECT_TRUE(cache.cached(models, true).empty());
        cache.update(models, true);
        EXPECT_TRUE(cache.matches(models, true));
    }

    // Taken apart: the entry goes.
    b->setModelAssembled(ModelAssembledAttr::Disassembled);
    EXPECT_FALSE(cache.matches(models, true));
    EXPECT_TRUE(cache.update(models, true).empty());
    EXPECT_TRUE(cache.entries().empty());
}

// The order of steps matters: whatever needs a worker has to come before stopAssemblyPreviewTasks,
// as no cache can start one after it.
TEST_F(Preview, OneWorkerAtATimeAndNoneAfterStop)
{
    auto g1 = std::make_shared<ModelGroup>("one", 1);
    auto g2 = std::make_shared<ModelGroup>("two", 2);
    const ModelPtrs first{part(g1, 0.0f), part(g1, 1.0f)};
    const ModelPtrs second{part(g2, 0.0f), part(g2, 1.5f)};
    AssemblyGeometryCache cache, other;

    // Shut before the first updateAsync, or the worker could finish before the checks on the busy
    // state have run.
    s_gate.set(false);
    EXPECT_TRUE(cache.updateAsync(first).empty());
    ASSERT_TRUE(cache.pending());
    ASSERT_TRUE(s_gate.waitForWaiter()); // the worker sits in its Boolean
    const int engines = engineCount();
    EXPECT_TRUE(cache.updateAsync(first).empty()); // outstanding: nothing new
    EXPECT_TRUE(other.updateAsync(second).empty()); // busy: no second worker
    EXPECT_FALSE(other.pending());
    EXPECT_EQ(engineCount(), engines);

    s_gate.set(true);
    waitReady(cache);
    // A finished result is collected by the next updateAsync call, which also clears pending.
    // Equal priorities let the first listed part win, so the single entry belongs to first[1].
    const AssemblyMeshes done = cache.updateAsync(first);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done.begin()->first, first[1]);
    EXPECT_FALSE(cache.pending());
    EXPECT_EQ(cache.updateAsync(first), done); // unchanged: no new work
    EXPECT_FALSE(cache.pending());

    // The other cache may start now that the worker is done.
    for (int i = 0; i < 6000 && !other.pending(); ++i) {
        // Started in a loop, so the test does not depend on the worker slot being free the moment
        // ready is seen.
        other.updateAsync(second);
        if (!other.pending())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(other.pending());
    waitReady(other);
    EXPECT_EQ(other.updateAsync(second).size(), 1u);

    stopAssemblyPreviewTasks();
    // Changes the overlap from 1 to 0.5, so the cached meshes no longer fit and a worker would be
    // needed to replace them.
    first[1]->setInitMatrix(translation(1.5f, 0, 0));
    const int before = engineCount();
    EXPECT_TRUE(cache.updateAsync(first).empty());
    EXPECT_FALSE(cache.pending());
    EXPECT_EQ(engineCount(), before);
    EXPECT_EQ(other.updateAsync(second).size(), 1u); // cached meshes still served
}

} // namespace
} // namespace graph
