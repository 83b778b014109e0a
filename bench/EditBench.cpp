// Editing: undo and redo of one edit in crowded scenes (the cost of keeping
// names unique), the assembly overlap test on two 200k-triangle parts, and
// an array of 10 x 10 x 10 copies of a 100k-triangle mesh.

#include <benchmark/benchmark.h>

#include <memory>

#include "graph/BaseFrame.h"
#include "graph/Command.h"
#include "graph/DataCache.h"
#include "graph/EditManagerImpl.h"
#include "graph/MeshBoolean.h"
#include "graph/MeshModel.h"
#include "graph/ModelGroup.h"
#include "graph/PickContainer.h"
#include "graph/RenderMesh.h"
#include "graph/Scene.h"
#include "graph/Simple3DObject.h"
#include "graph/Singleton.h"
#include "graph/TransformCommands.h"
#include "graph/Tray.h"

namespace {

using namespace graph;

Scene* scene() { return Singleton<Scene>::getInstance(); }
CommandManager* commands() { return Singleton<CommandManager>::getInstance(); }

// The scene, the command history and the picks are singletons that outlive a benchmark, so each
// benchmark here calls this at its start and again at its end to leave nothing for the next one.
void resetScene()
{
    commands()->clearCommand();
    Singleton<PickContainer>::getInstance()->reset();
    scene()->clearModel();
    scene()->setProjNewTray("Tray");
    // The frame is made on the first call and kept, so later resets find it and skip this step.
    if (!scene()->frame())
        scene()->setFrame(new BaseFrame(MachineType::Standard, {180, 120, 100}, NozzleArea{}, 17.574f, 17.574f, 7,
                                        scene()));
    Singleton<DataCache>::getInstance()->clearModelNameReservations();
}

// Puts one more model over a shared mesh into the scene. The sequence number is asked for after
// the name is set but before the model joins the scene.
std::shared_ptr<MeshModel> place(const std::shared_ptr<RenderMesh>& mesh, const std::string& name,
                                 const bramesh::Vector3& at)
{
    auto m = std::make_shared<MeshModel>(mesh);
    m->setName(name);
    m->setSequence(Singleton<DataCache>::getInstance()->getModelNameSequence(name, m));
    m->translate(at);
    scene()->addModel(m, false);
    return m;
}

// Half the models share one name and half another, grouped in pairs, as a
// large project does.
void BM_UndoRedoOneEdit(benchmark::State& state)
{
    resetScene();
    const auto mesh = Simple3DObject::makeCuboid(1, 1, 1);
    const int n = int(state.range(0));
    std::shared_ptr<MeshModel> last;
    for (int i = 0; i < n; ++i) {
        // The models stand in rows of 100: i = 250 gives x = 50, y = 2. Even i takes one name and
        // odd i the other.
        last = place(mesh, i % 2 ? "Part.stl" : "Cube.stl", {float(i % 100), float(i / 100), 0});
        if (i % 2) {
            auto g = std::make_shared<ModelGroup>("Group", i / 2);
            last->setModelGroup(g);
        }
    }
    // One applied move gives the loop something to undo.
    commands()->callCommand(new MoveCommand({last}, {1, 0, 0}), true);
    // Undo followed by redo ends in the state it began with, so every pass does the same work and
    // the history does not grow.
    for (auto _ : state) {
        commands()->undo();
        commands()->redo();
    }
    state.counters["models"] = n;
    resetScene();
}
BENCHMARK(BM_UndoRedoOneEdit)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Two overlapping assembly parts of about 200k triangles each.
void BM_CanApplyAssemblyStep(benchmark::State& state)
{
    resetScene();
    MeshBoolean::init("");
    // By the count 2 * (n - 1) * n, 317 gives 2 * 316 * 317 = 200,344 triangles.
    const auto mesh = Simple3DObject::makeSphere(20.0f, 317, 317);
    // The centres are 25 apart and the radii are 20 each, so the spheres overlap by 15 before the
    // step and by 16 after p moves 1 towards q.
    auto p = place(mesh, "p", {0, 0, 20});
    auto q = place(mesh, "q", {25, 0, 20});
    auto g = std::make_shared<ModelGroup>("Asm", 0);
    g->assembledGroup = true;
    for (const auto& m : {p, q}) {
        m->setModelGroup(g);
        m->setModelAssembled(ModelAssembledAttr::Assembled);
    }
    bool kept = false;
    for (auto _ : state) {
        // The step is built on the stack and asked for its answer without going to the command
        // manager, so no pass adds to the undo history. Its construction is timed with the test.
        MoveCommand step({p}, {1, 0, 0});
        kept = step.canApply();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["facets_each"] = double(mesh->facetCount());
    state.counters["kept"] = kept ? 1 : 0;
    resetScene();
}
BENCHMARK(BM_CanApplyAssemblyStep)->Unit(benchmark::kMillisecond)->Iterations(3);

// Scale to fit of 100 picked models: the search and the applied result.
void BM_ScaleToFit100(benchmark::State& state)
{
    resetScene();
    const auto mesh = Simple3DObject::makeSphere(2.0f, 40, 40);
    auto* picks = Singleton<PickContainer>::getInstance();
    // Append lets the hundred calls below build up one selection; the mode goes back to Single
    // afterwards because the container is shared.
    picks->setPickMode(PickMode::Append);
    // A 10 x 10 grid with a pitch of 5 leaves a gap of 1 between balls of radius 2; i = 37 lands
    // at x = 35, y = 15.
    for (int i = 0; i < 100; ++i)
        picks->addModel(place(mesh, "Ball", {float(i % 10) * 5, float(i / 10) * 5, 2}), false);
    picks->setPickMode(PickMode::Single);
    EditManagerImpl edit;
    bool done = false;
    for (auto _ : state) {
        done = edit.maximizePickedModel(true, 2.0f, SupportBoundary{});
        // The undo runs with the clock stopped and gives the next pass the unscaled models again.
        // Clearing the commands then keeps the history from growing with the number of passes.
        state.PauseTiming();
        edit.undo();
        commands()->clearCommand();
        state.ResumeTiming();
    }
    state.counters["models"] = 100;
    state.counters["fitted"] = done ? 1 : 0;
    resetScene();
}
BENCHMARK(BM_ScaleToFit100)->Unit(benchmark::kMillisecond);

// 999 copies of a 100k-triangle model (the copies share the mesh).
void BM_Array10x10x10(benchmark::State& state)
{
    resetScene();
    // 224 gives 2 * 223 * 224 = 99,904 triangles.
    const auto mesh = Simple3DObject::makeSphere(5.0f, 224, 224);
    auto source = place(mesh, "Ball", {0, 0, 5});
    EditManagerImpl edit;
    std::size_t made = 0;
    for (auto _ : state) {
        // The selection is rebuilt in each pass so that the source alone is arrayed, whatever the
        // previous array and its undo left picked.
        Singleton<PickContainer>::getInstance()->clearModel();
        Singleton<PickContainer>::getInstance()->addModel(source, false);
        // A new list per pass makes its size the count of this pass and not a running total.
        ModelList copies;
        edit.arrayPickedModel(copies, 10, 10, 10, 1, 1, 1, false);
        made = copies.size();
        state.PauseTiming();
        // Without this untimed undo, the next pass would start in a scene that already holds the
        // copies.
        edit.undo();
        commands()->clearCommand();
        state.ResumeTiming();
    }
    state.counters["copies"] = double(made);
    state.counters["facets"] = double(mesh->facetCount());
    resetScene();
}
BENCHMARK(BM_Array10x10x10)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
