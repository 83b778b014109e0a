// Resident memory of one large model through the steps a user takes: a
// generated closed ellipsoid of about 1.5M triangles (binary STL, 75 MB) is
// loaded through the facade over the real scene, drawn in the shown 3D view,
// picked, moved twice, deleted and the delete undone. After each step (and a
// frame of the view) the heap is trimmed and VmRSS / VmHWM are read from
// /proc/self/status, beside the STL file's size.
//
// The program runs the steps twice, each in a child process of its own: once
// with the OpenGL driver as configured and once with llvmpipe's rasterizer
// threads off (LP_NUM_THREADS=0), where the driver draws on the calling thread
// and keeps no frames in flight; the difference is what a threaded software
// driver holds for drawing, the second column what the program itself holds.
//
// Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb \
//     build/tests/ui/bin/mesh_memory_bench [triangles]
// (built with the tests and the benchmarks). --steps runs the steps once, in
// this process, as the environment stands.

#include "BenchSurface.h"
#include "core/GraphMgr.h"
#include "view/GraphicsView.h"

#include <QApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Vec3
{
    float x, y, z;
};

void putFacet(std::vector<unsigned char>& buf, const Vec3& a, const Vec3& b, const Vec3& c)
{
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    float n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& v : n)
        v = len > 0 ? v / len : 0.0f;
    const float rec[12] = {n[0], n[1], n[2], a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
    const size_t at = buf.size();
    buf.resize(at + 50);
    std::memcpy(buf.data() + at, rec, 48);
    buf[at + 48] = buf[at + 49] = 0;
}

// A closed UV ellipsoid standing on z = 0 with about `want` triangles.
bool writeEllipsoid(long want, const QString& path, std::size_t& bytes)
{
    const long rings = std::max(2L, std::lround(std::sqrt(double(want) / 4.0)));
    const long segs = 2 * rings;
    const double pi = std::acos(-1.0), radius = 40.0, rz = 15.0, cx = 90.0, cy = 60.0;
    std::vector<Vec3> v;
    v.push_back({float(cx), float(cy), 0.0f});
    for (long r = 1; r < rings; ++r) {
        const double phi = pi * double(r) / double(rings);
        for (long s = 0; s < segs; ++s) {
            const double th = 2 * pi * double(s) / double(segs);
            v.push_back({float(cx + radius * std::sin(phi) * std::cos(th)),
                         float(cy + radius * std::sin(phi) * std::sin(th)), float(rz - rz * std::cos(phi))});
        }
    }
    v.push_back({float(cx), float(cy), float(2 * rz)});
    const long top = long(v.size()) - 1;
    const auto at = [&](long r, long s) { return v[size_t(1 + (r - 1) * segs + (s % segs))]; };
    const uint32_t count = uint32_t(2 * segs + 2 * segs * (rings - 2));
    std::vector<unsigned char> buf(84, 0);
    std::snprintf(reinterpret_cast<char*>(buf.data()), 80, "bench ellipsoid");
    std::memcpy(buf.data() + 80, &count, 4);
    buf.reserve(84 + size_t(count) * 50);
    for (long s = 0; s < segs; ++s)
        putFacet(buf, v[0], at(1, s + 1), at(1, s));
    for (long r = 1; r + 1 < rings; ++r)
        for (long s = 0; s < segs; ++s) {
            putFacet(buf, at(r, s), at(r, s + 1), at(r + 1, s + 1));
            putFacet(buf, at(r, s), at(r + 1, s + 1), at(r + 1, s));
        }
    for (long s = 0; s < segs; ++s)
        putFacet(buf, v[size_t(top)], at(rings - 1, s), at(rings - 1, s + 1));
    QFile f(path);
    bytes = buf.size();
    std::printf("%u triangles, %.1f MB STL\n", count, double(bytes) / 1048576.0);
    return f.open(QIODevice::WriteOnly) && f.write(reinterpret_cast<const char*>(buf.data()), qint64(buf.size())) == qint64(buf.size());
}

double statusMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0.0;
}

class CountingView : public GraphicsView
{
public:
    int paints = 0;

protected:
    bool viewportEvent(QEvent* event) override
    {
        const bool done = GraphicsView::viewportEvent(event);
        if (event->type() == QEvent::Paint) {
            QOpenGLContext::currentContext()->functions()->glFinish();
            ++paints;
        }
        return done;
    }
};

// One frame of the view after a step, so buffers built on draw are counted.
void frame(CountingView* view)
{
    const int paints = view->paints;
    view->viewport()->update();
    if (!QTest::qWaitFor([&] { return view->paints > paints; }, 120000))
        std::printf("  (no frame within 120 s)\n");
    QCoreApplication::processEvents();
}

void report(const char* step, CountingView* view, double meshMb)
{
    frame(view);
    malloc_trim(0);
    const double rss = statusMb("VmRSS:"), hwm = statusMb("VmHWM:");
    std::printf("step\t%s\t%.1f\t%.1f\t%.1f\n", step, rss, hwm, meshMb);
    std::fflush(stdout);
}

struct Step
{
    QString name;
    double rss = 0, hwm = 0, mesh = 0;
};

// This program again with --steps; its step lines, empty when it failed.
std::vector<Step> runChild(const QString& self, const QStringList& args, bool driverThreads)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!driverThreads)
        env.insert(QStringLiteral("LP_NUM_THREADS"), QStringLiteral("0"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, QStringList{QStringLiteral("--steps")} + args);
    std::vector<Step> steps;
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "the run %s failed\n", driverThreads ? "with driver threads" : "without driver threads");
        return steps;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 5 && f[0] == "step")
            steps.push_back({QString::fromUtf8(f[1]), f[2].toDouble(), f[3].toDouble(), f[4].toDouble()});
        else if (driverThreads && line.contains("triangles, "))
            std::printf("%s\n", line.constData());
    }
    return steps;
}

int compare(const QString& self, const QStringList& args)
{
    const std::vector<Step> threaded = runChild(self, args, true);
    const std::vector<Step> plain = runChild(self, args, false);
    if (threaded.empty() || threaded.size() != plain.size())
        return 1;
    const double mesh = threaded.front().mesh;
    std::printf("MB, STL file %.1f MB    driver as configured        llvmpipe threads off (LP_NUM_THREADS=0)\n", mesh);
    std::printf("%-18s %10s %10s %8s   %10s %10s %8s\n", "step", "VmRSS", "VmHWM", "RSS/STL", "VmRSS", "VmHWM",
                "RSS/STL");
    for (std::size_t i = 0; i < threaded.size(); ++i) {
        const Step& a = threaded[i];
        const Step& b = plain[i];
        std::printf("%-18s %10.1f %10.1f %7.1fx   %10.1f %10.1f %7.1fx\n", qPrintable(a.name), a.rss, a.hwm,
                    a.rss / mesh, b.rss, b.hwm, b.rss / mesh);
    }
    const Step& empty = plain.front();
    const Step& last = plain.back();
    std::printf("held for the model after the undo, above the empty scene: %.1f MB with driver threads, %.1f MB "
                "without (%.1fx the STL)\n",
                threaded.back().rss - threaded.front().rss, last.rss - empty.rss, (last.rss - empty.rss) / mesh);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    bool steps = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--steps") == 0)
            steps = true;
        else
            args << QString::fromLocal8Bit(argv[i]);
    }
    if (!steps) {
        QCoreApplication app(argc, argv);
        return compare(QCoreApplication::applicationFilePath(), args);
    }
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    uibench::useBenchSurface();
    QApplication app(argc, argv);

    const long triangles = args.isEmpty() ? 1500000L : std::max(8L, args.front().toLong());
    const QString stl = home.filePath(QStringLiteral("large.stl"));
    std::size_t bytes = 0;
    if (!writeEllipsoid(triangles, stl, bytes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(stl));
        return 1;
    }
    const double meshMb = double(bytes) / 1048576.0;

    auto* view = new CountingView();
    view->resize(1280, 800);
    view->show();
    if (!QTest::qWaitForWindowExposed(view)) {
        std::fprintf(stderr, "the view was not shown\n");
        return 1;
    }
    GraphMgr& g = GraphMgr::inst();
    g.newProj();
    g.projNewTrays("Tray");
    report("empty scene", view, meshMb);

    graph::ModelPtrs models;
    if (g.loadModel(stl, models, false, false, nullptr, nullptr) != 0 || models.empty()) {
        std::fprintf(stderr, "cannot load the model\n");
        return 1;
    }
    QFile::remove(stl);
    report("loaded and drawn", view, meshMb);
    g.setPickedModel(models);
    report("picked", view, meshMb);
    g.movePickedModel(5.0f, 0.0f, 0.0f);
    report("first move", view, meshMb);
    g.movePickedModel(0.0f, 5.0f, 0.0f);
    report("second move", view, meshMb);
    g.deletePickedModel();
    report("deleted", view, meshMb);
    g.undoEdit();
    report("delete undone", view, meshMb);
    g.setPickedModel({});
    report("unpicked", view, meshMb);
    return 0;
}
