// Model core: render-mesh normals, conversion to and from the maths mesh,
// the full mesh comparison used for sharing on load, and point and
// rectangle picks, on spheres of about 1M and 5M facets.

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

#include "bramesh/Mesh.h"
#include "bramesh/Ray.h"
#include "graph/PickInfo.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/Simple3DObject.h"

namespace {

// A sphere with 2 * (n - 1) * n facets: n = 708 gives 1.0M, n = 1582 5.0M.
std::shared_ptr<graph::RenderMesh> sphere(int n)
{
    static std::map<int, std::shared_ptr<graph::RenderMesh>> cache;
    auto& mesh = cache[n];
    if (!mesh)
        mesh = graph::Simple3DObject::makeSphere(50.0f, n, n);
    return mesh;
}

int ringsFor(benchmark::State& state)
{
    return state.range(0) == 1 ? 708 : 1582;
}

void setFacets(benchmark::State& state, const graph::RenderMesh& mesh)
{
    state.counters["facets"] = double(mesh.facetCount());
    state.SetItemsProcessed(state.iterations() * std::int64_t(mesh.facetCount()));
}

void BM_GenerateNormal(benchmark::State& state)
{
    auto mesh = sphere(ringsFor(state));
    for (auto _ : state)
        mesh->generateNormal();
    setFacets(state, *mesh);
}

void BM_ToMesh(benchmark::State& state)
{
    auto mesh = sphere(ringsFor(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh->toMesh());
    setFacets(state, *mesh);
}

void BM_FromMesh(benchmark::State& state)
{
    auto mesh = sphere(ringsFor(state));
    const auto maths = mesh->toMesh();
    graph::RenderMesh target;
    for (auto _ : state)
        target.fromMesh(maths);
    setFacets(state, *mesh);
}

void BM_IsSameFull(benchmark::State& state)
{
    const int n = ringsFor(state);
    auto a = sphere(n);
    auto b = graph::Simple3DObject::makeSphere(50.0f, n, n); // equal, not the same object
    bool same = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(same = a->isSame(b));
    if (!same)
        state.SkipWithError("meshes compared unequal");
    setFacets(state, *a);
}

void BM_PointPick(benchmark::State& state)
{
    auto mesh = sphere(1582);
    const bramesh::Ray ray({3.0f, 4.0f, 200.0f}, {0, 0, -1});
    for (auto _ : state) {
        float d;
        bramesh::Vector3 p, nrm;
        int f;
        benchmark::DoNotOptimize(mesh->pointPick(ray, d, p, nrm, f));
    }
    setFacets(state, *mesh);
}

// A rectangle inside the projected box but beside the silhouette: every
// facet is tested.
void BM_RectanglePickMiss(benchmark::State& state)
{
    auto mesh = sphere(1582);
    double proj[16];
    graph::PublicFunc::Ortho(proj, -60, 60, -60, 60, -100, 100);
    const int viewport[4] = {0, 0, 1200, 1200};
    std::vector<graph::PickInfo> picks;
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh->rectanglePick(picks, bramesh::Matrix4::identity, proj, viewport,
                                                     {105.0f, 105.0f}, {120.0f, 120.0f}));
    setFacets(state, *mesh);
}

} // namespace

BENCHMARK(BM_GenerateNormal)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ToMesh)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FromMesh)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IsSameFull)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PointPick)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RectanglePickMiss)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
