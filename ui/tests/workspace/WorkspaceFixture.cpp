/*
 * Builds the scene, the model files and the waiting loops that the workspace tests share. A test
 * typically resets the scene, writes a small model, loads it through facadeLoad and then draws
 * with renderUntil. The writers return the path they were given, or an empty string on failure, so
 * the result can go straight into a load. Both waiting helpers keep the event loop turning,
 * because the facade finishes its work there.
 */
#include "WorkspaceFixture.h"
#include "EventWait.h"

#include <bramesh/Matrix4.h>
#include <bramesh/SlcParser.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace wstest {

ViewContext& view()
{
    // Allocated once and never deleted, so no static destructor runs for it at exit.
    static ViewContext* v = new ViewContext();
    return v->use();
}

void resetScene()
{
    view();
    GraphMgr& g = GraphMgr::inst();
    g.newProj();
    g.projNewTrays("Tray");
    g.setViewport(0, 0, 640, 480);
    // Delivers what the new project has queued, so it doesn't arrive in the middle of a test.
    QCoreApplication::processEvents();
}

QString writeBox(const QString& path, float sx, float sy, float sz, float x0, float y0, float z0)
{
    const float v[8][3] = {{x0, y0, z0},           {x0 + sx, y0, z0},           {x0 + sx, y0 + sy, z0},
                           {x0, y0 + sy, z0},      {x0, y0, z0 + sz},           {x0 + sx, y0, z0 + sz},
                           {x0 + sx, y0 + sy, z0 + sz}, {x0, y0 + sy, z0 + sz}};
    // Corners 0 to 3 are the bottom, 4 to 7 the top. With positive extents each triangle runs
    // counter-clockwise seen from outside; the stored normals are zero, so this order alone tells
    // the facing.
    const std::array<std::array<int, 3>, 12> f{{{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                                {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}}};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // Binary STL: 80 header bytes, a 4-byte count, then 50 bytes per triangle, here 84 + 12 * 50 =
    // 684.
    file.write(QByteArray(80, '\0'));
    const quint32 count = quint32(f.size());
    file.write(reinterpret_cast<const char*>(&count), 4);
    for (const auto& t : f) {
        const float normal[3] = {0, 0, 0};
        file.write(reinterpret_cast<const char*>(normal), 12);
        for (int k = 0; k < 3; ++k)
            file.write(reinterpret_cast<const char*>(v[t[std::size_t(k)]]), 12);
        const quint16 attr = 0;
        file.write(reinterpret_cast<const char*>(&attr), 2);
    }
    return path;
}

QString writeSphere(const QString& path, float diameter, int segments, int rings, float cx, float cy)
{
    const double r = diameter / 2.0;
    // Ring 0 is the top at z = diameter, the last ring the bottom at z = 0. The modulo gives the
    // closing column exactly the points of column 0, so the seam has no gap.
    const auto at = [&](int ring, int s) {
        const double t = M_PI * ring / rings, p = 2 * M_PI * (s % segments) / segments;
        return std::array<float, 3>{float(cx + r * std::sin(t) * std::cos(p)), float(cy + r * std::sin(t) * std::sin(p)),
                                    float(r + r * std::cos(t))};
    };
    std::vector<std::array<std::array<float, 3>, 3>> facets;
    for (int ring = 0; ring < rings; ++ring) {
        for (int s = 0; s < segments; ++s) {
            // Next to a pole one of the two triangles would have no area and is left out: 4
            // segments and 2 rings give 4 + 4 = 8 triangles.
            if (ring > 0)
                facets.push_back({at(ring, s), at(ring + 1, s), at(ring, s + 1)});
            if (ring + 1 < rings)
                facets.push_back({at(ring, s + 1), at(ring + 1, s), at(ring + 1, s + 1)});
        }
    }
    QByteArray bytes(80, '\0');
    const quint32 count = quint32(facets.size());
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    // The normal (bytes 0 to 11) and the attribute (48 and 49) stay zero; each facet overwrites
    // only the 36 bytes between.
    QByteArray record(50, '\0');
    for (const auto& f : facets) {
        for (int k = 0; k < 3; ++k)
            std::memcpy(record.data() + 12 + 12 * k, f[std::size_t(k)].data(), 12);
        bytes.append(record);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QString writeSlc(const QString& path, float side, int layers, float thickness)
{
    bramesh::slc_data_t data;
    data.minZ = 0.0f;
    data.thickness = thickness;
    for (int i = 0; i < layers; ++i) {
        // The first point is repeated at the end to close the outline.
        bramesh::SlcContour square{{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}};
        data.layers.push_back(bramesh::SlcLayer{square});
    }
    const int code = bramesh::SlcParser::saveSlc(path.toStdString(), data, bramesh::Matrix4::identity, nullptr, nullptr);
    return code == 0 ? path : QString();
}

int facadeLoad(const QString& path, graph::ModelPtrs& models, bool autoLayout)
{
    int code = -1;
    // Connected before the worker starts, so an early signal is counted too.
    QSignalSpy counted(&GraphMgr::inst(), &GraphMgr::modelCountChanged);
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { code = GraphMgr::inst().loadModel(path, models, autoLayout, false, nullptr, nullptr); }));
    worker->start();
    if (!QTest::qWaitFor([&] { return worker->isFinished(); }, 60000))
        return -2;
    // Code 0 comes before the models are in the scene, so wait for the count to change; -3 means
    // it never did.
    if (code == 0 && !QTest::qWaitFor([&] { return counted.count() > 0; }, uitest::kEventWaitMs))
        return -3;
    return code;
}

bool renderUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // The wait below runs other event handlers, which may change the current context, so it is
        // taken again for every frame.
        view();
        GraphMgr::inst().render(graph::SupportBoundary{}, 0.0f, false);
        QTest::qWait(20);
    }
    return true;
}

QString dataFile(const char* relative)
{
    return QStringLiteral(TES_TEST_DATA_DIR "/") + QString::fromLatin1(relative);
}

} // namespace wstest
