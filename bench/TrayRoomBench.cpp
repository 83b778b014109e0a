// Models a tray has room for, through the edit manager on a 180 x 120 x 100
// frame with the default profile's support margins (2 mm plus 3 degrees over
// 15 um layers): a load of many files at once (each file beside those before
// it, the files after it in nobody's way, then the whole run) and one file at
// a time, counting the models past the frame and those of them with a clear
// spot inside it, 2 mm (the placement's spacing) and 3 mm from every support
// box; then Auto Layout of more spheres than the tray holds: the models on
// the tray and clear before and after, and its time.
//
// Usage: tray_room_bench [SEED...]        (default 13 14 119)
// Spheres of 10 to 30 mm from std::mt19937(SEED), 14,160 triangles each.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ClearSpot.h"
#include "graph/BaseFrame.h"
#include "graph/Command.h"
#include "graph/EditLayout.h"
#include "graph/EditManagerImpl.h"
#include "graph/MeshModel.h"
#include "graph/ModelLayout.h"
#include "graph/PickContainer.h"
#include "graph/RenderMesh.h"
#include "graph/Scene.h"
#include "graph/Simple3DObject.h"
#include "graph/Singleton.h"
#include "graph/SupportBoundary.h"

using namespace graph;

namespace {

constexpr float kTrayX = 180.0f, kTrayY = 120.0f;

Scene* scene() { return Singleton<Scene>::getInstance(); }

SupportBoundary defaultBoundary()
{
    SupportBoundary b;
    b.enabled = true;
    b.marginXy = 2.0f;
    b.marginZ = 2.0f;
    b.tiltAngle = 3.0f;
    b.layerHeight = 0.015f;
    return b;
}

void freshScene()
{
    Singleton<CommandManager>::getInstance()->clearCommand();
    Singleton<PickContainer>::getInstance()->reset();
    scene()->clearModel();
    scene()->setProjNewTray("Tray");
    scene()->setFrame(new BaseFrame(MachineType::Standard, bramesh::Vector3(kTrayX, kTrayY, 100), NozzleArea{},
                                    17.574f, 17.574f, 1, scene()));
}

bramesh::AABB supportBox(const ModelPtr& m)
{
    bramesh::AABB b = m->aabb();
    const bramesh::Vector3& o = m->supportOffset();
    b.min.x -= std::max(0.0f, o.x);
    b.max.x += std::max(0.0f, o.x);
    b.min.y -= std::max(0.0f, o.y);
    b.max.y += std::max(0.0f, o.y);
    return b;
}

// A clear spot inside the frame for the model's support box.
bool hasRoom(const ModelPtr& m, const ModelPtrs& all, float spacing)
{
    std::vector<bramesh::AABB> others;
    for (const auto& o : all)
        if (o != m)
            others.push_back(supportBox(o));
    return layouttest::clearSpotFor(supportBox(m).getSize(), others, kTrayX, kTrayY, spacing);
}

struct Counts
{
    int out = 0, room2 = 0, room3 = 0, clear = 0;
};

Counts count()
{
    scene()->updateSupportOffsets(defaultBoundary());
    const ModelPtrs all = scene()->getModel();
    Counts c;
    for (const auto& m : all) {
        if (m->isOutofFrame()) {
            ++c.out;
            c.room2 += hasRoom(m, all, 2.0f) ? 1 : 0;
            c.room3 += hasRoom(m, all, 3.0f) ? 1 : 0;
            continue;
        }
        bool clear = true;
        for (const auto& o : all)
            clear = clear && (o == m || !supportBox(m).intersectAndContain_2D(supportBox(o)));
        c.clear += clear ? 1 : 0;
    }
    return c;
}

std::map<float, std::shared_ptr<RenderMesh>> meshes;

ModelPtr sphere(float diameter)
{
    auto& mesh = meshes[diameter];
    if (!mesh)
        mesh = Simple3DObject::makeSphere(0.5f * diameter, 120, 60);
    auto m = std::make_shared<MeshModel>(mesh);
    scene()->addModel(m, false);
    return m;
}

ModelPtr box(const bramesh::Vector3& size)
{
    auto m = std::make_shared<MeshModel>(Simple3DObject::makeCuboid(size.x, size.y, size.z));
    scene()->addModel(m, false);
    return m;
}

// Each model in turn centred and placed, the later ones in nobody's way;
// then, at once, the whole run.
void placeLoad(EditManagerImpl& edit, const ModelPtrs& all, bool atOnce)
{
    const SupportBoundary b = defaultBoundary();
    for (std::size_t k = 0; k < all.size(); ++k) {
        edit.centerAndPlatformModel({all[k]});
        scene()->updateSupportOffsets(b);
        edit.layoutModel({all[k]}, ModelPtrs(all.begin() + std::ptrdiff_t(k) + 1, all.end()));
    }
    if (atOnce) {
        edit.centerAndPlatformModel(all);
        scene()->updateSupportOffsets(b);
        edit.layoutModel(all, {});
    }
}

std::vector<float> diameters(unsigned seed, int n)
{
    std::mt19937 rng(seed);
    std::vector<float> d;
    for (int k = 0; k < n; ++k)
        d.push_back(std::uniform_real_distribution<float>(10.0f, 30.0f)(rng));
    return d;
}

void printLoad(const char* what, const Counts& c)
{
    std::printf("  %-34s past the frame %2d, with room at 2 mm %2d, at 3 mm %2d; on the tray and clear %2d\n", what,
                c.out, c.room2, c.room3, c.clear);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<unsigned> seeds;
    for (int k = 1; k < argc; ++k)
        seeds.push_back(unsigned(std::stoul(argv[k])));
    if (seeds.empty())
        seeds = {13, 14, 119};
    EditLayout::setFactory(nullptr);
    installModelLayout();
    EditManagerImpl edit;
    for (const unsigned seed : seeds) {
        std::printf("seed %u, the first 25 spheres:\n", seed);
        for (const bool atOnce : {true, false}) {
            freshScene();
            ModelPtrs all;
            for (float d : diameters(seed, 25))
                all.push_back(sphere(d));
            placeLoad(edit, all, atOnce);
            printLoad(atOnce ? "at once" : "one at a time", count());
        }
    }
    std::printf("26 mixed shapes (10 bars 40 x 10 x 10, 10 cubes of 15, 5 spheres of 25, a bar 170 x 8 x 8):\n");
    for (const bool atOnce : {true, false}) {
        freshScene();
        ModelPtrs all;
        for (int k = 0; k < 10; ++k)
            all.push_back(box({40, 10, 10}));
        for (int k = 0; k < 10; ++k)
            all.push_back(box({15, 15, 15}));
        for (int k = 0; k < 5; ++k)
            all.push_back(sphere(25.0f));
        all.push_back(box({170, 8, 8}));
        placeLoad(edit, all, atOnce);
        printLoad(atOnce ? "at once" : "one at a time", count());
    }
    for (const unsigned seed : seeds) {
        for (const int n : {50, 100}) {
            for (const float spacing : {3.0f, 0.3f}) {
                freshScene();
                ModelPtrs all;
                for (float d : diameters(seed, n))
                    all.push_back(sphere(d));
                placeLoad(edit, all, true);
                const int before = count().clear;
                std::vector<bramesh::Matrix4> placed;
                for (const auto& m : all)
                    placed.push_back(m->fullTransformedMatrix());
                const auto t0 = std::chrono::steady_clock::now();
                edit.layoutModels(spacing, false, LayoutMethod::Region, bramesh::AABB::zero, nullptr, nullptr);
                const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                bool moved = false;
                for (std::size_t k = 0; k < all.size(); ++k)
                    moved = moved || !(all[k]->fullTransformedMatrix() == placed[k]);
                std::printf("seed %u, Auto Layout of %3d spheres at %.1f mm: on the tray and clear %2d before, %2d "
                            "after%s, %.2f s\n",
                            seed, n, spacing, before, count().clear, moved ? "" : " (nothing moved)", took);
                std::fflush(stdout);
            }
        }
    }
    EditLayout::setFactory(nullptr);
    return 0;
}
