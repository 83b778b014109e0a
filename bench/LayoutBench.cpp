// Tray layout figures: the 2D least-area layout of real parts (density,
// parts on the tray, time with loading) beside a shelf-packing baseline and
// beside PrusaSlicer's arrange (its placements read from the 3MF model it
// writes); the 3D auto layout of many models (time, peak memory); the
// orientation searches on a mesh of a million triangles.
//
// Usage: layout_bench --arrange SPACING FILE.stl...
//        layout_bench --placements 3DMODEL.xml     (the 3MF's 3D/3dmodel.model)
//        layout_bench --layout3d COUNT INTERVAL FILE.stl...
//        layout_bench --orient TRIANGLES
//        layout_bench --cubes COUNT...             (identical 2 mm cubes, spacing 2)
//        layout_bench --loaded COUNT...            (spheres placed one file at a time after a load)
//        layout_bench                              (--loaded 12 25 50 200)

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <graph_model/ModelParsers.h>
#include "bramesh/Mesh.h"
#include "graph/BaseFrame.h"
#include "graph/Command.h"
#include "graph/EditLayout.h"
#include "graph/EditManagerImpl.h"
#include "graph/PickContainer.h"
#include "graph/MeshModel.h"
#include "graph/ModelLayout.h"
#include "graph/OridentModel.h"
#include "graph/RenderMesh.h"
#include "graph/Scene.h"
#include "graph/Simple3DObject.h"
#include "graph/Singleton.h"
#include "PlainPlacement.h"

using namespace graph;

namespace {

// Width and depth of the tray in millimetres. The layouts here centre it on the origin, so x runs
// from -90 to 90 and y from -60 to 60; only placements() may have to measure from a corner
// instead.
constexpr float kTrayX = 180.0f, kTrayY = 120.0f;

double since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The peak since the process started, not the present use. In the modes that print it, loading and
// building the meshes are therefore included.
double peakMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// What figures() finds for one layout. The density does not depend on the tray, and the count does
// not depend on how tightly the parts lie, so a layout can be good in one and poor in the other.
struct Figures
{
    double density = 0;
    int onTray = 0;
};

// Footprint area over the area of the placed set's bounding rectangle; parts
// whose footprint lies inside the tray (centred on the origin).
Figures figures(const std::vector<bramesh::AABB>& boxes, float trayMinX, float trayMinY)
{
    Figures f;
    // Merging starts from the invalid box, not a zero one, which would pull the origin into the
    // bounds and lower the density of a set lying off centre.
    bramesh::AABB all = bramesh::AABB::invalid;
    double area = 0;
    for (const auto& b : boxes) {
        all.merge(b);
        area += double(b.max.x - b.min.x) * double(b.max.y - b.min.y);
        // Slack for rounding, so that a part laid flush with the edge still counts: on the centred
        // tray a right edge at 90.005 is inside and one at 90.02 is not.
        const float e = 0.01f;
        if (b.min.x >= trayMinX - e && b.max.x <= trayMinX + kTrayX + e && b.min.y >= trayMinY - e &&
            b.max.y <= trayMinY + kTrayY + e)
            ++f.onTray;
    }
    // Two 10 by 10 squares with a gap of 2 cover 200 of a 22 by 10 rectangle, which gives 0.909.
    // The areas are those of bounding boxes, so a round part counts as its full square, and the
    // spacing between parts lowers the figure.
    f.density = area / (double(all.max.x - all.min.x) * double(all.max.y - all.min.y));
    return f;
}

// Returns one model per name in the order given, so results can be matched by position. A file
// that cannot be read ends the program with code 2, as figures for an incomplete set would
// mislead.
std::vector<std::shared_ptr<MeshModel>> load(const std::vector<std::string>& files)
{
    std::map<std::string, std::shared_ptr<RenderMesh>> cache;
    std::vector<std::shared_ptr<MeshModel>> models;
    for (const auto& file : files) {
        // A reference into the cache, so loading fills the cached entry itself. A file named ten
        // times is parsed once and its ten models share one mesh; the loading time thus follows
        // the number of different files.
        auto& mesh = cache[file];
        if (!mesh) {
            STLParser parser(nullptr);
            if (parser.loadMesh(mesh, file, nullptr) != 0) {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                std::exit(2);
            }
        }
        models.push_back(std::make_shared<MeshModel>(mesh));
    }
    return models;
}

// Shelves: tallest footprint first, left to right, a new shelf above when
// the row is full.
std::vector<bramesh::AABB> shelves(std::vector<bramesh::AABB> boxes, float spacing)
{
    std::sort(boxes.begin(), boxes.end(), [](const bramesh::AABB& a, const bramesh::AABB& b) {
        return a.getSize().y > b.getSize().y;
    });
    std::vector<bramesh::AABB> out;
    float x = -kTrayX / 2, y = -kTrayY / 2, row = 0;
    for (const auto& b : boxes) {
        const bramesh::Vector3 s = b.getSize();
        // The first test keeps a part wider than the tray from opening a new shelf when it is
        // already at the start of one. With spacing 2 and widths of 100 and 90, the first part
        // spans -90 to 10, the next would span 12 to 102, beyond 90, and so starts a new shelf.
        if (x > -kTrayX / 2 && x + s.x > kTrayX / 2) {
            x = -kTrayX / 2;
            y += row + spacing;
            row = 0;
        }
        out.emplace_back(bramesh::Vector3(x, y, 0), bramesh::Vector3(x + s.x, y + s.y, 0));
        x += s.x + spacing;
        // The shelf is as deep as its deepest part. As the boxes come sorted by depth, that is the
        // first one placed on it.
        row = std::max(row, s.y);
    }
    return out;
}

// Lays out the files, then packs the same footprints with shelves() as a yardstick. The printed
// wall time is loading plus layout, without the figures and the baseline, so it can stand beside a
// program that also has to read its files.
int arrange(float spacing, const std::vector<std::string>& files)
{
    const auto t0 = std::chrono::steady_clock::now();
    auto models = load(files);
    ModelPtrs list(models.begin(), models.end());
    const double loaded = since(t0);
    ModelLayout layout(kTrayX, kTrayY, 1, bramesh::Matrix4::identity);
    std::vector<bramesh::Vector3> offsets;
    const auto t1 = std::chrono::steady_clock::now();
    // The same list goes in as the models on the tray and as the models to place, so every part
    // may move. The offsets are matched to the parts by position.
    layout.makeMinAreaLayout(offsets, list, list, spacing);
    const double laid = since(t1);
    std::vector<bramesh::AABB> boxes, before;
    for (std::size_t k = 0; k < list.size(); ++k) {
        // The box is stored before the part moves, because the baseline starts from the unplaced
        // parts. It uses only their sizes, so where the files had them does not matter.
        before.push_back(list[k]->aabb());
        list[k]->translate(offsets[k]);
        boxes.push_back(list[k]->aabb());
    }
    const Figures ours = figures(boxes, -kTrayX / 2, -kTrayY / 2);
    const Figures shelf = figures(shelves(before, spacing), -kTrayX / 2, -kTrayY / 2);
    std::printf("parts %zu  ours: density %.3f on tray %d wall %.3f s (layout %.4f s)  shelf baseline: density %.3f "
                "on tray %d\n",
                list.size(), ours.density, ours.onTray, loaded + laid, laid, shelf.density, shelf.onTray);
    return 0;
}

// Identical 2 mm cubes laid out at spacing 2 on the tray: the layout call
// alone, the parts that landed on the tray, and the cost per part over
// n log n so growth beyond that shows as a rising figure.
int cubes(const std::vector<int>& counts)
{
    std::vector<std::pair<int, double>> perNLogN;
    double atThousand = -1;
    for (const int n : counts) {
        auto mesh = Simple3DObject::makeCuboid(2.0f, 2.0f, 2.0f);
        ModelPtrs list;
        for (int k = 0; k < n; ++k)
            list.push_back(std::make_shared<MeshModel>(mesh));
        // Built anew for each count and before the clock starts, so one count cannot profit from
        // the work of another and the time is that of the layout call alone.
        ModelLayout layout(kTrayX, kTrayY, 1, bramesh::Matrix4::identity);
        std::vector<bramesh::Vector3> offsets;
        const auto t0 = std::chrono::steady_clock::now();
        layout.makeMinAreaLayout(offsets, list, list, 2.0f);
        const double laid = since(t0);
        std::vector<bramesh::AABB> boxes;
        for (std::size_t k = 0; k < list.size(); ++k) {
            list[k]->translate(offsets[k]);
            boxes.push_back(list[k]->aabb());
        }
        const Figures f = figures(boxes, -kTrayX / 2, -kTrayY / 2);
        // Taking at least 2 in the logarithm keeps a single cube from dividing by log2(1) = 0. For
        // 1000 cubes the divisor is about 1000 x 9.97 = 9966, so a layout of one second prints as
        // about 100 us.
        std::printf("cubes %d  layout %.4f s  on tray %d  per n log2 n %.3f us\n", n, laid, f.onTray,
                    laid * 1e6 / (double(n) * std::log2(double(std::max(n, 2)))));
        std::fflush(stdout);
        perNLogN.emplace_back(n, laid / (double(n) * std::log2(double(std::max(n, 2)))));
        // The two-second goal is only reported when exactly 1000 is among the counts; otherwise
        // the value stays at -1 and the line is left out.
        if (n == 1000)
            atThousand = laid;
    }
    if (atThousand >= 0)
        std::printf("goal 1,000 cubes under 2 s: %.4f s, %s\n", atThousand, atThousand < 2.0 ? "met" : "not met");
    if (perNLogN.size() > 1) {
        // Small counts carry fixed costs, so the growth is read from the
        // largest count against the middle one.
        const auto& [small, a] = perNLogN[perNLogN.size() / 2];
        const auto& [large, b] = perNLogN.back();
        std::printf("goal cost growing at most as n log n: per n log2 n at %d against %d cubes %.2fx, %s\n", large,
                    small, a > 0 ? b / a : 0.0, a > 0 && b / a <= 1.2 ? "met" : "not met (above 1.2x)");
    }
    return 0;
}

// Reads the model as a stream and keeps only one bounding box per object, so a large mesh is never
// held in memory. It relies on the 3MF order, in which the objects come ahead of the build items
// that refer to them.
int placements(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    QXmlStreamReader xml(&file);
    std::map<int, bramesh::AABB> objects;
    std::vector<bramesh::AABB> boxes;
    int current = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        const auto a = xml.attributes();
        if (name == QLatin1String("object")) {
            current = a.value("id").toInt();
            objects[current] = bramesh::AABB::invalid;
        } else if (name == QLatin1String("vertex") && current >= 0) {
            // Each vertex is merged as a box of no extent into the object opened last.
            const bramesh::Vector3 v(a.value("x").toFloat(), a.value("y").toFloat(), a.value("z").toFloat());
            objects[current].merge(bramesh::AABB(v, v));
        } else if (name == QLatin1String("item")) {
            const auto t = a.value("transform").toString().split(' ', Qt::SkipEmptyParts);
            bramesh::AABB box = objects[a.value("objectid").toInt()];
            // A 3MF transform has twelve numbers. An item without one keeps the box of its object
            // as it stands, which matches the format's identity default.
            if (t.size() == 12) {
                const float m[12] = {t[0].toFloat(), t[1].toFloat(), t[2].toFloat(),  t[3].toFloat(),
                                     t[4].toFloat(), t[5].toFloat(), t[6].toFloat(),  t[7].toFloat(),
                                     t[8].toFloat(), t[9].toFloat(), t[10].toFloat(), t[11].toFloat()};
                bramesh::AABB moved = bramesh::AABB::invalid;
                // The three bits of c choose the low or high side on each axis, which gives all
                // eight corners: c = 5 is binary 101, so x high, y low, z high. All are needed,
                // since a rotation can turn any of them into the new extreme.
                for (int c = 0; c < 8; ++c) {
                    const float x = c & 1 ? box.max.x : box.min.x, y = c & 2 ? box.max.y : box.min.y,
                                z = c & 4 ? box.max.z : box.min.z;
                    // Points are row vectors multiplied from the left, so the x result uses m[0],
                    // m[3] and m[6], and the last three numbers are the shift. The result bounds
                    // the turned box, not the turned mesh, so a part at an oblique angle can get a
                    // larger footprint than it really has.
                    const bramesh::Vector3 p(x * m[0] + y * m[3] + z * m[6] + m[9], x * m[1] + y * m[4] + z * m[7] + m[10],
                                             x * m[2] + y * m[5] + z * m[8] + m[11]);
                    moved.merge(bramesh::AABB(p, p));
                }
                box = moved;
            }
            boxes.push_back(box);
        }
    }
    // PrusaSlicer writes the bed centred on the origin when its items sit
    // around it, else from its corner.
    bramesh::AABB all = bramesh::AABB::invalid;
    for (const auto& b : boxes)
        all.merge(b);
    const bool centred = all.min.x < 0 || all.min.y < 0;
    const Figures f = figures(boxes, centred ? -kTrayX / 2 : 0, centred ? -kTrayY / 2 : 0);
    std::printf("parts %zu  density %.3f on tray %d\n", boxes.size(), f.density, f.onTray);
    return 0;
}

// Times the 3D layout of count models made by cycling through the given shapes: five models from
// two files come out as A B A B A. Loading is outside the layout time but inside the printed peak
// memory.
int layout3d(int count, float interval, const std::vector<std::string>& shapes)
{
    std::vector<std::string> files;
    for (int k = 0; k < count; ++k)
        files.push_back(shapes[std::size_t(k) % shapes.size()]);
    auto models = load(files);
    ModelPtrs list(models.begin(), models.end());
    Scene* scene = Singleton<Scene>::getInstance();
    // The scene gets a frame with the same tray as the layout object before anything is computed,
    // so both work with the same size.
    scene->setFrame(new BaseFrame(MachineType::Standard, bramesh::Vector3(kTrayX, kTrayY, 100), NozzleArea{}, 17.574f,
                                  17.574f, 1, scene));
    ModelLayout layout(kTrayX, kTrayY, 1, bramesh::Matrix4::identity);
    const auto t0 = std::chrono::steady_clock::now();
    const auto placed = layout.compute3DLayout(list, interval, false, LayoutMethod::Region, bramesh::AABB::zero, nullptr,
                                               nullptr);
    const double took = since(t0);
    int onTray = 0;
    for (const auto& [m, matrix] : placed) {
        // The layout returns matrices and the models are not moved here. The bounds are therefore
        // taken from the mesh vertices under the returned matrix. The cast is valid because load()
        // makes nothing but MeshModel objects.
        const auto box = PublicFunc::calcAABB(std::static_pointer_cast<MeshModel>(m)->getModelMesh()->vertices(), matrix);
        // Compared without the slack that figures() allows, so a part that sticks out by a
        // rounding error is not counted here.
        onTray += box.min.x >= -kTrayX / 2 && box.max.x <= kTrayX / 2 && box.min.y >= -kTrayY / 2 &&
                  box.max.y <= kTrayY / 2;
    }
    std::printf("3D auto layout: %d models at %.2f mm: %.2f s, peak %.0f MiB, %d on the tray\n", count, interval, took,
                peakMiB(), onTray);
    return 0;
}

int orient(int triangles)
{
    // An ellipsoid of about the given number of triangles, tilted.
    const int rings = std::max(4, int(std::sqrt(triangles / 2.0)));
    const int segments = std::max(4, triangles / (2 * rings));
    auto mesh = std::make_shared<bramesh::Mesh>();
    const float a = 40, b = 20, c = 5, tilt = 0.4f;
    // One row more than there are rings of faces, as each ring needs a row on both sides. The
    // first and last rows shrink to the poles, so one triangle of each pair next to a pole has
    // practically no area.
    for (int i = 0; i <= rings; ++i) {
        const float th = 3.14159265f * float(i) / float(rings);
        for (int j = 0; j < segments; ++j) {
            const float ph = 2 * 3.14159265f * float(j) / float(segments);
            const float x = a * std::sin(th) * std::cos(ph), y = b * std::sin(th) * std::sin(ph), z = c * std::cos(th);
            // The tilt turns the body about the x axis, so the shortest axis does not lie along a
            // coordinate axis and the search cannot find it by trying the axes alone.
            mesh->m_vertices.emplace_back(x, y * std::cos(tilt) - z * std::sin(tilt), y * std::sin(tilt) + z * std::cos(tilt));
        }
    }
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            // The remainder closes the seam: after the last segment the neighbour is the first
            // vertex of the same row, so no column of vertices is doubled. r and s are the same
            // two places one row further on.
            const std::uint32_t p = std::uint32_t(i * segments + j), q = std::uint32_t(i * segments + (j + 1) % segments);
            const std::uint32_t r = p + std::uint32_t(segments), s = q + std::uint32_t(segments);
            mesh->m_indices.insert(mesh->m_indices.end(), {p, r, q, q, r, s});
        }
    }
    OridentModel o;
    auto t0 = std::chrono::steady_clock::now();
    const bramesh::Vector3 span = o.getMinSpanDir(mesh, bramesh::Vector3(1, 1, 1));
    const double spanTime = since(t0);
    t0 = std::chrono::steady_clock::now();
    const bramesh::Vector3 area = o.getMinAreaDir(mesh, bramesh::Vector3(1, 1, 1));
    const double areaTime = since(t0);
    std::printf("orientation, %u triangles: least span %.3f s (%.3f %.3f %.3f), least area %.3f s (%.3f %.3f %.3f), "
                "peak %.0f MiB\n",
                mesh->getTriangleSize(), spanTime, span.x, span.y, span.z, areaTime, area.x, area.y, area.z, peakMiB());
    return 0;
}

// Spheres of 10 to 30 mm, as a load of that many files with automatic
// layout leaves them: each file is centred on the tray and then placed
// beside the models of all the others, the whole run last. Timed through
// the edit manager's placement.
double placeLoaded(int count, bool mixed)
{
    Scene* scene = Singleton<Scene>::getInstance();
    Singleton<CommandManager>::getInstance()->clearCommand();
    Singleton<PickContainer>::getInstance()->reset();
    scene->clearModel();
    scene->setProjNewTray("Tray");
    scene->setFrame(new BaseFrame(MachineType::Standard, bramesh::Vector3(kTrayX, kTrayY, 100), NozzleArea{}, 17.574f,
                                  17.574f, 1, scene));
    std::map<int, std::shared_ptr<RenderMesh>> meshes;
    ModelPtrs all;
    for (int k = 0; k < count; ++k) {
        // 37 and 21 have no common factor, so the steps visit all 21 sizes before one repeats, in
        // a scattered but repeatable order: 0, 16, 11 and so on, radii of 5, 13 and 10.5 mm.
        // Unmixed runs use step 10, a radius of 10 mm.
        const int step = mixed ? (k * 37) % 21 : 10; // radius 5 to 15 mm by 0.5
        // Spheres of one size share a mesh, so at most 21 are built however many models are asked
        // for. This happens before the clock starts.
        auto& mesh = meshes[step];
        if (!mesh)
            mesh = Simple3DObject::makeSphere(5.0f + 0.5f * float(step), 120, 60);
        auto m = std::make_shared<MeshModel>(mesh);
        scene->addModel(m, false);
        all.push_back(m);
    }
    EditManagerImpl edit;
    const auto t0 = std::chrono::steady_clock::now();
    // All models are in the scene before the first is placed, so even the first placement has the
    // others to deal with, not an empty tray.
    for (const auto& m : all) {
        edit.centerAndPlatformModel({m});
        edit.layoutModel({m});
    }
    edit.centerAndPlatformModel(all);
    edit.layoutModel(all);
    const double took = since(t0);
    Singleton<CommandManager>::getInstance()->clearCommand();
    scene->clearModel();
    return took;
}

// The installed layout with the placement beside models that stay done
// over the free list as first written: the "before" of the same road.
class PlainPlacementLayout : public EditLayout
{
public:
    PlainPlacementLayout(float width, float depth, int channels, const bramesh::Matrix4& scale)
        : m_layout(width, depth, channels, scale)
    {
    }
    void getOptimalPos(bramesh::Vector3& offset, const ModelList& placed, const ModelList& toPlace,
                       float spacing) override
    {
        plain::getOptimalPos(m_layout, offset, placed, toPlace, spacing);
    }
    void makeMinAreaLayout(std::vector<bramesh::Vector3>& offsets, const ModelList& trayModels,
                           const ModelList& toPlace, float spacing) override
    {
        m_layout.makeMinAreaLayout(offsets, trayModels, toPlace, spacing);
    }
    void makeHighFixLayout(std::vector<bramesh::Vector3>& positions, const ModelList& toPlace, const ModelList& fixed,
                           float spacing) override
    {
        m_layout.makeHighFixLayout(positions, toPlace, fixed, spacing);
    }
    std::map<std::shared_ptr<Model>, bramesh::Matrix4> auto3DLayout(const ModelList& models, float spacing,
                                                                    bool pickedOnly, LayoutMethod method,
                                                                    const bramesh::AABB& region,
                                                                    ProgressCallback progress, void* user) override
    {
        return m_layout.compute3DLayout(models, spacing, pickedOnly, method, region, progress, user);
    }

private:
    ModelLayout m_layout;
};

// Each count runs in a child of its own, so a placement that takes too long
// is given up after the limit instead of holding the whole run. The plain
// list runs first, then the list the program uses, on the same spheres.
int loaded(const std::vector<int>& counts)
{
    // Seconds a child may take in all. The clock for it starts at the fork and so includes
    // building the spheres and the scene, while the time printed on success is the shorter span
    // measured inside placeLoaded().
    const int limit = 60;
    double load[1] = {0};
    std::printf("after-load placement, one sphere per file, 180 x 120 tray (machine load %.2f):\n",
                getloadavg(load, 1) == 1 ? load[0] : 0.0);
    for (const bool mixed : {true, false}) {
    std::printf(mixed ? "spheres of 10 to 30 mm:\n" : "spheres of 20 mm:\n");
    // Once the plain list has run out of time, it is skipped for the counts that follow, which
    // saves a full wait for each. This expects the counts in rising order. It starts again at 0
    // for each kind of sphere.
    int plainGaveUpAt = 0;
    for (const int n : counts)
    for (const bool plainList : {true, false}) {
        // Puts the program's own factory back in every turn, so the plain one set for the run
        // before does not carry over. The choice has to be made ahead of the fork, as the child
        // works with the copy it inherits.
        installModelLayout();
        if (plainList) {
            EditLayout::setFactory([](float width, float depth, int channels, const bramesh::Matrix4& scale) {
                return std::make_unique<PlainPlacementLayout>(width, depth, channels, scale);
            });
        }
        const char* road = plainList ? "plain list (before)" : "current";
        if (plainList && plainGaveUpAt > 0) {
            std::printf("  %3d spheres, %-20s not run (over %d s at %d)\n", n, road, limit, plainGaveUpAt);
            continue;
        }
        int fds[2];
        if (pipe(fds) != 0)
            return 2;
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            // The single double fits into the pipe's buffer, so the child can write it and leave
            // while the parent is still only waiting for its end.
            const double t = placeLoaded(n, mixed);
            (void)!write(fds[1], &t, sizeof t);
            // Leaves without running exit handlers or flushing stdio; text still buffered from the
            // parent would otherwise be printed a second time by the child.
            _exit(0);
        }
        // The parent has to give up its own write end, or the read below would wait forever for a
        // child that ended without writing.
        close(fds[1]);
        double t = -1;
        const auto t0 = std::chrono::steady_clock::now();
        int status = 0;
        // Asks without blocking every 20 ms, so the limit can be checked in between. After a kill,
        // the blocking wait collects the child, so no zombie is left behind.
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (since(t0) > limit) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                break;
            }
            usleep(20000);
        }
        // A killed child did not exit normally, so the read is not even tried. A child that ended
        // some other way without sending a whole double also lands in the other branch, with the
        // same message, whatever time it really took.
        if (WIFEXITED(status) && read(fds[0], &t, sizeof t) == sizeof t)
            std::printf("  %3d spheres, %-20s %.4f s\n", n, road, t);
        else {
            std::printf("  %3d spheres, %-20s not done after %d s\n", n, road, limit);
            if (plainList)
                plainGaveUpAt = n;
        }
        std::fflush(stdout);
        close(fds[0]);
    }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 1)
        return loaded({12, 25, 50, 200});
    if (argc >= 3 && std::strcmp(argv[1], "--arrange") == 0)
        return arrange(std::stof(argv[2]), std::vector<std::string>(argv + 3, argv + argc));
    if (argc == 3 && std::strcmp(argv[1], "--placements") == 0)
        return placements(argv[2]);
    // Asks for at least one file, because layout3d() takes the remainder by the number of shapes
    // and would divide by zero with none.
    if (argc >= 5 && std::strcmp(argv[1], "--layout3d") == 0)
        return layout3d(std::stoi(argv[2]), std::stof(argv[3]), std::vector<std::string>(argv + 4, argv + argc));
    if (argc >= 3 && std::strcmp(argv[1], "--cubes") == 0) {
        std::vector<int> counts;
        for (int k = 2; k < argc; ++k)
            counts.push_back(std::stoi(argv[k]));
        return cubes(counts);
    }
    if (argc >= 3 && std::strcmp(argv[1], "--loaded") == 0) {
        std::vector<int> counts;
        for (int k = 2; k < argc; ++k)
            counts.push_back(std::stoi(argv[k]));
        return loaded(counts);
    }
    if (argc == 3 && std::strcmp(argv[1], "--orient") == 0)
        return orient(std::stoi(argv[2]));
    // Reached by an unknown mode and by a known one with the wrong number of arguments. Numbers
    // that cannot be parsed do not get here: std::stoi and std::stof throw, and that ends the
    // program.
    std::fprintf(stderr, "usage: see the head of LayoutBench.cpp\n");
    return 2;
}
