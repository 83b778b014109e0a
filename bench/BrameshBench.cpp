// Mesh maths figures: half-edge construction and the level-plane search,
// face normals on a generated 1M-triangle mesh; SLC load and save of
// 100,000 layers.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "bramesh/HalfEdgeMesh.h"
#include "bramesh/Matrix4.h"
#include "bramesh/Mesh.h"
#include "bramesh/MeshLevelHEM.h"
#include "bramesh/SlcParser.h"

using namespace bramesh;

namespace {

// A closed slab: a bumpy top grid, a flat bottom grid and the side walls.
// n = 500 gives 1,004,000 triangles.
const Mesh& slab()
{
    // Built once, on the first call, and shared read-only by the benches. They fetch it before
    // their timed loop, so building it is not measured.
    static const std::unique_ptr<Mesh> mesh = [] {
        constexpr std::uint32_t n = 500;
        constexpr std::uint32_t row = n + 1;
        auto owned = std::make_unique<Mesh>();
        Mesh& m = *owned;
        // Vertex (x, y) has index y * row + x in the bottom grid and the same plus row * row in
        // the top one. For x = 3, y = 2 that is 1005 and 252,006.
        for (int layer = 0; layer < 2; ++layer)
            for (std::uint32_t y = 0; y <= n; ++y)
                for (std::uint32_t x = 0; x <= n; ++x) {
                    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
                    // The top stays between z = 18 and 22 and is curved, while the bottom is
                    // exactly flat. That makes the bottom the plane the search benches expect,
                    // with normal (0, 0, -1).
                    const float z = layer == 0 ? 0.0f : 20.0f + 2.0f * std::sin(fx * 0.05f) * std::cos(fy * 0.07f);
                    m.m_vertices.emplace_back(fx, fy, z);
                }
        const std::uint32_t top = row * row;
        auto quad = [&m](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
            m.m_indices.insert(m.m_indices.end(), {a, b, c, a, c, d});
        };
        for (std::uint32_t y = 0; y < n; ++y)
            for (std::uint32_t x = 0; x < n; ++x) {
                const std::uint32_t i = y * row + x;
                quad(i, i + row, i + row + 1, i + 1);                     // bottom, facing down
                quad(top + i, top + i + 1, top + i + row + 1, top + i + row); // top, facing up
            }
        for (std::uint32_t k = 0; k < n; ++k) {
            // The walls reuse the grid vertices and run along each shared edge against the
            // direction of the grid's triangle. Without that the half-edges would not pair and the
            // closed-and-oriented check would fail.
            quad(k, k + 1, top + k + 1, top + k);                                         // y = 0
            const std::uint32_t b = n * row + k;
            quad(b + 1, b, top + b, top + b + 1);                                         // y = n
            quad(k * row + row, k * row, top + k * row, top + k * row + row);             // x = 0
            quad(k * row + n, k * row + n + row, top + k * row + n + row, top + k * row + n); // x = n
        }
        // The level-plane search on a half-edge mesh takes these normals as input, so they must
        // exist before the slab is handed out.
        m.generateNormal();
        return owned;
    }();
    return *mesh;
}

void halfEdgeConstruction(benchmark::State& state)
{
    const Mesh& m = slab();
    for (auto _ : state) {
        HalfEdgeMesh hem(m.m_vertices, m.m_indices);
        benchmark::DoNotOptimize(hem.edges.data());
    }
    // Checked on a separate build after the loop, so the test adds nothing to the measured time.
    if (!HalfEdgeMesh(m.m_vertices, m.m_indices).isClosedAndOriented())
        state.SkipWithError("generated slab is not closed");
    // Reported as triangles per second over all iterations.
    state.SetItemsProcessed(state.iterations() * m.getTriangleSize());
    state.counters["triangles"] = m.getTriangleSize();
}

void levelPlaneSearch(benchmark::State& state)
{
    const Mesh& m = slab();
    // Built outside the loop: only the search is timed here. halfEdgePlusLevelPlane builds it
    // inside, so the two results differ by the cost of construction.
    const HalfEdgeMesh hem(m.m_vertices, m.m_indices);
    Plane plane;
    for (auto _ : state) {
        const bool found = MeshLevelHEM::getLevelPlane(hem, m.m_normals, plane);
        benchmark::DoNotOptimize(found);
        // An exact comparison, with no tolerance: a tilted or flipped plane marks the run as
        // failed instead of giving a time for a wrong answer.
        if (!found || plane.normal != Vector3(0, 0, -1))
            state.SkipWithError("level plane is not the bottom");
    }
    state.SetItemsProcessed(state.iterations() * m.getTriangleSize());
}

// The search a project open runs: bare triangles, sides paired and normals
// worked out on the way.
void bareTrianglesLevelPlane(benchmark::State& state)
{
    const Mesh& m = slab();
    Plane plane;
    for (auto _ : state) {
        const bool found = MeshLevelHEM::getLevelPlane(m.m_vertices, m.m_indices, plane);
        benchmark::DoNotOptimize(found);
        if (!found || plane.normal != Vector3(0, 0, -1))
            state.SkipWithError("level plane is not the bottom");
    }
    state.SetItemsProcessed(state.iterations() * m.getTriangleSize());
}

// A smooth closed torus of 5M triangles, as in the project bench: every
// triangle is a region of its own and no plane supports the mesh.
void bareTrianglesLevelPlaneTorus(benchmark::State& state)
{
    static const std::unique_ptr<Mesh> torus = [] {
        auto m = std::make_unique<Mesh>();
        // Two triangles per grid cell: n is 1581, which gives 2 * 1581² = 4,999,122 triangles.
        const int n = static_cast<int>(std::sqrt(5000000 / 2.0));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // u turns around the main ring of radius 40 and v around the tube of radius 15, so
                // the distance from the axis runs from 25 to 55.
                const double u = 2 * M_PI * i / n, v = 2 * M_PI * j / n;
                m->m_vertices.emplace_back(float((40 + 15 * std::cos(v)) * std::cos(u)),
                                           float((40 + 15 * std::cos(v)) * std::sin(u)), float(15 * std::sin(v)));
            }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // Both directions wrap with % n, so the last row and column join the first without
                // duplicate vertices. For i = j = 1580 the corners are a = 2,499,560, b = 1580, c
                // = 0 and d = 2,497,980.
                const auto a = std::uint32_t(i * n + j), b = std::uint32_t(((i + 1) % n) * n + j),
                           c = std::uint32_t(((i + 1) % n) * n + (j + 1) % n), d = std::uint32_t(i * n + (j + 1) % n);
                m->m_indices.insert(m->m_indices.end(), {a, b, c, a, c, d});
            }
        return m;
    }();
    Plane plane;
    for (auto _ : state)
        benchmark::DoNotOptimize(MeshLevelHEM::getLevelPlane(torus->m_vertices, torus->m_indices, plane));
    state.SetItemsProcessed(state.iterations() * torus->getTriangleSize());
}

void halfEdgePlusLevelPlane(benchmark::State& state)
{
    const Mesh& m = slab();
    Plane plane;
    for (auto _ : state) {
        // Rebuilt in every iteration, so the time covers the whole way from indexed triangles to a
        // plane.
        const HalfEdgeMesh hem(m.m_vertices, m.m_indices);
        benchmark::DoNotOptimize(MeshLevelHEM::getLevelPlane(hem, m.m_normals, plane));
    }
    state.SetItemsProcessed(state.iterations() * m.getTriangleSize());
}

void generateNormals(benchmark::State& state)
{
    // generateNormal writes into its mesh and the slab is shared and const, so this works on a
    // copy of the vertices and indices. The normals are left out, so the first iteration has to
    // create them.
    Mesh m;
    m.m_vertices = slab().m_vertices;
    m.m_indices = slab().m_indices;
    for (auto _ : state) {
        m.generateNormal();
        benchmark::DoNotOptimize(m.m_normals.data());
    }
    state.SetItemsProcessed(state.iterations() * m.getTriangleSize());
}

// A private folder for the SLC file, removed when the program ends.
struct BenchDir
{
    BenchDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bramesh-bench-XXXXXX").string();
        // mkdtemp replaces the X's inside the string's own buffer, so the path may be copied to
        // dir only afterwards. Without a folder the file benches cannot run, hence the abort.
        if (!mkdtemp(tmpl.data()))
            std::abort();
        dir = tmpl;
    }
    ~BenchDir() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

std::string slcPath()
{
    // Created on the first call and kept until the program ends, so every call returns the same
    // path and the save and load benches use one file.
    static const BenchDir folder;
    return (folder.dir / "layers.slc").string();
}

// 100,000 layers of one 32-point ring each.
const slc_data_t& slcModel()
{
    static const slc_data_t data = [] {
        slc_data_t d;
        d.minZ = 0;
        d.thickness = 0.01f;
        d.layers.resize(100000);
        for (std::size_t i = 0; i < d.layers.size(); ++i) {
            SlcContour ring;
            // 33 points for 32 sides: the last one returns to the start, within float rounding,
            // and closes the ring.
            for (int k = 0; k <= 32; ++k) {
                const float a = static_cast<float>(k) * 6.2831853f / 32.0f;
                // The radius goes from 20.0 to 29.9 and repeats every 100 layers, so neighbouring
                // layers differ. Layer 250 has radius 25.0.
                const float r = 20.0f + static_cast<float>(i % 100) * 0.1f;
                ring.emplace_back(r * std::cos(a), r * std::sin(a));
            }
            d.layers[i].push_back(std::move(ring));
        }
        return d;
    }();
    return data;
}

void slcSave(benchmark::State& state)
{
    const slc_data_t& d = slcModel();
    for (auto _ : state)
        benchmark::DoNotOptimize(SlcParser::saveSlc(slcPath(), d, Matrix4::identity, nullptr, nullptr));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.layers.size()));
    // Read after the loop, when the file exists; its size is taken in units of 1,000,000 bytes.
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(slcPath())) / 1e6;
}

void slcLoad(benchmark::State& state)
{
    // Writes the file itself, outside the timed loop, so this bench also works when slcSave is
    // filtered out.
    SlcParser::saveSlc(slcPath(), slcModel(), Matrix4::identity, nullptr, nullptr);
    for (auto _ : state) {
        // A new object each time, so every load starts empty; freeing the layers of the previous
        // one is part of the measured time.
        slc_data_t d;
        benchmark::DoNotOptimize(SlcParser::loadSlc(d, slcPath(), nullptr, nullptr));
        if (d.layers.size() != slcModel().layers.size())
            state.SkipWithError("layer count differs");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(slcModel().layers.size()));
}

} // namespace

BENCHMARK(halfEdgeConstruction)->Unit(benchmark::kMillisecond);
BENCHMARK(levelPlaneSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(halfEdgePlusLevelPlane)->Unit(benchmark::kMillisecond);
BENCHMARK(bareTrianglesLevelPlane)->Unit(benchmark::kMillisecond);
BENCHMARK(bareTrianglesLevelPlaneTorus)->Unit(benchmark::kMillisecond);
BENCHMARK(generateNormals)->Unit(benchmark::kMillisecond);
BENCHMARK(slcSave)->Unit(benchmark::kMillisecond);
BENCHMARK(slcLoad)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
